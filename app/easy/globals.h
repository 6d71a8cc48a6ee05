#pragma once
// The visible area's metrics as plain values, every size and edge rounded to whole units. Nothing
// in the app loads it; loading it publishes the values in the run's app context and returns nothing.
#include <memory>

namespace app {
struct AppContext;
}

namespace app::easy::globals {

struct Globals {
  double w = 0, h = 0;              // the content area, rounded
  double centerX = 0, centerY = 0;  // its centre, unrounded
  double fullw = 0, fullh = 0;      // the visible area, rounded
  double unusedWidth = 0, unusedHeight = 0;  // from the unrounded sizes, unrounded
  double left = 0, top = 0, right = 0, bottom = 0;  // rounded; a zero is a plain zero
};

// Half up to a whole number; a zero result is always +0.
double roundHalfUp(double n);

// Computes the values from the run's metrics and publishes them (again, on a second load).
void load(AppContext& ctx);

// What the last load published; nothing before the first load.
std::shared_ptr<const Globals> published(const AppContext& ctx);

}  // namespace app::easy::globals
