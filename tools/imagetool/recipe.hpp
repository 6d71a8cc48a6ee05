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

// Draws every image of the recipe file into outDir/<path>, creating folders as needed.
void renderRecipe(const std::filesystem::path& recipe, Fonts& fonts, const std::filesystem::path& outDir);

}  // namespace imagetool
