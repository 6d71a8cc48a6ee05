#include "engine/render/images.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/render/png.h"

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

// The whole file decoded, or nullptr. Always 32 bits a pixel, as paintBand reads it.
cairo_surface_t* decodePng(const std::string& path) {
  cairo_surface_t* s = readPng(path);
  if (!s) return nullptr;
  cairo_format_t f = cairo_image_surface_get_format(s);
  if (f != CAIRO_FORMAT_ARGB32 && f != CAIRO_FORMAT_RGB24) {
    cairo_surface_t* wide = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s),
                                                       cairo_image_surface_get_height(s));
    cairo_t* cr = cairo_create(wide);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    s = wide;
  }
  cairo_surface_flush(s);
  return s;
}

// A scaled copy is painted in bands of this many rows, each on its own, so that one big image
// spreads over the pool. Fixed, so the pixels never depend on how many threads there are.
constexpr int kBandRows = 64;

// Paints rows y0..y1 of `out` (the crop `c` of `src` scaled to out's size) and tints them. Reads
// and writes the pixels only, through surfaces of its own: bands of one copy, and copies of one
// image, may be painted on several threads at once. The crop gets a surface of its own too, which
// keeps the scaling from bleeding in a sheet's neighbouring frames.
void paintBand(cairo_surface_t* src, const ImageCache::Crop& c, cairo_surface_t* out, int y0, int y1,
               std::uint32_t tint) {
  int pw = cairo_image_surface_get_width(out), ph = cairo_image_surface_get_height(out);
  int sstride = cairo_image_surface_get_stride(src), ostride = cairo_image_surface_get_stride(out);
  cairo_surface_t* part = cairo_image_surface_create_for_data(
      cairo_image_surface_get_data(src) + static_cast<std::ptrdiff_t>(c.y) * sstride + c.x * 4,
      cairo_image_surface_get_format(src), c.w, c.h, sstride);
  cairo_surface_t* rows = cairo_image_surface_create_for_data(
      cairo_image_surface_get_data(out) + static_cast<std::ptrdiff_t>(y0) * ostride, CAIRO_FORMAT_ARGB32, pw, y1 - y0,
      ostride);
  cairo_t* cr = cairo_create(rows);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_translate(cr, 0, -y0);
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
  applyTint(rows, tint);
  cairo_surface_destroy(rows);
  cairo_surface_destroy(part);
}

bool inside(const ImageCache::Crop& c, int w, int h) {
  return c.x >= 0 && c.y >= 0 && c.x + c.w <= w && c.y + c.h <= h;
}
}  // namespace

WorkerPool::WorkerPool(unsigned threads) : size_(std::max(1u, threads)) {}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkerPool::enqueue(std::function<void()> job) {
  if (threads_.empty()) {
    try {
      for (unsigned i = 0; i < size_; ++i) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      // No threads to be had: what did start carries on; with none, the job runs here and now.
      if (threads_.empty()) {
        job();
        return;
      }
    }
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

bool WorkerPool::runOne() {
  std::function<void()> job;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    job = std::move(queue_.front());
    queue_.pop_front();
  }
  job();
  return true;
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    job();
  }
}

std::string variantFile(const std::string& file, const std::string& suffix) {
  if (suffix.empty()) return file;
  auto dot = file.rfind('.');
  auto slash = file.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + suffix;
  return file.substr(0, dot) + suffix + file.substr(dot);
}

std::vector<ImageVariant> variantsFor(std::vector<ImageVariant> suffixes, double contentScale) {
  std::erase_if(suffixes, [](const ImageVariant& v) { return v.suffix.empty() || !(v.factor > 1); });
  std::stable_sort(suffixes.begin(), suffixes.end(),
                   [](const ImageVariant& a, const ImageVariant& b) { return a.factor > b.factor; });
  // From the largest down: drop those that a smaller factor already covers.
  std::size_t first = 0;
  while (first + 1 < suffixes.size() && suffixes[first + 1].factor >= contentScale) ++first;
  if (first < suffixes.size() && suffixes[first].factor > contentScale && contentScale <= 1) first = suffixes.size();
  suffixes.erase(suffixes.begin(), suffixes.begin() + static_cast<std::ptrdiff_t>(first));
  return suffixes;
}

ImageCache::ImageCache(std::string resourcesDir, WorkerPool& pool, std::vector<ImageVariant> variants)
    : resourcesDir_(std::move(resourcesDir)), pool_(pool), variants_(std::move(variants)) {}

ImageCache::~ImageCache() {
  for (auto& [f, e] : sources_) {
    if (!e.decoded && e.pending.valid()) e.surface = pool_.await(e.pending);
    if (e.surface) cairo_surface_destroy(e.surface);
  }
  for (auto& [k, s] : scaled_) cairo_surface_destroy(s.surface);
}

