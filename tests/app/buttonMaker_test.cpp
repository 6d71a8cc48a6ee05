/*
 * Drives real touches and direct calls through the push, toggle and radio buttons that one
 * ButtonMaker builds, and checks state, look, stored presets and listener calls. SetUp starts a
 * bare run and takes the maker from its context; at() then supplies parameters whose listener
 * appends to `calls`, and touch() feeds the run's input. The tests lean on fixed geometry: whether
 * a touch point lies inside or outside a button follows from the built-in size and the centre
 * passed to at(). A change to that size means working the coordinates out again.
 */
#include "app/easy/buttonMaker.h"

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/run_fixture.h"
#include "engine/runtime.h"

namespace {

using app::easy::ButtonMaker;
using app::easy::ButtonParams;
using app::easy::EasyButton;
using engine::Color;
using engine::TouchPhase;
using nlohmann::json;

// Counted in the console to show how many buttons had to fall back on the built-in preset.
const std::string kNoDefault = "Warning! buttonMaker.getPreset() - Preset not defined: default";

// Buttons of the built-in size, 200 x 60, centred at (160, 100): they span 60..260 by 70..130.
class ButtonMakerTest : public testsupport::RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    // The run has to exist before ctx() can hand out the module, so this order matters.
    bare();
    maker = ctx().module<ButtonMaker>();
  }
  ButtonParams at(double x, double y, engine::Group* parent = nullptr) {
    ButtonParams p;
    p.parent = parent;
    p.x = x;
    p.y = y;
    // The listener writes into the fixture's own `calls`, so a test that builds several buttons
    // gets one shared list in firing order.
    p.labelText = "OK";
    // What the listener saw: the button's state, and the phase of the event.
    p.listener = [this](EasyButton& b, const engine::TouchEvent& e) {
      calls.push_back(std::string(b.isToggled ? "on:" : "off:") + engine::text(e.phase));
    };
    return p;
  }
  // The touch id is fixed at 1, so successive phases belong to the same finger and focus can be
  // looked up under that id.
  void touch(TouchPhase phase, double x, double y) { rt().input.touch(1, phase, x, y); }
  // Both halves count: the look is pressed only with `sel` shown and `unsel` hidden. A false
  // result therefore also covers both shown or both hidden.
  static bool pressedLook(const EasyButton& b) { return b.sel->isVisible && !b.unsel->isVisible; }

  std::shared_ptr<ButtonMaker> maker;
  std::vector<std::string> calls;
};

