// The content files as the screens read them: any bytes in a content file, or in the settings file,
// give a screen that builds and draws, never a crash.
//
// The input's first byte picks the file (modulo their number) and, by what is left of it, the
// variant: the language in the settings file, the weapon class, the character number. The rest is
// the file's bytes, written in place of the shipped one in a resources folder of the process's own.
// The screen that reads it is then opened, run a few frames, drawn, and discarded again, so that
// the next input builds it anew.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/context.h"
#include "engine/runtime.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// The settings file itself is "settings.json" (documents); "data/settings.json" is its starting
// copy, read only at start-up, so that one is tried with a start of its own.
constexpr const char* kStartingCopy = "data/settings.json";
constexpr std::array<const char*, 18> kFiles = {
    "data/charGeneral.json", "data/charsData.json",      "data/currency.json",   "data/currencyNames.json",
    "data/currencySymbols.json", "data/emotesGeneral.json", "data/gunData1.json", "data/gunData2.json",
    "data/gunData3.json",    "data/gunData4.json",       "data/gunData5.json",   "data/gunData6.json",
    "data/gunData7.json",    "data/gunData8.json",       "data/gunData9.json",   "data/gunGeneral.json",
    "settings.json",         kStartingCopy,
};
constexpr std::array<const char*, 4> kLanguages = {"en", "es", "pt", "fr"};  // "fr": none of the app's
constexpr const char* kBlank = "fuzz.blank";  // where the run waits between inputs: nothing to build

// A scene with an empty view, so that leaving a screen for it costs nothing.
struct Blank : engine::Scene {};

class Run {
 public:
  Run() {
    const fs::path dir = fuzz::scratch() / "content";
    resources_ = dir / "resources";
    documents_ = dir / "documents";
    fs::remove_all(dir);
    fs::create_directories(resources_ / "data");
    fs::create_directories(documents_);
    const fs::path built = MORAVIQUE_RESOURCES_DIR;
    // Links to the built images and fonts (never written); copies of the data files, as each input
    // overwrites one.
    for (const auto& e : fs::directory_iterator(built))
      if (e.path().filename() != "data") fs::create_symlink(e.path(), resources_ / e.path().filename());
    for (const auto& e : fs::directory_iterator(built / "data")) {
      fs::copy_file(e.path(), resources_ / "data" / e.path().filename());
      shipped_.insert_or_assign(e.path().filename().string(), e.path());
    }
    engine::RuntimeConfig cfg;
    cfg.content = app::config::engineContent();
    // The base images only: their higher-resolution variants would take most of a short run to
    // decode, and what is fuzzed here is the text the screens lay out.
    cfg.content.imageSuffix.clear();
    cfg.device = *engine::DeviceProfile::named("phone");
    cfg.documentsDir = documents_.string();
    cfg.dataDir = (dir / "data").string();
    cfg.temporaryDir = (dir / "tmp").string();
    cfg.resourcesDir = resources_.string();
    cfg.ads.loaded = false;  // an interstitial asked for covers nothing
    rt_ = std::make_unique<engine::Runtime>(cfg);
    rt_->prefs.set("app", "myString", "true");  // the consent answered: start-up goes to the splash
    startApp();
  }
  ~Run() {
    ctx_.reset();
    rt_.reset();
    std::error_code ec;
    fs::remove_all(fuzz::scratch(), ec);
  }

  void one(const std::uint8_t* data, std::size_t size) {
    const std::size_t pick = data[0] % kFiles.size();
    const int variant = data[0] / static_cast<int>(kFiles.size());  // 0 to 14
    const std::string file = kFiles[pick];
    const std::string language = kLanguages[static_cast<std::size_t>(variant) % kLanguages.size()];
    const std::string json = "[\"" + language + "\"]";

    if (file == "settings.json") {
      fuzz::put(documents_ / file, data + 1, size - 1);
      open("scenes.diamond");  // a screen whose texts follow the language
    } else if (file == kStartingCopy) {
      // A first launch: no settings file yet, so start-up copies the starting copy and reads it.
      fuzz::put(resources_ / file, data + 1, size - 1);
      // No settings file yet, and none kept aside by an earlier start, so they do not pile up.
      fs::remove_all(documents_);
      fs::create_directories(documents_);
      startApp();
      open("scenes.emotes");
      restore(file);
    } else {
      fuzz::put(documents_ / "settings.json", reinterpret_cast<const std::uint8_t*>(json.data()), json.size());
      fuzz::put(resources_ / file, data + 1, size - 1);
      open(screenFor(pick, variant));
      restore(file);
    }
    rt_->console.clear();
  }

 private:
  void startApp() {
    ctx_.reset();  // ends the last start's run first
    ctx_ = app::start(*rt_);
    rt_->scenes.registerScene(kBlank, [] { return std::make_unique<Blank>(); });
    rt_->advance(4000);  // the splash opens the home menu after 3000 ms
    rt_->scenes.gotoScene(kBlank);
    rt_->scenes.removeHidden();
  }

  // The screen that reads file `pick`, with the ctx fields its tile would have set.
  std::string screenFor(std::size_t pick, int variant) {
    const std::string file = kFiles[pick];
    if (file.find("char") != std::string::npos) {
      params_ = {{"i", 1 + 2 * variant}};  // 1 to 29: every block's run, the extra ones, one past the end
      return "scenes.charDetailed";
    }
    if (file.find("currency") != std::string::npos) return "scenes.diamond";
    if (file.find("emotes") != std::string::npos) return "scenes.emotes";
    // gunDataN is read by the detail screen of class N; the labels by any class's.
    int cls = file == "data/gunGeneral.json" ? 1 + variant % 9 : file[12] - '0';
    ctx_->IndexControlG1 = cls;
    return "scenes.gunsDetailed" + std::to_string(cls);
  }

  // Built, a few frames run, drawn (text layout included), then discarded.
  void open(const std::string& scene) {
    engine::GotoOptions o;
    o.params = params_;
    params_ = nlohmann::json::object();
    rt_->scenes.gotoScene(scene, o);
    rt_->advance(3 * engine::Loop::kFrameMs);
    rt_->graphics->draw(rt_->stage);
    rt_->scenes.gotoScene(kBlank);
    rt_->scenes.removeHidden();
  }

  // The shipped file back, so that only one file is damaged at a time.
  void restore(const std::string& file) {
    const fs::path name = fs::path(file).filename();
    fs::copy_file(shipped_.at(name.string()), resources_ / "data" / name, fs::copy_options::overwrite_existing);
  }

  fs::path resources_, documents_;
  std::map<std::string, fs::path> shipped_;
  std::unique_ptr<engine::Runtime> rt_;
  std::shared_ptr<app::AppContext> ctx_;
  nlohmann::json params_ = nlohmann::json::object();
};

}  // namespace

// The run keeps what a run keeps (every scene change asked for, the screens' objects, the images
// drawn), so nearly every input ends with more allocated than freed, and libFuzzer's leak check
// after such an input (a scan of the whole heap) would take most of the time. It is left to the end
// of the process, where the leak checker still runs, unless the command line asks otherwise.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i)
    if (std::string((*argv)[i]).rfind("-detect_leaks=", 0) == 0) return 0;
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  static char flag[] = "-detect_leaks=0";
  args.insert(args.begin() + 1, flag);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static Run run;  // one run for the process, ended at its exit (a leak check follows it)
  run.one(data, size);
  return 0;
}
