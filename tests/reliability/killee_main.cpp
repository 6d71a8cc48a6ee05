// The process a kill test kills, and the check after each kill.
//
//   moravique_killee write DIR   writes the settings file and the preference store over and over,
//                                through the app's write path, until it is killed
//   moravique_killee check DIR   after a kill: each file is absent or one whole write, and the app
//                                then starts on the folders, with no temporary file left behind
//
// DIR holds documents/ (the settings file) and data/ (the preference store), as the app's folders.
// `check` prints one line: "settings <absent|write N> · preferences <absent|write N>"; exit 0 when
// all is well, 1 with the reason otherwise.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/context.h"
#include "engine/runtime.h"
#include "engine/system/atomic_file.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Write N pads its content to a length of its own, so a torn file cannot pass for a whole one.
std::string pad(long n) { return std::string(static_cast<std::size_t>(2000 + (n * 7919) % 200000), 'x'); }

std::string settingsText(long n) { return json::array({"en", n, pad(n)}).dump(); }

// Which whole write a settings file holds; -1 when it is none.
long settingsWrite(const std::string& text) {
  json j = json::parse(text, nullptr, false);
  if (!j.is_array() || j.size() != 3 || j[0] != "en" || !j[1].is_number_integer() || !j[2].is_string()) return -1;
  long n = j[1].get<long>();
  return j[2].get<std::string>() == pad(n) ? n : -1;
}

long preferenceWrite(const std::string& value) {
  auto space = value.find(' ');
  if (space == std::string::npos || space == 0) return -1;
  long n = std::strtol(value.substr(0, space).c_str(), nullptr, 10);
  return value.substr(space + 1) == pad(n) ? n : -1;
}

int write(const fs::path& dir) {
  engine::Console console;
  engine::Files files((dir / "documents").string(), "", "", console);
  engine::Preferences prefs((dir / "data").string(), console);
  const std::string settings = (dir / "documents" / "settings.json").string();
  for (long n = 1;; ++n) {
    if (!files.write(settings, settingsText(n)).ok) return 1;
    if (!prefs.set("killee", "write", std::to_string(n) + " " + pad(n))) return 1;
  }
}

bool temporariesLeft(const fs::path& dir, std::string& which) {
  for (auto sub : {"documents", "data"})
    for (const auto& e : fs::directory_iterator(dir / sub))
      if (e.path().filename().string().find(".tmp.") != std::string::npos) {
        which = e.path().string();
        return true;
      }
  return false;
}

int check(const fs::path& dir) {
  std::string line;
  // The files as the kill left them.
  const fs::path settings = dir / "documents" / "settings.json";
  if (!fs::exists(settings)) {
    line = "settings absent";
  } else {
    auto read = engine::detail::readFile(settings.string());
    long n = read.ok ? settingsWrite(read.data) : -1;
    json j = json::parse(read.data, nullptr, false);
    if (n >= 0) {
      line = "settings write " + std::to_string(n);
    } else if (read.ok && j.is_array() && j.size() == 1 && j[0].is_string()) {
      line = "settings as the app wrote it";  // the last start's own write: nothing got further
    } else {
      std::cout << "settings torn (" << read.data.size() << " bytes)" << std::endl;
      return 1;
    }
  }
  {
    engine::Console console;
    engine::Preferences prefs((dir / "data").string(), console);
    if (!console.lines().empty()) {
      std::cout << "preferences unreadable: " << console.lines()[0] << std::endl;
      return 1;
    }
    auto value = prefs.get("killee", "write");
    if (!value) {
      line += " · preferences absent";
    } else if (long n = preferenceWrite(*value); n >= 0) {
      line += " · preferences write " + std::to_string(n);
    } else {
      std::cout << "preferences torn" << std::endl;
      return 1;
    }
  }
  // The next start on the same folders.
  engine::RuntimeConfig rc;
  rc.device = *engine::DeviceProfile::named("phone");
  rc.documentsDir = (dir / "documents").string();
  rc.dataDir = (dir / "data").string();
  rc.temporaryDir = (dir / "tmp").string();
  fs::create_directories(rc.temporaryDir);
  {
    engine::Runtime rt(rc);
    auto app = app::start(rt);
    rt.advance(3000);
    std::string which;
    if (temporariesLeft(dir, which)) {
      std::cout << line << ": the next start left " << which << std::endl;
      return 1;
    }
    if (rt.scenes.currentName().empty()) {
      std::cout << line << ": the next start shows no screen" << std::endl;
      return 1;
    }
    for (const auto& l : rt.console.lines())
      if (l.find("unreadable") != std::string::npos || l.find("kept aside") != std::string::npos) {
        std::cout << line << ": the next start found a damaged file: " << l << std::endl;
        return 1;
      }
    rt.exit();
  }
  std::cout << line << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: moravique_killee write|check DIR\n";
    return 2;
  }
  fs::path dir = argv[2];
  for (auto sub : {"documents", "data"}) fs::create_directories(dir / sub);
  std::string mode = argv[1];
  if (mode == "write") return write(dir);
  if (mode == "check") return check(dir);
  std::cerr << "usage: moravique_killee write|check DIR\n";
  return 2;
}
