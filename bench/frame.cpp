// Frame times, side by side with the floor: one memset of the 1080 x 1920 frame buffer.
// - frame/*: a busy screen (a full-screen image, ten tinted scaled images, sheet-frame bars, twenty
//   text lines in two fonts, a justified paragraph of sixty separately measured words, rounded
//   rectangles with strokes) where one text line changes every frame. Goal: at most 3 x the floor.
// - whole/*: the same screen drawn whole, as its first frame is. Goal: no slower than before.
// - homeScroll: the home menu's tile column while a finger drags it. Goal: at most 6 x the floor.
// - screenshot: the busy frame written as PNG; screenshotLibpng, the encoder used before, for the
//   ratio. Goal: at most 0.6 of it.
// Each reports the median in ms and, where there is a goal, its ratio to the floor's median.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <sstream>
#include <vector>

#include "app/config.h"
#include "app/context.h"
#include "engine/display/stage.h"
#include "engine/runtime.h"
#include "engine/render/graphics.h"
#include "engine/system/console.h"

namespace {

using namespace engine;

constexpr double kBudgetMs = 1000.0 / 60.0;

double median(std::vector<double>& ms) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// The floor's median, measured first in the run (benchmarks run in the order registered).
double floorMs = 0;
double referenceShotMs = 0;

void floorMemset(benchmark::State& state) {
  const std::size_t bytes = 1080u * 1920u * 4u;
  std::vector<std::uint8_t> buffer(bytes, 1);
  std::vector<double> ms;
  int v = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    std::memset(buffer.data(), ++v & 0xFF, bytes);
    benchmark::ClobberMemory();
    auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  floorMs = median(ms);
  state.counters["median_ms"] = floorMs;
}

void report(benchmark::State& state, std::vector<double>& ms) {
  double m = median(ms);
  state.counters["median_ms"] = m;
  state.counters["budget_fraction"] = m / kBudgetMs;
  if (floorMs > 0) state.counters["x_floor"] = m / floorMs;
}

const char* const kWords =
    "A missão começa ao amanhecer e a equipe não pode falhar nenhuma vez; el niño pidió una canción más "
    "mientras la montaña brillaba bajo el sol. Coração ação paixão e coragem levam cada jogador adiante, "
    "señor, con años de experiencia y una última oportunidad para ganar la partida antes del anochecer "
    "junto a sus amigos";

struct Busy {
  explicit Busy(const DeviceProfile& d)
      : graphics(makeGraphics(MORAVIQUE_RESOURCES_DIR, d.pixelWidth, d.pixelHeight, console,
                              variantsFor(app::config::engineContent().imageSuffix,
                                          ContentMetrics::forDevice(d, app::config::engineContent()).scale))),
        stage(d, console) {
    stage.measurer = graphics.get();
    stage.images = graphics.get();
    Group& root = stage.root();
    const auto& m = stage.metrics();

    auto background = newImageRect(root, "assets/images/background.png", m.actualContentWidth, m.actualContentHeight);
    background->x = m.centerX();
    background->y = m.centerY();

    // Ten tinted images at different sizes.
    const char* files[] = {"assets/images/launcher1.png", "assets/images/launcher2.png", "assets/images/launcher3.png",
                           "assets/images/launcher4.png", "assets/images/home.png"};
    for (int i = 0; i < 10; ++i) {
      auto img = newImageRect(root, files[i % 5], 40 + 6 * i, 40 + 6 * i);
      img->x = 30 + (i % 5) * 65;
      img->y = 40 + (i / 5) * 80;
      img->setFillColor({1, 0.6 + 0.04 * i, 0.9 - 0.05 * i, 1});
    }

    // Sheet-frame bars: two ends and a stretched middle, track and fill.
    auto bars = newImageSheet("progress.png", 64, 64, 6);
    for (int b = 0; b < 3; ++b) {
      double y = 190 + b * 26;
      for (int layer = 0; layer < 2; ++layer) {
        int f = layer == 0 ? 1 : 4;
        double end = layer == 0 ? 300 : 120 + 60 * b;
        auto l = newImageRect(root, bars, f, 20, 20);
        l->x = 30;
        l->y = y;
        auto mid = newImageRect(root, bars, f + 1, end - 40 - 20, 20);
        mid->x = (40 + end - 20) / 2 + 10;
        mid->y = y;
        auto r = newImageRect(root, bars, f + 2, 20, 20);
        r->x = end - 10;
        r->y = y;
      }
    }

    // Rounded rectangles with strokes.
    for (int i = 0; i < 8; ++i) {
      auto r = newRoundedRect(root, 40 + (i % 4) * 80, 280 + (i / 4) * 40, 70, 32, 8);
      r->setFillColor({0.2, 0.4 + 0.05 * i, 0.8, 0.9});
      r->setStrokeColor({1, 1, 1, 1});
      r->strokeWidth = 2;
    }

    // Twenty lines of accented text in two fonts.
    for (int i = 0; i < 20; ++i) {
      TextOptions t;
      t.text = i % 2 ? "¿Qué tal, señor? Años de acción" : "Ação, coração e pão de cada dia";
      t.font = i % 2 ? "Oswald-SemiBold.ttf" : "subtitles.ttf";
      t.fontSize = 11 + i % 4;
      t.x = 80 + (i % 2) * 160;
      t.y = 20 + i * 22;
      auto text = newText(root, t);
      text->setFillColor({1, 1, 1, 1});
      lines.push_back(text);
    }

    // A justified paragraph: sixty words, each measured and placed on its own.
    std::istringstream in(kWords);
    std::vector<std::string> words;
    for (std::string w; in >> w && words.size() < 60;) words.push_back(w);
    const double left = 16, width = 288, lineHeight = 15;
    double y = 370;
    std::vector<Handle<Text>> line;
    double used = 0;
    auto flush = [&](bool last) {
      double gap = line.size() > 1 && !last ? (width - used) / static_cast<double>(line.size() - 1) : 4;
      double x = left;
      for (auto& w : line) {
        w->x = x;
        w->y = y;
        x += w->width + gap;
      }
      line.clear();
      used = 0;
      y += lineHeight;
    };
    for (auto& w : words) {
      TextOptions t;
      t.text = w;
      t.font = "subtitles.ttf";
      t.fontSize = 12;
      auto text = newText(root, t);
      text->anchorX = 0;
      text->setFillColor({0.1, 0.1, 0.1, 1});
      if (used + text->width + 4 * static_cast<double>(line.size()) > width) flush(false);
      line.push_back(text);
      used += text->width;
    }
    flush(true);
  }

