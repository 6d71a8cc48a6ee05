#include "app/scenes/emotes.h"

#include <algorithm>

#include "app/context.h"
#include "engine/runtime.h"

namespace app::scenes {

namespace {

using engine::Color;
namespace palette = layout::palette;
namespace style = layout::style;

constexpr lang::Text kLeadIn{"You have", "Tienes", "Você tem"};
constexpr lang::Text kTail{"of 54 emotes. Keep collecting them!", "de 54 emotes. Sigue coleccionandolos!",
                           "de 54 emotes. Continue coletando-os!"};
constexpr lang::Text kAll{"You have all the emotes. Congratulations!", "Tienes todos los emotes. Felicidades!",
                          "Você tem todos os emotes. Parabéns!"};
constexpr lang::Text kNone{"You don't have any emote. Start collecting them!.",
                           "No tienes ningún emote. Empieza a coleccionarlos!.",
                           "Você não tem nenhum emote. Comece a coletá-los!."};
constexpr lang::Text kGo{"Go", "Go", "Go"};
constexpr const char* kAlertTitle = "Moravique";
constexpr const char* kAlertButton = "OK";

constexpr int kSample = 11;          // the description the row height is measured from
constexpr double kRowExtra = 50;     // room for the title and the margins, above the description
constexpr double kListShorter = 200;  // than the safe area
constexpr double kGoGap = 30;        // between the list and the "Go" button
constexpr double kGoWidth = 120;
constexpr double kGoHeight = 40;
constexpr Color kHalfBlack{0, 0, 0, 0.5};
// A faint white row, faint orange while pressed.
constexpr Color kRowNormal{1, 1, 1, 0.35};
constexpr Color kRowPressed{palette::orange.r, palette::orange.g, palette::orange.b, 0.35};

// Inside a row.
constexpr double kTickLeft = 8;
constexpr double kTextLeft = 42;  // the title and the description, right of the tick box
constexpr double kTitleTop = 3;

}  // namespace

Emotes::Emotes(AppContext& ctx) : FramedScene(ctx, "scenes.emotes") {}

std::string Emotes::message(int count, lang::Language language) {
  if (count <= 0) return lang::pick(kNone, language);
  if (count >= kEmotes) return lang::pick(kAll, language);
  return std::string(lang::pick(kLeadIn, language)) + " " + std::to_string(count) + " " + lang::pick(kTail, language);
}

void Emotes::readEmotes(lang::Language language) {
  lang::BlockNeeds needs;
  for (const char* kind : {"b", "l"})
    for (int i = 1; i <= kEmotes; ++i) needs.members.push_back(kind + std::to_string(i));
  needs.instead = "those rows show no title or no description";
  const nlohmann::json block = lang::block(ctx_, lang::files::emoteLabels, language, needs);
  auto text = [&block](const std::string& member) {
    auto it = block.find(member);
    return it != block.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  titles_.assign(kEmotes, "");
  descriptions_.assign(kEmotes, "");
  for (int i = 1; i <= kEmotes; ++i) {
    titles_[static_cast<std::size_t>(i - 1)] = text("b" + std::to_string(i));
    descriptions_[static_cast<std::size_t>(i - 1)] = text("l" + std::to_string(i));
  }
}

void Emotes::content(const FrameContent& c) {
  engine::Runtime& rt = ctx_.rt;
  const FrameMetrics& m = c.metrics;
  texts_ = c.language;

  readEmotes(c.language);
  ticks_.fill(false);
  count_ = 0;

  // Every row is as high as description 11 laid out as the rows lay out theirs, plus the title's room;
  // the measuring block stays hidden in the view.
  rows_.reset();
  rows_.emplace(rt, c.view, layout::Justified{style::body18, m.width - 70},
                descriptions_[static_cast<std::size_t>(kSample - 1)], kRowExtra);

  // The list lies over the (empty) scroll area, from its top, 100 units shorter than it.
  engine::widget::TableViewOptions to;
  to.id = "emoteList";
  to.left = m.left;
  to.top = m.headerBottom;
  to.width = m.width;
  to.height = (m.safeBottom - m.safeTop) - kListShorter;
  to.hideBackground = true;
  to.isBounceEnabled = true;
  to.onRowRender = [this](engine::widget::RowRenderEvent& e) { renderRow(e); };
  list_ = engine::widget::newTableView(rt, c.view, to);

  engine::widget::RowOptions look;
  look.rowColor = engine::widget::StateColors{kRowNormal, kRowPressed};
  rows_->insertRows(*list_, kEmotes, look);

  // "Go", centred under the list.
  engine::widget::ButtonOptions bo;
  bo.id = "go";
  bo.label = lang::pick(kGo, c.language);
  layout::setFont(bo, style::heading18);
  bo.shape = "roundedRect";
  bo.cornerRadius = 8;
  bo.width = kGoWidth;
  bo.height = kGoHeight;
  bo.x = m.left + m.width / 2;
  bo.top = *to.top + to.height + kGoGap;
  bo.fillColor = engine::widget::StateColors{palette::headerGold, palette::white};
  bo.labelColor = engine::widget::StateColors{palette::black, kHalfBlack};
  bo.emboss = true;
  bo.onEvent = [this](const engine::widget::ButtonEvent& e) {
    if (e.phase == engine::TouchPhase::Ended) go();
    return true;
  };
  go_ = engine::widget::newButton(rt, c.view, bo);
}

void Emotes::renderRow(engine::widget::RowRenderEvent& e) {
  engine::Runtime& rt = ctx_.rt;
  const int i = e.index;
  if (i < 1 || i > kEmotes || !rows_) return;
  const std::size_t k = static_cast<std::size_t>(i - 1);
  engine::widget::TableRow& row = e.row;

  auto title = layout::text(row, style::heading25, titles_[k]);
  title->anchorX = 0;
  title->anchorY = 0;
  title->x = kTextLeft;
  title->y = kTitleTop;
  title->name = "emoteTitle" + std::to_string(i);
  const double titleHeight = title->height > 0 ? title->height : kRowExtra - 2 * kTitleTop;

  // The tick box shows what the user left it at, on the title's middle line.
  engine::widget::CheckboxOptions co;
  co.id = "tick" + std::to_string(i);
  co.left = kTickLeft;
  co.y = kTitleTop + titleHeight / 2;
  co.initialSwitchState = ticks_[k];
  co.onPress = [this, i](const engine::widget::SwitchEvent& ev) { onTick(i, ev.isOn); };
  engine::widget::newCheckbox(rt, row, co);

  // The description under the title, kept inside the row whatever the title's face measures.
  const double top = std::min(kTitleTop + titleHeight, row.rowHeight - rows_->textHeight());
  auto block = rows_->block(row, descriptions_[k], kTextLeft, top);
  block->name = "emoteText" + std::to_string(i);
}

void Emotes::onTick(int row, bool isOn) {
  bool& tick = ticks_.at(static_cast<std::size_t>(row - 1));
  if (tick == isOn) return;  // a box shows the kept state, so a press always changes it
  tick = isOn;
  count_ += isOn ? 1 : -1;
  ctx_.rt.console.print(std::to_string(count_));
}

void Emotes::go() {
  engine::Runtime& rt = ctx_.rt;
  // One case in two an interstitial; the message does not wait for it.
  if (rt.random.between(1, 2) == 2) requestInterstitial(ctx_);
  rt.alerts.show(kAlertTitle, message(count_, texts_), {kAlertButton});
}

}  // namespace app::scenes
