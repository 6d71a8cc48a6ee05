// Start-up: a fresh process to its first screenshot written (the demo executable, headless, on a
// one-line script), and in-process a run's construction to its first frame; peak memory of each.
// Side by side: the app's second launch to the screenshot of its home menu, and the minimal Cairo +
// Pango + PNG program (minimal/minimal_shot.cpp), built with it. Goal: at most 1.3 x the minimal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/config.h"
#include "engine/runtime.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The process id in the name keeps two bench processes running at once apart. Calling this again
// after a benchmark has removed the directory makes it anew, so each benchmark can clear up after
// itself.
fs::path scratch() {
  fs::path p = fs::temp_directory_path() / ("moravique-bench-startup." + std::to_string(::getpid()));
  fs::create_directories(p);
  return p;
}

// MORAVIQUE_DEMO wins when set. Otherwise the path is worked out from this executable:
// /b/bench/startup leads to /b/tests/moravique_demo.
std::string demoExecutable() {
  if (const char* env = std::getenv("MORAVIQUE_DEMO")) return env;
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / "tests" / "moravique_demo").string();
}

// Two levels above this executable, so the result follows the build tree and not the working
// directory.
fs::path buildDir() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
}

// Runs a program to its end; its wall time in seconds (negative when it failed) and peak memory.
double runTimed(std::vector<std::string> args, long& maxRssKb) {
  // These pointers reach into the strings of args, which is taken by value so they are writable
  // and outlive the spawn. Changing args after this loop could leave them dangling.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  // The clock starts once the arguments and file actions are ready, so the time covers only the
  // spawn, the run and the wait for its exit.
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  struct rusage usage {};
  bool started = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
  // wait4 gives the resource usage of this one child, where RUSAGE_CHILDREN would mix in the
  // children waited for earlier.
  if (started) wait4(pid, &status, 0, &usage);
  auto t1 = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&quiet);
  // Keeps the highest peak over all calls that pass the same variable. A failed spawn leaves usage
  // at zero and so changes nothing.
  maxRssKb = std::max(maxRssKb, usage.ru_maxrss);
  // Death by a signal and a non-zero exit code both count as failure, so a crashed run never
  // enters the timings.
  if (!started || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(t1 - t0).count();
}

// In seconds, left by minimalProgramShot for appHomeShot to divide by; zero means there is no
// figure to compare with.
double minimalMedianS = 0;

