#include "app/scenes/launcher.h"

#include "app/context.h"
#include "app/lang.h"
#include "engine/runtime.h"

namespace app::scenes {

Launcher::Launcher(AppContext& ctx)
    : FramedScene(ctx, "scenes.launcher"), menu_(std::make_shared<TileMenu>(ctx, homeMenu())) {
  // Made when the scene is first opened: the module's load.
  ctx.rt.console.print(ctx.rt.device().environment);
}

void Launcher::create(engine::SceneEvent&) {
  frameTop();
  menu_->build(*scrollArea_);
  frameBottom();
  // Read as every screen does when it is built; the home menu has no text that depends on it.
  (void)lang::storedCode(ctx_);
  frameBackKey();
}

}  // namespace app::scenes
