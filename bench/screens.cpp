// Per screen at 1080 x 1920 (the "phone" profile): the time from the scene change that a tap makes
// to the new screen's first frame (build plus first draw) -- on the first visit of a run, after the
// screen was discarded, and when it is shown again -- and the frame time while a transition runs
// (the tapped tile's scale and tint; the currency wheel turning).
// Goals: build plus first frame under 16.7 ms; steady frames under 4 ms (under 2 ms while a weapon
// detail screen scrolls or its bars animate).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/config.h"
#include "app/context.h"
#include "app/scenes/diamond.h"
#include "app/scenes/gunsDetailed.h"
#include "bench/app_run.h"
#include "engine/runtime.h"

namespace {

namespace fs = std::filesystem;

// One run of the app standing on the home menu (or still on the splash).
struct Run : bench::AppRun {
  using AppRun::AppRun;
  void tapTile(int i) {
    auto b = rt->stage.find("tile" + std::to_string(i))->contentBounds();
    rt->input.touch(1, engine::TouchPhase::Began, b.centerX(), b.yMin + 40);
    rt->input.touch(1, engine::TouchPhase::Ended, b.centerX(), b.yMin + 40);
  }
  void open(const std::string& scene) {
    go(scene);
    draw();
  }
};

// First visit in a run: nothing of the screen exists yet (its images are scaled for the first time).
void BM_FirstOpenHome(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Run>(false);  // on the splash
    state.ResumeTiming();
    run->open("scenes.launcher");
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
}

void BM_FirstOpenCalculator(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Run>();
    state.ResumeTiming();
    run->open("scenes.diamond");
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
}

// A screen discarded by the scene manager and opened again: built anew, images already cached.
void BM_RebuildHome(benchmark::State& state) {
  Run run;
  run.open("scenes.diamond");
  for (auto _ : state) {
    state.PauseTiming();
    run.rt->scenes.removeHidden();
    state.ResumeTiming();
    run.open("scenes.launcher");
    state.PauseTiming();
    run.open("scenes.diamond");
    state.ResumeTiming();
  }
}

void BM_RebuildCalculator(benchmark::State& state) {
  Run run;
  for (auto _ : state) {
    state.PauseTiming();
    run.open("scenes.launcher");
    run.rt->scenes.removeHidden();
    state.ResumeTiming();
    run.open("scenes.diamond");
  }
}

// The ordinary road: a screen built earlier in the run and shown again (the home button's return, a
// second visit of the calculator): the scene change and the first frame.
void BM_ReturnHome(benchmark::State& state) {
  Run run;
  run.open("scenes.diamond");
  for (auto _ : state) {
    run.open("scenes.launcher");
    state.PauseTiming();
    run.open("scenes.diamond");
    state.ResumeTiming();
  }
}

void BM_ReturnCalculator(benchmark::State& state) {
  Run run;
  run.open("scenes.diamond");
  for (auto _ : state) {
    state.PauseTiming();
    run.open("scenes.launcher");
    state.ResumeTiming();
    run.open("scenes.diamond");
  }
}

// One frame (a 60th of a second of the loop, then the draw) while the tapped tile shrinks and grows
// back tinted.
void BM_FrameDuringTileTap(benchmark::State& state) {
  Run run;
  int frames = 0;
  for (auto _ : state) {
    if (frames == 0) {
      state.PauseTiming();
      if (run.rt->scenes.currentName() != "scenes.launcher") run.open("scenes.launcher");
      run.tapTile(1);
      state.ResumeTiming();
    }
    run.rt->advance(engine::Loop::kFrameMs);
    run.rt->graphics->draw(run.rt->stage);
    frames = (frames + 1) % 17;  // the tile's 300 ms, then a new tap
  }
}

// One frame while the currency wheel turns across the calculator.
void BM_FrameDuringWheelTurn(benchmark::State& state) {
  Run run;
  run.open("scenes.diamond");
  auto* calc = dynamic_cast<app::scenes::Diamond*>(run.rt->scenes.find("scenes.diamond"));
  int frames = 0;
  bool down = true;
  for (auto _ : state) {
    if (frames == 0) {
      state.PauseTiming();
      calc->wheel()->selectRow(down ? 32 : 1, true);
      down = !down;
      state.ResumeTiming();
    }
    run.rt->advance(engine::Loop::kFrameMs);
    run.rt->graphics->draw(run.rt->stage);
    frames = (frames + 1) % 30;
  }
}

// The weapon catalogue. The longest detail screen is class 5 (seven weapon blocks, all built at once).
constexpr int kLongestClass = 5;
const char* const kLongestDetail = "scenes.gunsDetailed5";

void BM_FirstOpenGunsList(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Run>();
    state.ResumeTiming();
    run->open("scenes.guns");
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
}

// Every block built, every picture, icon and bar sheet decoded and scaled for the first time.
void BM_FirstOpenLongestDetail(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Run>();
    run->open("scenes.guns");
    run->ctx->IndexControlG1 = kLongestClass;  // as the list's tile does
    state.ResumeTiming();
    run->open(kLongestDetail);
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
}

// One frame while the bars of a freshly built detail screen move to their values (up to 500 ms).
void BM_FrameDuringBarsAnimating(benchmark::State& state) {
  Run run;
  run.open("scenes.guns");
  run.ctx->IndexControlG1 = kLongestClass;
  int frames = 0;
  for (auto _ : state) {
    if (frames == 0) {
      state.PauseTiming();
      run.open("scenes.guns");
      run.rt->scenes.removeHidden();  // built anew, so its bars start from empty
      run.open(kLongestDetail);
      state.ResumeTiming();
    }
    run.rt->advance(engine::Loop::kFrameMs);
    run.rt->graphics->draw(run.rt->stage);
    frames = (frames + 1) % 30;
  }
}

// One frame while the longest detail screen scrolls: a drag of 20 frames, then its fling.
void BM_FrameDuringDetailScroll(benchmark::State& state) {
  Run run;
  run.open("scenes.guns");
  run.ctx->IndexControlG1 = kLongestClass;
  run.open(kLongestDetail);
  run.rt->advance(1000);  // the bars have landed
  run.rt->graphics->draw(run.rt->stage);
  auto* detail = dynamic_cast<app::scenes::GunsDetailed*>(run.rt->scenes.find(kLongestDetail));
  int frame = 0;
  bool up = true;
  for (auto _ : state) {
    constexpr int kDrag = 20, kFling = 60;
    if (frame < kDrag) {
      double from = up ? 400 : 120, to = up ? 120 : 400;
      double y = from + (to - from) * frame / kDrag;
      run.rt->input.touch(1, frame == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Moved, 160, y);
      if (frame == kDrag - 1) run.rt->input.touch(1, engine::TouchPhase::Ended, 160, to);
    }
    run.rt->advance(engine::Loop::kFrameMs);
    run.rt->graphics->draw(run.rt->stage);
    if (++frame == kDrag + kFling) {
      frame = 0;
      // Down the screen, then back up once it nears an end.
      double position = detail->scrollArea()->getContentPosition();
      if (position < -2000) up = false;
      if (position > -300) up = true;
    }
  }
}

}  // namespace

BENCHMARK(BM_FirstOpenHome)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstOpenCalculator)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RebuildHome)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildCalculator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReturnHome)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReturnCalculator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDuringTileTap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDuringWheelTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstOpenGunsList)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstOpenLongestDetail)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FrameDuringBarsAnimating)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDuringDetailScroll)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