void minimalProgramShot(benchmark::State& state) {
  std::string exe = (buildDir() / "bench" / "minimal_shot").string();
  fs::path dir = scratch();
  std::vector<double> s;
  long rss = 0;
  for (auto _ : state) {
    double t = runTimed({exe, (dir / "minimal.png").string()}, rss);
    if (t < 0) {
      state.SkipWithError(("the minimal program failed: " + exe).c_str());
      break;
    }
    // The benchmark is registered with UseManualTime, so this value is what gets reported, not the
    // loop's own time.
    state.SetIterationTime(t);
    s.push_back(t);
  }
  std::sort(s.begin(), s.end());
  // With 20 samples this takes index 10, the 11th smallest; an even count is not averaged.
  minimalMedianS = s.empty() ? 0 : s[s.size() / 2];
  state.counters["median_ms"] = minimalMedianS * 1000;
  state.counters["peak_rss_MB"] = static_cast<double>(rss) / 1024;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// The app's second launch (its settings file and stored consent from a first one) to the
// screenshot of its home menu, headless.
void appHomeShot(benchmark::State& state) {
  std::string exe = (buildDir() / "moravique").string();
  fs::path dir = scratch();
  std::string script = (dir / "home.script").string();
  // The temporary stream closes at the end of the statement, so the script is fully on disk before
  // a child reads it.
  std::ofstream(script) << "wait 4000\nexpect-scene scenes.launcher\nshot " << (dir / "home.png").string() << "\n";
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "preferences.json") << "{\"app\":{\"myString\":\"true\"}}";  // consent given
  std::vector<std::string> args = {exe,      "--headless", "--script", script, "--documents", (dir / "documents").string(),
                                   "--data", (dir / "data").string()};
  long rss = 0;
  if (runTimed(args, rss) < 0) {  // the first launch
    state.SkipWithError("the app's run failed");
    return;
  }
  // Drops the first launch's peak, so the counter covers only the timed launches.
  rss = 0;
  std::vector<double> s;
  for (auto _ : state) {
    double t = runTimed(args, rss);
    if (t < 0) {
      state.SkipWithError("the app's run failed");
      break;
    }
    state.SetIterationTime(t);
    s.push_back(t);
  }
  std::sort(s.begin(), s.end());
  double median = s.empty() ? 0 : s[s.size() / 2];
  state.counters["median_ms"] = median * 1000;
  // Left out when the minimal program was filtered away or gave no sample. Medians of 130 ms and
  // 100 ms give 1.3, the limit of the goal.
  if (minimalMedianS > 0) state.counters["x_minimal"] = median / minimalMedianS;
  state.counters["peak_rss_MB"] = static_cast<double>(rss) / 1024;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// All iterations share one documents and one data directory, so whatever a run leaves there is met
// by the next.
void processToFirstShot(benchmark::State& state) {
  std::string exe = demoExecutable();
  if (!fs::exists(exe)) {
    state.SkipWithError(("no demo executable at " + exe + " (build with the tests, or set MORAVIQUE_DEMO)").c_str());
    return;
  }
  fs::path dir = scratch();
  std::string script = (dir / "shot.script").string();
  std::ofstream(script) << "shot " << (dir / "first.png").string() << "\n";
  std::string docs = (dir / "documents").string(), data = (dir / "data").string();
  std::vector<std::string> args = {exe, "--headless", "--script", script, "--documents", docs, "--data", data};
  long maxRssKb = 0;
  for (auto _ : state) {
    double t = runTimed(args, maxRssKb);
    if (t < 0) {
      state.SkipWithError("the demo executable did not start, or its run failed");
      break;
    }
    state.SetIterationTime(t);
  }
  state.counters["peak_rss_MB"] = static_cast<double>(maxRssKb) / 1024;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// A run made from nothing to its first frame drawn, in this process.
void runToFirstFrame(benchmark::State& state) {
  fs::path dir = scratch();
  for (auto _ : state) {
    engine::RuntimeConfig cfg;
    cfg.content = app::config::engineContent();
    cfg.documentsDir = (dir / "documents").string();
    cfg.dataDir = (dir / "data").string();
    cfg.temporaryDir = (dir / "tmp").string();
    // Built inside the loop, so its destruction at the end of each pass is timed too.
    engine::Runtime rt(cfg);
    auto bg = engine::newImageRect(rt.stage.root(), "assets/images/background.png", 320, 480);
    bg->x = 160;
    bg->y = 240;
    for (int i = 0; i < 8; ++i) {
      engine::TextOptions t;
      t.text = "Ação, coração e pão";
      // Alternating fonts make both files part of the measured work; the eight lines stand 50
      // apart, from y = 40 to 390.
      t.font = i % 2 ? "Oswald-SemiBold.ttf" : "subtitles.ttf";
      t.fontSize = 16;
      t.x = 160;
      t.y = 40 + 50 * i;
      engine::newText(rt.stage.root(), t);
    }
    rt.graphics->draw(rt.stage);
    benchmark::DoNotOptimize(rt.graphics->pixels());
  }
  struct rusage usage {};
  // This is the high-water mark of the whole process since its start, so benchmarks run earlier in
  // it count as well.
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace

// Registration order matters: this one has to run before appHomeShot, which reads its median.
BENCHMARK(minimalProgramShot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(appHomeShot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(processToFirstShot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(runToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
