/*
 * Covers radio buttons, checkboxes and on/off switches through taps, drags and state set from
 * code. The handlers from record() append each press to one list in the fixture, so a test can
 * check the switch states and also which presses were reported, in what order. Positions matter
 * throughout, as touches are sent to stage coordinates and must land on the switch meant.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widget/widgets.h"
#include "tests/support/run_fixture.h"

using namespace engine;
using namespace engine::widget;

namespace {

class SwitchTest : public testsupport::RunFixture {
 protected:
  std::vector<std::string> presses;
  SwitchHandler record() {
    // The handler writes into this fixture's list. It notes the state after the press: a checkbox
    // that was off gives "pack1:on".
    return [this](const SwitchEvent& e) { presses.push_back(e.id + (e.isOn ? ":on" : ":off")); };
  }
  static std::vector<bool> states(const std::vector<Handle<Switch>>& s) {
    std::vector<bool> out;
    for (auto& h : s) out.push_back(h->isOn());
    return out;
  }
};

TEST_F(SwitchTest, RadioButtonsInOneGroupFormASet) {
  auto set = newGroup(root());
  auto other = newGroup(root());
  std::vector<Handle<Switch>> radios;
  for (int i = 0; i < 3; ++i) {
    RadioButtonOptions o;
    o.id = std::to_string(i + 1);
    o.x = 40;
    o.y = 100 + 50 * i;
    // Only the third button starts on. The three lie at y 100, 150 and 200, which the taps below
    // rely on.
    o.initialSwitchState = i == 2;
    o.onPress = record();
    radios.push_back(newRadioButton(rt(), *set, o));
  }
  // Starts on as well, but in the other group, so that a set reaching beyond its own group would
  // turn it off. It has no handler and adds nothing to presses.
  RadioButtonOptions lone;
  lone.id = "lone";
  lone.x = 200;
  lone.y = 100;
  lone.initialSwitchState = true;
  auto alone = newRadioButton(rt(), *other, lone);
  EXPECT_EQ(states(radios), (std::vector<bool>{false, false, true}));

  tap(40, 150);
  EXPECT_EQ(states(radios), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(alone->isOn()) << "a radio button of another group is left alone";
  // Pressing the one that is on keeps it on and still reports the press.
  tap(40, 150);
  EXPECT_EQ(states(radios), (std::vector<bool>{false, true, false}));
  tap(40, 100);
  EXPECT_EQ(states(radios), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(presses, (std::vector<std::string>{"2:on", "2:on", "1:on"}));

  // Set from code: the set follows, and no handler runs.
  radios[2]->setState(true);
  EXPECT_EQ(states(radios), (std::vector<bool>{false, false, true}));
  // Still the three entries from the taps, so setState() added none.
  EXPECT_EQ(presses.size(), 3u);
}

TEST_F(SwitchTest, CheckboxFromASheetFlipsBetweenItsTwoFramesOnAPress) {
  auto sheet = newImageSheet("assets/images/diamondSheet.png", 200, 200, 2);
  CheckboxOptions o;
  o.id = "pack1";
  o.x = 50;
  o.y = 50;
  o.width = 40;
  o.height = 40;
  o.sheet = sheet;
  o.onPress = record();
  auto box = newCheckbox(rt(), root(), o);
  EXPECT_EQ(box->frame(), 1);
  EXPECT_FALSE(box->isOn());
  tap(50, 50);
  EXPECT_EQ(box->frame(), 2);
  EXPECT_TRUE(box->isOn());
  // The box is 40 wide around 50 and so ends at 70: a touch exactly on the edge counts.
  tap(70, 70);  // the corner is still the box
  EXPECT_EQ(box->frame(), 1);
  // A press that slides off before it ends flips nothing.
  touch(engine::TouchPhase::Began, 50, 50);
  touch(engine::TouchPhase::Moved, 150, 50);
  touch(engine::TouchPhase::Ended, 150, 50);
  EXPECT_EQ(box->frame(), 1);
  EXPECT_EQ(presses, (std::vector<std::string>{"pack1:on", "pack1:off"}));
}

TEST_F(SwitchTest, StockCheckboxAndOnOffSwitchReportTheirNewState) {
  CheckboxOptions c;
  c.x = 50;
  c.y = 50;
  c.onPress = record();
  auto box = newCheckbox(rt(), root(), c);
  OnOffSwitchOptions s;
  s.id = "onOffSwitchGDPR";
  s.x = 200;
  s.y = 50;
  s.initialSwitchState = true;
  s.onPress = record();
  auto sw = newOnOffSwitch(rt(), root(), s);
  // One tap leaves the checkbox on. The switch starts on, so its two taps take it off and on
  // again, and both reports carry the new state.
  tap(50, 50);
  tap(200, 50);
  tap(200, 50);
  EXPECT_TRUE(box->isOn());
  EXPECT_TRUE(sw->isOn());
  EXPECT_EQ(presses, (std::vector<std::string>{":on", "onOffSwitchGDPR:off", "onOffSwitchGDPR:on"}));
}

TEST_F(SwitchTest, CheckboxInAScrollingListHandsADragToTheList) {
  ScrollViewOptions so;
  so.left = 0;
  so.top = 0;
  so.width = 320;
  so.height = 200;
  auto list = newScrollView(rt(), root(), so);
  list->insert(newRect(list->content(), 160, 300, 320, 600));
  CheckboxOptions c;
  c.x = 50;
  c.y = 50;
  auto box = newCheckbox(rt(), list->content(), c);
  // Keeps the box above the rect that fills the list, so the drag starts on the box.
  box->toFront();
  // Four moves of 10 up make 40, well inside the 400 the list can scroll (600 of content in a view
  // of 200). The box must give up the touch, or it would flip.
  drag(50, 50, 50, 10, 4, 100, 200);
  EXPECT_FALSE(box->isOn());
  EXPECT_DOUBLE_EQ(list->getContentPosition(), -40);
}

}  // namespace
