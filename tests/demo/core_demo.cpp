// The core demo scenes: the display tree, timers and transitions, touch, keys, scene changes and
// what bad input looks like.
#include <cmath>

#include "tests/demo/demo.h"

namespace demo {

namespace {

using engine::Color;
using engine::Group;
using engine::Handle;
using engine::Runtime;
using engine::SceneEvent;
using engine::Text;

const Color kWhite{1, 1, 1, 1};
const Color kMuted = Color::gray(0.75);

// Makes a one-line text and returns its handle, so that the caller can name it or change it later.
// The anchor is left at its default, unlike in paragraph().
Handle<Text> label(Group& parent, const std::string& text, double x, double y, double size = 12,
                   const std::string& font = "subtitles.ttf", const Color& color = kWhite) {
  engine::TextOptions t;
  t.text = text;
  t.x = x;
  t.y = y;
  t.fontSize = size;
  t.font = font;
  auto h = engine::newText(parent, t);
  h->setFillColor(color);
  return h;
}

// The width makes the text wrap. With anchorY at 0, y is the top edge, so a text that gains lines,
// such as the lifecycle log, grows downwards from a fixed place.
Handle<Text> paragraph(Group& parent, const std::string& text, double x, double y, double width,
                       const std::string& align, const std::string& font, double size) {
  engine::TextOptions t;
  t.text = text;
  t.x = x;
  t.y = y;
  t.width = width;
  t.align = align;
  t.font = font;
  t.fontSize = size;
  auto h = engine::newText(parent, t);
  h->anchorY = 0;
  h->setFillColor(kWhite);
  return h;
}

// ---------------------------------------------------------------------------------------------
// Every kind of display object, with position, scale, clip, alpha, tint and names.
class DisplayScene : public engine::Scene {
 public:
  explicit DisplayScene(Runtime& rt) : rt_(rt) {}

