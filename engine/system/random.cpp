#include <utility>

#include "engine/system/system.h"

namespace engine {

int Random::between(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);  // an empty range would be undefined; take it either way round
  return std::uniform_int_distribution<int>(lo, hi)(gen_);
}

}  // namespace engine
