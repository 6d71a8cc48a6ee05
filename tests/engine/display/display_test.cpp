/*
 * Builds small display trees on a Stage and checks the geometry, order, lifetime and change
 * tracking that come back. newGroup, newRect, newText and newImageRect attach an object to a
 * parent and return a handle; the tests set fields through it, then read bounds, child lists or
 * the stage's answers. Two tests turn device sizes and configuration into scale and screen origin.
 * takeChanged keeps state between calls, so the order of steps in its test matters.
 */
#include <gtest/gtest.h>

#include "engine/runtime.h"

#include "engine/display/stage.h"
#include "engine/system/console.h"

using namespace engine;

TEST(Display, BoundsFollowAnchorScaleAndParents) {
  Console console;
  Stage stage(DeviceProfile{}, console);
  auto g = newGroup(stage.root());
  g->x = 100;
  g->y = 50;
  // A rect's position is its centre by default. Left edge: group 100 + rect 10 - half of 40 = 90;
  // top edge: 50 + 20 - half of 20 = 60.
  auto r = newRect(*g, 10, 20, 40, 20);
  Bounds b = r->contentBounds();
  EXPECT_EQ(b.xMin, 90);
  EXPECT_EQ(b.yMin, 60);
  EXPECT_EQ(b.xMax, 130);
  EXPECT_EQ(b.yMax, 80);
  // Scaled about the middle of its top edge, as the menu tiles are.
  r->anchorY = 0;
  // With the anchor at the top, y = 70 is now the upper edge, and half size gives 20 x 10: x runs
  // 100..120 and y 70..80.
  r->xScale = r->yScale = 0.5;
  b = r->contentBounds();
  EXPECT_EQ(b.xMin, 100);
  EXPECT_EQ(b.xMax, 120);
  EXPECT_EQ(b.yMin, 70);
  EXPECT_EQ(b.yMax, 80);
  // The group's bounds hold its children.
  Bounds gb = g->contentBounds();
  EXPECT_EQ(gb.xMin, 100);
  EXPECT_EQ(gb.yMax, 80);
}

TEST(Display, OrderInsertAndRemoval) {
  Console console;
  Stage stage(DeviceProfile{}, console);
  auto g = newGroup(stage.root());
  auto a = newRect(*g, 0, 0, 1, 1);
  auto b = newRect(*g, 0, 0, 1, 1);
  auto c = newRect(*g, 0, 0, 1, 1);
  a->toFront();
  EXPECT_EQ(g->children().back().get(), a.get());
  a->toBack();
  EXPECT_EQ(g->children().front().get(), a.get());
  auto other = newGroup(stage.root());
  other->insert(b);  // moves, never copies
  EXPECT_EQ(g->numChildren(), 2u);
  EXPECT_EQ(b->parent(), other.get());
  // Removing the group ends its remaining children a and c, while b lives on because it has moved
  // to another parent.
  g->removeSelf();
  EXPECT_FALSE(a.valid());
  EXPECT_FALSE(c.valid());
  EXPECT_TRUE(b.valid());
  EXPECT_EQ(a.get(), nullptr);
}

TEST(DisplayDeathTest, ADeadHandleDereferencedStopsAndNamesItsKind) {
  if (!kCheckedHandles) GTEST_SKIP() << "only debug and sanitizer builds check handles";
  // The threadsafe style runs the death test in a freshly started copy of the test program, not a
  // bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Console console;
  Stage stage(DeviceProfile{}, console);
  Handle<Group> g = newGroup(stage.root());
  Handle<Text> t = newText(*g, {.text = "x"});
  g->removeSelf();
  EXPECT_EQ(t.get(), nullptr);  // asking is always fine
  EXPECT_DEATH(t->setText("y"), "dead handle .*Handle<engine::Text>");
  EXPECT_DEATH((void)(*g).numChildren(), "dead handle .*Handle<engine::Group>");
}

TEST(Display, FillColourIsTheTintOfAnImage) {
  Console console;
  Stage stage(DeviceProfile{}, console);
  auto img = newImageRect(stage.root(), "assets/images/x.png", 10, 10);
  img->setFillColor({1, 0.7, 0, 1});
  EXPECT_EQ(img->tint, (Color{1, 0.7, 0, 1}));
  // An image keeps its picture as the fill and takes the colour as a tint; the plain rect below
  // takes it as the fill and leaves the tint white.
  EXPECT_EQ(img->fill.type, Paint::Type::Image);
  auto r = newRect(stage.root(), 0, 0, 5, 5);
  r->setFillColor({0, 0, 1, 1});
  EXPECT_EQ(r->fill.color, (Color{0, 0, 1, 1}));
  EXPECT_TRUE(r->tint.isWhite());
}

