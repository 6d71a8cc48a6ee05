// The platform services on one screen: alerts, share sheet, web address, status bar, exit request,
// the stand-in adverts, a sound, a random number and the preference store.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "tests/support/wav.h"
#include "engine/system/audio.h"
#include "tests/demo/demo.h"

namespace demo {

namespace {

constexpr const char* kSceneName = "demo.services";


// Each button calls one member function, and results come back as text in four status lines. What
// must survive a repeated create, such as the loaded tone and the ad start flag, is held in the
// scene object and not in the view.
class ServicesScene : public engine::Scene {
 public:
  explicit ServicesScene(engine::Runtime& rt) : rt_(rt) {}

  void create(engine::SceneEvent&) override {
    engine::Group& v = view();
    addHeader(rt_, v, "Services");

    // The lines are made before the ad network starts, so an event sent during init already has a
    // line to write to.
    alertStatus_ = addStatus(v, 318, "Alert: none yet");
    adStatus_ = addStatus(v, 338, "Ad: not started");
    soundStatus_ = addStatus(v, 358, "Sound: silent");
    otherStatus_ = addStatus(v, 378, "Tap a button.");

    // Pairs a label with the member function its button runs. The order in the table is the order
    // on screen, left to right and then down.
    struct Entry {
      const char* label;
      void (ServicesScene::*action)();
    };
    const Entry entries[] = {
        {"One alert", &ServicesScene::oneAlert},        {"Two alerts", &ServicesScene::twoAlerts},
        {"Share", &ServicesScene::share},               {"Web address", &ServicesScene::webAddress},
        {"Status bar", &ServicesScene::statusBar},      {"Request exit", &ServicesScene::requestExit},
        {"Show banner", &ServicesScene::showBanner},    {"Hide banner", &ServicesScene::hideBanner},
        {"Show interstitial", &ServicesScene::interstitial},
        {"Rewarded video", &ServicesScene::rewarded},   {"Play sound", &ServicesScene::playSound},
        {"Roll a die", &ServicesScene::rollDie},        {"Count in store", &ServicesScene::countInStore},
    };
    int i = 0;
    for (const Entry& e : entries) {
      double x = i % 2 == 0 ? 84 : 236;
      // The integer division gives the row: entry 5 goes to the right column at y 142. The
      // thirteenth entry sits at y 286 and ends at 301, just above the first status line at 318,
      // so another row would run into the status lines.
      double y = 70 + (i / 2) * 36.0;
      // Copied out because the table is local to create, while the button keeps its callback for
      // later taps.
      auto action = e.action;
      addButton(v, e.label, x, y, 144, [this, action] { (this->*action)(); });
      ++i;
    }

    // The ad network starts once per run; its events outlive this view, so they go through handles.
    if (!adsStarted_) {
      adsStarted_ = true;
      rt_.ads.init(
          [this](const nlohmann::json& e) {
            // Builds the line from whatever fields the event has: phase "failed", type "banner"
            // and isError true give "Ad: failed banner (error)". A missing phase shows as "?".
            std::string line = "Ad: " + e.value("phase", std::string("?"));
            if (e.contains("type")) line += " " + e.value("type", std::string());
            if (e.value("isError", false)) line += " (error)";
            // adStatus_ is read when the event arrives, so after another create the text goes to
            // the new line.
            setStatus(adStatus_, line);
          },
          {{"appKey", "demo-application-key"},
           {"testMode", true},
           {"supportedAdTypes", {"banner", "interstitial", "rewardedVideo"}},
           {"childDirectedTreatment", false}});
    } else {
      setStatus(adStatus_, "Ad: started");
    }
  }

 private:

  // The prefix brings its own trailing space, and index 0 is left out: "First " with action
  // "clicked" and index 2 gives "Alert: First clicked 2".
  void answered(const std::string& which, const engine::AlertEvent& e) {
    setStatus(alertStatus_, "Alert: " + which + e.action + (e.index ? " " + std::to_string(e.index) : ""));
  }

