// The character list and the character detail screen at 1080 x 1920 (the "phone" profile): the
// list's first opening (its 28 tiles made, the images that show decoded), the detail screen opened
// from the list (a new build every time: both files read, the measuring block and the three
// justified blocks laid out, the table's visible rows filled) with its first frame, and the frame
// time while the list or the detail screen's table scrolls.
// Goals: build plus first frame under 16.7 ms; steady frames under 2 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/context.h"
#include "app/scenes/charDetailed.h"
#include "bench/app_run.h"
#include "engine/runtime.h"

namespace {

namespace fs = std::filesystem;

// One run of the app standing on the home menu.
struct Run : bench::AppRun {
  void open(const std::string& scene, nlohmann::json params = nlohmann::json::object()) {
    go(scene, std::move(params));
  }
};

// A drag of 20 frames down or up the screen, then 60 frames of its fling, one frame per call.
struct Scroller {
  int frame = 0;
  bool up = true;
  void step(Run& run, double x, double top, double bottom) {
    constexpr int kDrag = 20, kFling = 60;
    if (frame < kDrag) {
      double from = up ? bottom : top, to = up ? top : bottom;
      double y = from + (to - from) * frame / kDrag;
      run.rt->input.touch(1, frame == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Moved, x, y);
      if (frame == kDrag - 1) run.rt->input.touch(1, engine::TouchPhase::Ended, x, to);
    }
    run.rt->advance(engine::Loop::kFrameMs);
    run.draw();
    if (++frame == kDrag + kFling) frame = 0;
  }
};

// First opening of the list in a run: the tiles are made, the visible ones decoded and scaled.
void BM_FirstOpenList(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Run>();
    state.ResumeTiming();
    run->open("scenes.chars");
    run->draw();
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
}

// The first opening of the detail screen in a run (from the list), build and first frame.
void BM_FirstOpenDetail(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Run>();
    run->open("scenes.chars");
    run->draw();
    state.ResumeTiming();
    run->open("scenes.charDetailed", {{"i", 1}});
    run->draw();
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
}

// Later openings from the list: the list's hide discards the last build, so each is built anew.
// Timed with its first frame, or the build alone (where the time of an opening goes).
void laterOpens(benchmark::State& state, bool withFirstFrame) {
  Run run;
  run.open("scenes.chars");
  run.draw();
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    run.open("scenes.chars");
    run.draw();
    i = i % 28 + 1;
    state.ResumeTiming();
    run.open("scenes.charDetailed", {{"i", i}});
    if (!withFirstFrame) state.PauseTiming();
    run.draw();
    if (!withFirstFrame) state.ResumeTiming();
  }
}
void BM_LaterOpenDetail(benchmark::State& state) { laterOpens(state, true); }
void BM_LaterOpenDetailBuildOnly(benchmark::State& state) { laterOpens(state, false); }

void BM_FrameDuringListScroll(benchmark::State& state) {
  Run run;
  run.open("scenes.chars");
  run.draw();
  Scroller s;
  for (auto _ : state) s.step(run, 160, 120, 400);
}

void BM_FrameDuringTableScroll(benchmark::State& state) {
  Run run;
  run.open("scenes.charDetailed", {{"i", 3}});
  auto* detail = dynamic_cast<app::scenes::CharDetailed*>(run.rt->scenes.find("scenes.charDetailed"));
  detail->scrollArea()->scrollToBottom();
  run.rt->advance(100);
  run.draw();
  auto b = detail->table()->contentBounds();
  Scroller s;
  for (auto _ : state) s.step(run, b.centerX(), b.yMin + 10, b.yMax - 10);
}

}  // namespace

BENCHMARK(BM_FirstOpenList)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstOpenDetail)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LaterOpenDetail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterOpenDetailBuildOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDuringListScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDuringTableScroll)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
