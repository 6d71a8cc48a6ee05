// The app's button maker and sound manager on one screen: a push button on the built-in preset
// plays a tone, a toggle button plays and stops a streamed track, and a set of radio buttons picks
// the tone's pitch. The tones are made here, so nothing binary ships.
#include <iterator>
#include <memory>
#include <string>

#include "app/context.h"
#include "app/easy/buttonMaker.h"
#include "app/easy/soundMgr.h"
#include "tests/demo/demo.h"
#include "tests/support/wav.h"

namespace demo {

namespace {

using app::easy::ButtonMaker;
using app::easy::ButtonParams;
using app::easy::EasyButton;
using app::easy::SoundMgr;
using app::easy::SoundPlayOptions;

constexpr const char* kSceneName = "demo.easy";
constexpr const char* kMusic = "track";
const engine::Color kCaption = engine::Color::gray(0.75);

// The name is at once the sound's key, the value kept in EasyRun::pitch and part of the radio
// button's name, so names must be unique.
struct Pitch {
  const char* name;
  const char* label;
  double hz;
};
constexpr Pitch kPitches[] = {{"low", "Low", 440}, {"mid", "Mid", 660}, {"high", "High", 880}};

// What outlives the screen: the app's modules and the sounds they hold are made once per run.
struct EasyRun {
  explicit EasyRun(engine::Runtime& rt) : ctx(rt) {}
  app::AppContext ctx;
  // Set before the first attempt, so a failed load is not tried again in this run.
  bool soundsAdded = false;
  bool soundsLoaded = false;  // false without an audio device
  // Kept here so that a screen made later starts with the last choice. It must match a name in
  // kPitches, or no radio button is switched on and the pitch line stays blank.
  std::string pitch = "mid";
};

class EasyScene : public engine::Scene {
 public:
  EasyScene(engine::Runtime& rt, EasyRun& run) : rt_(rt), run_(run) {}

  void create(engine::SceneEvent&) override {
    engine::Group& v = view();
    addHeader(rt_, v, "Button maker");
    // This has to come before the status lines, whose first text depends on soundsLoaded.
    addSounds();
    auto maker = run_.ctx.module<ButtonMaker>();
    maker->addPreset("demo.toggle", {{"unselImg", "easy/fillW.png"},
                                     {"unselColor", "#2E3A52"},
                                     {"selImg", "easy/fillW.png"},
                                     {"selColor", "#F5B335"},
                                     {"unselLabelColor", {1, 1, 1}},
                                     {"selLabelColor", {0, 0, 0}},
                                     {"font", "Oswald-SemiBold.ttf"},
                                     {"fontSize", 18},
                                     {"width", 200},
                                     {"height", 40}});
    // The radio preset starts as a copy of the toggle preset and changes just its width and
    // selected colour. At 88 wide and 98 apart, the three buttons leave gaps of 10.
    auto radioPreset = maker->getPreset("demo.toggle");
    radioPreset["width"] = 88;
    radioPreset["selColor"] = "#5FC46A";
    maker->addPreset("demo.radio", radioPreset);

    caption(v, "push, on the built-in preset", 62);
    ButtonParams push;
    push.parent = &v;
    push.x = 160;
    push.y = 104;
    push.labelText = "Play tone";
    push.listener = [this](EasyButton&, const engine::TouchEvent&) { playTone(); };
    maker->easyPush(push)->name = "pushButton";

    caption(v, "toggle: a streamed track", 150);
    ButtonParams toggle;
    toggle.parent = &v;
    toggle.preset = "demo.toggle";
    toggle.x = 160;
    toggle.y = 184;
    toggle.labelText = "Music";
    // The same listener serves both directions: the button's own state tells music() whether to
    // start or stop.
    toggle.listener = [this](EasyButton& b, const engine::TouchEvent&) { music(b.isToggled); };
    toggle_ = maker->easyToggle(toggle);
    toggle_->name = "toggleButton";

    caption(v, "radio: the tone's pitch", 226);
    auto radios = engine::newGroup(v);
    radios->name = "pitchSet";
    for (std::size_t i = 0; i < std::size(kPitches); ++i) {
      const Pitch& p = kPitches[i];
      ButtonParams radio;
      radio.parent = &*radios;
      radio.preset = "demo.radio";
      radio.x = 62 + static_cast<double>(i) * 98;
      radio.y = 260;
      radio.labelText = p.label;
      // An owned string lets the listener keep the name after this loop step and makes the
      // comparison with run_.pitch compare text.
      std::string name = p.name;
      radio.listener = [this, name](EasyButton&, const engine::TouchEvent&) { pick(name); };
      auto b = maker->easyRadio(radio);
      b->name = std::string("radio ") + p.name;
      // Switches on the pitch remembered by the run, which is "mid" until another one is picked.
      if (name == run_.pitch) b->toggle();
    }

    pitchStatus_ = addStatus(v, 310, "");
    soundStatus_ = addStatus(v, 332, run_.soundsLoaded ? "Sound: silent" : "Sound: cannot play here (no audio device)");
    musicStatus_ = addStatus(v, 354, "Music: off");
    // Needs pitchStatus_ to be set already, since setStatus does nothing without a line.
    showPitch();
  }

