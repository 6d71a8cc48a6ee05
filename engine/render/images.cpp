#include "engine/render/images.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
constexpr std::size_t kHighWater = 96u << 20;  // bytes of scaled copies before older ones go
constexpr std::size_t kLowWater = 64u << 20;

std::uint8_t channel(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

std::uint32_t packTint(const Color& c) {
  return static_cast<std::uint32_t>(channel(c.r)) << 24 | static_cast<std::uint32_t>(channel(c.g)) << 16 |
         static_cast<std::uint32_t>(channel(c.b)) << 8 | channel(c.a);
}

// Multiplies every pixel (premultiplied ARGB32) by the tint, alpha included.
void applyTint(cairo_surface_t* s, std::uint32_t tint) {
  if (tint == 0xFFFFFFFFu) return;
  cairo_surface_flush(s);
  unsigned tr = tint >> 24 & 0xFF, tg = tint >> 16 & 0xFF, tb = tint >> 8 & 0xFF, ta = tint & 0xFF;
  // Colour channels are premultiplied, so they take the tint's alpha as well.
  unsigned mr = tr * ta, mg = tg * ta, mb = tb * ta;  // up to 255*255
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = row[x];
      if (p == 0) continue;
      unsigned a = p >> 24, r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      a = (a * ta + 127) / 255;
      r = (r * mr + 32512) / 65025;
      g = (g * mg + 32512) / 65025;
      b = (b * mb + 32512) / 65025;
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  cairo_surface_mark_dirty(s);
}
}  // namespace

ImageCache::ImageCache(std::string resourcesDir) : resourcesDir_(std::move(resourcesDir)) {}

ImageCache::~ImageCache() {
  for (auto& [f, s] : sources_)
    if (s) cairo_surface_destroy(s);
  for (auto& [k, s] : scaled_) cairo_surface_destroy(s.surface);
}

cairo_surface_t* ImageCache::source(const std::string& file) {
  auto it = sources_.find(file);
  if (it != sources_.end()) return it->second;
  cairo_surface_t* s = nullptr;
  if (!file.empty()) {
    std::string path = file.front() == '/' ? file : resourcesDir_ + "/" + file;
    s = cairo_image_surface_create_from_png(path.c_str());
    ++decodes_;
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(s) <= 0 ||
        cairo_image_surface_get_height(s) <= 0) {
      cairo_surface_destroy(s);
      s = nullptr;
    }
  }
  sources_[file] = s;
  return s;
}

std::optional<Size> ImageCache::size(const std::string& file) {
  cairo_surface_t* s = source(file);
  if (!s) return std::nullopt;
  return Size{static_cast<double>(cairo_image_surface_get_width(s)), static_cast<double>(cairo_image_surface_get_height(s))};
}

cairo_surface_t* ImageCache::scaled(const std::string& file, const Crop& crop, int pw, int ph, const Color& tint) {
  if (pw <= 0 || ph <= 0) return nullptr;
  cairo_surface_t* src = source(file);
  if (!src) return nullptr;
  int sw = cairo_image_surface_get_width(src), sh = cairo_image_surface_get_height(src);
  Crop c = crop.w > 0 && crop.h > 0 ? crop : Crop{0, 0, sw, sh};
  if (c.x < 0 || c.y < 0 || c.x + c.w > sw || c.y + c.h > sh) return nullptr;

  Key key{file, c.x, c.y, c.w, c.h, pw, ph, packTint(tint)};
  auto it = scaled_.find(key);
  if (it != scaled_.end()) {
    it->second.lastFrame = frame_;
    return it->second.surface;
  }

  // A frame of a sheet is copied out first, so scaling never bleeds in its neighbours' pixels.
  cairo_surface_t* part = src;
  bool ownPart = false;
  if (c.x != 0 || c.y != 0 || c.w != sw || c.h != sh) {
    part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.w, c.h);
    cairo_t* pc = cairo_create(part);
    cairo_set_operator(pc, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(pc, src, -c.x, -c.y);
    cairo_paint(pc);
    cairo_destroy(pc);
    ownPart = true;
  }

  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  cairo_t* cr = cairo_create(out);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  if (pw == c.w && ph == c.h) {
    cairo_set_source_surface(cr, part, 0, 0);
  } else {
    cairo_scale(cr, static_cast<double>(pw) / c.w, static_cast<double>(ph) / c.h);
    cairo_set_source_surface(cr, part, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  }
  cairo_paint(cr);
  cairo_destroy(cr);
  if (ownPart) cairo_surface_destroy(part);
  applyTint(out, key.tint);

  std::size_t bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(out)) * static_cast<std::size_t>(ph);
  scaled_[key] = Scaled{out, bytes, frame_};
  scaledBytes_ += bytes;
  return out;
}

void ImageCache::endFrame() {
  if (scaledBytes_ > kHighWater) {
    std::vector<std::pair<std::uint64_t, Key>> old;
    for (auto& [k, s] : scaled_)
      if (s.lastFrame < frame_) old.emplace_back(s.lastFrame, k);
    std::sort(old.begin(), old.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [f, k] : old) {
      if (scaledBytes_ <= kLowWater) break;
      auto it = scaled_.find(k);
      scaledBytes_ -= it->second.bytes;
      cairo_surface_destroy(it->second.surface);
      scaled_.erase(it);
    }
  }
  ++frame_;
}

}  // namespace engine