TEST(Display, StageChangeDetectionSeesEveryVisibleChange) {
  Console console;
  Stage stage(DeviceProfile{}, console);
  auto r = newRect(stage.root(), 0, 0, 5, 5);
  // takeChanged reports and clears in one call, so a second call in a row is false until something
  // else changes.
  EXPECT_TRUE(stage.takeChanged());
  EXPECT_FALSE(stage.takeChanged());
  r->toFront();  // already in front: nothing to draw
  EXPECT_FALSE(stage.takeChanged());
  r->xScale = 0.9;
  EXPECT_TRUE(stage.takeChanged());
  auto t = newText(stage.root(), {.text = "a"});
  EXPECT_TRUE(stage.takeChanged());
  t->setText("b");
  EXPECT_TRUE(stage.takeChanged());
  stage.background = {1, 1, 1, 1};
  EXPECT_TRUE(stage.takeChanged());
  EXPECT_FALSE(stage.takeChanged());
}

TEST(Display, LetterboxMetricsFromTheDevice) {
  DeviceProfile phone;  // 1080 x 1920 with a 63 px status bar
  ContentMetrics m = ContentMetrics::forDevice(phone);
  // The smaller ratio wins: 1080 / 320 = 3.375 against 1920 / 480 = 4. The height then shows 1920
  // / 3.375 = 568.888 units, and the surplus 88.888 is split evenly above and below.
  EXPECT_DOUBLE_EQ(m.scale, 3.375);
  EXPECT_DOUBLE_EQ(m.actualContentWidth, 320);
  EXPECT_NEAR(m.actualContentHeight, 568.888, 1e-3);
  EXPECT_NEAR(m.screenOriginY, -44.444, 1e-3);
  EXPECT_NEAR(m.safeScreenOriginY, -44.444 + 18.666, 1e-3);
  EXPECT_NEAR(m.topStatusBarContentHeight, 18.666, 1e-3);
  DeviceProfile wide = phone;
  wide.pixelWidth = 1440;
  wide.pixelHeight = 1920;
  m = ContentMetrics::forDevice(wide);
  // Now the height limits: 1920 / 480 = 4 is below 1440 / 320 = 4.5, so 360 units are visible
  // across, 20 spare on each side.
  EXPECT_DOUBLE_EQ(m.scale, 4);
  EXPECT_DOUBLE_EQ(m.screenOriginX, -20);
  EXPECT_DOUBLE_EQ(m.screenOriginY, 0);
}

// The runtime takes the content area, scaling, alignment and frame rate from the configuration it is
// given, not from values of its own.
TEST(Display, TheContentAreaScalingAlignmentAndFrameRateComeFromTheConfiguration) {
  RuntimeConfig cfg;
  cfg.content.width = 400;
  cfg.content.height = 600;
  cfg.content.xAlign = "left";
  cfg.content.yAlign = "bottom";
  cfg.content.fps = 30;
  {
    Runtime rt(cfg);  // the phone, 1080 x 1920
    const auto& m = rt.metrics();
    EXPECT_DOUBLE_EQ(m.contentWidth, 400);
    EXPECT_DOUBLE_EQ(m.contentHeight, 600);
    // The smaller of 1080 / 400 = 2.7 and 1920 / 600 = 3.2. With bottom alignment the whole spare
    // height lies above the content, giving an origin of about -111.1.
    EXPECT_DOUBLE_EQ(m.scale, 2.7);
    EXPECT_DOUBLE_EQ(m.screenOriginX, 0);
    EXPECT_NEAR(m.screenOriginY, 600 - 1920 / 2.7, 1e-9);
    EXPECT_DOUBLE_EQ(m.centerX(), 200);
    int frames = 0;
    rt.loop.addEnterFrame([&frames](const FrameEvent&) { ++frames; });
    // At 30 frames a second the 30th frame falls at 1000 ms and the 31st at about 1033 ms, so 1010
    // sits clear of both.
    rt.advance(1010);
    EXPECT_EQ(frames, 30);
  }
  cfg.content.scale = "zoomEven";
  cfg.content.xAlign = cfg.content.yAlign = "center";
  Runtime rt(cfg);
  EXPECT_DOUBLE_EQ(rt.metrics().scale, 3.2);  // fills the screen's height, crops its sides
  EXPECT_DOUBLE_EQ(rt.metrics().actualContentWidth, 1080 / 3.2);
  EXPECT_DOUBLE_EQ(rt.metrics().screenOriginX, (400 - 1080 / 3.2) / 2);
}

