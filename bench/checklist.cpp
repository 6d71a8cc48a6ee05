// The emote checklist, the options screen and the loot guide at 1080 x 1920 (the "phone" profile):
// the first opening of each in a run (build plus first frame: for the checklist, the 54 rows inserted,
// the rows in view rendered and the hidden measuring block laid out), and the frames while the emote
// list is dragged and flung from its top to its end, rows rendered as they come into view.
// Goals: build plus first frame under 16.7 ms; list frames under 2 ms on average, none over 8 ms.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/config.h"
#include "app/context.h"
#include "app/scenes/emotes.h"
#include "bench/app_run.h"
#include "engine/runtime.h"

namespace {

namespace fs = std::filesystem;

// This thread's processor time in ms: what a frame costs, without the time a loaded machine takes
// the thread away (the drawing runs on this thread).
double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One run of the app standing on the home menu; a screen opened is drawn at once.
struct Run : bench::AppRun {
  void open(const std::string& scene) {
    go(scene);
    draw();
  }
};

// Reported besides the time: the build (the scene change) and the first draw apart, each as this
// thread's processor time.
void firstOpen(benchmark::State& state, const char* scene) {
  double build = 0, draw = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Run>();
    state.ResumeTiming();
    const double t0 = threadMs();
    run->rt->scenes.gotoScene(scene);
    const double t1 = threadMs();
    run->rt->graphics->draw(run->rt->stage);
    const double t2 = threadMs();
    build += t1 - t0;
    draw += t2 - t1;
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["build_cpu_ms"] = build / n;
  state.counters["draw_cpu_ms"] = draw / n;
}

void BM_FirstOpenEmotes(benchmark::State& state) { firstOpen(state, "scenes.emotes"); }
void BM_FirstOpenOptions(benchmark::State& state) { firstOpen(state, "scenes.opt"); }
void BM_FirstOpenLootGuide(benchmark::State& state) { firstOpen(state, "scenes.map"); }

// The list dragged up fast and let go, again and again until it rests at its end: each iteration is
// one whole pass from the top, every frame (a 60th of a second of the loop, then the draw) timed.
// Reported: the mean and the longest frame, in time and in this thread's processor time, and how
// many frames a pass took.
void BM_EmoteListFlingToTheEnd(benchmark::State& state) {
  Run run;
  run.open("scenes.emotes");
  auto* screen = dynamic_cast<app::scenes::Emotes*>(run.rt->scenes.find("scenes.emotes"));
  auto& list = *screen->list().get();
  const auto box = list.contentBounds();
  const double x = box.centerX();
  const double from = box.yMax - 30, to = box.yMin + 30;
  double total = 0, longest = 0, cpuTotal = 0, cpuLongest = 0;
  long frames = 0;
  using clock = std::chrono::steady_clock;
  auto frame = [&](auto&& input) {
    const auto t0 = clock::now();
    const double c0 = threadMs();
    input();
    run.rt->advance(engine::Loop::kFrameMs);
    run.rt->graphics->draw(run.rt->stage);
    const double cpu = threadMs() - c0;
    const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    total += ms;
    longest = std::max(longest, ms);
    cpuTotal += cpu;
    cpuLongest = std::max(cpuLongest, cpu);
    ++frames;
  };
  for (auto _ : state) {
    state.PauseTiming();
    list.scrollToPosition(0);
    run.rt->advance(engine::Loop::kFrameMs);
    run.rt->graphics->draw(run.rt->stage);
    state.ResumeTiming();
    const double end = -(list.scrollHeight() - list.viewHeight());
    int flings = 0;
    while (list.getContentPosition() > end + 1 && flings < 40) {
      ++flings;
      constexpr int kSteps = 6;
      frame([&] { run.rt->input.touch(1, engine::TouchPhase::Began, x, from); });
      for (int i = 1; i <= kSteps; ++i)
        frame([&] { run.rt->input.touch(1, engine::TouchPhase::Moved, x, from + (to - from) * i / kSteps); });
      frame([&] { run.rt->input.touch(1, engine::TouchPhase::Ended, x, to); });
      // Let the fling run down (or the bounce settle) before the next drag.
      for (int i = 0; i < 45 && list.isScrolling(); ++i) frame([] {});
    }
  }
  state.counters["frame_ms_mean"] = frames ? total / static_cast<double>(frames) : 0;
  state.counters["frame_ms_max"] = longest;
  state.counters["frame_cpu_ms_mean"] = frames ? cpuTotal / static_cast<double>(frames) : 0;
  state.counters["frame_cpu_ms_max"] = cpuLongest;
  state.counters["frames_per_pass"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_FirstOpenEmotes)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstOpenOptions)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstOpenLootGuide)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_EmoteListFlingToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
