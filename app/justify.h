#pragma once
// A paragraph laid out as fully justified lines, one text object per word: every line but the last
// spans exactly the block's width; the last line keeps single spaces.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/display/handle.h"
#include "engine/display/object.h"

namespace engine {
class Runtime;
}

namespace app::justify {

// Missing options are filled into the caller's record itself.
struct Options {
  std::optional<std::string> text;            // required
  std::optional<double> maxWidth;             // default: the content width
  std::optional<std::string> font;            // default: the system font (empty name)
  std::optional<double> fontSize;             // default: 12
  std::optional<std::vector<double>> fillColor;  // grey / grey+alpha / rgb / rgba; default {1}
  std::optional<bool> rtl;                    // lines run right to left only when true
};

// Raised by a call without a text.
class NoTextError : public std::runtime_error {
 public:
  NoTextError() : std::runtime_error("No text specified.") {}
};

// Builds the block as a new group inside `parent` (which must be on the stage, so that words are
// measured as they will be drawn), its top-left corner at the group's origin
// (the block spans 0..maxWidth across and starts at 0 downwards). The caller moves it into place.
// A text without any word gives an empty group.
engine::Handle<engine::Group> justifyFull(engine::Runtime& rt, engine::Group& parent, Options& options);

// The fill colour that a list of components stands for.
engine::Color colorFromComponents(const std::vector<double>& c);

}  // namespace app::justify
