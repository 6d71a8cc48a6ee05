#include "app/scenes/charDetailed.h"

#include <cmath>
#include <vector>

#include "app/content.h"
#include "app/context.h"
#include "app/loadsave.h"
#include "engine/runtime.h"

namespace app::scenes {

namespace {

using nlohmann::json;
namespace palette = layout::palette;
namespace style = layout::style;

constexpr const char* kSeparator = ": ";
constexpr int kRun = lang::files::charEntries.runLength;  // 24 characters per language run
constexpr int kExtraPerLanguage = 4;                     // characters 25 to 28, after the runs

// Layout of the scroll area's content, in content units.
constexpr double kTop = 10;
constexpr double kGap = 10;          // between the name bar, the cards and the table
constexpr double kBarHeight = 38;
constexpr double kPad = 10;          // inside a card
constexpr double kLineGap = 4;
constexpr double kBottomRoom = 36;   // below the table: it clears the blue line and the taller simulated banner
constexpr engine::Color kCard{1, 1, 1, 0.78};
constexpr engine::Color kCardEdge{1, 1, 1, 0.95};
constexpr engine::Color kClear{0, 0, 0, 0};
constexpr engine::Color kRowPressed{1, 0xB4 / 255.0, 0, 0.35};
constexpr engine::Color kRowLine{0, 0, 0, 0.25};

const std::vector<std::string> kLabelMembers = {"gen", "edad", "cumple", "hab", "d1", "d2",
                                                "d3",  "d4",   "d5",     "d6",  "d7", "d8"};
const std::vector<std::string> kEntryMembers = {"name", "sexo", "edad", "nacimiento", "descripcion",
                                                "habilidad", "desHabilidad", "n1", "n2", "n3",
                                                "n4", "n5", "n6", "n7", "n8"};

int blockIndex(lang::Language language, const lang::ContentFile& file) {
  for (std::size_t b = 0; b < file.order.size(); ++b)
    if (file.order[b] == language) return static_cast<int>(b);
  return 0;
}

bool isText(const json& v) { return v.is_string() || v.is_number(); }

// The members shown on the first card's "label: value" lines.
bool isDetailValue(const std::string& member) { return member == "sexo" || member == "edad" || member == "nacimiento"; }

// A text member, or a number as its shortest text; empty for anything else.
std::string textOf(const json& object, const std::string& member) {
  if (!object.is_object()) return "";
  auto it = object.find(member);
  if (it == object.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return engine::numberToText(it->get<double>());
  return "";
}

// The character number of the scene change: a whole number from 1 to 28, else 0.
int characterOf(const json& params) {
  if (!params.is_object() || !params.contains("i") || !params["i"].is_number()) return 0;
  const double i = params["i"].get<double>();
  if (i != std::floor(i) || i < 1 || i > CharDetailed::kCharacters) return 0;
  return static_cast<int>(i);
}

engine::Handle<engine::RoundedRect> card(engine::Group& parent, double cx, double width, double top) {
  auto r = engine::newRoundedRect(parent, cx, top, width, 1, 10);
  r->anchorY = 0;
  r->setFillColor(kCard);
  r->setStrokeColor(kCardEdge);
  r->strokeWidth = 1.5;
  return r;
}

// Stretches a card made before its contents down to `bottom` (plus its padding).
void closeCard(engine::RoundedRect& r, double bottom) { r.height = bottom + kPad - r.y; }

}  // namespace

int CharDetailed::entryOf(int i, lang::Language language) {
  const int b = blockIndex(language, lang::files::charEntries);
  if (i >= 1 && i <= kRun) return b * kRun + i;
  if (i > kRun && i <= kCharacters) return 3 * kRun + kExtraPerLanguage * b + (i - kRun);
  return 0;
}

int CharDetailed::labelBlockOf(lang::Language language) { return blockIndex(language, lang::files::charLabels) + 1; }

std::string CharDetailed::detailLine(const std::string& label, const json& value) {
  std::string v;
  if (value.is_string()) v = value.get<std::string>();
  if (value.is_number()) v = engine::numberToText(value.get<double>());
  return label + kSeparator + v;
}

CharDetailed::CharDetailed(AppContext& ctx) : FramedScene(ctx, "scenes.charDetailed") {}

void CharDetailed::content(const FrameContent& c) {
  engine::Runtime& rt = ctx_.rt;
  engine::ui::ScrollArea& area = c.scrollArea();
  const double W = c.metrics.width;
  const double cx = area.width / 2;
  const char* const entriesFile = lang::files::charEntries.name;
  const std::string code = lang::code(c.language);

  // 2. The character number, read only now: a later opening builds the screen anew.
  character_ = characterOf(c.params);
  entry_ = entryOf(character_, c.language);
  if (!character_)
    rt.console.print(std::string("scenes.charDetailed: the scene change holds no character number from 1 to 28 (i = ") +
                     (c.params.is_object() && c.params.contains("i") ? c.params["i"].dump() : "none") +
                     "); the character's texts stay empty");

  // 3. The labels of the language's block.
  lang::BlockNeeds needs;
  needs.members = kLabelMembers;
  needs.instead = "those labels stay empty";
  const json labels = lang::block(ctx_, lang::files::charLabels, c.language, needs);

  // 4. The character's entry. The file is read here, once, since characters 25 to 28 lie past the
  // three runs of 24.
  json entry = json::object();
  if (entry_) {
    const auto file = content::load(ctx_, entriesFile);
    const std::size_t at = static_cast<std::size_t>(entry_ - 1);
    if (file && file->is_array() && at < file->size() && (*file)[at].is_object()) {
      entry = (*file)[at];
      const std::string which = "entry " + std::to_string(entry_) + " (character " + std::to_string(character_) +
                                ", \"" + code + "\")";
      // A number shows as its text, but only the three detail lines hold numbers; and no age or
      // date is below 0 or infinite.
      std::vector<std::string> missing;
      content::Faults odd(entriesFile);
      for (const auto& m : kEntryMembers) {
        auto it = entry.find(m);
        if (it == entry.end() || !isText(*it)) {
          missing.push_back(m);
        } else if (it->is_number() && !isDetailValue(m)) {
          odd.note(which + "'s \"" + m + "\" is a number where a text belongs");
        } else if (it->is_number() && !content::usableNumber(*it)) {
          odd.note(which + "'s \"" + m + "\" is " + (std::isfinite(it->get<double>()) ? "below 0" : "infinite"));
        }
      }
      if (!missing.empty())
        rt.console.print(std::string(entriesFile) + ": " + which + " lacks " + std::to_string(missing.size()) +
                         " of its " + std::to_string(kEntryMembers.size()) + " texts, the first \"" +
                         missing.front() + "\"; those texts stay empty");
      odd.say(ctx_, "the screen shows them as they are");
    } else {
      rt.console.print(std::string(entriesFile) + ": the \"" + code + "\" block has no entry " +
                       std::to_string(entry_) + " for character " + std::to_string(character_) +
                       "; the character's texts stay empty");
    }
  }
  for (int k = 1; k <= kRows; ++k) {
    labels_[static_cast<std::size_t>(k - 1)] = textOf(labels, "d" + std::to_string(k));
    texts_[static_cast<std::size_t>(k - 1)] = textOf(entry, "n" + std::to_string(k));
  }

  // 5. Top to bottom in the scroll area.
  layout::Column col(kTop, kGap);

  // The name bar.
  const double barTop = col.take(kBarHeight);
  auto bar = engine::newRoundedRect(c.group, cx, barTop, W - 20, kBarHeight, 8);
  bar->anchorY = 0;
  bar->setFillColor(palette::headerGold);
  bar->name = "nameBar";
  auto name = layout::text(c.group, style::title20, textOf(entry, "name"));
  name->anchorY = 0.5;
  name->x = cx;
  name->y = barTop + kBarHeight / 2;
  name->name = "charName";

  // The first card, behind the three lines and the description.
  const double card1Width = W - 10;
  auto card1 = card(c.group, cx, card1Width, col.next());
  card1->name = "card1";
  layout::Column inner(col.next() + kPad, kLineGap);
  static const char* const kLineLabels[] = {"gen", "edad", "cumple"};
  static const char* const kLineValues[] = {"sexo", "edad", "nacimiento"};
  for (int k = 0; k < 3; ++k) {
    const json value = entry.is_object() && entry.contains(kLineValues[k]) ? entry[kLineValues[k]] : json();
    auto line = layout::text(c.group, style::system18, detailLine(textOf(labels, kLineLabels[k]), value));
    line->anchorX = 0;
    line->x = cx - card1Width / 2 + kPad;
    line->name = "detailLine" + std::to_string(k + 1);
    inner.add(line);
  }
  inner.skip(2);
  const layout::Justified descHow{style::body18, rt.metrics().contentWidth - 20};
  auto description = layout::justified(rt, c.group, descHow, textOf(entry, "descripcion"));
  description->x = cx - descHow.width / 2;
  description->name = "description";
  inner.add(description);
  closeCard(*card1, inner.bottom());
  col.take(card1->height);

  // The second card, behind the ability bar, the ability's name and its description.
  const double textWidth = W - 35;
  const double textLeft = cx - textWidth / 2;
  auto card2 = card(c.group, cx, card1Width, col.next());
  card2->name = "card2";
  inner = layout::Column(col.next() + kPad, kLineGap);
  auto habBar = engine::newRoundedRect(c.group, cx, 0, W - 25, 1, 6);
  habBar->anchorY = 0;
  habBar->setFillColor(palette::orange);
  habBar->name = "abilityBar";
  auto hab = layout::text(c.group, style::title18, textOf(labels, "hab"), textWidth);
  hab->anchorX = 0;
  hab->x = textLeft;
  hab->name = "abilityLabel";
  habBar->y = inner.next();
  habBar->height = hab->height + 8;
  inner.skip(4);
  inner.add(hab);
  inner.skip(6);
  auto ability = layout::text(c.group, style::heading18, textOf(entry, "habilidad"), textWidth);
  ability->anchorX = 0;
  ability->x = textLeft;
  ability->name = "abilityName";
  inner.add(ability);
  const layout::Justified abilityHow{style::body16, textWidth};
  auto abilityText = layout::justified(rt, c.group, abilityHow, textOf(entry, "desHabilidad"));
  abilityText->x = textLeft;
  abilityText->name = "abilityText";
  inner.add(abilityText);
  closeCard(*card2, inner.bottom());
  col.take(card2->height);

  // 6. Every row is as high as n1 laid out as the rows lay it out, plus 30; the sample stays hidden
  // in the view.
  const double tableWidth = W - 20;
  rows_.emplace(rt, c.view, layout::Justified{style::body16, tableWidth}, texts_[0], kRowExtra);
  const double R = rows_->rowHeight();

  // 7. The table, three rows high.
  engine::widget::TableViewOptions to;
  to.id = "charTable";
  to.left = cx - tableWidth / 2;
  to.top = col.take(kVisibleRows * R);
  to.width = tableWidth;
  to.height = kVisibleRows * R;
  to.hideBackground = true;
  to.isBounceEnabled = true;
  to.maxVelocity = 4;
  to.rowTouchDelay = 300;
  to.onRowRender = [this](engine::widget::RowRenderEvent& e) { renderRow(e); };
  table_ = engine::widget::newTableView(rt, c.group, to);
  engine::widget::RowOptions look;
  look.rowColor = engine::widget::StateColors{kClear, kRowPressed};
  look.lineColor = kRowLine;
  rows_->insertRows(*table_, kRows, look);

  auto spacer = engine::newRect(c.group, cx, col.bottom() + kBottomRoom, 1, 1);
  spacer->isVisible = false;
}

// Rows hold nothing of their own: each rendering takes the texts kept from the build.
void CharDetailed::renderRow(engine::widget::RowRenderEvent& e) {
  if (!rows_ || e.index < 1 || e.index > kRows) return;
  const double R = e.row.rowHeight;
  const std::size_t k = static_cast<std::size_t>(e.index - 1);
  auto label = layout::text(e.row, style::heading18, labels_[k]);
  label->anchorX = 0;
  label->anchorY = 0.5;
  label->x = 0;
  label->y = 0.15 * R;
  label->name = "rowLabel" + std::to_string(e.index);
  auto block = rows_->block(e.row, texts_[k], 0, 0.27 * R);
  block->name = "rowText" + std::to_string(e.index);
}

}  // namespace app::scenes
