#pragma once
// The home menu: the four catalogue screens as tiles, the options screen behind the header button,
// and a quit confirmation on the back key. It shows no text of its own besides the header title.
#include <memory>

#include "app/scenes/frame.h"
#include "app/scenes/tileMenu.h"

namespace app::scenes {

class Launcher : public FramedScene {
 public:
  explicit Launcher(AppContext& ctx);
  const std::shared_ptr<TileMenu>& menu() const { return menu_; }

 private:
  void content(const FrameContent& c) override;

  std::shared_ptr<TileMenu> menu_;  // the tap lock lives here for the run
};

}  // namespace app::scenes
