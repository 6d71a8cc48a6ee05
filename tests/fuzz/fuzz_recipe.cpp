// The image tool's recipe reader: any bytes give the list of images or a clean error.
#include <stdexcept>

#include "fuzz_support.h"
#include "tools/imagetool/recipe.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = fuzz::put(fuzz::scratch() / "recipe.json", data, size);
  try {
    (void)imagetool::listImages(path);
  } catch (const std::runtime_error&) {
    // a clean refusal, as the tool reports it
  }
  return 0;
}
