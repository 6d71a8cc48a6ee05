/*
 * Fills the view with one picture just before the scene shows, then starts the timer that leads to
 * the home menu.
 */
#include "app/scenes/locus.h"

#include <algorithm>

#include "app/context.h"
#include "engine/runtime.h"

namespace app::scenes {

namespace {
constexpr const char* kImage = "assets/images/backG.png";
constexpr double kBleed = 10;  // units beyond the visible area on every side
}  // namespace

void Locus::willShow(engine::SceneEvent& e) {
  engine::Runtime& rt = ctx_.rt;
  rt.stage.background = {1, 1, 1, 1};

  // Covers the visible area on every device, keeping the picture's proportions.
  const auto& m = rt.metrics();
  // These sizes are used as they stand when the picture's own size can't be read.
  double w = m.actualContentWidth + 2 * kBleed;
  double h = m.actualContentHeight + 2 * kBleed;
  if (rt.stage.images)
    if (auto size = rt.stage.images->imageSize(kImage); size && size->width > 0 && size->height > 0) {
      // The larger ratio leaves no side short: a 100 by 200 picture covering 340 by 500 is scaled
      // by 3.4 to 340 by 680.
      double scale = std::max(w / size->width, h / size->height);
      w = size->width * scale;
      h = size->height * scale;
    }
  auto image = engine::newImageRect(view(), kImage, w, h);
  image->x = m.centerX();
  image->y = m.centerY();
  image->name = "locus.background";

  engine::SceneManager& scenes = rt.scenes;
  rt.loop.performWithDelay(kShowMs, [&scenes] {
    engine::GotoOptions go;
    go.time = kChangeMs;
    scenes.gotoScene("scenes.launcher", go);
  });
}

}  // namespace app::scenes
