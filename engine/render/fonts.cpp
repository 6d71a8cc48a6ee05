/*
 * Loads fonts into a fontconfig configuration of its own and turns text plus style into Pango
 * layouts, which are cached and then measured or handed out for drawing. The constructor reads the
 * font files first and builds the Pango context from them. After that, layout() is the one path
 * in: it looks up the cache, and on a miss asks describe() for the face and builds the layout.
 * measure() and ink() go through it too, so they read the same object that a drawing caller
 * receives.
 */
#include "engine/render/fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/display/object.h"
#include "engine/system/console.h"

namespace engine {

namespace {
constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDefaultBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr std::size_t kMaxLayouts = 4096;

// The extension is compared in lower case, so "Title.TTF" counts as a font.
bool isFontFile(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// Pango needs valid UTF-8. Each bad byte becomes U+FFFD: 'a', 0xFF, 'b' turns into five bytes. As
// the length is passed in, a zero byte inside the text is replaced too rather than ending it.
std::string validUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(fixed);
  g_free(fixed);
  return out;
}
}  // namespace

FontSet::FontSet(const std::string& resourcesDir, Console& console) : resourcesDir_(resourcesDir), console_(console) {
  // A private configuration: asking the system's by family name would pick the system's copies.
  config_ = FcConfigCreate();

  // Every font at the top of the resources folder is added before the configuration is handed to
  // Pango, which may read it from its own threads afterwards.
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::directory_iterator(resourcesDir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file(ec) && isFontFile(it->path())) files.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes the order of loading the same on every machine.
  std::sort(files.begin(), files.end());
  for (auto& f : files)
    if (auto* d = addFile(f.string())) byFile_[f.filename().string()] = d;

  defaultFont_ = addFile(kDefaultFontFile);
  // A copy, because the destructor frees the map's descriptions and the default separately.
  if (!defaultFont_ && !byFile_.empty()) defaultFont_ = pango_font_description_copy(byFile_.begin()->second);
  if (!defaultFont_) defaultFont_ = pango_font_description_from_string("Sans");
  defaultBold_ = addFile(kDefaultBoldFontFile);
  if (!defaultBold_) {
    defaultBold_ = pango_font_description_copy(defaultFont_);
    pango_font_description_set_weight(defaultBold_, PANGO_WEIGHT_BOLD);
  }

  FcConfigBuildFonts(config_);
  // The FreeType backend is requested because the cast below needs a font map based on fontconfig.
  fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config_);
  context_ = pango_font_map_create_context(fontMap_);

  // Unhinted metrics and unrounded positions: a text measures the same at every screen scale.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context_, FALSE);
}

// Layouts go before the context and map they were made from, and the configuration goes last.
FontSet::~FontSet() {
  for (auto& [key, e] : layouts_) g_object_unref(e.layout);
  if (context_) g_object_unref(context_);
  if (fontMap_) {
    // Pango holds a reference of its own to the map's configuration until the map is told to let go.
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), nullptr);
    g_object_unref(fontMap_);
  }
  for (auto& [file, d] : byFile_) pango_font_description_free(d);
  if (defaultFont_) pango_font_description_free(defaultFont_);
  if (defaultBold_) pango_font_description_free(defaultBold_);
  if (config_) FcConfigDestroy(config_);
}

// Returns a description the caller must free, or null when the file is unreadable or cannot be
// added. Index 0 describes the first face of a collection.
PangoFontDescription* FontSet::addFile(const std::string& path) {
  int count = 0;
  FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
  if (!pattern) return nullptr;
  if (!FcConfigAppFontAddFile(config_, reinterpret_cast<const FcChar8*>(path.c_str()))) {
    FcPatternDestroy(pattern);
    return nullptr;
  }
  // FALSE leaves any size out of the description; layout() sets it for each style.
  PangoFontDescription* d = pango_fc_font_description_from_pattern(pattern, FALSE);
  FcPatternDestroy(pattern);
  return d;
}

const PangoFontDescription* FontSet::describe(const std::string& fontFile) {
  if (fontFile.empty() || fontFile == kSystemFont) return defaultFont_;
  if (fontFile == kSystemFontBold) return defaultBold_;
  auto it = byFile_.find(fontFile);
  if (it != byFile_.end()) return it->second;
  // insert() reports true just the first time, so a missing name is warned about once per set.
  if (reportedMissing_.insert(fontFile).second)
    console_.print("WARNING: font \"" + fontFile + "\" not found in the resources folder: using the default font");
  return defaultFont_;
}