  // The whole picture is built here and nothing changes it afterwards, so this scene needs no show
  // or hide. Objects made later are drawn over earlier ones in the same group.
  void create(SceneEvent&) override {
    Group& v = view();
    addHeader(rt_, v, "Display tree");

    // Shapes.
    auto shapes = engine::newGroup(v);
    shapes->name = "shapes";
    // Children are placed relative to their group, so a y of 0 in this row lies 80 below the
    // view's origin.
    shapes->y = 80;
    auto rect = engine::newRect(*shapes, 30, 0, 36, 36);
    rect->name = "plainRect";
    rect->setFillColor({0.9, 0.25, 0.2, 1});
    auto rounded = engine::newRoundedRect(*shapes, 88, 0, 56, 36, 10);
    rounded->name = "roundedRect";
    rounded->setFillColor({0.2, 0.7, 0.4, 1});
    rounded->setStrokeColor({1, 1, 1, 1});
    rounded->strokeWidth = 3;
    auto zigzag = engine::newLine(*shapes, {{128, 14}, {140, -14}, {152, 14}, {164, -14}, {176, 14}});
    zigzag->name = "zigzag";
    zigzag->setStrokeColor({1, 0.85, 0.3, 1});
    zigzag->strokeWidth = 3;

    // A group clips its children to its box.
    auto clipped = engine::newGroup(*shapes);
    clipped->name = "clippedGroup";
    clipped->x = 212;
    // The clip box is in the group's own coordinates: 18 to each side of its origin at x 212.
    clipped->clip = engine::Bounds{-18, -18, 18, 18};
    // A corner radius of half the side makes a circle. Centred at 10, 10 it spans -15 to 35, so
    // the parts beyond 18 on the right and at the bottom are cut off.
    auto big = engine::newRoundedRect(*clipped, 10, 10, 50, 50, 25);
    big->name = "clippedCircle";
    big->setFillColor({0.6, 0.4, 0.95, 1});

    // Alpha: a half-transparent square over an opaque one.
    auto under = engine::newRect(*shapes, 262, -6, 30, 30);
    under->name = "opaqueSquare";
    under->setFillColor({0.2, 0.6, 1, 1});
    // Spans 265 to 295 across, while the opaque square ends at 277, so the two overlap and the
    // blue shows through.
    auto over = engine::newRect(*shapes, 280, 6, 30, 30);
    over->name = "halfAlpha";
    over->setFillColor({1, 1, 1, 1});
    over->alpha = 0.5;

    // Images: whole files, a tinted one, frames of a sheet, a rectangle filled with an image, and
    // a scaled group.
    auto images = engine::newGroup(v);
    images->name = "images";
    images->y = 140;
    auto home = engine::newImageRect(*images, "assets/images/home.png", 40, 40);
    home->name = "homeImage";
    home->x = 30;
    auto tinted = engine::newImageRect(*images, "easy/fillW.png", 40, 40);
    tinted->name = "tintedImage";
    tinted->x = 78;
    tinted->setFillColor({1, 0.55, 0.1, 1});
    auto sheet = engine::newImageSheet("assets/images/diamondSheet.png", 200, 200, 2);
    // Frames are numbered from 1, which puts the two images at x 128 and 176.
    for (int f = 1; f <= 2; ++f) {
      auto frame = engine::newImageRect(*images, sheet, f, 44, 44);
      frame->name = "sheetFrame" + std::to_string(f);
      frame->x = 80 + 48.0 * f;
    }
    auto filled = engine::newRoundedRect(*images, 232, 0, 64, 44, 8);
    filled->name = "imageFilledRect";
    filled->setFillImage("assets/images/launcher1.png");
    filled->setStrokeColor({1, 1, 1, 1});
    filled->strokeWidth = 2;
    auto scaledGroup = engine::newGroup(*images);
    scaledGroup->name = "scaledGroup";
    scaledGroup->x = 290;
    // The scale applies to the children, so the 40 wide image inside appears 24 wide.
    scaledGroup->xScale = scaledGroup->yScale = 0.6;
    auto small = engine::newImageRect(*scaledGroup, "assets/images/home.png", 40, 40);
    small->name = "scaledImage";

    // A bar made of sheet frames: the ends and a stretched middle, track under fill.
    auto bar = engine::newGroup(v);
    bar->name = "bar";
    bar->y = 186;
    auto bars = engine::newImageSheet("progress.png", 64, 64, 6);
    // Both layers start at left. The track runs to right and the fill to fillTo, which has to stay
    // above left + 2 * h (72 here) or the middle piece would have no width left.
    const double left = 24, right = 296, h = 24, fillTo = 210;
    // Layer 0 is the track, from frames 1 to 3, and layer 1 the fill, from frames 4 to 6. The
    // track has to come first so that the fill covers it.
    for (int layer = 0; layer < 2; ++layer) {
      double end = layer == 0 ? right : fillTo;
      int first = layer == 0 ? 1 : 4;
      auto l = engine::newImageRect(*bar, bars, first, h, h);
      l->x = left + h / 2;
      // The middle takes what the two end pieces leave. For the track that is 296 - 24 - 48 = 224,
      // centred at 160, so it reaches from 48 to 272 and meets both ends without a gap.
      auto mid = engine::newImageRect(*bar, bars, first + 1, end - left - 2 * h, h);
      mid->x = (left + end) / 2;
      auto r = engine::newImageRect(*bar, bars, first + 2, h, h);
      r->x = end - h / 2;
      l->name = layer == 0 ? "trackLeft" : "fillLeft";
      mid->name = layer == 0 ? "trackMiddle" : "fillMiddle";
      r->name = layer == 0 ? "trackRight" : "fillRight";
    }

    // Texts in the three fonts, with the accents of Spanish and Portuguese.
    label(v, "Ação, coração e pão!", 160, 222, 22, "WC_Wunderbach_Mix.ttf", {1, 0.85, 0.35, 1})->name = "textWunderbach";
    label(v, "¿Qué tal, señor? Años de acción", 160, 250, 18, "Oswald-SemiBold.ttf")->name = "textOswald";
    label(v, "Olá! Você já viu a promoção? 9,99 €", 160, 274, 14, "subtitles.ttf")->name = "textSubtitles";

    paragraph(v,
              "Português: a missão começa ao amanhecer; a equipe não pode falhar. Coração, ação e paixão em "
              "cada passo.",
              160, 292, 296, "left", "subtitles.ttf", 12)
        ->name = "wrappedLeft";
    paragraph(v, "Español: el niño pidió una canción más. ¡Qué día tan bonito en la montaña!", 160, 346, 296,
              "center", "Oswald-SemiBold.ttf", 13)
        ->name = "wrappedCenter";
    paragraph(v, "À direita: você está à frente, pronto para a próxima fase.", 160, 398, 296, "right",
              "WC_Wunderbach_Mix.ttf", 15)
        ->name = "wrappedRight";
  }