  Console console;
  std::unique_ptr<Graphics> graphics;
  Stage stage;
  std::vector<Handle<Text>> lines;
};

// Each iteration: `change` untimed, then the frame drawn, timed.
template <class Change>
void drawTimed(benchmark::State& state, Busy& busy, Change change) {
  std::vector<double> ms;
  for (auto _ : state) {
    change();
    auto t0 = std::chrono::steady_clock::now();
    busy.graphics->draw(busy.stage);
    auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    benchmark::DoNotOptimize(busy.graphics->pixels());
  }
  report(state, ms);
}

void frame(benchmark::State& state, int w, int h) {
  DeviceProfile d;
  d.pixelWidth = w;
  d.pixelHeight = h;
  Busy busy(d);
  // A missing image or font would make the screen cheaper than the real one.
  if (!busy.console.lines().empty()) {
    state.SkipWithError(busy.console.lines().front().c_str());
    return;
  }
  busy.graphics->draw(busy.stage);  // the first frame fills the caches
  std::uint64_t n = 0;
  // One text changes every frame, as a counter on screen would.
  drawTimed(state, busy, [&] { busy.lines[0]->setText("Frame " + std::to_string(++n)); });
}

// The busy screen drawn whole every time, as a screen's first frame is (its images cached).
void whole(benchmark::State& state, int w, int h) {
  DeviceProfile d;
  d.pixelWidth = w;
  d.pixelHeight = h;
  Busy busy(d);
  busy.graphics->draw(busy.stage);
  drawTimed(state, busy, [&] { busy.stage.damageAll(); });
}

// The home menu on the phone, its tile column dragged up and down by a finger, a frame at a time:
// the touch and the loop's tick untimed, the frame drawn timed.
void homeScroll(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("moravique-bench-frame." + std::to_string(::getpid()));
  RuntimeConfig cfg;
  cfg.content = app::config::engineContent();
  cfg.device = *DeviceProfile::named("phone");
  cfg.documentsDir = (dir / "documents").string();
  cfg.dataDir = (dir / "data").string();
  cfg.temporaryDir = (dir / "tmp").string();
  {
    Runtime rt(cfg);
    rt.prefs.set("app", "myString", "true");  // the consent answered
    auto ctx = app::start(rt);
    rt.advance(4000);  // the splash opens the home menu after 3000 ms
    if (!rt.stage.find("tile1")) {
      state.SkipWithError("no home menu");
      return;
    }
    double x = 160, y = 300;  // on the first tile, clear of the banner
    rt.input.touch(1, TouchPhase::Began, x, y);
    rt.graphics->draw(rt.stage);
    std::vector<double> ms;
    int step = 0;
    for (auto _ : state) {
      // Up 60 units and back, 3 units a frame.
      int phase = step++ % 40;
      y += phase < 20 ? -3 : 3;
      rt.input.touch(1, TouchPhase::Moved, x, y);
      rt.advance(Loop::kFrameMs);
      auto t0 = std::chrono::steady_clock::now();
      rt.graphics->draw(rt.stage);
      auto t1 = std::chrono::steady_clock::now();
      ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    rt.input.touch(1, TouchPhase::Ended, x, y);
    report(state, ms);
    ctx.reset();
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// A screenshot of the busy screen: the frame (already drawn, so nothing is drawn again) encoded as
// PNG and written to a file.
void screenshot(benchmark::State& state) {
  DeviceProfile d;
  Busy busy(d);
  busy.graphics->draw(busy.stage);
  std::string path = "/tmp/moravique-bench-shot." + std::to_string(::getpid()) + ".png";
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    busy.graphics->writePng(busy.stage, path);
    auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::remove(path.c_str());
  double m = median(ms);
  state.counters["median_ms"] = m;
  if (referenceShotMs > 0) state.counters["x_libpng"] = m / referenceShotMs;
}

// Yesterday's screenshot, for the ratio: the same frame through libpng on one thread (level 1, no
// filter, RGB rows), as the engine wrote them before its bands were compressed side by side.
void screenshotLibpng(benchmark::State& state) {
  DeviceProfile d;
  Busy busy(d);
  busy.graphics->draw(busy.stage);
  std::string path = "/tmp/moravique-bench-shot-ref." + std::to_string(::getpid()) + ".png";
  const int w = busy.graphics->pixelWidth(), h = busy.graphics->pixelHeight(), stride = busy.graphics->stride();
  std::vector<double> ms;
  std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
      png_init_io(png, file);
      png_set_compression_level(png, 1);
      png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
      png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_write_info(png, info);
      for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(busy.graphics->pixels() + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
          row[3 * x] = static_cast<png_byte>(src[x] >> 16);
          row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
          row[3 * x + 2] = static_cast<png_byte>(src[x]);
        }
        png_write_row(png, row.data());
      }
      png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::remove(path.c_str());
  referenceShotMs = median(ms);
  state.counters["median_ms"] = referenceShotMs;
}

}  // namespace

BENCHMARK(floorMemset)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(frame, 1080x1920, 1080, 1920)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(frame, 640x960, 640, 960)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(whole, 1080x1920, 1080, 1920)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(homeScroll)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(screenshotLibpng)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(screenshot)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
