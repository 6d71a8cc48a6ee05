/*
 * Builds a column of image tiles from a per-menu table and turns a tap into a scene change. Each
 * touch writes the tile's index and handle to context fields; when the scroll area relays the end
 * of a touch that was no drag, onRelay animates and tints that tile and takes a lock, and a timer
 * then calls release, which clears the tint and opens the target. The index is read at release, so
 * a later touch can still change which scene opens.
 */
#include "app/scenes/tileMenu.h"

#include "app/context.h"
#include "app/layout.h"
#include "engine/runtime.h"

namespace app::scenes {

namespace {

// Matches the tile width in build, also the visible width less 10: at 320 a tile is 310 by 310.
double square(double w) { return w - 10; }
double band(double w) { return 0.2 * w; }

TileMenuInstance makeHome() {
  TileMenuInstance t;
  t.scene = "scenes.launcher";
  t.count = 4;
  t.image = [](int i) { return "assets/images/launcher" + std::to_string(i) + ".png"; };
  t.tileHeight = square;
  t.padTile = 4;
  t.indexGlobal = &AppContext::quelo;
  t.tileGlobal = &AppContext::quelo2;
  t.tintedGlobal = &AppContext::zara;
  t.growBackMs = 200;
  t.scrollRecord = "yScrollL";
  t.target = [](int i) {
    static const char* const targets[] = {"scenes.emotes", "scenes.diamond", "scenes.guns", "scenes.map"};
    // Outside 1 to 4 the scene is empty, which release takes as nothing to open.
    return TileTarget{i >= 1 && i <= 4 ? targets[i - 1] : ""};
  };
  return t;
}

TileMenuInstance makeGuns() {
  TileMenuInstance t;
  t.scene = "scenes.guns";
  t.count = 9;
  t.image = [](int i) { return "assets/images/guns/main" + std::to_string(i) + "-min.png"; };
  t.tileHeight = band;
  t.padTile = 9;
  t.indexGlobal = &AppContext::IndexControlG1;
  t.tileGlobal = &AppContext::IndexControl2;
  t.tintedGlobal = nullptr;
  t.growBackMs = 300;
  t.target = [](int i) { return TileTarget{"scenes.gunsDetailed" + std::to_string(i)}; };
  return t;
}

TileMenuInstance makeChars() {
  TileMenuInstance t;
  t.scene = "scenes.chars";
  t.count = 28;
  t.image = [](int i) { return "assets/images/chars/cc" + std::to_string(i) + "-min.png"; };
  t.tileHeight = square;
  t.padTile = 28;  // the same room below the last tile as the other two menus
  t.indexGlobal = &AppContext::IndexControl1;
  t.tileGlobal = &AppContext::IndexControl2;
  t.tintedGlobal = nullptr;
  t.growBackMs = 300;
  t.scrollRecord = "yScroll";
  t.target = [](int i) { return TileTarget{"scenes.charDetailed", nlohmann::json{{"i", i}}}; };
  return t;
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference a TileMenu stores
// stays valid.
const TileMenuInstance& homeMenu() {
  static const TileMenuInstance t = makeHome();
  return t;
}
const TileMenuInstance& gunsMenu() {
  static const TileMenuInstance t = makeGuns();
  return t;
}
const TileMenuInstance& charsMenu() {
  static const TileMenuInstance t = makeChars();
  return t;
}

TileMenu::TileMenu(AppContext& ctx, const TileMenuInstance& instance) : ctx_(ctx), instance_(instance) {}

// Returned by reference so that onRelay can store into the same slot release later reads.
engine::Handle<engine::DisplayObject>& TileMenu::tinted() {
  return instance_.tintedGlobal ? ctx_.*instance_.tintedGlobal : tinted_;
}

void TileMenu::build(engine::ui::ScrollArea& area) {
  engine::Runtime& rt = ctx_.rt;
  area_ = area.handleAs<engine::ui::ScrollArea>();
  tiles_.clear();
  const double W = rt.metrics().actualContentWidth;
  const double tileW = W - 10;
  const double tileH = instance_.tileHeight(W);
  const double cx = area.width / 2;

  // Needs a shared_ptr to own the menu already; otherwise this is empty and the listeners below do
  // nothing.
  std::weak_ptr<TileMenu> weak = weak_from_this();
  double top = 0;
  double padY = 0;
  for (int i = 1; i <= instance_.count; ++i) {
    auto tile = engine::newImageRect(area.content(), instance_.image(i), tileW, tileH);
    tile->name = "tile" + std::to_string(i);
    tile->anchorX = 0.5;  // scales about the middle of its top edge
    tile->anchorY = 0;
    tile->x = cx;
    tile->y = top;
    // With four 310-unit tiles and gaps of 4 the last top is 942, so padY is 1252 and the 65-unit
    // pad reaches 32.5 below it.
    if (i == instance_.padTile) padY = top + tileH;
    top += tileH + kGap;

    // Every touch that reaches the tile names it in the selection globals; the touch goes on to
    // the scroll area underneath.
    engine::Handle<engine::DisplayObject> self = tile;
    tile->addTouchListener([weak, self, i](engine::TouchEvent&) {
      if (auto menu = weak.lock()) {
        menu->ctx_.*menu->instance_.indexGlobal = i;
        menu->ctx_.*menu->instance_.tileGlobal = self;
      }
      return false;
    });
    area.registerChild(tile, [weak](engine::DisplayObject&, const engine::ui::RelayEvent& e) {
      if (auto menu = weak.lock()) menu->onRelay(e);
      return true;
    });
    tiles_.push_back(tile);
  }

  if (instance_.padTile >= 1) {
    auto pad = engine::newRect(area.content(), cx, padY, tileW, kPadHeight);
    pad->isVisible = false;
    pad->name = "tilePad";
  }

  if (!instance_.scrollRecord.empty())
    if (auto y = rt.scenes.getVariable(instance_.scrollRecord); y && y->is_number())
      area.scrollTo(y->get<double>());
}

void TileMenu::onRelay(const engine::ui::RelayEvent& e) {
  if (e.phase != engine::TouchPhase::Ended || e.drag) return;
  engine::Runtime& rt = ctx_.rt;
  // Recorded before the lock check, so a tap that is otherwise ignored still updates the position.
  if (!instance_.scrollRecord.empty())
    if (auto* area = area_.get()) rt.scenes.setVariable(instance_.scrollRecord, area->getContentPosition());
  if (locked_) return;

  engine::Handle<engine::DisplayObject> selected = ctx_.*instance_.tileGlobal;
  if (auto* tile = selected.get()) {
    engine::TransitionParams shrink;
    shrink.xScale = shrink.yScale = kShrunk;
    shrink.time = kShrinkMs;
    rt.loop.transitionTo(selected, shrink);
    engine::TransitionParams grow;
    grow.xScale = grow.yScale = 1;
    // Starts as the shrink ends. With growBackMs at 200 it finishes together with the 300 ms lock;
    // at 300 it runs 100 ms past it.
    grow.delay = kShrinkMs;
    grow.time = instance_.growBackMs;
    rt.loop.transitionTo(selected, grow);
    tile->setFillColor(layout::palette::orange);
  }
  locked_ = true;
  // Kept apart from the touched-tile field, which another touch may overwrite before release has
  // to whiten this one.
  tinted() = selected;
  // Not bound to the tile: the lock is freed even if the screen's view is discarded meanwhile.
  std::weak_ptr<TileMenu> weak = weak_from_this();
  rt.loop.performWithDelay(kLockMs, [weak] {
    if (auto menu = weak.lock()) menu->release();
  });
}

void TileMenu::release() {
  if (auto* tile = tinted().get()) tile->setFillColor(layout::palette::white);
  // Unlocked before the early return, so an empty target doesn't leave the menu ignoring taps.
  locked_ = false;
  TileTarget target = instance_.target(ctx_.*instance_.indexGlobal);
  if (target.scene.empty()) return;
  engine::GotoOptions options;
  options.params = target.params;
  ctx_.rt.scenes.gotoScene(target.scene, options);
}

}  // namespace app::scenes
