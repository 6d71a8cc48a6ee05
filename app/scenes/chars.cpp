#include "app/scenes/chars.h"

#include "app/context.h"
#include "engine/runtime.h"

namespace app::scenes {

Chars::Chars(AppContext& ctx)
    : FramedScene(ctx, "scenes.chars"), menu_(std::make_shared<TileMenu>(ctx, charsMenu())) {}

void Chars::content(const FrameContent& c) { menu_->build(c.scrollArea()); }

// The back-key handler is already off (the frame's hide runs first). The scene manager dispatches
// this before it builds the screen being opened, so the discard takes that screen's older build
// too: the detail screen is built for the tile just tapped on every opening.
void Chars::willHide(engine::SceneEvent&) { ctx_.rt.scenes.removeHidden(); }

}  // namespace app::scenes