ImageCache::Source& ImageCache::entry(const std::string& file) {
  auto it = sources_.find(file);
  if (it != sources_.end()) return it->second;
  Source e;
  if (!file.empty()) {
    const std::string base = file.front() == '/' ? file : resourcesDir_ + "/" + file;
    int bw = 0, bh = 0;
    bool hasBase = readPngSize(base, bw, bh);
    // The best variant present; a missing one falls back to the next one down, then to the base.
    for (const ImageVariant& v : variants_) {
      std::string path = variantFile(base, v.suffix);
      int w = 0, h = 0;
      if (v.suffix.empty() || v.factor <= 0 || !readPngSize(path, w, h)) continue;
      e.path = std::move(path);
      e.pixelW = w;
      e.pixelH = h;
      e.size = hasBase ? Size{static_cast<double>(bw), static_cast<double>(bh)}
                       : Size{std::round(w / v.factor), std::round(h / v.factor)};
      break;
    }
    if (e.path.empty() && hasBase) {
      e.path = base;
      e.pixelW = bw;
      e.pixelH = bh;
      e.size = Size{static_cast<double>(bw), static_cast<double>(bh)};
    }
    if (e.size && (e.size->width < 1 || e.size->height < 1)) e.size.reset();
  }
  e.decoded = !e.size;  // a file without a readable header is never decoded
  return sources_.emplace(file, std::move(e)).first->second;
}

void ImageCache::startDecode(Source& e) {
  e.pending = pool_.submit([path = e.path] { return decodePng(path); }).share();
  ++decodes_;
}

cairo_surface_t* ImageCache::source(const std::string& file) {
  Source& e = entry(file);
  if (!e.decoded) {
    if (e.pending.valid()) {
      e.surface = pool_.await(e.pending);
      e.pending = {};
    } else {
      e.surface = decodePng(e.path);
      ++decodes_;
    }
    e.decoded = true;
    if (!e.surface) broken_.push_back(file);
  }
  return e.surface;
}

std::optional<Size> ImageCache::size(const std::string& file) {
  Source& e = entry(file);
  if (!e.decoded && !e.pending.valid()) startDecode(e);
  return e.size;
}

bool ImageCache::opaque(const std::string& file) {
  cairo_surface_t* s = source(file);
  if (!s) return false;
  Source& e = entry(file);
  if (!e.opaque) {
    bool all = true;
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_RGB24) {
      int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
      int stride = cairo_image_surface_get_stride(s);
      const unsigned char* data = cairo_image_surface_get_data(s);
      for (int y = 0; y < h && all; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint32_t acc = 0xFF000000u;
        for (int x = 0; x < w; ++x) acc &= row[x];
        all = (acc & 0xFF000000u) == 0xFF000000u;
      }
    }
    e.opaque = all;
  }
  return *e.opaque;
}

ImageCache::Crop ImageCache::toPixels(const Source& e, const Crop& crop) const {
  if (!e.size) return crop;
  if (crop.w <= 0 || crop.h <= 0) return Crop{0, 0, e.pixelW, e.pixelH};
  if (e.pixelW == static_cast<int>(e.size->width) && e.pixelH == static_cast<int>(e.size->height)) return crop;
  // Edges move, not sizes, so that the frames of a sheet still tile its variant exactly.
  double rx = e.pixelW / e.size->width, ry = e.pixelH / e.size->height;
  auto at = [](int v, double r) { return static_cast<int>(std::lround(v * r)); };
  int x0 = at(crop.x, rx), y0 = at(crop.y, ry);
  return Crop{x0, y0, at(crop.x + crop.w, rx) - x0, at(crop.y + crop.h, ry) - y0};
}

const std::string& ImageCache::drawnPath(const std::string& file) { return entry(file).path; }

ImageCache::Crop ImageCache::inDrawnPixels(const std::string& file, const Crop& crop) {
  return toPixels(entry(file), crop);
}

std::vector<std::string> ImageCache::takeBroken() { return std::exchange(broken_, {}); }

// A copy of a file without alpha, and not made see-through by its tint, is drawn as what it is:
// opaque (RGB24), so compositing copies it instead of blending every pixel, with the very same
// result. The view shares the painted pixels and keeps their surface alive.
static cairo_surface_t* asOpaque(cairo_surface_t* painted, cairo_surface_t* src, std::uint32_t tint) {
  if (!src || cairo_image_surface_get_format(src) != CAIRO_FORMAT_RGB24 || (tint & 0xFF) != 0xFF) return painted;
  cairo_surface_t* view = cairo_image_surface_create_for_data(
      cairo_image_surface_get_data(painted), CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(painted),
      cairo_image_surface_get_height(painted), cairo_image_surface_get_stride(painted));
  static const cairo_user_data_key_t owner{};
  if (cairo_surface_status(view) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(view, &owner, painted,
                                  [](void* p) { cairo_surface_destroy(static_cast<cairo_surface_t*>(p)); }) !=
          CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(view);
    return painted;
  }
  return view;
}

