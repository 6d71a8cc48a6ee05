/*
 * Turns the engine's content metrics into rounded sizes and edges, with the centre and unused
 * space left unrounded. Each load fills a new Globals, then puts it into the run's context, where
 * `published` finds it.
 */
#include "app/easy/globals.h"

#include <cmath>

#include "app/context.h"
#include "engine/runtime.h"

namespace app::easy::globals {

namespace {
// What the last load published, kept in the run's context.
struct Published {
  explicit Published(AppContext&) {}
  std::shared_ptr<const Globals> values;
};
}  // namespace

double roundHalfUp(double n) {
  double r = std::floor(n + 0.5);
  return r == 0 ? 0.0 : r;  // never a negative zero
}

void load(AppContext& ctx) {
  const engine::ContentMetrics& m = ctx.rt.metrics();
  auto g = std::make_shared<Globals>();
  const double w = m.contentWidth, h = m.contentHeight;
  const double fullw = m.actualContentWidth, fullh = m.actualContentHeight;
  g->centerX = m.centerX();
  g->centerY = m.centerY();
  g->unusedWidth = fullw - w;
  g->unusedHeight = fullh - h;
  g->w = roundHalfUp(w);
  g->h = roundHalfUp(h);
  g->fullw = roundHalfUp(fullw);
  g->fullh = roundHalfUp(fullh);
  // Half of the unused space lies on each side: content 320 wide in a visible 361 leaves 41, so
  // left is -20.5, rounded to -20, and right is 340.5, rounded to 341.
  g->left = roundHalfUp(-g->unusedWidth / 2);
  g->top = roundHalfUp(-g->unusedHeight / 2);
  g->right = roundHalfUp(w + g->unusedWidth / 2);
  g->bottom = roundHalfUp(h + g->unusedHeight / 2);
  // A pointer taken before a second load keeps the old values.
  ctx.module<Published>()->values = std::move(g);
}

std::shared_ptr<const Globals> published(const AppContext& ctx) {
  auto p = ctx.findModule<Published>();
  return p ? p->values : nullptr;
}

}  // namespace app::easy::globals
