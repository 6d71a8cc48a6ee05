#include "app/easy/ads/fake.h"

#include <algorithm>

#include "app/context.h"
#include "app/easy/utils.h"
#include "app/layout.h"
#include "engine/runtime.h"

namespace app::easy::ads {

namespace {

constexpr const char* kSystemFont = layout::faces::system;
constexpr const char* kSystemFontBold = layout::faces::systemBold;
const engine::Color kTray = engine::Color::gray(0.8);
const engine::Color kInk{0, 0, 0, 1};

// How a line that is too wide is kept inside its tray: the id and placement lines shrink, keeping
// their proportions; the label and the titles keep their size and break onto further lines.
enum class Fit { Shrink, Wrap };

engine::Handle<engine::Text> line(engine::Group& parent, const std::string& text, const char* font, double size,
                                  double y, double maxWidth, Fit fit) {
  engine::TextOptions o;
  o.text = text;
  o.font = font;
  o.fontSize = size;
  auto t = engine::newText(parent, o);
  if (fit == Fit::Wrap && t->width > maxWidth && maxWidth > 0) {
    t->removeSelf();
    o.width = maxWidth;
    o.align = "center";
    t = engine::newText(parent, o);
  }
  t->x = 0;
  t->y = y;
  t->setFillColor(kInk);
  if (fit == Fit::Shrink && t->width > maxWidth && t->width > 0) t->xScale = t->yScale = maxWidth / t->width;
  return t;
}

// The height of one line of text in that face and size.
double lineHeight(engine::Group& parent, const char* font, double size) {
  engine::TextOptions o;
  o.text = "Ag";
  o.font = font;
  o.fontSize = size;
  auto t = engine::newText(parent, o);
  const double h = t->height;
  t->removeSelf();
  return h;
}

// Moves a wrapped text up so that its bottom stays where a single line's would be, and answers its top.
double growUpward(engine::Text& t, double singleLineHeight) {
  const double bottom = t.y + singleLineHeight / 2;
  t.anchorY = 1;
  t.y = bottom;
  return bottom - t.height;
}

}  // namespace

Fake::Fake(AppContext& ctx) : ctx_(ctx), utils_(ctx.module<Utils>()) {
  const auto& m = ctx.rt.metrics();
  topInset_ = m.safeScreenOriginY - m.screenOriginY;
}

// Panels are bound to the stage and to their own handles; nothing here outlives the run's runtime.
Fake::~Fake() = default;

void Fake::clear(Slot& slot) {
  if (auto g = slot.group.get()) g->removeSelf();
  slot = Slot{};
}

void Fake::keepInFront(Slot& slot) {
  // Back in front whenever the stage's top-level order changes; nothing runs while it does not.
  if (auto g = slot.group.get()) ctx_.rt.stage.keepInFront(*g);
}

void Fake::showBanner(const std::string& network, std::optional<std::string> id, std::optional<std::string> position,
                      std::optional<std::string> placement, double trayHeight) {
  clear(banner_);
  const auto& m = ctx_.rt.metrics();
  const double width = m.actualContentWidth;
  const double maxLine = width - 20;

  // Built centred on the top edge of the content area; the position moves it.
  auto group = engine::newGroup(ctx_.rt.stage.root());
  group->name = "fake.banner";
  group->x = m.centerX();
  group->y = 0;
  auto tray = engine::newRect(*group, 0, 0, width, trayHeight);
  tray->setFillColor(kTray);
  tray->name = "fake.banner.tray";
  tray->addTouchListener([](engine::TouchEvent&) { return true; });
  tray->addTapListener([](engine::TapEvent&) { return true; });

  const double quarter = trayHeight / 4;
  auto label = line(*group, "FAKE " + network + " BANNER ", kSystemFont, kTextSize, id ? -quarter : 0, maxLine, Fit::Wrap);
  double idTop = trayHeight / 2;
  if (id && placement) {
    auto idLine = line(*group, "id: " + *id, kSystemFont, kTextSize / 2, quarter, maxLine, Fit::Shrink);
    idLine->anchorY = 1;
    auto placementLine =
        line(*group, "placement: " + *placement, kSystemFont, kTextSize / 2, quarter, maxLine, Fit::Shrink);
    placementLine->anchorY = 0;
    idTop = quarter - idLine->height * idLine->yScale;
  } else if (id) {
    auto idLine = line(*group, "id: " + *id, kSystemFont, kTextSize, quarter, maxLine, Fit::Shrink);
    idTop = quarter - idLine->height * idLine->yScale / 2;
  }
  // A label on several lines ends where the id lines begin. Where the tray has no room for it (at
  // this text size, beside an id line), it shrinks to one line after all: cut or spilled over the
  // tray's edge, it would be worse.
  const double single = lineHeight(*group, kSystemFont, kTextSize);
  if (label->height > single * 1.5) {
    const double room = id ? idTop + trayHeight / 2 : trayHeight;
    if (label->height <= room) {
      label->anchorY = 1;
      label->y = id ? idTop : label->height / 2;
    } else {
      const double y = label->y;
      label->removeSelf();
      label = line(*group, "FAKE " + network + " BANNER ", kSystemFont, kTextSize, y, maxLine, Fit::Shrink);
    }
  }

  const std::string where = position.value_or("bottom");
  if (where == "top")
    group->y = m.screenOriginY + topInset_ + trayHeight / 2;
  else if (where == "bottom")
    group->y = m.screenOriginY + m.actualContentHeight - trayHeight / 2;

  banner_.group = group;
  keepInFront(banner_);
}

void Fake::hideBanner() { clear(banner_); }

void Fake::showPanel(Slot& slot, const std::string& title, const std::optional<std::string>& id,
                     const std::optional<std::string>& placement, std::function<void()> onClosed) {
  clear(slot);
  const auto& m = ctx_.rt.metrics();
  const double maxLine = m.actualContentWidth - 20;

  auto group = engine::newGroup(ctx_.rt.stage.root());
  group->x = m.centerX();
  group->y = m.centerY();
  auto tray = engine::newRect(*group, 0, 0, m.actualContentWidth, m.actualContentHeight);
  tray->setFillColor(kTray);
  tray->addTouchListener([](engine::TouchEvent&) { return true; });

  // Top to bottom; a title on several lines grows upward, and the close hint stays above it.
  auto hint = line(*group, "(DOUBLE-TAP TO CLOSE)", kSystemFontBold, kTextSize, -110, maxLine, Fit::Wrap);
  auto heading = line(*group, title, kSystemFont, kTextSize, -60, maxLine, Fit::Wrap);
  const double single = lineHeight(*group, kSystemFont, kTextSize);
  const double headingTop = heading->height > single * 1.5 ? growUpward(*heading, single) : -60 - single / 2;
  if (hint->height > single * 1.5 || headingTop < -60 - single) {
    hint->anchorY = 1;
    hint->y = std::min(-110 + single / 2, headingTop - (50 - single));
  }
  if (id) line(*group, "id: " + *id, kSystemFont, kTextSize, 0, maxLine, Fit::Shrink);
  if (placement) line(*group, "placement: " + *placement, kSystemFont, kTextSize, 50, maxLine, Fit::Shrink);

  slot.group = group;
  keepInFront(slot);

  // The first double tap starts the close; every later tap is taken and does nothing.
  std::weak_ptr<Fake> self = weak_from_this();
  Slot* which = &slot;
  tray->addTapListener([self, which, onClosed](engine::TapEvent& e) {
    auto fake = self.lock();
    if (!fake || which->closing || e.numTaps < 2) return true;
    which->closing = true;
    engine::Handle<engine::Group> shown = which->group;
    fake->ctx_.rt.loop.performWithDelay(
        kCloseDelay,
        [self, which, onClosed] {
          auto f = self.lock();
          if (!f) return;
          f->clear(*which);
          if (onClosed) onClosed();
        },
        1, shown);
    return true;
  });
}

void Fake::showInterstitial(const std::string& network, std::optional<std::string> id, std::function<void()> onDone,
                            std::optional<std::string> placement) {
  showPanel(interstitial_, "FAKE " + network + " INTERSTITIAL ", id, placement, std::move(onDone));
  if (auto g = interstitial_.group.get()) g->name = "fake.interstitial";
}

void Fake::showRewarded(const std::string& network, std::optional<std::string> id, std::function<void()> onSuccess,
                        std::function<void()> onFail, std::optional<std::string> placement) {
  std::weak_ptr<Utils> utils = utils_;
  showPanel(rewarded_, "FAKE " + network + " REWARDED VIDEO ", id, placement, [utils, onSuccess, onFail] {
    if (auto u = utils.lock())
      u->easyAlert("Select Rewarded Reponse", "Which rewardeded video response do you want to simulate?",
                   {{"Failure", onFail}, {"Success", onSuccess}});
  });
  if (auto g = rewarded_.group.get()) g->name = "fake.rewarded";
}

}  // namespace app::easy::ads
