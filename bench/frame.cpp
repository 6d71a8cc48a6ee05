// Frame time of a busy screen: a full-screen image, ten tinted scaled images, sheet-frame bars,
// twenty text lines in two fonts, a justified paragraph of sixty separately measured words and
// rounded rectangles with strokes. Reports the median frame and its share of the 16.7 ms budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <sstream>
#include <vector>

#include "engine/display/stage.h"
#include "engine/render/graphics.h"
#include "engine/system/console.h"

namespace {

using namespace engine;

constexpr double kBudgetMs = 1000.0 / 60.0;

const char* const kWords =
    "A missão começa ao amanhecer e a equipe não pode falhar nenhuma vez; el niño pidió una canción más "
    "mientras la montaña brillaba bajo el sol. Coração ação paixão e coragem levam cada jogador adiante, "
    "señor, con años de experiencia y una última oportunidad para ganar la partida antes del anochecer "
    "junto a sus amigos";

struct Busy {
  explicit Busy(const DeviceProfile& d)
      : graphics(makeGraphics(MORAVIQUE_RESOURCES_DIR, d.pixelWidth, d.pixelHeight, console)), stage(d, console) {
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
  std::vector<double> ms;
  std::uint64_t n = 0;
  for (auto _ : state) {
    // One text changes every frame, as a counter on screen would.
    busy.lines[0]->setText("Frame " + std::to_string(++n));
    auto t0 = std::chrono::steady_clock::now();
    busy.graphics->draw(busy.stage);
    auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    benchmark::DoNotOptimize(busy.graphics->pixels());
  }
  std::sort(ms.begin(), ms.end());
  double median = ms.empty() ? 0 : ms[ms.size() / 2];
  state.counters["median_ms"] = median;
  state.counters["budget_fraction"] = median / kBudgetMs;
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
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
}

}  // namespace

BENCHMARK(screenshot)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(frame, 1080x1920, 1080, 1920)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(frame, 640x960, 640, 960)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
