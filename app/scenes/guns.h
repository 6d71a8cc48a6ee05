#pragma once
// The weapon classes list: the nine classes as image tiles; a tap records the class in
// `IndexControlG1` and opens that class's detail screen. It shows no text of its own besides the
// header title, so it reads neither the settings file nor any content file.
#include <memory>

#include "app/scenes/frame.h"
#include "app/scenes/tileMenu.h"

namespace app::scenes {

class Guns : public FramedScene {
 public:
  explicit Guns(AppContext& ctx);
  const std::shared_ptr<TileMenu>& menu() const { return menu_; }

 private:
  void content(const FrameContent& c) override;
  std::shared_ptr<TileMenu> menu_;  // the tap lock lives here for the run
};

}  // namespace app::scenes