// Drops the less recently used half in one pass, so the cost is not paid on each new text. Use
// stamps are unique: with 4096 entries the cut is the 2049th smallest, so 2048 go and 2048 stay.
// The cache must not be empty, or there is no middle element to read.
void FontSet::evictOldest() {
  std::vector<std::uint64_t> uses;
  uses.reserve(layouts_.size());
  for (auto& [k, e] : layouts_) uses.push_back(e.lastUse);
  auto mid = uses.begin() + static_cast<std::ptrdiff_t>(uses.size() / 2);
  std::nth_element(uses.begin(), mid, uses.end());
  std::uint64_t cut = *mid;
  for (auto it = layouts_.begin(); it != layouts_.end();) {
    if (it->second.lastUse < cut) {
      g_object_unref(it->second.layout);
      it = layouts_.erase(it);
    } else {
      ++it;
    }
  }
}

PangoLayout* FontSet::layout(const std::string& text, const TextStyle& style) {
  std::string key;
  key.reserve(text.size() + style.font.size() + 48);
  key += text;
  key += '\x1f';
  key += style.font;
  key += '\x1f';
  char nums[80];
  // Seventeen significant digits tell any two different doubles apart, so close sizes do not share
  // a layout.
  std::snprintf(nums, sizeof nums, "%.17g|%.17g|", style.fontSize, style.wrapWidth);
  key += nums;
  key += style.align;

  auto it = layouts_.find(key);
  if (it != layouts_.end()) {
    it->second.lastUse = ++useClock_;
    return it->second.layout;
  }
  // Evicting before the new layout exists keeps it from being dropped before it is returned.
  if (layouts_.size() >= kMaxLayouts) evictOldest();

  PangoLayout* l = pango_layout_new(context_);
  // Copied because the description is shared by every style using this font, and the size is
  // written into it.
  PangoFontDescription* d = pango_font_description_copy(describe(style.font));
  double size = std::max(0.0, style.fontSize);
  // An absolute size is in content units, not points: 16 becomes 16384 Pango units.
  pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
  pango_layout_set_font_description(l, d);
  pango_font_description_free(d);
  // With no positive wrap width, lines break just at the text's own line breaks and the alignment
  // is not applied.
  if (style.wrapWidth > 0) {
    pango_layout_set_width(l, static_cast<int>(std::lround(style.wrapWidth * PANGO_SCALE)));
    pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
    PangoAlignment a = PANGO_ALIGN_LEFT;
    if (style.align == "center") a = PANGO_ALIGN_CENTER;
    if (style.align == "right") a = PANGO_ALIGN_RIGHT;
    pango_layout_set_alignment(l, a);
  }
  std::string t = validUtf8(text);
  pango_layout_set_text(l, t.data(), static_cast<int>(t.size()));
  // The cache takes over the reference from pango_layout_new; eviction or the destructor releases
  // it.
  layouts_[key] = Entry{l, ++useClock_};
  return l;
}

// Uses the logical box, which includes line height and spacing, so an empty text still has the
// height of one line.
Size FontSet::measure(const std::string& text, const TextStyle& style) {
  PangoRectangle logical;
  pango_layout_get_extents(layout(text, style), nullptr, &logical);
  return {static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
}

Bounds FontSet::ink(const std::string& text, const TextStyle& style) {
  PangoRectangle ink;
  pango_layout_get_extents(layout(text, style), &ink, nullptr);
  double s = PANGO_SCALE;
  // Turns position and extent into edges: x = -512 and width = 2048 give -0.5 to 1.5. Edges can be
  // negative where a glyph overhangs the origin.
  return {ink.x / s, ink.y / s, (ink.x + ink.width) / s, (ink.y + ink.height) / s};
}

}  // namespace engine

// GCC says it builds with AddressSanitizer by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define MORAVIQUE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test has an #if of its own because a preprocessor without __has_feature cannot parse
// the call, even behind a defined() check on the same line.
#define MORAVIQUE_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(MORAVIQUE_ADDRESS_SANITIZER)
// fontconfig keeps one allocation of its own process-wide set-up for the life of the process (a few
// hundred bytes, once, whatever the number of runs); the leak checker of sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
