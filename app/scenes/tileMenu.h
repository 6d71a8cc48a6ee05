#pragma once
// A column of image tiles in a screen's scroll area. A touch that stays within 10 units of its start
// is a tap: the tile shrinks, grows back and is tinted orange, and 300 ms later the target of the
// tile touched last opens. A touch that moves further is a scroll and opens nothing.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/handle.h"
#include "engine/display/object.h"
#include "engine/ui/ui.h"

namespace app {
struct AppContext;
}

namespace app::scenes {

struct TileTarget {
  std::string scene;
  nlohmann::json params = nlohmann::json::object();
};

// What differs between the menus (one row per menu).
struct TileMenuInstance {
  std::string scene;
  int count = 0;
  std::string (*image)(int index);
  double (*tileHeight)(double visibleWidth);
  int padTile = 0;  // the pad is centred on this tile's bottom edge
  int AppContext::*indexGlobal;
  engine::Handle<engine::DisplayObject> AppContext::*tileGlobal;
  // Where the tinted tile is kept until its 300 ms are over; null: in the menu itself.
  engine::Handle<engine::DisplayObject> AppContext::*tintedGlobal;
  double growBackMs = 200;
  std::string scrollRecord;  // scene-wide variable; empty: none
  TileTarget (*target)(int index);
};

const TileMenuInstance& homeMenu();
const TileMenuInstance& gunsMenu();
const TileMenuInstance& charsMenu();

class TileMenu : public std::enable_shared_from_this<TileMenu> {
 public:
  static constexpr double kGap = 4;
  static constexpr double kPadHeight = 65;
  static constexpr double kShrinkMs = 100;
  static constexpr double kLockMs = 300;
  static constexpr double kShrunk = 0.9;

  TileMenu(AppContext& ctx, const TileMenuInstance& instance);

  // Puts the column into the area (tiles "tile1" ... "tileN"), registers the tiles, and scrolls to
  // the recorded position when there is one.
  void build(engine::ui::ScrollArea& area);

  bool locked() const { return locked_; }
  const std::vector<engine::Handle<engine::Image>>& tiles() const { return tiles_; }
  const TileMenuInstance& instance() const { return instance_; }

 private:
  void onRelay(const engine::ui::RelayEvent& e);
  void release();
  engine::Handle<engine::DisplayObject>& tinted();

  AppContext& ctx_;
  const TileMenuInstance& instance_;
  engine::Handle<engine::ui::ScrollArea> area_;
  std::vector<engine::Handle<engine::Image>> tiles_;
  bool locked_ = false;
  engine::Handle<engine::DisplayObject> tinted_;
};

}  // namespace app::scenes
