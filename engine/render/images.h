#pragma once
// Images decoded once, plus copies scaled to their on-screen pixel size and pre-tinted: scaling an
// image on every frame costs far more than the rest of a frame.
#include <cairo.h>

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/core/geometry.h"

namespace engine {

class ImageCache {
 public:
  explicit ImageCache(std::string resourcesDir);
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The decoded file, or nullptr when it is missing or unreadable (the answer is kept too).
  cairo_surface_t* source(const std::string& file);
  std::optional<Size> size(const std::string& file);

  // The part `crop` of the file (whole file when crop is empty) scaled to pw x ph pixels and
  // multiplied by `tint`; nullptr when the file is missing or the crop lies outside it.
  struct Crop {
    int x = 0, y = 0, w = 0, h = 0;
  };
  cairo_surface_t* scaled(const std::string& file, const Crop& crop, int pw, int ph, const Color& tint);

  // Ends a frame: drops scaled copies no frame used lately once they hold too many bytes.
  void endFrame();
  std::size_t scaledCount() const { return scaled_.size(); }
  std::size_t decodeCount() const { return decodes_; }

 private:
  struct Key {
    std::string file;
    int cx, cy, cw, ch, pw, ph;
    std::uint32_t tint;
    bool operator<(const Key& o) const {
      return std::tie(file, cx, cy, cw, ch, pw, ph, tint) < std::tie(o.file, o.cx, o.cy, o.cw, o.ch, o.pw, o.ph, o.tint);
    }
  };
  struct Scaled {
    cairo_surface_t* surface;
    std::size_t bytes;
    std::uint64_t lastFrame;
  };

  std::string resourcesDir_;
  std::unordered_map<std::string, cairo_surface_t*> sources_;  // nullptr: missing or unreadable
  std::map<Key, Scaled> scaled_;
  std::size_t scaledBytes_ = 0;
  std::uint64_t frame_ = 0;
  std::size_t decodes_ = 0;
};

}  // namespace engine
