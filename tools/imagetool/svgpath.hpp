// The path data of SVG ("M 10 10 L 20 0 Q 30 10 40 0 Z") turned into a Cairo path.
#pragma once

#include <cairo.h>

#include <string_view>

namespace imagetool {

// Appends to the current path of cr. Commands: M L H V C S Q T A Z, upper case absolute,
// lower case relative. Throws std::runtime_error on malformed data.
void appendSvgPath(cairo_t* cr, std::string_view d);

}  // namespace imagetool