 private:
  void caption(engine::Group& v, const std::string& text, double y) {
    engine::TextOptions t;
    t.text = text;
    t.font = "subtitles.ttf";
    t.fontSize = 12;
    t.x = 160;
    t.y = y;
    engine::newText(v, t)->setFillColor(kCaption);
  }

  // One short tone per pitch as an effect, and a long one as the track.
  void addSounds() {
    if (run_.soundsAdded) return;
    run_.soundsAdded = true;
    auto mgr = run_.ctx.module<SoundMgr>();
    // Gives the full path of the written file, or an empty string when there is no path or the
    // write fails.
    auto write = [&](const std::string& file, const std::string& wav) -> std::string {
      auto path = rt_.files.pathForFile(file, engine::Folder::Temporary);
      return path && rt_.files.write(*path, wav).ok ? *path : std::string();
    };
    bool loaded = true;
    for (const Pitch& p : kPitches) {
      std::string path = write(std::string("demo-tone-") + p.name + ".wav", testsupport::sineWav(300, p.hz));
      // The old value of loaded comes last on purpose: the other tests run first, so a failure
      // with "low" does not stop "mid" and "high" from being written and added.
      loaded = !path.empty() && mgr->addEffect(p.name, path) && loaded;
    }
    std::string track = write("demo-track.wav", testsupport::sineWav(4000, 330));
    // The track is added only when all the tones loaded, so a single failure marks the whole
    // screen as unable to play.
    run_.soundsLoaded = loaded && !track.empty() && mgr->addMusic(kMusic, track);
  }

  // Finds the chosen pitch by name and writes, for example, "Pitch: Mid (660 Hz)". The cast to int
  // keeps to_string from printing decimals.
  void showPitch() {
    for (const Pitch& p : kPitches)
      if (run_.pitch == p.name) setStatus(pitchStatus_, "Pitch: " + std::string(p.label) + " (" + std::to_string(static_cast<int>(p.hz)) + " Hz)");
  }
  // Only stores the choice and shows it. The next playTone reads it, so a tone already playing is
  // not touched.
  void pick(const std::string& name) {
    run_.pitch = name;
    showPitch();
  }

  // The completions run on the loop, perhaps after this screen is gone: they reach it by handles.
  void playTone() {
    // Silent return: the sound line has said since the screen was made that nothing can play.
    if (!run_.soundsLoaded) return;
    SoundPlayOptions o;
    // A local copy of the handle lets the completion capture it without capturing this scene.
    engine::Handle<engine::Text> text = soundStatus_;
    o.onComplete = [text] { setStatus(text, "Sound: the tone ended"); };
    run_.ctx.module<SoundMgr>()->playEffect(run_.pitch, o);
    setStatus(soundStatus_, "Sound: playing the " + run_.pitch + " tone");
  }
  void music(bool on) {
    // Unlike the tone, the music line starts as "Music: off", so the reason has to be written
    // here.
    if (!run_.soundsLoaded) {
      setStatus(musicStatus_, "Music: cannot play here (no audio device)");
      return;
    }
    auto mgr = run_.ctx.module<SoundMgr>();
    if (!on) {
      mgr->stopMusic(kMusic);
      setStatus(musicStatus_, "Music: stopping");
      return;
    }
    SoundPlayOptions o;
    engine::Handle<engine::Text> text = musicStatus_;
    // Copied for the same reason as the text handle. If the button has gone by the time the track
    // ends, get() gives null and the completion leaves it alone; a button already switched off is
    // left alone too.
    engine::Handle<app::easy::EasyToggleButton> toggle = toggle_;
    o.onComplete = [text, toggle] {
      setStatus(text, "Music: ended");
      // A track that plays to its end lets the button go too.
      if (auto* b = toggle.get(); b && b->isToggled) {
        b->isToggled = false;
        b->_toggleVis(false);
      }
    };
    mgr->playMusic(kMusic, o);
    setStatus(musicStatus_, "Music: playing");
  }

  engine::Runtime& rt_;
  // Not owned: the run state must outlive every scene made by the factory.
  EasyRun& run_;
  engine::Handle<app::easy::EasyToggleButton> toggle_;
  engine::Handle<engine::Text> pitchStatus_, soundStatus_, musicStatus_;
};

}  // namespace

std::shared_ptr<void> registerEasyDemo(engine::Runtime& rt) {
  auto run = std::make_shared<EasyRun>(rt);
  // The factory holds a plain pointer, so the EasyRun lives only as long as the caller keeps the
  // returned shared_ptr. Although typed as void, that pointer still destroys the object as an
  // EasyRun.
  addDemoScene(rt, kSceneName, "Button maker", [&rt, r = run.get()] { return std::make_unique<EasyScene>(rt, *r); });
  return run;
}

}  // namespace demo
