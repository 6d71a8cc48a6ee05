/*
 * Turns the command line into a configured run of the app, headless or in a window. runMain parses
 * the flags, settles the resources folder, prepares the documents and data folders, and only then
 * passes the options on, so a bad command line is reported before any folder is touched. A
 * headless run reads its script, builds the runtime, lets the app set itself up, plays the script
 * and exits the runtime. drawWhenChanged stands apart: it hooks drawing into a runtime's loop.
 */
#include "host/host.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/script.h"

namespace host {

namespace {

// A relative or empty XDG_DATA_HOME is ignored, as it would make the data's place depend on the
// working directory. HOME comes next, then the system's temporary folder.
std::string dataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share";
  return (std::filesystem::temp_directory_path()).string();
}

// The digit check comes first because strtoull itself accepts leading spaces and signs, and would
// wrap "-1" to a huge number. Twenty digits is the length of the largest 64-bit value,
// 18446744073709551615; a larger number of that length, such as 99999999999999999999, sets errno
// and is refused. `seed` is written only on success.
bool parseSeed(const std::string& s, std::uint64_t& seed) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 20) return false;
  // strtoull sets errno on overflow but never clears it, so an old error would otherwise reject a
  // good number.
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  seed = v;
  return true;
}

}  // namespace

std::string usage(const std::string& programName) {
  std::string devices;
  for (const auto& n : engine::DeviceProfile::names()) devices += (devices.empty() ? "" : ", ") + n;
  std::ostringstream u;
  u << "Usage: " << programName << " [flags]\n"
    << "Opens the phone in a window; with --headless, runs on a virtual clock (driven by --script).\n"
    << "\n"
    << "  --device NAME        device profile: " << devices << " (default: phone)\n"
    << "  --locale CODE        the language the device reports, e.g. es or pt (default: the profile's)\n"
    << "  --documents DIR      the documents folder (default: $XDG_DATA_HOME/" << programName << "/documents)\n"
    << "  --data DIR           the app's own data folder (default: $XDG_DATA_HOME/" << programName << "/data)\n"
    << "  --fresh              empty the documents and data folders before starting (both must be given)\n"
    << "  --seed N             seed of the run's random numbers (default: 1)\n"
    << "  --ads-init ok|fail|never   how the stand-in ad network answers its start (default: ok)\n"
    << "  --ads-loaded yes|no  whether the stand-in ad network has adverts to show (default: yes)\n"
    << "  --resources DIR      the resources folder (default: beside the program, or where it is installed)\n"
    << "  --open-links         open web addresses in the desktop's browser (window only)\n"
    << "  --headless           no window: run on the virtual clock\n"
    << "  --script FILE        run a script headless (FILE - reads standard input); see README.md\n"
    << "  --help               show this help\n";
  return u.str();
}