TEST_F(ButtonMakerTest, AButtonWithoutAStoredPresetTakesTheBuiltInOneAndSaysSo) {
  ButtonParams p = at(160, 100);
  p.unselColor = Color{1, 0, 0, 1};  // the built-in preset holds all four colours: no effect
  p.selLabelColor = Color{0, 1, 0, 1};
  auto b = maker->easyPush(p);
  EXPECT_EQ(countPrinted(kNoDefault), 1u);
  EXPECT_EQ(b->_preset["unselColor"], json({0.25, 0.25, 0.25, 1.0}));
  EXPECT_EQ(b->_preset["selLabelColor"], json({0.125, 0.125, 0.125, 1.0}));
  EXPECT_EQ(b->unsel->fill.file, "easy/fillW.png");
  EXPECT_EQ(b->sel->fill.file, "easy/fillW.png");
  EXPECT_EQ(b->unsel->tint, (Color{0.25, 0.25, 0.25, 1}));
  EXPECT_EQ(b->label->fill.color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(b->label->style().fontSize, 32);
  EXPECT_EQ(b->label->style().font, engine::kSystemFontBold);
  auto box = b->contentBounds();
  EXPECT_EQ(box.width(), 200);
  EXPECT_EQ(box.height(), 60);
  EXPECT_FALSE(b->sel->isVisible);

  // The image is there and white, so the released look is exactly its tint.
  rt().graphics->draw(rt().stage);
  const auto& m = rt().stage.metrics();
  // Pixel position of content point (80, 80): half of what the scaled content leaves free is the
  // margin, then 80 units at the screen's scale. The point lies 20 units right of and 10 below the
  // button's top left corner, away from the centred label.
  int px = static_cast<int>((rt().graphics->pixelWidth() - m.contentWidth * m.scale) / 2 + 80 * m.scale);
  int py = static_cast<int>((rt().graphics->pixelHeight() - m.contentHeight * m.scale) / 2 + 80 * m.scale);
  auto* row = reinterpret_cast<const std::uint32_t*>(rt().graphics->pixels() + py * rt().graphics->stride());
  // Bits 8 to 15 hold the green part: 0.25 * 255 = 63.75, which may land on 64 or one beside it.
  // The top byte is alpha and must be fully opaque.
  EXPECT_NEAR(static_cast<int>(row[px] >> 8 & 0xFF), 64, 1);
  EXPECT_EQ(row[px] >> 24, 0xFFu);
}

TEST_F(ButtonMakerTest, EveryButtonWorksOnItsOwnCopyOfItsPreset) {
  ButtonParams first = at(160, 100);
  first.font = "Oswald-SemiBold.ttf";
  first.fontSize = 12;
  first.labelOffset = engine::Point{5, -3};
  auto a = maker->easyPush(first);
  // Built after `a` with nothing but a position, so a font, size or offset that leaked from the
  // first button into the shared built-in preset would show up here.
  auto b = maker->easyPush(at(160, 300));
  EXPECT_EQ(a->_preset["fontSize"], 12);
  EXPECT_EQ(a->label->x, 5);
  EXPECT_EQ(b->_preset["font"], engine::kSystemFontBold);
  EXPECT_EQ(b->_preset["fontSize"], 32);
  EXPECT_EQ(b->_preset["labelOffset"], json({0, 0}));
  // One warning per button: the fallback is looked up again for the second one.
  EXPECT_EQ(countPrinted(kNoDefault), 2u);
}

TEST_F(ButtonMakerTest, AStoredPresetIsACopyThatLaterEditsLeaveAlone) {
  json record{{"unselImg", "assets/images/home.png"}, {"selColor", {0, 0, 1}}, {"fontSize", 20}, {"width", 100}};
  maker->addPreset("blue", record);
  // Editing the source record after storing it, and the returned copy below, must both leave the
  // stored preset as it was.
  record["selColor"] = {1, 0, 0};
  json copy = maker->getPreset("blue");
  copy["width"] = 5;
  EXPECT_EQ(maker->getPreset("blue"), json({{"unselImg", "assets/images/home.png"},
                                            {"selColor", {0, 0, 1}},
                                            {"fontSize", 20},
                                            {"width", 100}}));

  // The preset's colour wins over the parameter's; the parameter's size wins over the preset's;
  // what neither gives takes the defaults.
  ButtonParams p = at(160, 100);
  p.preset = "blue";
  p.selColor = Color{1, 0, 0, 1};
  p.unselColor = Color{0, 1, 0, 1};
  p.width = 150;
  // The merge is traced by key: selColor is in the preset, so blue beats the red parameter;
  // unselColor is not, so the green parameter is used; width 150 beats the preset's 100; height
  // comes from the defaults.
  auto b = maker->easyToggle(p);
  // The preset's colour has three parts; the missing alpha becomes 1.
  EXPECT_EQ(b->sel->fill.color, (Color{0, 0, 1, 1}));  // no image: the colour fills the rectangle
  EXPECT_EQ(b->unsel->tint, (Color{0, 1, 0, 1}));
  EXPECT_EQ(b->_preset["width"], 150);
  EXPECT_EQ(b->_preset["height"], 60);
  EXPECT_EQ(b->_preset["unselLabelColor"], json({0.0, 0.0, 0.0, 1.0}));
  EXPECT_EQ(b->label->style().fontSize, 20);
  EXPECT_TRUE(console().empty()) << consoleText();
  // Storing under a name already in use replaces the whole record instead of merging: only
  // fontSize is left.
  maker->addPreset("blue", json{{"fontSize", 9}});
  EXPECT_EQ(maker->getPreset("blue"), json({{"fontSize", 9}}));
}

TEST_F(ButtonMakerTest, APushButtonFiresOnceOnAReleaseInsideAndAlwaysEndsReleased) {
  // Covers the full 320 x 480 content area and is created first, so it lies under the button and
  // would count a touch that the button let through.
  auto below = engine::newRect(rt().stage.root(), 160, 240, 320, 480);
  int belowEvents = 0;
  below->addTouchListener([&](engine::TouchEvent&) {
    ++belowEvents;
    return true;
  });
  auto b = maker->easyPush(at(160, 100));
  touch(TouchPhase::Began, 160, 100);
  EXPECT_TRUE(pressedLook(*b));
  EXPECT_TRUE(b->isToggled);
  EXPECT_TRUE(b->isFocus);
  touch(TouchPhase::Moved, 300, 100);  // off the button: the look follows
  EXPECT_FALSE(pressedLook(*b));
  // The far corner (260, 130) still counts as inside, so the bounds include their edge.
  touch(TouchPhase::Moved, 260, 130);  // back, on its corner
  EXPECT_TRUE(pressedLook(*b));
  touch(TouchPhase::Ended, 260, 130);
  // The listener ran while the button was still toggled, hence "on", although isToggled is false
  // once the release has been handled.
  EXPECT_EQ(calls, (std::vector<std::string>{"on:ended"}));
  EXPECT_FALSE(pressedLook(*b));
  EXPECT_FALSE(b->isToggled);

  calls.clear();
  touch(TouchPhase::Began, 160, 100);
  touch(TouchPhase::Moved, 300, 100);
  touch(TouchPhase::Ended, 300, 100);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(pressedLook(*b));
  EXPECT_FALSE(b->isFocus);
  EXPECT_EQ(belowEvents, 0) << "the button takes its touches, even off its bounds";
}

TEST_F(ButtonMakerTest, AToggleButtonFlipsOnAReleaseInsideOnly) {
  auto b = maker->easyToggle(at(160, 100));
  touch(TouchPhase::Began, 160, 100);
  EXPECT_TRUE(b->isHighlighted);
  EXPECT_TRUE(pressedLook(*b));
  touch(TouchPhase::Ended, 160, 100);
  EXPECT_TRUE(b->isToggled);
  EXPECT_TRUE(pressedLook(*b));
  EXPECT_FALSE(b->isHighlighted);

  // Off and released outside: nothing changes, and the look goes back to the state.
  touch(TouchPhase::Began, 160, 100);
  touch(TouchPhase::Moved, 160, 200);
  EXPECT_TRUE(pressedLook(*b)) << "a toggled button shows pressed while the finger is off it";
  touch(TouchPhase::Ended, 160, 200);
  EXPECT_TRUE(b->isToggled);

  tap(160, 100);
  EXPECT_FALSE(b->isToggled);
  EXPECT_FALSE(pressedLook(*b));
  // The state flips before the listener is called, so it sees the new value. The release outside
  // in between added no entry.
  EXPECT_EQ(calls, (std::vector<std::string>{"on:ended", "off:ended"}));

  // A direct toggle() changes state and look but does not reach the listener: the count stays at
  // two.
  b->toggle();
  EXPECT_TRUE(b->isToggled);
  EXPECT_TRUE(pressedLook(*b));
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ButtonMakerTest, RadioButtonsOfOneParentFormASet) {
  auto set = engine::newGroup(rt().stage.root());
  auto other = engine::newGroup(rt().stage.root());
  std::vector<engine::Handle<app::easy::EasyToggleButton>> radios;
  // Centres at y = 40, 110 and 180 with a height of 60 give spans 10..70, 80..140 and 150..210, so
  // a tap can hit one radio button only.
  for (int i = 0; i < 3; ++i) radios.push_back(maker->easyRadio(at(160, 40 + 70 * i, set.get())));
  auto toggle = maker->easyToggle(at(160, 400, set.get()));
  auto lone = maker->easyRadio(at(160, 400, other.get()));
  // `toggle` and `lone` sit at the same place and would cover each other, so they are switched by
  // call, not by touch.
  toggle->toggle();
  lone->toggle();
  auto states = [&] {
    std::vector<bool> s;
    for (auto& r : radios) s.push_back(r->isToggled);
    return s;
  };

  tap(160, 110);
  EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));
  tap(160, 110);  // the chosen one again: it stays chosen, and the listener hears of it
  EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));
  tap(160, 40);
  EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(pressedLook(*radios[1]));
  // Three taps, three calls: the button that loses the choice does not report it.
  EXPECT_EQ(calls, (std::vector<std::string>{"on:ended", "on:ended", "on:ended"}));
  EXPECT_TRUE(toggle->isToggled) << "other children of the parent are left alone";
  EXPECT_TRUE(lone->isToggled) << "a radio button of another parent is left alone";

  // A release outside keeps the state; toggle() chooses without a listener call.
  touch(TouchPhase::Began, 160, 180);
  touch(TouchPhase::Ended, 300, 180);
  EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
  radios[2]->toggle();
  EXPECT_EQ(states(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ButtonMakerTest, ACancelledTouchEndsThePressWithoutACallAndShowsTheState) {
  auto push = maker->easyPush(at(160, 60));
  auto toggle = maker->easyToggle(at(160, 200));
  auto radio = maker->easyRadio(at(160, 340));
  // Switched on beforehand so that the loop meets a state of true as well as false; a cancel that
  // simply reset everything would fail here.
  toggle->toggle();
  for (EasyButton* b : {static_cast<EasyButton*>(push.get()), static_cast<EasyButton*>(toggle.get()),
                        static_cast<EasyButton*>(radio.get())}) {
    SCOPED_TRACE(b->name);
    bool state = b->isToggled;
    touch(TouchPhase::Began, b->x, b->y);
    touch(TouchPhase::Cancelled, b->x, b->y);
    EXPECT_EQ(b->isToggled, state);
    EXPECT_EQ(pressedLook(*b), state);
    EXPECT_FALSE(b->isFocus);
    EXPECT_FALSE(rt().input.focusOf(1).valid()) << "the touch is let go";
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(ButtonMakerTest, AListenerMayRemoveItsButton) {
  ButtonParams p = at(160, 100);
  // The button goes away in the middle of its own release, so code that runs after the listener
  // call must cope with a button that no longer exists.
  p.listener = [this](EasyButton& b, const engine::TouchEvent&) {
    calls.push_back("removed");
    b.removeSelf();
  };
  auto b = maker->easyPush(p);
  tap(160, 100);
  EXPECT_FALSE(b.valid());
  EXPECT_EQ(calls, (std::vector<std::string>{"removed"}));
}

TEST_F(ButtonMakerTest, VersionPrintsTheModuleAndItsVersion) {
  EXPECT_EQ(maker->version(), "180714");
  EXPECT_TRUE(printed("buttonMaker\t180714"));
  EXPECT_EQ(ctx().module<ButtonMaker>(), maker) << "one module per run";
}

}  // namespace
