/*
 * Makes one tile menu at construction and lays its tiles into the scroll area on each build.
 */
#include "app/scenes/guns.h"

namespace app::scenes {

Guns::Guns(AppContext& ctx) : FramedScene(ctx, "scenes.guns"), menu_(std::make_shared<TileMenu>(ctx, gunsMenu())) {}

void Guns::content(const FrameContent& c) { menu_->build(c.scrollArea()); }

}  // namespace app::scenes
