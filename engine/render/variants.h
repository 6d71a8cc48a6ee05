#pragma once
// Higher-resolution variants of the image files, picked per device.
#include <string>
#include <vector>

namespace engine {

// "a/b.png" with suffix "@2x" is "a/b@2x.png", drawn at `factor` times the base file's pixels.
struct ImageVariant {
  std::string suffix;
  double factor;
};
std::string variantFile(const std::string& file, const std::string& suffix);

// The variants to try on a screen of `contentScale` device pixels per content unit, best first: the
// one with the smallest factor that reaches the scale (the largest when none does), so that no image
// is drawn larger than its pixels, then every smaller factor above 1, down to the base file.
std::vector<ImageVariant> variantsFor(std::vector<ImageVariant> suffixes, double contentScale);

}  // namespace engine
