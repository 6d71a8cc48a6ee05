// One recipe file: named images, each a canvas and a list of drawing operations.
#pragma once

#include "fonts.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace imagetool {

// The output paths a recipe file declares, relative to the resources folder, in file order.
// Throws std::runtime_error when the file is unreadable or a path is not a plain relative .png path.
std::vector<std::string> listImages(const std::filesystem::path& recipe);

// A higher-resolution copy of every image: "a/b.png" with suffix "@2x" is "a/b@2x.png", drawn
// at `factor` times the image's pixels.
struct Variant {
    std::string suffix;
    double factor;
};
// Parses "SUFFIX=FACTOR" ("@2x=2"); throws std::runtime_error when malformed.
Variant parseVariant(const std::string& text);
std::string variantName(const std::string& name, const std::string& suffix);

// Draws every image of the recipe file into outDir/<path>, and each variant beside it, creating
// folders as needed.
void renderRecipe(const std::filesystem::path& recipe, Fonts& fonts, const std::filesystem::path& outDir,
                  const std::vector<Variant>& variants = {});

}  // namespace imagetool