 private:
  // A plain reference, here and in the other scenes: the runtime has to outlive the scene.
  Runtime& rt_;
};

// ---------------------------------------------------------------------------------------------
// A scale transition with a delay and an end callback; a repeating timer counting.
class TimersScene : public engine::Scene {
 public:
  explicit TimersScene(Runtime& rt) : rt_(rt) {}

  // Builds the objects but starts nothing; show() starts the transition and the timer once the
  // scene is up, and the buttons use the same methods.
  void create(SceneEvent&) override {
    Group& v = view();
    addHeader(rt_, v, "Timers & transitions");
    auto box = engine::newRoundedRect(v, 160, 140, 60, 60, 10);
    box->name = "pulseBox";
    box->setFillColor({1, 0.55, 0.15, 1});
    box_ = box;
    status_ = label(v, "transition: not started", 160, 210, 14);
    status_->name = "transitionStatus";
    ticks_ = label(v, "ticks: 0", 160, 250, 18, "Oswald-SemiBold.ttf");
    ticks_->name = "tickText";
    label(v, "The box grows to 1.5 after 300 ms, over 600 ms.", 160, 280, 11, "subtitles.ttf", kMuted);
    label(v, "The counter ticks every 500 ms.", 160, 296, 11, "subtitles.ttf", kMuted);
    addButton(v, "Scale again", 90, 340, 130, [this] { startTransition(); });
    addButton(v, "Stop timer", 230, 340, 130, [this] { stopTimer(); });
  }

  void show(SceneEvent& e) override {
    // show() is called for more than one phase; acting on Did alone starts things once per
    // opening.
    if (e.phase != engine::ScenePhase::Did) return;
    startTransition();
    startTimer();
  }

  void hide(SceneEvent& e) override {
    // Stops before the scene leaves, so the counter does not run on behind the next screen. The
    // next show() starts it again from 0.
    if (e.phase == engine::ScenePhase::Will) stopTimer();
  }

 private:
  void startTransition() {
    if (!box_) return;
    // A press during a running transition must end the old one first, or two of them would drive
    // the same scale. The scale then goes back to 1 so that the growth is visible again.
    rt_.loop.cancelTransitionsOf(box_.get());
    box_->xScale = box_->yScale = 1;
    status_->setText("transition: running");
    engine::TransitionParams p;
    p.xScale = 1.5;
    p.yScale = 1.5;
    p.delay = 300;
    p.time = 600;
    // The end callback holds copies of the handles instead of the scene, and tests both, because
    // the view may be gone by the time it runs.
    Handle<Text> status = status_;
    Handle<engine::RoundedRect> box = box_;
    p.onComplete = [status, box] {
      // Shows the scale read from the box, not the target, so the text proves where the transition
      // ended: 1.5 if it ran through.
      if (status && box) status->setText("transition: ended at scale " + engine::numberToText(box->xScale));
    };
    rt_.loop.transitionTo(box_, std::move(p));
  }

  void startTimer() {
    // One timer at a time: a second call while it runs changes nothing, and the count is not
    // reset.
    if (timer_) return;
    count_ = 0;
    ticks_->setText("ticks: 0");
    Handle<Text> ticks = ticks_;
    // The callback counts through this, so the timer must be cancelled before the scene object
    // goes. The 0 after the callback makes it repeat without end; after 1500 ms the text reads
    // "ticks: 3".
    timer_ = rt_.loop.performWithDelay(
        500,
        [this, ticks] {
          ++count_;
          if (ticks) ticks->setText("ticks: " + std::to_string(count_));
        },
        0, ticks_);
  }

  void stopTimer() {
    if (!timer_) return;
    rt_.loop.cancel(timer_);
    // Back to 0, or startTimer() would take the cancelled timer for a running one. count_ keeps
    // its value for the text below.
    timer_ = 0;
    if (ticks_) ticks_->setText("timer stopped at " + std::to_string(count_));
  }

  Runtime& rt_;
  Handle<engine::RoundedRect> box_;
  Handle<Text> status_, ticks_;
  // 0 means that no timer is running; startTimer() and stopTimer() both decide by it.
  engine::TimerId timer_ = 0;
  int count_ = 0;
};

// ---------------------------------------------------------------------------------------------
// A box that takes the touch focus while dragged, and a pad that counts taps.
class TouchScene : public engine::Scene {
 public:
  explicit TouchScene(Runtime& rt) : rt_(rt) {}

