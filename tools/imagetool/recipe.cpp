/*
 * Loads a JSON recipe, checks its shape, and draws each image into a PNG through Cairo. Listing
 * and rendering share the same loader and path check, so both reject the same file-level mistakes.
 * Rendering draws an image at its own scale first and then once per variant, with a new surface,
 * context and Painter each time, so no drawing state carries over; the Fonts object is shared by
 * all. Failures travel as exceptions and gain the recipe and image name on the way out.
 */
#include "recipe.hpp"

#include "painter.hpp"

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace imagetool {

using nlohmann::json;

namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

// On return, "images" is known to be an object and "defs", if present, is one too, so callers can
// iterate without checking again. The contents of each image are not checked here.
json readRecipe(const std::filesystem::path& recipe) {
    std::ifstream in(recipe);
    if (!in) fail(recipe.string() + ": cannot open");
    json doc;
    try {
        doc = json::parse(in);
    } catch (const json::exception& e) {  // not JSON, or a number too large to hold
        fail(recipe.string() + ": " + e.what());
    }
    if (!doc.is_object() || !doc.contains("images") || !doc["images"].is_object())
        fail(recipe.string() + ": a recipe file is an object with an \"images\" object");
    // Unknown keys are errors, so a misspelt "def" is reported rather than ignored. The key "//"
    // is let through and its value is never read.
    for (const auto& [key, value] : doc.items())
        if (key != "images" && key != "defs" && key != "//")
            fail(recipe.string() + ": unknown top-level key '" + key + "'");
    if (doc.contains("defs") && !doc["defs"].is_object())
        fail(recipe.string() + ": \"defs\" must be an object of operation lists");
    return doc;
}

// Outputs stay inside the resources folder: no absolute paths, no "..".
void checkOutputPath(const std::string& name) {
    std::filesystem::path p(name);
    // A bare ".png" counts as a file name without an extension, so it fails here too. variantName
    // relies on this check when it cuts off the last four characters.
    bool ok = !name.empty() && p.is_relative() && p.extension() == ".png";
    for (const auto& part : p)
        if (part == ".." || part == ".") ok = false;
    if (!ok) fail("bad image path '" + name + "' (a relative path ending in .png)");
}

// Draws one image at `scale` pixels per unit and writes it to `out`.
void drawImage(const json& image, const json& defs, Fonts& fonts, double scale, const std::filesystem::path& out) {
    const json& size = image["size"];
    // Pixels are rounded from units for each drawing: width 33 at scale 1.5 gives 50, and its
    // variant of factor 2 gives 99, not 100. The limits below apply after scaling, so a variant
    // can fail although the plain image fitted.
    const int w = static_cast<int>(std::lround(size[0].get<double>() * scale));
    const int h = static_cast<int>(std::lround(size[1].get<double>() * scale));
    if (w < 1 || h < 1 || w > 8192 || h > 8192) fail("size out of range");

    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    // From here on coordinates are in recipe units, so the same background and operations serve
    // every scale.
    cairo_scale(cr.get(), scale, scale);
    Painter painter(fonts, defs);
    if (image.contains("background")) {
        painter.setPaint(cr.get(), image["background"]);
        cairo_paint(cr.get());
    }
    painter.run(cr.get(), image.value("ops", json::array()));
    cairo_surface_flush(surface.get());

    // Written beside the target and renamed, so an interrupted build leaves no torn PNG.
    std::filesystem::create_directories(out.parent_path());
    // The temporary name stays in the target's folder, so the rename does not cross file systems.
    std::filesystem::path tmp = out;
    tmp += ".tmp";
    cairo_status_t st = cairo_surface_write_to_png(surface.get(), tmp.c_str());
    if (st != CAIRO_STATUS_SUCCESS) fail("cannot write " + tmp.string() + ": " + cairo_status_to_string(st));
    std::filesystem::rename(tmp, out);
}

}  // namespace

Variant parseVariant(const std::string& text) {
    auto eq = text.find('=');
    Variant v{text.substr(0, eq == std::string::npos ? 0 : eq), 0};
    try {
        std::size_t used = 0;
        if (eq != std::string::npos) v.factor = std::stod(text.substr(eq + 1), &used);
        // The whole rest must be a number: "@2x=2" leaves 5 - 3 - 1 = 1 character and stod uses 1,
        // while "@2x=2x" leaves 2 and is refused. Zero marks every kind of bad factor for the
        // range test below.
        if (used != text.size() - eq - 1) v.factor = 0;
    } catch (const std::exception&) {
        v.factor = 0;
    }
    // Without a slash or dot the suffix can neither move the copy to another folder nor alter its
    // extension.
    bool plain = !v.suffix.empty() && v.suffix.find_first_of("/.") == std::string::npos;
    // Written as !(factor > 1) so that NaN, which stod accepts, is refused as well.
    if (!plain || !(v.factor > 1) || v.factor > 8)
        fail("bad variant '" + text + "' (SUFFIX=FACTOR, e.g. @2x=2, a factor above 1)");
    return v;
}

std::string variantName(const std::string& name, const std::string& suffix) {
    return name.substr(0, name.size() - 4) + suffix + ".png";  // names end in ".png"
}

std::vector<std::string> listImages(const std::filesystem::path& recipe) {
    json doc = readRecipe(recipe);
    std::vector<std::string> names;
    for (const auto& [name, image] : doc["images"].items()) {
        checkOutputPath(name);
        names.push_back(name);
    }
    return names;
}

void renderRecipe(const std::filesystem::path& recipe, Fonts& fonts, const std::filesystem::path& outDir,
                  const std::vector<Variant>& variants) {
    json doc = readRecipe(recipe);
    // Painter keeps a reference to this object, so it must outlive every drawImage call below.
    const json defs = doc.value("defs", json::object());
    for (const auto& [name, image] : doc["images"].items()) {
        // The first failing image ends the run; files already written before it stay on disk.
        try {
            checkOutputPath(name);
            if (!image.is_object()) fail("an image is an object with \"size\" and \"ops\"");
            for (const auto& [key, value] : image.items())
                if (key != "size" && key != "scale" && key != "background" && key != "ops" && key != "//")
                    fail("unknown key '" + key + "'");
            // A missing "size" becomes null and fails the array test. drawImage indexes the array
            // without checks and depends on this one.
            const json& size = image.value("size", json());
            if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number())
                fail("\"size\" is [width, height]");
            const double scale = image.value("scale", 1.0);
            drawImage(image, defs, fonts, scale, outDir / name);
            for (const Variant& v : variants)
                drawImage(image, defs, fonts, scale * v.factor, outDir / variantName(name, v.suffix));
        } catch (const std::exception& e) {
            fail(recipe.string() + ": " + name + ": " + e.what());
        }
    }
}

}  // namespace imagetool
