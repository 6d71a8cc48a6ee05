// imagetool: draws the app's PNG images from JSON recipes at build time.
//   imagetool --fonts DIR --out DIR [--variant SUFFIX=FACTOR]... RECIPE.json...
//                                                    draw every image of each recipe file, and
//                                                    each variant of it
//   imagetool --list [--variant ...] RECIPE.json...  print the image paths the files declare
#include "fonts.hpp"
#include "recipe.hpp"

#include <fontconfig/fontconfig.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

int usage() {
    std::cerr << "usage: imagetool --fonts DIR --out DIR [--variant SUFFIX=FACTOR]... RECIPE.json...\n"
                 "       imagetool --list RECIPE.json...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path fontsDir, outDir;
    bool list = false;
    std::vector<std::filesystem::path> recipes;
    std::vector<std::string> variantArgs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--fonts" || arg == "--out") && i + 1 < argc) {
            (arg == "--fonts" ? fontsDir : outDir) = argv[++i];
        } else if (arg == "--variant" && i + 1 < argc) {
            variantArgs.emplace_back(argv[++i]);
        } else if (arg == "--list") {
            list = true;
        } else if (arg.starts_with("--")) {
            return usage();
        } else {
            recipes.emplace_back(arg);
        }
    }
    if (recipes.empty() || (!list && (fontsDir.empty() || outDir.empty()))) return usage();

    try {
        std::vector<imagetool::Variant> variants;
        for (const auto& v : variantArgs) variants.push_back(imagetool::parseVariant(v));
        if (list) {
            for (const auto& recipe : recipes)
                for (const auto& name : imagetool::listImages(recipe)) {
                    std::cout << name << '\n';
                    for (const auto& v : variants) std::cout << imagetool::variantName(name, v.suffix) << '\n';
                }
            return 0;
        }
        {
            imagetool::Fonts fonts(fontsDir);
            for (const auto& recipe : recipes) imagetool::renderRecipe(recipe, fonts, outDir, variants);
        }
        FcFini();
    } catch (const std::exception& e) {
        std::cerr << "imagetool: error: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