  void create(SceneEvent&) override {
    Group& v = view();
    addHeader(rt_, v, "Touch");
    label(v, "Drag the box: it keeps the touch until you let go.", 160, 62, 11, "subtitles.ttf", kMuted);
    auto box = engine::newRoundedRect(v, 90, 150, 60, 60, 8);
    box->name = "dragBox";
    box->setFillColor({0.3, 0.8, 0.5, 1});
    dragStatus_ = label(v, "not dragged yet", 160, 250, 13);
    dragStatus_->name = "dragStatus";
    // The listener keeps a handle and tests it on each event, so it does nothing once the box has
    // been removed.
    Handle<engine::RoundedRect> handle = box;
    box->addTouchListener([this, handle](engine::TouchEvent& e) {
      if (!handle) return false;
      auto* b = handle.get();
      if (e.phase == engine::TouchPhase::Began) {
        // From here on this touch goes to the box, even when the finger moves faster than the box
        // and leaves it. The focus is tied to the touch's id.
        rt_.input.setFocus(handle, e.id);
        // Remembers where the box was gripped, so it does not jump to centre itself under the
        // finger. Gripped at 100 with the box at 90, dx_ is -10, and a move to 150 puts the box at
        // 140.
        dx_ = b->x - e.x;
        dy_ = b->y - e.y;
        dragStatus_->setText("dragging (has the focus)");
      } else if (e.phase == engine::TouchPhase::Moved) {
        b->x = e.x + dx_;
        b->y = e.y + dy_;
      } else {
        // Reached for any phase other than Began and Moved, so a touch that is broken off releases
        // the focus as well. The empty handle clears it for this id.
        rt_.input.setFocus({}, e.id);
        dragStatus_->setText("dropped at " + engine::numberToText(std::round(b->x)) + ", " +
                             engine::numberToText(std::round(b->y)));
      }
      // Reports the touch as handled.
      return true;
    });

    auto pad = engine::newRoundedRect(v, 160, 350, 220, 90, 12);
    pad->name = "tapPad";
    pad->setFillColor({0.25, 0.3, 0.45, 1});
    pad->setStrokeColor({0.6, 0.7, 1, 1});
    pad->strokeWidth = 2;
    label(v, "Tap here (twice quickly: a double tap)", 160, 330, 12);
    tapStatus_ = label(v, "taps: 0", 160, 362, 16, "Oswald-SemiBold.ttf");
    tapStatus_->name = "tapStatus";
    // taps_ is the scene's running total, while numTaps comes with the event and tells how many
    // taps followed each other quickly. Two quick taps after three single ones can read "taps: 5,
    // numTaps 2".
    pad->addTapListener([this](engine::TapEvent& e) {
      ++taps_;
      tapStatus_->setText("taps: " + std::to_string(taps_) + ", numTaps " + std::to_string(e.numTaps));
      return true;
    });
  }

 private:
  Runtime& rt_;
  Handle<Text> dragStatus_, tapStatus_;
  // Offset from the finger to the box's position, set when a drag begins and used by its moves.
  double dx_ = 0, dy_ = 0;
  int taps_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The last key seen; a listener that handles "volumeUp" so the system's own reaction never runs.
class KeysScene : public engine::Scene {
 public:
  explicit KeysScene(Runtime& rt) : rt_(rt) {}
  // The key listener captures this, so it must not stay registered after the scene is gone. hide()
  // normally removed it already and left listener_ at 0.
  ~KeysScene() override {
    if (listener_) rt_.input.removeKeyListener(listener_);
  }

  void create(SceneEvent&) override {
    Group& v = view();
    addHeader(rt_, v, "Keys");
    last_ = label(v, "last key: none", 160, 120, 18, "Oswald-SemiBold.ttf");
    last_->name = "lastKey";
    volume_ = label(v, "volumeUp handled: 0", 160, 160, 14);
    volume_->name = "volumeStatus";
    paragraph(v,
              "Window: Escape is \"escape\", Backspace is \"back\", PageUp or + is \"volumeUp\", PageDown or - is "
              "\"volumeDown\". This screen handles volumeUp itself. Nothing handles back, so back leaves the app, "
              "as on the phone.",
              160, 200, 280, "center", "subtitles.ttf", 12);
  }

