/*
 * Ties scene names to factories, so a screen is constructed when the scene manager calls its
 * factory, not at registration. The strings must match the ones passed to gotoScene, such as the
 * tile menus' targets.
 */
#include "app/scenes/registry.h"

#include "app/context.h"
#include "app/scenes/charDetailed.h"
#include "app/scenes/chars.h"
#include "app/scenes/diamond.h"
#include "app/scenes/emotes.h"
#include "app/scenes/guns.h"
#include "app/scenes/gunsDetailed.h"
#include "app/scenes/launcher.h"
#include "app/scenes/map.h"
#include "app/scenes/opt.h"
#include "engine/runtime.h"

namespace app::scenes {

void registerScreens(AppContext& ctx) {
  // The lambdas copy this pointer and outlive the call, so the context must stay alive as long as
  // a scene can still be built.
  AppContext* c = &ctx;
  ctx.rt.scenes.registerScene("scenes.launcher", [c] { return std::make_unique<Launcher>(*c); });
  ctx.rt.scenes.registerScene("scenes.diamond", [c] { return std::make_unique<Diamond>(*c); });
  ctx.rt.scenes.registerScene("scenes.guns", [c] { return std::make_unique<Guns>(*c); });
  registerGunsDetailed(ctx);
  ctx.rt.scenes.registerScene("scenes.emotes", [c] { return std::make_unique<Emotes>(*c); });
  ctx.rt.scenes.registerScene("scenes.map", [c] { return std::make_unique<Map>(*c); });
  ctx.rt.scenes.registerScene("scenes.opt", [c] { return std::make_unique<Opt>(*c); });
  ctx.rt.scenes.registerScene("scenes.chars", [c] { return std::make_unique<Chars>(*c); });
  ctx.rt.scenes.registerScene("scenes.charDetailed", [c] { return std::make_unique<CharDetailed>(*c); });
}

}  // namespace app::scenes
