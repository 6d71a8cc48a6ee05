// The monkey: a seeded stream of random events played against the whole app from its start-up.
//
//   moravique_monkey --seed N --events N [--dir DIR] [--reached FILE] [--device NAME] [--ads ok|fail|never]
//   moravique_monkey --coverage FILE...     every registered screen reached by one of the runs?
//
// A run plays the stream twice from empty folders and fails on any difference between the two
// (a trace of every event, the screen it left, the console and, every few events, the stage).
// A watchdog ends the process when the virtual clock stops moving (a hang). A crash or a sanitizer
// report ends it on its own. When the app asks to exit, it starts again on the same folders.
// Exit status: 0 passed, 1 the two runs differ or a screen was never reached (--coverage),
// 2 bad flags, 3 a hang.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/context.h"
#include "engine/runtime.h"
#include "host/host.h"
#include "host/script.h"

namespace {

namespace fs = std::filesystem;

// splitmix64: the same stream from the same seed on every machine and library.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number in [lo, hi].
  long range(long lo, long hi) { return lo + static_cast<long>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
  double real(double lo, double hi) { return lo + (hi - lo) * (static_cast<double>(next() >> 11) / 9007199254740992.0); }
  bool chance(int percent) { return range(0, 99) < percent; }

 private:
  std::uint64_t state_;
};

struct Config {
  std::uint64_t seed = 1;
  long events = 1000;
  std::string dir;
  std::string reached;  // where the reached screens are written, one a line
  std::string device;   // empty: chosen by the seed
  std::string ads;      // empty: chosen by the seed
  bool verbose = false;
};

// What a run did, event by event; two runs of one seed must write the same.
struct Trace {
  std::vector<std::string> lines;
  std::set<std::string> reached;
  std::set<std::string> registered;
  int restarts = 0;
};

std::uint64_t fnv(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

std::atomic<std::uint64_t> heartbeat{0};  // bumped at every frame of the virtual clock
std::atomic<long> currentEvent{-1};

// Ends the process when no frame has run for `seconds` of wall time while the monkey is busy.
void watchdog(double seconds, std::atomic<bool>& done) {
  std::uint64_t seen = heartbeat.load();
  auto last = std::chrono::steady_clock::now();
  while (!done.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::uint64_t now = heartbeat.load();
    auto t = std::chrono::steady_clock::now();
    if (now != seen) {
      seen = now;
      last = t;
    } else if (std::chrono::duration<double>(t - last).count() > seconds) {
      std::fprintf(stderr, "monkey: hang: the virtual clock has not moved for %.0f s, at event %ld\n", seconds,
                   currentEvent.load());
      std::fflush(stderr);
      std::_Exit(3);
    }
  }
}

const char* const kKeys[] = {"back", "escape", "volumeUp", "volumeDown", "menu", "search", "enter",
                             "space", "tab", "up", "down", "left", "right", "a", "z", "1", "deleteBack",
                             "home", "mediaPlayPause", "unknownKey"};

class Monkey {
 public:
  Monkey(const Config& config, const std::string& device, const std::string& ads, const std::string& language,
         bool adsLoaded)
      : cfg_(config), dice_(config.seed), device_(device), ads_(ads), language_(language), adsLoaded_(adsLoaded) {}

  Trace run() {
    std::error_code ec;
    fs::remove_all(cfg_.dir, ec);
    for (auto sub : {"documents", "data", "tmp"}) fs::create_directories(fs::path(cfg_.dir) / sub);
    start();
    std::string probe;
    std::vector<host::ScriptCommand> parsed;
    std::istringstream openLine("open scenes.launcher");
    canOpen_ = host::parseScript(openLine, parsed, probe);
    for (long i = 0; i < cfg_.events; ++i) {
      currentEvent = i;
      if (rt_->platform.exitRequested()) restart();
      std::string what = event();
      std::string scene = rt_->scenes.currentName();
      trace_.reached.insert(scene);
      std::ostringstream line;
      line << i << " " << what << " -> " << scene << " t=" << rt_->clock->nowMs();
      for (; consoleSeen_ < rt_->console.lines().size(); ++consoleSeen_)
        line << "\n  | " << rt_->console.lines()[consoleSeen_];
      // Drawn once an event, as a phone shows what the finger left: every screen the monkey
      // reaches goes through the renderer, at a cost a long run can bear.
      if (draw_ && rt_->stage.takeChanged()) rt_->graphics->draw(rt_->stage);
      // The change hash holds addresses; the dump is the same in every run of one seed.
      if (i % 16 == 0) line << " stage=" << fnv(rt_->stage.dump());
      if (dumpAt_ == i) std::cerr << "---- stage at event " << i << "\n" << rt_->stage.dump();
      if (cfg_.verbose) std::cout << line.str() << "\n";
      trace_.lines.push_back(line.str());
    }
    stop();
    return trace_;
  }

 private:
  void start() {
    engine::RuntimeConfig rc;
    rc.device = *engine::DeviceProfile::named(device_);
    rc.device.language = language_;
    rc.seed = cfg_.seed;
    rc.documentsDir = (fs::path(cfg_.dir) / "documents").string();
    rc.dataDir = (fs::path(cfg_.dir) / "data").string();
    rc.temporaryDir = (fs::path(cfg_.dir) / "tmp").string();
    rc.ads.init = ads_;
    rc.ads.loaded = adsLoaded_;
    rt_ = std::make_unique<engine::Runtime>(rc);
    // Drawn as the hosts draw it, so the renderer takes every screen the monkey reaches.
    // Every frame: a beat for the watchdog, and the screen it shows (some show only for a moment).
    rt_->loop.onFrame = [this](const engine::FrameEvent&) {
      heartbeat.fetch_add(1);
      const std::string& shown = rt_->scenes.currentName();
      if (shown != lastShown_) trace_.reached.insert(lastShown_ = shown);
    };
    app_ = app::start(*rt_);
    consoleSeen_ = 0;
    for (const auto& n : rt_->scenes.registeredNames()) trace_.registered.insert(n);
  }

  void stop() {
    if (!rt_) return;
    // A screen that moves on before its first frame (the start-up's) counts once its code has run.
    for (const auto& n : rt_->scenes.registeredNames())
      if (rt_->scenes.find(n)) trace_.reached.insert(n);
    rt_->exit();
    for (; consoleSeen_ < rt_->console.lines().size(); ++consoleSeen_)
      trace_.lines.push_back("  | " + rt_->console.lines()[consoleSeen_]);
    app_.reset();
    rt_.reset();
  }

  // The app asked to leave: a new launch on the same folders, as the phone would start it again.
  void restart() {
    stop();
    ++trace_.restarts;
    trace_.lines.push_back("restart");
    start();
  }

  void advance(double ms) { rt_->advance(ms); }
  void touch(int id, engine::TouchPhase phase, double x, double y) { rt_->input.touch(id, phase, x, y); }

  // Shown objects a finger can aim at: those with a name, and texts.
  std::vector<std::pair<std::string, engine::Bounds>> targets() const {
    std::vector<std::pair<std::string, engine::Bounds>> out;
    std::function<void(const engine::DisplayObject&)> walk = [&](const engine::DisplayObject& o) {
      if (!o.isVisible || o.alpha <= 0) return;
      std::string label = o.name;
      if (label.empty() && o.kind() == engine::Kind::Text) label = static_cast<const engine::Text&>(o).text();
      if (!label.empty())
        if (auto b = rt_->stage.visibleBounds(o)) out.emplace_back(label, *b);
      if (o.kind() == engine::Kind::Group)
        for (const auto& c : static_cast<const engine::Group&>(o).children()) walk(*c);
    };
    walk(rt_->stage.root());
    walk(rt_->stage.overlay());
    return out;
  }

  double wait() {
    // Mostly the pauses of a hurried finger, sometimes long enough for every timer and transition.
    int k = static_cast<int>(dice_.range(0, 9));
    if (k < 5) return static_cast<double>(dice_.range(0, 120));
    if (k < 9) return static_cast<double>(dice_.range(120, 900));
    return static_cast<double>(dice_.range(900, 3000));
  }

  std::string event() {
    const auto& m = rt_->metrics();
    double x0 = m.screenOriginX, y0 = m.screenOriginY, w = m.actualContentWidth, h = m.actualContentHeight;
    std::ostringstream what;
    if (rt_->alerts.openCount() > 0 && dice_.chance(60)) {
      auto open = rt_->alerts.open();
      long n = static_cast<long>(open.back().buttons.size());
      long b = dice_.range(1, n + 1);  // now and then one past the last button
      bool ok = rt_->alerts.answerTopmost(static_cast<int>(b));
      what << "alert " << b << (ok ? "" : " (refused)");
      advance(wait());
      return what.str();
    }
    int kind = static_cast<int>(dice_.range(0, 99));
    if (kind < 34) {
      auto t = targets();
      if (t.empty()) {
        what << "wait (nothing to tap)";
      } else {
        // Mostly something this screen has not had tapped yet, so deep screens are found early.
        std::vector<std::size_t> fresh;
        const std::string scene = rt_->scenes.currentName();
        for (std::size_t k = 0; k < t.size(); ++k)
          if (!tapped_.count(scene + "\n" + t[k].first)) fresh.push_back(k);
        std::size_t pick = !fresh.empty() && dice_.chance(70)
                               ? fresh[static_cast<std::size_t>(dice_.range(0, static_cast<long>(fresh.size()) - 1))]
                               : static_cast<std::size_t>(dice_.range(0, static_cast<long>(t.size()) - 1));
        auto& [label, b] = t[pick];
        tapped_.insert(scene + "\n" + label);
        double x = dice_.chance(70) ? b.centerX() : dice_.real(b.xMin, b.xMax);
        double y = dice_.chance(70) ? b.centerY() : dice_.real(b.yMin, b.yMax);
        tapAt(x, y, dice_.chance(10) ? 0.0 : 50.0);
        what << "tap \"" << label << "\" " << x << " " << y;
      }
    } else if (kind < 42) {
      // A swipe up or down the middle, as a finger scrolls a list to what lies below its edge.
      double from = y0 + h * (dice_.chance(75) ? 0.8 : 0.2), to = y0 + h * 0.5 + (y0 + h * 0.5 - from);
      touch(1, engine::TouchPhase::Began, x0 + w / 2, from);
      for (int s = 1; s <= 12; ++s) {
        advance(16);
        touch(1, engine::TouchPhase::Moved, x0 + w / 2, from + (to - from) * s / 12);
      }
      touch(1, engine::TouchPhase::Ended, x0 + w / 2, to);
      what << "swipe " << from << " " << to;
    } else if (kind < 50) {
      double x = dice_.real(x0, x0 + w), y = dice_.real(y0, y0 + h);
      tapAt(x, y, 50);
      what << "tap " << x << " " << y;
    } else if (kind < 53) {
      // Far outside the content area, or on the letterbox's edges.
      double x = dice_.real(-2000, 2400), y = dice_.real(-2000, 2600);
      tapAt(x, y, 50);
      what << "tap outside " << x << " " << y;
    } else if (kind < 66) {
      double ax = dice_.real(x0, x0 + w), ay = dice_.real(y0, y0 + h);
      double bx = dice_.chance(50) ? ax + dice_.real(-40, 40) : dice_.real(x0 - 50, x0 + w + 50);
      double by = dice_.real(y0 - 50, y0 + h + 50);
      double ms = static_cast<double>(dice_.range(16, 900));
      int steps = std::max(1, static_cast<int>(ms / engine::Loop::kFrameMs));
      touch(1, engine::TouchPhase::Began, ax, ay);
      for (int s = 1; s <= steps; ++s) {
        advance(ms / steps);
        touch(1, engine::TouchPhase::Moved, ax + (bx - ax) * s / steps, ay + (by - ay) * s / steps);
      }
      touch(1, engine::TouchPhase::Ended, bx, by);
      what << "drag " << ax << " " << ay << " " << bx << " " << by << " " << ms;
    } else if (kind < 70) {
      double x = dice_.real(x0, x0 + w), y = dice_.real(y0, y0 + h);
      touch(1, engine::TouchPhase::Began, x, y);
      advance(static_cast<double>(dice_.range(0, 200)));
      touch(1, engine::TouchPhase::Moved, x + dice_.real(-30, 30), y + dice_.real(-30, 30));
      touch(1, engine::TouchPhase::Cancelled, x, y);
      what << "cancelled touch " << x << " " << y;
    } else if (kind < 75) {
      // Unbalanced: a touch that never ends, an end or a move that never began, a second finger.
      static const char* kinds[] = {"down", "up", "move", "second finger"};
      int u = static_cast<int>(dice_.range(0, 3));
      double x = dice_.real(x0, x0 + w), y = dice_.real(y0, y0 + h);
      if (u == 0) touch(1, engine::TouchPhase::Began, x, y);
      if (u == 1) touch(static_cast<int>(dice_.range(1, 3)), engine::TouchPhase::Ended, x, y);
      if (u == 2) touch(static_cast<int>(dice_.range(1, 3)), engine::TouchPhase::Moved, x, y);
      if (u == 3) {
        touch(2, engine::TouchPhase::Began, x, y);
        touch(1, engine::TouchPhase::Began, dice_.real(x0, x0 + w), dice_.real(y0, y0 + h));
        advance(30);
        touch(2, engine::TouchPhase::Ended, x, y);
        touch(1, engine::TouchPhase::Ended, x, y);
      }
      what << "unbalanced " << kinds[u] << " " << x << " " << y;
    } else if (kind < 84) {
      // The back key leaves the app from its home screen, so it is kept rarer than the others.
      std::string name = dice_.chance(30) ? "back" : kKeys[dice_.range(1, std::size(kKeys) - 1)];
      int phases = static_cast<int>(dice_.range(0, 9));
      if (phases != 9) rt_->input.key(name, "down");
      advance(phases == 8 ? 0 : 50);
      if (phases != 8) rt_->input.key(name, "up");
      what << "key " << name << (phases == 8 ? " (down only)" : phases == 9 ? " (up only)" : "");
    } else if (kind < 88 && canOpen_) {
      what << openCharacterScreen();
    } else {
      what << "wait";
    }
    double ms = wait();
    advance(ms);
    what << " +" << ms;
    return what.str();
  }

  void tapAt(double x, double y, double ms) {
    touch(1, engine::TouchPhase::Began, x, y);
    advance(ms);
    touch(1, engine::TouchPhase::Ended, x, y);
  }

  // The script runner's `open` into a screen the app only reaches with a parameter.
  std::string openCharacterScreen() {
    std::vector<std::string> names;
    for (const auto& n : rt_->scenes.registeredNames())
      if (n.rfind("scenes.char", 0) == 0) names.push_back(n);
    if (names.empty()) return "wait (no character screens)";
    std::string line = "open " + names[static_cast<std::size_t>(dice_.range(0, static_cast<long>(names.size()) - 1))];
    if (line.find("Detailed") != std::string::npos) line += " i=" + std::to_string(dice_.range(1, 12));
    std::istringstream in(line);
    std::vector<host::ScriptCommand> cmds;
    std::string error;
    if (!host::parseScript(in, cmds, error) || cmds.empty()) return line + " (" + error + ")";
    std::ostringstream out;
    std::string failed = host::runCommand(*rt_, cmds[0], out);
    return line + (failed.empty() ? "" : " (" + failed + ")");
  }

  Config cfg_;
  Dice dice_;
  std::string device_, ads_, language_;
  bool adsLoaded_;
  bool canOpen_ = false;
  bool draw_ = !std::getenv("MONKEY_NO_DRAW");
  long dumpAt_ = std::getenv("MONKEY_DUMP_AT") ? std::atol(std::getenv("MONKEY_DUMP_AT")) : -1;
  std::unique_ptr<engine::Runtime> rt_;
  std::shared_ptr<app::AppContext> app_;
  std::size_t consoleSeen_ = 0;
  Trace trace_;
  std::string lastShown_;
  std::set<std::string> tapped_;  // "scene\nlabel" of every target tapped so far
};

int usage() {
  std::cerr << "usage: moravique_monkey --seed N --events N [--dir DIR] [--reached FILE] [--device NAME]"
               " [--ads ok|fail|never] [--verbose]\n"
               "       moravique_monkey --coverage FILE...\n";
  return 2;
}

// Every registered screen named in at least one of the files that runs wrote with --reached.
int coverage(const std::vector<std::string>& files) {
  std::set<std::string> registered, reached;
  for (const auto& f : files) {
    std::ifstream in(f);
    if (!in) {
      std::cerr << "monkey: cannot read " << f << "\n";
      return 1;
    }
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("registered ", 0) == 0) registered.insert(line.substr(11));
      if (line.rfind("reached ", 0) == 0) reached.insert(line.substr(8));
    }
  }
  int missing = 0;
  for (const auto& r : registered)
    if (!reached.count(r)) {
      std::cout << "monkey: no run reached " << r << "\n";
      ++missing;
    }
  std::cout << "monkey: " << files.size() << " runs reached " << (registered.size() - missing) << " of "
            << registered.size() << " screens\n";
  return missing ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Config cfg;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--coverage") return coverage({args.begin() + 1, args.end()});
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto value = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : std::string(); };
    const std::string& a = args[i];
    if (a == "--seed") cfg.seed = std::strtoull(value().c_str(), nullptr, 10);
    else if (a == "--events") cfg.events = std::strtol(value().c_str(), nullptr, 10);
    else if (a == "--dir") cfg.dir = value();
    else if (a == "--reached") cfg.reached = value();
    else if (a == "--device") cfg.device = value();
    else if (a == "--ads") cfg.ads = value();
    else if (a == "--verbose") cfg.verbose = true;
    else return usage();
  }
  if (cfg.events <= 0) return usage();
  if (cfg.dir.empty()) cfg.dir = (fs::temp_directory_path() / ("moravique-monkey-" + std::to_string(cfg.seed))).string();

  // The seed also picks the device, the ad network's answer to its start and the language, so a
  // handful of seeds covers every profile and every answer.
  auto profiles = engine::DeviceProfile::names();
  const char* const answers[] = {"ok", "fail", "never"};
  const char* const languages[] = {"en", "es", "pt", "fr"};
  std::string device = cfg.device.empty() ? profiles[cfg.seed % profiles.size()] : cfg.device;
  std::string ads = cfg.ads.empty() ? answers[(cfg.seed / profiles.size()) % 3] : cfg.ads;
  std::string language = languages[(cfg.seed / 3) % 4];
  bool adsLoaded = cfg.seed % 7 != 3;
  if (!engine::DeviceProfile::named(device) || (ads != "ok" && ads != "fail" && ads != "never")) return usage();

  std::atomic<bool> done{false};
  const char* hang = std::getenv("MONKEY_HANG_SECONDS");
  std::thread dog(watchdog, hang ? std::atof(hang) : 120.0, std::ref(done));

  Trace first = Monkey(cfg, device, ads, language, adsLoaded).run();
  Trace second = Monkey(cfg, device, ads, language, adsLoaded).run();
  done = true;
  dog.join();

  std::cout << "monkey: seed " << cfg.seed << ", " << cfg.events << " events, " << device << ", ads " << ads
            << (adsLoaded ? "" : " (none loaded)") << ", language " << language << ", " << first.restarts
            << " restarts; reached " << first.reached.size() << " of " << first.registered.size() << " screens:";
  for (const auto& s : first.reached) std::cout << " " << s;
  std::cout << std::endl;
  if (!cfg.reached.empty()) {
    std::error_code ec;
    fs::create_directories(fs::path(cfg.reached).parent_path(), ec);
    std::ofstream out(cfg.reached);
    for (const auto& s : first.registered) out << "registered " << s << "\n";
    for (const auto& s : first.reached) out << "reached " << s << "\n";
  }
  std::size_t n = std::min(first.lines.size(), second.lines.size());
  for (std::size_t i = 0; i < n; ++i)
    if (first.lines[i] != second.lines[i]) {
      std::cerr << "monkey: two runs of seed " << cfg.seed << " differ at trace line " << i << ":\n  first:  "
                << first.lines[i] << "\n  second: " << second.lines[i] << "\n";
      return 1;
    }
  if (first.lines.size() != second.lines.size()) {
    std::cerr << "monkey: two runs of seed " << cfg.seed << " differ in length\n";
    return 1;
  }
  return 0;
}
