// The window host on a virtual display (Xvfb), the app in its own process, as a user runs it:
// - idleWindow: on the home menu with the banner showing, 10 s without input: the loop thread's
//   wake-ups and the process's processor time. Goal: no wake-up, no frame.
// - dragWindow: a finger (the mouse, through XTest) dragging the home menu's tile column for 3 s:
//   the process's processor time per frame shown, and its peak memory. Goals: at most 8 ms a
//   frame, at most 100 MB.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string appExecutable() {
  if (const char* env = std::getenv("MORAVIQUE_APP")) return env;
  std::error_code ec;
  return (fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "moravique").string();
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  std::vector<char*> argv;
  std::vector<std::string> a = args;
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = extraEnv;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0].c_str(), &quiet, nullptr, argv.data(), envp.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&quiet);
  return pid;
}

// A field of /proc/<pid>/status (kB or a count).
long statusField(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  return -1;
}

// User plus system time of the process, in ms.
double cpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream f(s.substr(s.rfind(')') + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) f >> skip;  // fields 3..13
  double ut = 0, st = 0;
  f >> ut >> st;
  return (ut + st) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Xvfb and the app on it, standing on the home menu.
struct Session {
  fs::path dir;
  pid_t xvfb = 0, app = 0;
  Display* display = nullptr;
  std::string name;
  std::string error;

  Session() {
    dir = fs::temp_directory_path() / ("moravique-bench-window." + std::to_string(::getpid()));
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "documents");
    std::ofstream(dir / "data" / "preferences.json") << "{\"app\":{\"myString\":\"true\"}}";  // consent given
    int n = 90 + ::getpid() % 100;
    name = ":" + std::to_string(n);
    xvfb = spawn({"/usr/bin/Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {});
    for (int i = 0; i < 100 && !display; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      display = XOpenDisplay(name.c_str());
    }
    if (!display) {
      error = "no virtual display (Xvfb)";
      return;
    }
    app = spawn({appExecutable(), "--documents", (dir / "documents").string(), "--data", (dir / "data").string()},
                {"DISPLAY=" + name, "SDL_AUDIODRIVER=dummy"});
    if (!app) error = "cannot start the app";
    std::this_thread::sleep_for(std::chrono::seconds(6));  // start-up, the splash, the home menu
  }
  ~Session() {
    if (display) XCloseDisplay(display);
    for (pid_t p : {app, xvfb})
      if (p > 0) {
        kill(p, SIGTERM);
        waitpid(p, nullptr, 0);
      }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string taskStatus() const { return "/proc/" + std::to_string(app) + "/task/" + std::to_string(app) + "/status"; }
  long wakeUps() const {
    return statusField(taskStatus(), "voluntary_ctxt_switches") + statusField(taskStatus(), "nonvoluntary_ctxt_switches");
  }
};

void idleWindow(benchmark::State& state) {
  Session s;
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  long wakes = 0;
  double cpu = 0;
  for (auto _ : state) {
    long w0 = s.wakeUps();
    double c0 = cpuMs(s.app);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    wakes = s.wakeUps() - w0;
    cpu = cpuMs(s.app) - c0;
  }
  state.counters["loop_wakeups_10s"] = static_cast<double>(wakes);
  state.counters["cpu_ms_10s"] = cpu;
}

void dragWindow(benchmark::State& state) {
  Session s;
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  // The window is centred on the 1280 x 1024 screen at 0.48 of the phone's 1080 x 1920: content
  // point (160, 300), on the first tile, is at about (640, 609).
  const int x = 640, y0 = 609;
  int frames = 0;
  double cpu = 0;
  for (auto _ : state) {
    XTestFakeMotionEvent(s.display, -1, x, y0, CurrentTime);
    XTestFakeButtonEvent(s.display, 1, True, CurrentTime);
    XFlush(s.display);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    double c0 = cpuMs(s.app);
    auto next = Clock::now();
    for (frames = 0; frames < 180; ++frames) {
      int phase = frames % 60;
      int dy = phase < 30 ? -3 * phase : -3 * (60 - phase);  // up about 90 px and back
      XTestFakeMotionEvent(s.display, -1, x, y0 + dy, CurrentTime);
      XFlush(s.display);
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
    cpu = cpuMs(s.app) - c0;
    XTestFakeButtonEvent(s.display, 1, False, CurrentTime);
    XFlush(s.display);
  }
  state.counters["cpu_ms_per_frame"] = cpu / std::max(1, frames);
  state.counters["peak_rss_MB"] = static_cast<double>(statusField("/proc/" + std::to_string(s.app) + "/status", "VmHWM")) / 1024;
}

}  // namespace

BENCHMARK(idleWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(dragWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