// Reads flags from left to right, so a repeated flag's last value wins. On failure it fills
// `error` and returns nothing. --help does not end the parse: an unknown flag after it is still an
// error.
std::optional<Options> parseOptions(const std::vector<std::string>& args, const std::string& programName,
                                    std::string& error) {
  Options o;
  o.config.device = *engine::DeviceProfile::named("phone");
  // Kept apart from the options until the loop ends, so that a flag not given can be told from one
  // given, whatever the order of the flags.
  std::optional<std::string> locale, documents, data;
  std::string deviceName = "phone";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, so "--device --headless" asks for a device
    // called "--headless". Moving `i` on keeps the loop from reading the value as a flag; `a`
    // still refers to the flag itself, so later messages can name it.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fresh") {
      o.fresh = true;
    } else if (a == "--open-links") {
      o.config.openLinks = true;
    } else if (a == "--device") {
      if (!value(v)) return std::nullopt;
      auto profile = engine::DeviceProfile::named(v);
      if (!profile) {
        error = "no device profile is named \"" + v + "\"";
        return std::nullopt;
      }
      deviceName = v;
      o.config.device = *profile;
    } else if (a == "--locale") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "--locale needs a language code";
        return std::nullopt;
      }
      locale = v;
    } else if (a == "--documents") {
      if (!value(v)) return std::nullopt;
      documents = v;
    } else if (a == "--resources") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "--resources needs a folder";
        return std::nullopt;
      }
      o.resources = v;
    } else if (a == "--data") {
      if (!value(v)) return std::nullopt;
      data = v;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!parseSeed(v, o.config.seed)) {
        error = "--seed needs a whole number from 0, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--ads-init") {
      if (!value(v)) return std::nullopt;
      if (v != "ok" && v != "fail" && v != "never") {
        error = "--ads-init takes ok, fail or never, not \"" + v + "\"";
        return std::nullopt;
      }
      o.config.ads.init = v;
    } else if (a == "--ads-loaded") {
      if (!value(v)) return std::nullopt;
      if (v != "yes" && v != "no") {
        error = "--ads-loaded takes yes or no, not \"" + v + "\"";
        return std::nullopt;
      }
      o.config.ads.loaded = v == "yes";
    } else if (a == "--script") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "--script needs a file name";
        return std::nullopt;
      }
      o.script = v;
      o.headless = true;  // a script runs on the virtual clock
    } else {
      error = "unknown flag \"" + a + "\"";
      return std::nullopt;
    }
  }
  if (o.fresh && (!documents || !data)) {
    // It deletes whatever the folders hold: only folders named on the command line, never the defaults.
    error = "--fresh empties folders, so it needs both --documents and --data";
    return std::nullopt;
  }
  // Applied after the loop because --device replaces the whole profile, and would otherwise undo a
  // --locale given before it.
  if (locale) o.config.device.language = *locale;
  std::string base = dataHome() + "/" + programName;
  o.config.documentsDir = documents.value_or(base + "/documents");
  o.config.dataDir = data.value_or(base + "/data");
  // Settled only now, since --headless or --script may come anywhere on the line.
  o.config.realClock = !o.headless;
  // A headless run has nobody at the desktop: addresses are recorded, never opened.
  if (o.headless) o.config.openLinks = false;
  return o;
}

// The folder beside the program wins over the installed one. Joining paths this way resolves a
// relative installed path from the program's folder, while an absolute one replaces it. The error
// code keeps an unreadable candidate from throwing, so the search moves on to the next.
std::optional<std::string> findResources(const std::string& program) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = fs::path(program).parent_path();
  for (const fs::path& candidate : {dir / "resources", dir / MORAVIQUE_INSTALLED_RESOURCES}) {
    if (fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
  }
  return std::nullopt;
}

// Makes the folder if it is absent, and removes what is in it but not the folder itself. It stops
// at the first failure, and whatever was removed before that stays removed.
bool emptyFolder(const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = dir + ": " + ec.message();
    return false;
  }
  // `ec` belongs to the walk and `rm` to each removal, so neither hides the other. A failed open
  // or step ends the loop through `ec`, which is then reported below.
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code rm;
    fs::remove_all(it->path(), rm);
    if (rm) {
      error = it->path().string() + ": " + rm.message();
      return false;
    }
  }
  if (ec) {
    error = dir + ": " + ec.message();
    return false;
  }
  return true;
}

// Both hooks keep a plain pointer to the runtime, whose loop owns them, and share one time of the
// last draw. Its huge negative start lets the first draw after timers go ahead. With a 20 ms frame
// and a draw at 100, timers firing at 110 wait for the frame, while at 120 they draw at once.
void drawWhenChanged(engine::Runtime& rt, std::function<void()> drawn) {
  engine::Runtime* r = &rt;
  auto lastDraw = std::make_shared<double>(-1e300);
  auto draw = [r, lastDraw, drawn = std::move(drawn)] {
    r->graphics->draw(r->stage);  // only what changed; nothing when nothing did
    // An empty draw leaves the time alone, so it does not hold back a later change made by a
    // timer.
    if (r->graphics->drawnBoxes().empty()) return;
    *lastDraw = r->loop.now();
    if (drawn) drawn();
  };
  rt.loop.onFrame = [draw](const engine::FrameEvent&) { draw(); };
  // What a timer changed (a scene built when its timer fired) is drawn at once rather than at the
  // next frame, unless a frame was drawn less than a frame ago: never more often than the frame rate.
  rt.loop.afterTimers = [r, lastDraw, draw] {
    // The small tolerance lets a gap of exactly one frame pass despite rounding.
    if (r->loop.now() - *lastDraw >= r->loop.frameMs() - 1e-9) draw();
  };
}

