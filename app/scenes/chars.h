#pragma once
// The character list: 28 character tiles; a tap opens the character's detail screen. When it is
// about to hide, it discards every hidden screen, so that each later opening builds anew.
#include <memory>

#include "app/scenes/frame.h"
#include "app/scenes/tileMenu.h"

namespace app::scenes {

class Chars : public FramedScene {
 public:
  explicit Chars(AppContext& ctx);
  const std::shared_ptr<TileMenu>& menu() const { return menu_; }

  void willHide(engine::SceneEvent& e) override;

 private:
  void content(const FrameContent& c) override;

  std::shared_ptr<TileMenu> menu_;  // the tap lock lives here for the run
};

}  // namespace app::scenes
