#pragma once
// Fonts by file name and text layouts, shared by measuring and drawing so both agree exactly.
#include <pango/pango.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/core/geometry.h"

typedef struct _FcConfig FcConfig;

namespace engine {

class Console;
struct TextStyle;

// The platform's own faces by the names it gives them; an empty name is the regular one too.
inline constexpr const char* kSystemFont = "native.systemFont";
inline constexpr const char* kSystemFontBold = "native.systemFontBold";

class FontSet {
 public:
  FontSet(const std::string& resourcesDir, Console& console);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // The layout of a text in content units (1 Pango unit = 1/PANGO_SCALE content unit), cached.
  // Owned by the set; valid until the next call of layout() or measure().
  PangoLayout* layout(const std::string& text, const TextStyle& style);
  Size measure(const std::string& text, const TextStyle& style);
  // The box the glyphs ink, in content units from the layout's top-left.
  Bounds ink(const std::string& text, const TextStyle& style);
  std::size_t cachedLayouts() const { return layouts_.size(); }

 private:
  const PangoFontDescription* describe(const std::string& fontFile);
  PangoFontDescription* addFile(const std::string& path);
  void evictOldest();

  std::string resourcesDir_;
  Console& console_;
  FcConfig* config_ = nullptr;
  PangoFontMap* fontMap_ = nullptr;
  PangoContext* context_ = nullptr;
  PangoFontDescription* defaultFont_ = nullptr;
  PangoFontDescription* defaultBold_ = nullptr;
  std::map<std::string, PangoFontDescription*> byFile_;  // file name -> description read from it
  std::set<std::string> reportedMissing_;

  struct Entry {
    PangoLayout* layout = nullptr;
    std::uint64_t lastUse = 0;
  };
  std::unordered_map<std::string, Entry> layouts_;
  std::uint64_t useClock_ = 0;
};

}  // namespace engine