// The script is read whole before the runtime is built, so an unreadable file returns 1 with
// nothing started.
int runHeadless(const Options& options, const AppEntry& entry) {
  std::string scriptText;
  if (!options.script.empty()) {
    std::ostringstream buf;
    if (options.script == "-") {
      buf << std::cin.rdbuf();
    } else {
      std::ifstream in(options.script, std::ios::binary);
      if (!in) {
        std::cerr << "cannot read the script \"" << options.script << "\": " << std::strerror(errno) << std::endl;
        return 1;
      }
      buf << in.rdbuf();
    }
    scriptText = buf.str();
  }

  engine::Runtime rt(options.config);
  // Held until the function returns, so what the entry gave back lasts through the script and the
  // exit; being declared after `rt`, it is destroyed before it.
  auto app = entry(rt);
  int status = 0;
  if (options.script.empty()) {
    std::cout << "headless: no --script given, so nothing runs" << std::endl;
  } else {
    std::istringstream in(scriptText);
    status = runScript(rt, in, std::cout, std::cerr);
  }
  rt.exit();
  return status;
}

// Returns 2 for a bad command line, including a --resources that is no folder, and 1 when a folder
// cannot be found or prepared. Otherwise the result is that of the run, or 0 for help.
int runMain(int argc, char** argv, AppEntry entry, const std::string& programName, const std::string& resources,
            const engine::ContentConfig& content) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = parseOptions(args, programName, error);
  if (!options) {
    std::cerr << programName << ": " << error << "\n\n" << usage(programName);
    return 2;
  }
  if (options->help) {
    std::cout << usage(programName);
    return 0;
  }
  // The resources travel with the program: a moved build tree or an installed copy finds its own.
  if (!options->resources.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(options->resources, ec)) {
      std::cerr << programName << ": --resources " << options->resources << " is not a folder" << std::endl;
      return 2;
    }
    options->config.resourcesDir = options->resources;
  } else if (!resources.empty()) {
    options->config.resourcesDir = resources;
  } else {
    std::error_code ec;
    // On Linux this link names the running executable whatever the working directory. If it cannot
    // be read, argv[0] stands in; a bare name there has no parent folder, so the search becomes
    // relative to the working directory.
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto found = findResources(ec ? std::string(argv[0]) : self.string());
    if (!found) {
      std::cerr << programName << ": no resources folder beside the program nor where it is installed; "
                << "name one with --resources DIR" << std::endl;
      return 1;
    }
    options->config.resourcesDir = *found;
  }
  for (const std::string* dir : {&options->config.documentsDir, &options->config.dataDir}) {
    std::error_code ec;
    // No separate creation is needed in this branch, as emptyFolder makes an absent folder.
    if (options->fresh) {
      if (!emptyFolder(*dir, error)) {
        std::cerr << programName << ": cannot empty " << error << std::endl;
        return 1;
      }
    } else if (std::filesystem::create_directories(*dir, ec); ec) {
      std::cerr << programName << ": cannot make the folder " << *dir << ": " << ec.message() << std::endl;
      return 1;
    }
  }
  options->config.content = content;
  // Attached before the runtime is built, so the lines printed while it starts are echoed too.
  options->config.echo = [](const std::string& line) { std::cout << line << std::endl; };
  if (options->headless) return runHeadless(*options, entry);
  return runWindow(*options, entry, programName);
}

}  // namespace host
