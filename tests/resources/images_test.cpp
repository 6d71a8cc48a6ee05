// The drawn images and the fonts of the resources folder, as the app will load them.
#include "resource_test_util.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

using nlohmann::json;
using resource_test::resourcePath;

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface loadPng(const std::string& path) {
    return Surface(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
}

bool hasVisiblePixel(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x)
            if (row[x] >> 24) return true;
    }
    return false;
}

// Sheets that the app cuts into frames of a fixed size: any other size shifts every frame.
TEST(ResourceImages, SheetsHaveTheirExactFrameSizes) {
    struct Sheet {
        const char* path;
        int width, height;
    };
    const Sheet sheets[] = {
        {"assets/images/diamondSheet.png", 400, 200},
        {"progress.png", 384, 64},
        {"progress2.png", 384, 64},
        {"progress3.png", 384, 64},
    };
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.path);
        Surface png = loadPng(resourcePath(sheet.path));
        ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(png.get()), sheet.width);
        EXPECT_EQ(cairo_image_surface_get_height(png.get()), sheet.height);
    }
}

// Every image a recipe declares is in the resources folder, at the recipe's size, and not blank.
TEST(ResourceImages, EveryRecipeImageIsDrawnAtItsSize) {
    const std::filesystem::path recipes = std::filesystem::path(MORAVIQUE_SOURCE_DIR) / "resources" / "images";
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(recipes)) {
        if (entry.path().extension() != ".json") continue;
        const json doc = resource_test::readJson(entry.path().string());
        for (const auto& [name, image] : doc.at("images").items()) {
            SCOPED_TRACE(entry.path().filename().string() + ": " + name);
            ++seen;
            const double scale = image.value("scale", 1.0);
            Surface png = loadPng(resourcePath(name));
            ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS);
            EXPECT_EQ(cairo_image_surface_get_width(png.get()), std::lround(image.at("size")[0].get<double>() * scale));
            EXPECT_EQ(cairo_image_surface_get_height(png.get()), std::lround(image.at("size")[1].get<double>() * scale));
            EXPECT_TRUE(hasVisiblePixel(png.get()));
        }
    }
    EXPECT_GT(seen, 0) << "no recipes found under " << recipes;
}

// Titles, headings and body texts are written in English, Spanish and Portuguese.
TEST(ResourceFonts, EachFontCoversSpanishAndPortuguese) {
    const std::string accents = "áéíóúñçãõâêôàü¿¡ÁÉÍÓÚÑÇÃÕÂÊÔÀÜ";
    for (const char* file : {"WC_Wunderbach_Mix.ttf", "Oswald-SemiBold.ttf", "subtitles.ttf"}) {
        SCOPED_TRACE(file);
        resource_test::FontCoverage font(resourcePath(file));
        ASSERT_TRUE(font.loaded());
        EXPECT_EQ(font.missing(accents), "");
        EXPECT_EQ(font.missing("ABCXYZabcxyz0123456789"), "");
    }
}

}  // namespace