void ImageCache::keep(const Key& key, cairo_surface_t* surface) {
  std::size_t bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
                      static_cast<std::size_t>(cairo_image_surface_get_height(surface));
  scaled_[key] = Scaled{surface, bytes, frame_};
  scaledBytes_ += bytes;
}

cairo_surface_t* ImageCache::scaled(const std::string& file, const Crop& crop, int pw, int ph, const Color& tint) {
  if (pw <= 0 || ph <= 0) return nullptr;
  cairo_surface_t* src = source(file);
  if (!src) return nullptr;
  int sw = cairo_image_surface_get_width(src), sh = cairo_image_surface_get_height(src);
  Crop c = crop.w > 0 && crop.h > 0 ? toPixels(entry(file), crop) : Crop{0, 0, sw, sh};
  if (c.w <= 0 || c.h <= 0 || !inside(c, sw, sh)) return nullptr;

  Key key{file, c.x, c.y, c.w, c.h, pw, ph, packTint(tint)};
  auto it = scaled_.find(key);
  if (it != scaled_.end()) {
    it->second.lastFrame = frame_;
    return it->second.surface;
  }
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {  // too big to allocate: a placeholder
    cairo_surface_destroy(out);
    return nullptr;
  }
  for (int y0 = 0; y0 < ph; y0 += kBandRows) paintBand(src, c, out, y0, std::min(ph, y0 + kBandRows), key.tint);
  cairo_surface_mark_dirty(out);
  out = asOpaque(out, src, key.tint);
  keep(key, out);
  return out;
}

void ImageCache::prepare(const std::vector<Want>& wants) {
  struct Job {
    Key key;
    cairo_surface_t* out;
    std::vector<std::future<bool>> bands;
  };
  std::vector<Job> jobs;
  std::set<Key> queued;
  for (const Want& w : wants) {
    if (w.pw <= 0 || w.ph <= 0) continue;
    Source& e = entry(*w.file);
    if (e.decoded && !e.surface) continue;  // missing or broken: a placeholder
    // Until the file is decoded, its header tells its size; the bands check the crop again.
    int sw = e.surface ? cairo_image_surface_get_width(e.surface) : e.pixelW;
    int sh = e.surface ? cairo_image_surface_get_height(e.surface) : e.pixelH;
    Crop c = w.crop.w > 0 && w.crop.h > 0 ? toPixels(e, w.crop) : Crop{0, 0, sw, sh};
    if (c.w <= 0 || c.h <= 0 || !inside(c, sw, sh)) continue;
    Key key{*w.file, c.x, c.y, c.w, c.h, w.pw, w.ph, packTint(w.tint)};
    if (scaled_.count(key) || !queued.insert(key).second) continue;

    std::shared_future<cairo_surface_t*> src;
    if (e.decoded) {
      std::promise<cairo_surface_t*> ready;
      ready.set_value(e.surface);
      src = ready.get_future().share();
    } else {
      if (!e.pending.valid()) startDecode(e);
      src = e.pending;  // submitted before the bands, so never left waiting behind them
    }
    Job job{key, cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w.pw, w.ph), {}};
    if (cairo_surface_status(job.out) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(job.out);
      continue;
    }
    for (int y0 = 0; y0 < w.ph; y0 += kBandRows) {
      int y1 = std::min(w.ph, y0 + kBandRows);
      job.bands.push_back(pool_.submit([src, c, out = job.out, y0, y1, tint = key.tint] {
        cairo_surface_t* s = src.get();
        if (!s || !inside(c, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s))) return false;
        paintBand(s, c, out, y0, y1, tint);
        return true;
      }));
    }
    jobs.push_back(std::move(job));
  }
  for (auto& j : jobs) {
    bool ok = true;
    for (auto& band : j.bands) ok = pool_.await(band) && ok;
    if (ok) {
      cairo_surface_mark_dirty(j.out);  // painted behind cairo's back
      keep(j.key, asOpaque(j.out, source(j.key.file), j.key.tint));
    } else {
      cairo_surface_destroy(j.out);
    }
  }
  // The decodes those bands waited for are done: take them in (and note the broken ones).
  for (auto& j : jobs) source(j.key.file);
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