  void show(SceneEvent& e) override {
    // The listener is added once the scene is up, and not a second time if one is still
    // registered.
    if (e.phase != engine::ScenePhase::Did || listener_) return;
    listener_ = rt_.input.addKeyListener([this](const engine::KeyEvent& k) {
      // Written before the test for volumeUp, so keys that this scene does not handle are shown
      // too.
      if (last_) last_->setText("last key: " + k.keyName + " " + k.phase);
      // Returning false leaves the key to whatever else would react to it, which is how back can
      // still leave the app.
      if (k.keyName != "volumeUp") return false;
      // A press can bring a "down" and an "up" event. Both are reported as handled, but just the
      // "down" is counted, so one press adds one.
      if (k.phase == "down" && volume_) volume_->setText("volumeUp handled: " + std::to_string(++volumeUps_));
      return true;
    });
  }

  void hide(SceneEvent& e) override {
    if (e.phase == engine::ScenePhase::Will && listener_) {
      rt_.input.removeKeyListener(listener_);
      // Cleared so that the next show() registers again and the destructor has nothing left to
      // remove.
      listener_ = 0;
    }
  }

 private:
  Runtime& rt_;
  Handle<Text> last_, volume_;
  // 0 means that no listener is registered.
  engine::ListenerId listener_ = 0;
  int volumeUps_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Scene changes with a time and parameters, the lifecycle as it happens, recycling.
class ScenesScene : public engine::Scene {
 public:
  explicit ScenesScene(Runtime& rt) : rt_(rt) {}

  void create(SceneEvent& e) override {
    Group& v = view();
    addHeader(rt_, v, "Scene changes");
    // Made before the first note(), so that "create" appears in it at once.
    log_ = paragraph(v, "", 160, 60, 280, "left", "subtitles.ttf", 12);
    log_->name = "lifecycleLog";
    note("create");
    addButton(v, "To B (400 ms)", 160, 250, 200, [this] {
      // The count is kept with the runtime's scenes, not in this object. A variable that was not
      // set yet counts as 0, so the first press sends visit 1.
      int visits = static_cast<int>(rt_.scenes.getVariable("demo.visits").value_or(0).get<int>()) + 1;
      rt_.scenes.setVariable("demo.visits", visits);
      engine::GotoOptions o;
      o.time = 400;
      // Scene B prints these parameters as they arrive; "from" is also what show() below looks
      // for.
      o.params = {{"from", "demo.scenes"}, {"visit", visits}};
      rt_.scenes.gotoScene("demo.sceneB", o);
    });
    // registerCoreDemo() registers no scene under this name; the button shows what a change to an
    // unknown scene does.
    addButton(v, "Unknown scene", 160, 295, 200, [this] { rt_.scenes.gotoScene("demo.nowhere"); });
    addButton(v, "Recycle hidden scenes", 160, 340, 200, [this] {
      // Removes scenes that are not on screen, so the next change to scene B has to build its view
      // again and its "view built" count goes up.
      rt_.scenes.removeHidden();
      note("recycled the hidden scenes");
    });
  }
  void show(SceneEvent& e) override {
    // Notes both phases, so one opening adds two lines. "from" may be missing, as when the scene
    // is opened without parameters, but if present it must be a string, since get() throws on
    // another type.
    note(std::string("show ") + text(e.phase) + (e.params.contains("from") ? " from " + e.params["from"].get<std::string>() : ""));
  }
  void hide(SceneEvent& e) override { note(std::string("hide ") + text(e.phase)); }

 private:
  // Adds a line to the log and writes the whole text anew. The ninth line pushes out the oldest,
  // so the paragraph keeps a limited height.
  void note(const std::string& what) {
    lines_.push_back(what);
    if (lines_.size() > 8) lines_.erase(lines_.begin());
    std::string text = "Lifecycle of this scene:";
    for (auto& l : lines_) text += "\n  " + l;
    // The lines are stored even without a label. After the view is rebuilt, create() calls note(),
    // which puts the earlier history into the new label.
    if (log_) log_->setText(text);
  }

  Runtime& rt_;
  Handle<Text> log_;
  // Held by the scene object, not the view, so the log outlasts a recycled view.
  std::vector<std::string> lines_;
};

// The target of the "To B" button. It shows the parameters it was given and compares how often it
// was opened with how often its view was built.
class SceneB : public engine::Scene {
 public:
  explicit SceneB(Runtime& rt) : rt_(rt) {}

