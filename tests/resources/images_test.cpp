// The drawn images and the fonts of the resources folder, as the app will load them.
#include "resource_test_util.h"

#include "app/config.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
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

// Every image a recipe declares is in the resources folder, at the recipe's size, and not blank, and
// so is each of its higher-resolution variants.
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
            // Beside it, each variant the build configuration names, at its factor.
            for (const auto& v : app::config::application().content.imageSuffix) {
                const std::string file = name.substr(0, name.size() - 4) + v.suffix + ".png";
                SCOPED_TRACE(file);
                Surface big = loadPng(resourcePath(file));
                ASSERT_EQ(cairo_surface_status(big.get()), CAIRO_STATUS_SUCCESS);
                EXPECT_EQ(cairo_image_surface_get_width(big.get()),
                          std::lround(image.at("size")[0].get<double>() * scale * v.scale));
                EXPECT_EQ(cairo_image_surface_get_height(big.get()),
                          std::lround(image.at("size")[1].get<double>() * scale * v.scale));
                EXPECT_TRUE(hasVisiblePixel(big.get()));
            }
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

namespace {
double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double luminance(double r, double g, double b) { return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b); }
double contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

// The luminances of a header button's round face as it shows on the gold header, pixel by pixel.
std::vector<double> onGold(const std::string& file) {
    Surface s = loadPng(resourcePath(file));
    cairo_surface_t* img = s.get();
    const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    const int stride = cairo_image_surface_get_stride(img);
    cairo_surface_flush(img);
    const unsigned char* data = cairo_image_surface_get_data(img);
    const double gold[3] = {1.0, 0xC1 / 255.0, 0.0};
    std::vector<double> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
            if (dx * dx + dy * dy > 0.4 * 0.4) continue;
            const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
            const double a = (p >> 24) / 255.0;  // premultiplied: the colour over gold is c + (1 - a) * gold
            double c[3] = {((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0};
            for (int k = 0; k < 3; ++k) c[k] += (1 - a) * gold[k];
            out.push_back(luminance(c[0], c[1], c[2]));
        }
    return out;
}
}  // namespace

// White on the gold header is 1.6 : 1. The icon and what it stands on must differ at least as much
// as body text must from its ground, and the pressed look must be plainly another.
TEST(ResourceImages, HeaderButtonsAreLegibleOnTheGoldAndLookPressedWhenPressed) {
    const std::vector<std::pair<std::string, std::string>> buttons = {
        {"assets/images/home.png", "assets/images/homeOver.png"},
        {"assets/images/back.png", "assets/images/backO.png"},
        {"assets/images/oP.png", "assets/images/oPOver.png"},
        {"assets/images/sHO.png", "assets/images/sHOver.png"}};
    for (const auto& [released, pressed] : buttons) {
        std::vector<double> faces[2];
        int k = 0;
        for (const std::string& file : {released, pressed}) {
            SCOPED_TRACE(file);
            faces[k] = onGold(file);
            std::vector<double> l = faces[k++];
            ASSERT_FALSE(l.empty());
            std::sort(l.begin(), l.end());
            // The darkest and the lightest tenth of the face: the icon and its ground, whichever is which.
            const double dark = l[l.size() / 20], light = l[l.size() - 1 - l.size() / 20];
            EXPECT_GE(contrast(dark, light), 4.5);
        }
        ASSERT_EQ(faces[0].size(), faces[1].size());
        double change = 0;  // how far the face's pixels move, on average, when it is pressed
        for (std::size_t i = 0; i < faces[0].size(); ++i)
            change += std::fabs(faces[0][i] - faces[1][i]) / static_cast<double>(faces[0].size());
        EXPECT_GT(change, 0.25) << released << " and " << pressed << " look alike";
    }
}
