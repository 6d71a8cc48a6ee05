/*
 * Keeps one fontconfig configuration, a pango font map bound to it and one context that layouts
 * are made from. describe() adds a font file to the configuration on first request, tells the map
 * and the context about the change, and caches the description under the file name.
 */
#include "fonts.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <stdexcept>

namespace imagetool {

Fonts::Fonts(std::filesystem::path dir) : dir_(std::move(dir)) {
    config_ = FcConfigCreate();
    if (!config_) throw std::runtime_error("fontconfig: cannot create a configuration");
    fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!fontMap_ || !PANGO_IS_FC_FONT_MAP(fontMap_))
        throw std::runtime_error("pango: no fontconfig-based font map");
    // Replaces the map's default configuration, so lookups go through config_; this comes before
    // the context is created from the map.
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config_);
    context_ = pango_font_map_create_context(fontMap_);

    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_, FALSE);
}

Fonts::~Fonts() {
    for (auto& [name, desc] : loaded_) pango_font_description_free(desc);
    if (context_) g_object_unref(context_);
    if (fontMap_) {
        // The font map's finalizer keeps its reference to the configuration; detaching it first
        // hands that reference back, so the configuration and its fonts are freed.
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), nullptr);
        g_object_unref(fontMap_);
    }
    if (config_) FcConfigDestroy(config_);
}

// The result belongs to this object and lives as long as it does; callers that need a size must
// set it on a copy.
const PangoFontDescription* Fonts::describe(const std::string& file) {
    if (auto it = loaded_.find(file); it != loaded_.end()) return it->second;

    std::filesystem::path path = dir_ / file;
    // A slash is refused, so the file must lie directly in dir_. An empty name would otherwise
    // point at the folder itself.
    if (file.empty() || file.find('/') != std::string::npos || !std::filesystem::is_regular_file(path))
        throw std::runtime_error("font file not found: " + path.string());
    const auto* fcPath = reinterpret_cast<const FcChar8*>(path.c_str());
    int count = 0;
    FcPattern* pattern = FcFreeTypeQuery(fcPath, 0, nullptr, &count);
    if (!pattern) throw std::runtime_error("not a font file: " + path.string());
    // FALSE leaves the size out of the description.
    PangoFontDescription* desc = pango_fc_font_description_from_pattern(pattern, FALSE);
    FcPatternDestroy(pattern);
    if (!FcConfigAppFontAddFile(config_, fcPath)) {
        pango_font_description_free(desc);
        throw std::runtime_error("fontconfig cannot load " + path.string());
    }
    // The map and context may hold results from before this file was added; without these two
    // calls the new font could be missed.
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fontMap_));
    pango_context_changed(context_);
    // Stored only after loading succeeded, so a failed file is tried again on the next request.
    loaded_[file] = desc;
    return desc;
}

}  // namespace imagetool
