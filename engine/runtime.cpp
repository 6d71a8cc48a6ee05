/*
 * Builds one run of the app from its config and empties it again at the end. The constructor fills
 * in missing folders, creates the services, then ties the stage to the graphics and the loop
 * through raw pointers and callbacks. Afterwards advance moves the clock and the loop together,
 * and endRun clears what the app added while the services are still alive.
 */
#include "engine/runtime.h"

#include <filesystem>

#include "engine/system/atomic_file.h"
#include "engine/system/audio.h"

namespace engine {

namespace {
std::string orTemp(const std::string& dir, const char* leaf) {
  if (!dir.empty()) return dir;
  return (std::filesystem::temp_directory_path() / "moravique" / leaf).string();
}

// An empty documentsDir becomes the "documents" leaf under the system's temporary folder; a given
// path stays as it is. Creation errors go to ec instead of being thrown.
RuntimeConfig completed(RuntimeConfig c) {
  c.documentsDir = orTemp(c.documentsDir, "documents");
  c.dataDir = orTemp(c.dataDir, "data");
  c.temporaryDir = orTemp(c.temporaryDir, "tmp");
  std::error_code ec;
  for (auto* d : {&c.documentsDir, &c.dataDir, &c.temporaryDir}) std::filesystem::create_directories(*d, ec);
  return c;
}

std::unique_ptr<Clock> makeClock(bool real) {
  if (real) return std::make_unique<RealClock>();
  return std::make_unique<VirtualClock>();
}
}  // namespace

// Members are built in the order the class declares them, and later ones read earlier ones: config
// is completed first, and the stage must exist before graphics, which needs its scale to choose
// image variants.
Runtime::Runtime(RuntimeConfig cfg)
    : config(completed(std::move(cfg))),
      console(config.echo),
      clock(makeClock(config.realClock)),
      stage(config.device, console, config.content),
      graphics(makeGraphics(config.resourcesDir, config.device.pixelWidth, config.device.pixelHeight, console,
                            variantsFor(config.content.imageSuffix, stage.metrics().scale))),
      input(stage, loop),
      scenes(stage, loop, console),
      files(config.documentsDir, config.resourcesDir, config.temporaryDir, console),
      prefs((detail::removeStaleTemporaries(config.dataDir), config.dataDir), console),
      alerts(*this),
      platform(console, config.openLinks),
      random(config.seed),
      audio(std::make_unique<Audio>(*this)),
      ads(*this, config.ads),
      ads2(*this, config.ads),
      analytics(*this) {
  // The settings file's folder; the data folder was tidied before the preference store read it.
  detail::removeStaleTemporaries(config.documentsDir);
  stage.measurer = graphics.get();
  stage.images = graphics.get();
  loop.skipMissedFrames = config.realClock;
  loop.setFrameRate(config.content.fps);
  stage.onRemoved = [this](const DisplayObject& o) { loop.dropBoundTo(o); };
  // An unhandled back key leaves the app, as on the phone.
  input.onUnhandledBack = [this] { platform.requestExit(); };
}

// The stage goes before the loop; what it removes then needs no dropping.
Runtime::~Runtime() { stage.onRemoved = nullptr; }

// With the loop at 100 and ms 16, a virtual clock is set to 116 before the loop runs. With a real
// clock the cast gives null and only the loop moves.
void Runtime::advance(double ms) {
  if (auto* v = dynamic_cast<VirtualClock*>(clock.get())) v->set(loop.now() + ms);
  loop.advance(ms);
}

// Scenes go first because clearing them cancels their timer in the loop and removes their views
// from the stage.
void Runtime::endRun() {
  scenes.clear();
  alerts.clear();
  stage.clear();
  input.clear();
  audio->dropCompletions();
  loop.clear();
}

void Runtime::suspend() { loop.dispatchEvent(AppEvent{"applicationSuspend", {{"name", "applicationSuspend"}}}); }

void Runtime::exit() { loop.dispatchEvent(AppEvent{"applicationExit", {{"name", "applicationExit"}}}); }

}  // namespace engine
