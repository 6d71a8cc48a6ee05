// Fonts loaded by file name into a private fontconfig configuration, so that a recipe's
// "Oswald-SemiBold.ttf" is that very file and never a system font of a similar name.
#pragma once

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <filesystem>
#include <map>
#include <string>

namespace imagetool {

class Fonts {
public:
    explicit Fonts(std::filesystem::path dir);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The description (family, weight, style) read from the file itself; the file is
    // loaded on first use. Throws std::runtime_error when it is missing or unreadable.
    const PangoFontDescription* describe(const std::string& file);

    // Hinting and glyph-position rounding are off, so a label measures the same at any scale.
    PangoContext* context() const { return context_; }

private:
    std::filesystem::path dir_;
    FcConfig* config_ = nullptr;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    std::map<std::string, PangoFontDescription*> loaded_;
};

}  // namespace imagetool