  void oneAlert() {
    rt_.alerts.show("Demo alert", "Pick a button. Nothing below this dialog can be touched while it is open.",
                    {"NO", "YES"}, [this](const engine::AlertEvent& e) { answered("", e); });
  }
  // Both alerts are requested at once, without waiting for an answer, so each callback carries its
  // own prefix to tell the answers apart.
  void twoAlerts() {
    rt_.alerts.show("First alert", "Opened first, answered last.", {"NO", "YES"},
                    [this](const engine::AlertEvent& e) { answered("First ", e); });
    rt_.alerts.show("Second alert", "Opened second, on top.", {"One", "Two", "Three"},
                    [this](const engine::AlertEvent& e) { answered("Second ", e); });
  }
  void share() {
    rt_.platform.share("Moravique engine demo >>>", "https://moravique.example.com/");
    setStatus(otherStatus_, "Shared (see the console)");
  }
  void webAddress() {
    rt_.platform.openURL("https://moravique.example.com/privacy-policy/");
    setStatus(otherStatus_, "Asked to open a web address");
  }
  void statusBar() {
    // Flipped before use, so the first tap asks for "dark".
    dark_ = !dark_;
    rt_.platform.setStatusBar(dark_ ? "dark" : "light");
    setStatus(otherStatus_, std::string("Status bar: ") + (dark_ ? "dark" : "light"));
  }
  void requestExit() {
    rt_.platform.requestExit();
    setStatus(otherStatus_, "Exit requested");
  }
  // Writes no status itself; what follows is reported through the listener given to ads.init.
  // Hiding, in contrast, sets the line directly.
  void showBanner() { rt_.ads.show("banner", {{"yAlign", "bottom"}}); }
  void hideBanner() {
    rt_.ads.hide("banner");
    setStatus(adStatus_, "Ad: banner hidden");
  }
  void interstitial() { rt_.ads.show("interstitial"); }
  void rewarded() { rt_.ads.show("rewardedVideo"); }

  void playSound() {
    // The tone is written and loaded on the first tap and reused afterwards. If the file cannot be
    // written, tone_ stays empty and the next tap tries again.
    if (!tone_) {
      auto path = rt_.files.pathForFile("demo-tone.wav", engine::Folder::Temporary);
      if (path && rt_.files.write(*path, testsupport::sineWav(300, 660)).ok) tone_ = rt_.audio->loadSound(*path);
    }
    // Channel 0 stands for not playing, so a tone that could not be prepared and a refused play
    // share one message.
    int channel = tone_ ? rt_.audio->play(*tone_, playOptions()) : 0;
    if (channel == 0) {
      setStatus(soundStatus_, "Sound: cannot play here (no audio device)");
      return;
    }
    setStatus(soundStatus_, "Sound: playing on channel " + std::to_string(channel));
  }
  // The completion holds a copy of the line's handle and not this scene, as the sound may end
  // after the view has gone.
  engine::PlayOptions playOptions() {
    engine::PlayOptions o;
    engine::Handle<engine::Text> text = soundStatus_;
    o.onComplete = [text](const engine::AudioCompletion& c) {
      setStatus(text, "Sound: ended on channel " + std::to_string(c.channel) + (c.completed ? "" : " (stopped)"));
    };
    return o;
  }

  void rollDie() { setStatus(otherStatus_, "Die: " + std::to_string(rt_.random.between(1, 6))); }

  void countInStore() {
    // A missing entry counts as "0", so the first tap stores 1 and a stored "7" becomes 8. Text
    // that is not a number is read by atoi as 0.
    int n = std::atoi(rt_.prefs.get("demo", "taps").value_or("0").c_str()) + 1;
    rt_.prefs.set("demo", "taps", std::to_string(n));
    setStatus(otherStatus_, "Stored count: " + std::to_string(n) + " (kept across runs)");
  }

  engine::Runtime& rt_;
  engine::Handle<engine::Text> alertStatus_, adStatus_, soundStatus_, otherStatus_;
  std::optional<engine::SoundId> tone_;
  bool adsStarted_ = false;
  bool dark_ = false;
};

}  // namespace

// No state is shared between scene objects here, so there is nothing for the caller to keep.
void registerServicesDemo(engine::Runtime& rt) {
  addDemoScene(rt, kSceneName, "Services", [&rt] { return std::make_unique<ServicesScene>(rt); });
}

}  // namespace demo
