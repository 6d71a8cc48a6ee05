// Helpers shared by the resource tests: reading shipped files and asking a font file what it covers.
#pragma once

#include <fontconfig/fontconfig.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace resource_test {

inline std::string resourcePath(const std::string& relative) {
    return std::string(MORAVIQUE_RESOURCES_DIR) + "/" + relative;
}

inline nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    return nlohmann::json::parse(in);
}

// Code points of a UTF-8 text (assumed valid: nlohmann::json has already checked it).
inline std::vector<std::uint32_t> codePoints(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// The characters a font file has glyphs for, read from the file itself.
class FontCoverage {
public:
    explicit FontCoverage(const std::string& path) {
        int count = 0;
        pattern_ = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
        if (pattern_) FcPatternGetCharSet(pattern_, FC_CHARSET, 0, &charset_);
    }
    ~FontCoverage() {
        if (pattern_) FcPatternDestroy(pattern_);
    }
    FontCoverage(const FontCoverage&) = delete;
    FontCoverage& operator=(const FontCoverage&) = delete;

    bool loaded() const { return charset_ != nullptr; }
    bool has(std::uint32_t cp) const { return charset_ && FcCharSetHasChar(charset_, cp); }
    // The characters of text the font lacks (spaces aside), as a text; empty when it has them all.
    std::string missing(const std::string& text) const {
        std::string out;
        for (std::uint32_t cp : codePoints(text))
            if (cp != ' ' && !has(cp)) out += "U+" + hex(cp) + " ";
        return out;
    }

private:
    static std::string hex(std::uint32_t v) {
        static const char* digits = "0123456789ABCDEF";
        std::string s;
        do {
            s.insert(s.begin(), digits[v & 0xF]);
            v >>= 4;
        } while (v);
        while (s.size() < 4) s.insert(s.begin(), '0');
        return s;
    }

    FcPattern* pattern_ = nullptr;
    FcCharSet* charset_ = nullptr;
};

}  // namespace resource_test