TEST(Display, DumpAndFindByNameOrText) {
  Console console;
  Stage stage(DeviceProfile{}, console);
  auto back = newText(stage.root(), {.text = "CALCULATE", .x = 10, .y = 10});
  auto tile = newRect(stage.root(), 100, 100, 20, 20);
  tile->name = "tile2";
  auto front = newText(stage.root(), {.text = "CALCULATE", .x = 200, .y = 10});
  auto hidden = newText(stage.root(), {.text = "secret"});
  hidden->isVisible = false;
  EXPECT_EQ(stage.find("CALCULATE").get(), front.get());  // topmost first
  EXPECT_EQ(stage.find("tile2").get(), tile.get());
  EXPECT_FALSE(stage.find("secret").valid());
  // The second argument allows a partial match. Hidden objects are passed over by find but still
  // listed by dump.
  EXPECT_EQ(stage.find("CALC", true).get(), front.get());
  std::string dump = stage.dump();
  EXPECT_NE(dump.find("rect name=\"tile2\" bounds=90,90,110,110 visible"), std::string::npos) << dump;
  EXPECT_NE(dump.find("text=\"secret\""), std::string::npos);
  EXPECT_NE(dump.find("hidden"), std::string::npos);
}

TEST(Display, ClipBoundsAGroup) {
  Console console;
  Stage stage(DeviceProfile{}, console);
  auto g = newGroup(stage.root());
  g->clip = Bounds{0, 0, 100, 50};
  newRect(*g, 50, 100, 10, 300);
  Bounds b = g->contentBounds();
  EXPECT_EQ(b.yMax, 50);
}

TEST(Display, VisibleBoundsAreCutByClipsAndTheScreen) {
  Console console;
  Stage stage(DeviceProfile{}, console);  // visible area 320 x 568.9, from y = -44.4
  auto area = newGroup(stage.root());
  area->y = 100;
  area->clip = Bounds{0, 0, 320, 200};
  auto tile = newRect(*area, 160, 250, 300, 300);  // 100..400 in the group: half clipped
  // The clip leaves 100..200 of the tile inside the group, and the group's y of 100 moves that to
  // 200..300 on the screen.
  auto b = stage.visibleBounds(*tile);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->yMin, 200);
  EXPECT_EQ(b->yMax, 300);
  tile->y = 600;  // wholly below the clip
  EXPECT_FALSE(stage.visibleBounds(*tile).has_value());
  auto wide = newRect(stage.root(), 160, 0, 1000, 10);
  EXPECT_EQ(stage.visibleBounds(*wide)->xMin, 0);
}

// Adverts stay above whatever the app puts on the stage after them, the one kept last on top,
// without any per-frame work; a removed one lets go.
TEST(Display, KeptInFrontStaysAboveLaterTopLevelObjects) {
  Console console;
  Stage stage(DeviceProfile{}, console);
  auto banner = newGroup(stage.root());
  auto panel = newGroup(stage.root());
  stage.keepInFront(*banner);
  stage.keepInFront(*panel);
  auto later = newGroup(stage.root());
  auto& kids = stage.root().children();
  // Four although the test made three: the root already holds one child. kids is a reference, so
  // the later checks see the current order.
  ASSERT_EQ(kids.size(), 4u);
  EXPECT_EQ(kids[2].get(), banner.get());
  EXPECT_EQ(kids[3].get(), panel.get());
  later->toFront();
  EXPECT_EQ(kids.back().get(), panel.get());
  stage.scenes().toFront();
  EXPECT_EQ(kids[kids.size() - 2].get(), banner.get());
  panel->removeSelf();
  later->toFront();
  EXPECT_EQ(kids.back().get(), banner.get());
  // Inside a group, order is the app's own.
  auto inner = newRect(*later, 0, 0, 1, 1);
  newRect(*later, 0, 0, 1, 1);
  stage.keepInFront(*inner);
  EXPECT_EQ(later->children().front().get(), inner.get());
}
