#pragma once
// Images decoded once, plus copies scaled to their on-screen pixel size and pre-tinted: scaling an
// image on every frame costs far more than the rest of a frame.
#include <cairo.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/variants.h"

namespace engine {

// A few threads for pure pixel work (decoding files, painting scaled copies) that would otherwise
// hold up the first frame of a screen. Jobs never touch the engine; they are started in the order
// they were submitted, so a job may wait for the result of one submitted before it.
class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();  // finishes what is queued, then joins the threads
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  template <class F>
  std::future<std::invoke_result_t<F>> submit(F job) {
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<F>()>>(std::move(job));
    auto result = task->get_future();
    enqueue([task] { (*task)(); });
    return result;
  }

  // The result of a job (std::future or std::shared_future). Rather than sit idle, the calling
  // thread meanwhile runs queued jobs itself.
  template <class Future>
  auto await(Future& f) {
    while (f.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      if (!runOne()) break;
    return f.get();
  }

 private:
  void enqueue(std::function<void()> job);
  bool runOne();  // false when nothing is queued
  void work();

  unsigned size_;
  std::vector<std::thread> threads_;  // started with the first job
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
};

class ImageCache {
 public:
  // A part of an image, in pixels.
  struct Crop {
    int x = 0, y = 0, w = 0, h = 0;
  };

  // Decodes and scaling run on `pool`, which must outlive the cache. `variants`, best first, are
  // the files tried in place of each image; the first one present is decoded, the base file when
  // none is. Sizes and crops stay in the base file's pixels, whichever file is drawn.
  ImageCache(std::string resourcesDir, WorkerPool& pool, std::vector<ImageVariant> variants = {});
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The decoded file drawn for `file` (a variant or the file itself), or nullptr when it is missing
  // or unreadable (the answer is kept too). Waits for a decode already under way.
  cairo_surface_t* source(const std::string& file);
  // The base file's size in its pixels, read from headers without decoding (the drawn variant's
  // over its factor when the base file itself is missing); nothing when missing or unreadable.
  // The drawn file starts decoding in the background, as it is about to be drawn.
  std::optional<Size> size(const std::string& file);
  // Whether every pixel of the file is opaque (so are its scaled copies); false when it is missing.
  bool opaque(const std::string& file);
  // The path of the file drawn for `file` (empty when none is present), and a crop in base
  // pixels moved into that file's pixels (the whole file for an empty crop).
  const std::string& drawnPath(const std::string& file);
  Crop inDrawnPixels(const std::string& file, const Crop& crop);
  // Files whose header read but whose pixels did not decode, once each, since the last call.
  std::vector<std::string> takeBroken();

  // The part `crop` (base pixels) of the file (whole file when crop is empty) scaled to pw x ph pixels and
  // multiplied by `tint`; nullptr when the file is missing or the crop lies outside it.
  cairo_surface_t* scaled(const std::string& file, const Crop& crop, int pw, int ph, const Color& tint);

  // Builds, side by side on the pool, the scaled copies a frame is about to ask for that are not
  // cached yet; the same pixels as scaled() would make one at a time.
  struct Want {
    const std::string* file;
    Crop crop;
    int pw, ph;
    Color tint;
  };
  void prepare(const std::vector<Want>& wants);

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
  struct Source {
    std::string path;               // the file drawn
    std::optional<Size> size;       // the base file's, in its pixels
    int pixelW = 0, pixelH = 0;     // the drawn file's, from its header
    bool decoded = false;
    cairo_surface_t* surface = nullptr;             // once decoded; nullptr: missing or unreadable
    std::optional<bool> opaque;                     // looked at when first asked
    std::shared_future<cairo_surface_t*> pending;  // a decode under way
  };
  Source& entry(const std::string& file);
  void startDecode(Source& e);
  void keep(const Key& key, cairo_surface_t* surface);

  Crop toPixels(const Source& e, const Crop& crop) const;

  std::string resourcesDir_;
  WorkerPool& pool_;
  std::vector<ImageVariant> variants_;
  std::unordered_map<std::string, Source> sources_;
  std::vector<std::string> broken_;
  std::map<Key, Scaled> scaled_;
  std::size_t scaledBytes_ = 0;
  std::uint64_t frame_ = 0;
  std::size_t decodes_ = 0;
};

}  // namespace engine
