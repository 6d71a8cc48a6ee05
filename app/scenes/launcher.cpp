#include "app/scenes/launcher.h"

#include "app/context.h"
#include "engine/runtime.h"

namespace app::scenes {

Launcher::Launcher(AppContext& ctx)
    : FramedScene(ctx, "scenes.launcher"), menu_(std::make_shared<TileMenu>(ctx, homeMenu())) {
  // Made when the scene is first opened: the module's load.
  ctx.rt.console.print(ctx.rt.device().environment);
}

// The frame reads the language as for every screen; the home menu has no text that depends on it.
void Launcher::content(const FrameContent& c) { menu_->build(c.scrollArea()); }

}  // namespace app::scenes
