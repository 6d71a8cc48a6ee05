/*
 * Keeps each printed line in order, forwards it to echo when one is set, and searches substrings.
 */
#include "engine/system/console.h"

namespace engine {

void Console::print(const std::string& line) {
  lines_.push_back(line);
  if (echo) echo(line);
}

bool Console::contains(const std::string& fragment) const {
  for (const auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