  void create(SceneEvent&) override {
    // Counts views built: create() runs again when the view was removed in between, but not on a
    // plain return to this scene.
    ++creations_;
    Group& v = view();
    addHeader(rt_, v, "Scene B");
    params_ = label(v, "", 160, 100, 13);
    params_->name = "sceneParams";
    counts_ = label(v, "", 160, 130, 13);
    counts_->name = "sceneCounts";
    addButton(v, "Back (200 ms)", 160, 200, 200, [this] {
      engine::GotoOptions o;
      o.time = 200;
      // Makes the first scene's log say " from demo.sceneB" in its show lines.
      o.params = {{"from", "demo.sceneB"}};
      rt_.scenes.gotoScene("demo.scenes", o);
    });
  }
  void show(SceneEvent& e) override {
    // Counts in the Will phase alone, so an opening counts once and the texts are up to date
    // before the scene change has finished.
    if (e.phase != engine::ScenePhase::Will) return;
    ++openings_;
    // The scene object outlives a recycled view: openings keep counting, the view is built anew.
    params_->setText("params: " + e.params.dump());
    // For example, two visits without recycling read "opened 2 times, view built 1 times";
    // recycling before a third gives 3 and 2.
    counts_->setText("opened " + std::to_string(openings_) + " times, view built " + std::to_string(creations_) +
                     " times");
  }

 private:
  Runtime& rt_;
  Handle<Text> params_, counts_;
  int openings_ = 0, creations_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Bad input: a missing image shows a placeholder, a missing font falls back to the default.
class BadInputScene : public engine::Scene {
 public:
  explicit BadInputScene(Runtime& rt) : rt_(rt) {}

  void create(SceneEvent&) override {
    Group& v = view();
    addHeader(rt_, v, "Bad input");
    // The file does not exist; the size passed here is what the placeholder takes.
    auto img = engine::newImageRect(v, "images/notThere.png", 140, 100);
    img->name = "missingImage";
    img->x = 90;
    img->y = 120;
    auto sheet = engine::newImageSheet("images/noSheet.png", 32, 32, 4);
    // Asking for a frame of a sheet whose file is missing must still return a usable object, since
    // the lines below set its name and position.
    auto frame = engine::newImageRect(v, sheet, 2, 100, 100);
    frame->name = "missingSheetFrame";
    frame->x = 240;
    frame->y = 120;
    label(v, "Missing image, missing sheet: placeholders the asked size", 160, 186, 11, "subtitles.ttf", kMuted);
    paragraph(v, "This text asks for a font file that is not there; the default font stands in: ação, año.", 160,
              210, 280, "center", "NoSuchFont.ttf", 14)
        ->name = "fallbackText";
    // Collected after the bad objects above are made, so that their warnings are already in the
    // console. It reads the console from its start, so earlier warnings from elsewhere appear too,
    // while later ones do not, as the text is built once.
    std::string warnings;
    for (const auto& l : rt_.console.lines())
      if (l.find("WARNING") != std::string::npos) warnings += l + "\n";
    paragraph(v, "Console:\n" + warnings, 160, 290, 290, "left", "subtitles.ttf", 10)->name = "consoleLines";
  }

 private:
  Runtime& rt_;
};

}  // namespace

// Registers the scenes by name with a factory each, so a scene object is made when its factory
// runs and not here. The factories hold rt by reference, so it must outlive them.
void registerCoreDemo(Runtime& rt) {
  addDemoScene(rt, "demo.display", "Display tree", [&rt] { return std::make_unique<DisplayScene>(rt); });
  addDemoScene(rt, "demo.timers", "Timers & transitions", [&rt] { return std::make_unique<TimersScene>(rt); });
  addDemoScene(rt, "demo.touch", "Touch", [&rt] { return std::make_unique<TouchScene>(rt); });
  addDemoScene(rt, "demo.keys", "Keys", [&rt] { return std::make_unique<KeysScene>(rt); });
  addDemoScene(rt, "demo.scenes", "Scene changes", [&rt] { return std::make_unique<ScenesScene>(rt); });
  // Registered directly, without a title as the others have, because it is meant to be reached
  // from the "Scene changes" screen. The name must match the one used in that screen's button.
  rt.scenes.registerScene("demo.sceneB", [&rt] { return std::make_unique<SceneB>(rt); });
  addDemoScene(rt, "demo.missing", "Bad input", [&rt] { return std::make_unique<BadInputScene>(rt); });
}

}  // namespace demo
