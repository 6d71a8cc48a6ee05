// The screen frame, the tile menu and the home menu, driven through a launched app.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "app/context.h"
#include "app/scenes/diamond.h"
#include "app/scenes/frame.h"
#include "app/scenes/launcher.h"
#include "tests/support/run_fixture.h"
#include "build_settings.h"
#include "engine/runtime.h"

namespace {

using app::scenes::FrameContent;
using app::scenes::FramedScene;

// A framed screen with nothing of its own, to try the frame's variants that later screens use.
class BareFramed : public FramedScene {
 public:
  BareFramed(app::AppContext& ctx, const std::string& name) : FramedScene(ctx, name) {}

 private:
  void content(const FrameContent&) override {}
};

// A screen that supplies only its content, on a row without a scroll area (the options screen's):
// what the frame handed it is kept for the test to look at.
class ContentOnly : public FramedScene {
 public:
  ContentOnly(app::AppContext& ctx, const std::string& name) : FramedScene(ctx, name) {}
  int builds = 0;
  bool intoView = false, hasArea = true;
  app::lang::Language language = app::lang::Language::En;
  double headerBottom = 0;
  std::string areaError, relayError;

 private:
  void content(const FrameContent& c) override {
    ++builds;
    intoView = &c.group == &c.view && &c.view == &view();
    hasArea = c.hasScrollArea();
    language = c.language;
    headerBottom = c.metrics.headerBottom;
    try {
      c.scrollArea();
    } catch (const std::logic_error& e) {
      areaError = e.what();
    }
    auto row = engine::newRect(c.group, 10, c.metrics.headerBottom + 10, 40, 20);
    row->anchorX = row->anchorY = 0;
    row->name = "row";
    try {
      c.relay(row, [](engine::DisplayObject&, const engine::ui::RelayEvent&) { return true; });
    } catch (const std::logic_error& e) {
      relayError = e.what();
    }
  }
};

class ScreensTest : public testsupport::RunFixture {
 protected:
  // Launches with the consent already answered and waits for the home menu.
  void toHome(std::string device = "phone") {
    testsupport::RunOptions o;
    o.device = std::move(device);
    o.ads.loaded = false;  // interstitials are asked for, but no panel covers the screen
    o.beforeStart = [](engine::Runtime& rt) { rt.prefs.set("app", "myString", "true"); };
    launch(o);
    advance(4000);
    ASSERT_EQ(currentScene(), "scenes.launcher");
  }

  engine::Bounds bounds(const std::string& name) { return rt().stage.find(name)->contentBounds(); }
  engine::Image* tile(int i) {
    return dynamic_cast<engine::Image*>(rt().stage.find("tile" + std::to_string(i)).get());
  }
  app::scenes::Launcher* launcher() {
    return dynamic_cast<app::scenes::Launcher*>(rt().scenes.find("scenes.launcher"));
  }
  engine::ui::ScrollArea* homeArea() { return launcher()->scrollArea().get(); }
  // A point inside the visible part of tile i, `dy` below its top edge.
  engine::Point onTile(int i, double dy = 40) {
    auto b = tile(i)->contentBounds();
    return {b.centerX(), b.yMin + dy};
  }
  using RunFixture::tap;
  using RunFixture::touch;
  void touch(engine::TouchPhase phase, engine::Point p, int id = 1) { touch(phase, p.x, p.y, id); }
  void tap(engine::Point p) { tap(p.x, p.y); }
  void openCalculator() {
    tap(onTile(2));
    advance(300);
    ASSERT_EQ(currentScene(), "scenes.diamond");
  }
};

constexpr double kEps = 1e-6;

TEST_F(ScreensTest, FrameWithoutTopInset) {
  toHome("phone-small");
  EXPECT_NEAR(bounds("header").yMin, 0, kEps);
  EXPECT_NEAR(bounds("header").yMax, 50, kEps);
  EXPECT_NEAR(bounds("scrollArea").yMin, 50, kEps);
  EXPECT_NEAR(bounds("scrollArea").yMax, 430, kEps);
  EXPECT_NEAR(bounds("blueLine").yMin, 430, kEps);
  EXPECT_NEAR(bounds("logo").yMin, 5, kEps);
}

TEST_F(ScreensTest, FrameWithTopInset) {
  toHome("phone");
  const auto& m = rt().metrics();
  const double inset = m.safeScreenOriginY - m.screenOriginY;
  ASSERT_GT(inset, 0);
  const double safeBottom = m.safeScreenOriginY + m.safeActualContentHeight;
  auto header = bounds("header");
  EXPECT_NEAR(header.yMin, m.screenOriginY, kEps);
  EXPECT_NEAR(header.height(), inset + 50, kEps);
  EXPECT_NEAR(header.width(), m.actualContentWidth, kEps);
  EXPECT_NEAR(bounds("statusStrip").height(), m.topStatusBarContentHeight, kEps);
  EXPECT_NEAR(bounds("scrollArea").yMin, m.safeScreenOriginY + 50, kEps);
  EXPECT_NEAR(bounds("scrollArea").yMax, safeBottom - 50, kEps);
  EXPECT_NEAR(bounds("blueLine").yMin, safeBottom - 50, kEps);
  // The header's contents move down by the inset.
  EXPECT_NEAR(bounds("logo").centerY(), m.safeScreenOriginY + 25, kEps);
  EXPECT_NEAR(bounds("options").centerY(), m.safeScreenOriginY + 25, kEps);
  EXPECT_NEAR(bounds("share").centerY(), m.safeScreenOriginY + 25, kEps);
  EXPECT_LT(bounds("share").xMax, bounds("options").xMin);
  EXPECT_LT(bounds("title").xMax, bounds("share").xMin);
}

TEST_F(ScreensTest, HomeBackKeyAsksWhetherToQuit) {
  toHome();
  EXPECT_TRUE(key("back"));
  ASSERT_EQ(rt().alerts.openCount(), 1u);
  auto alert = rt().alerts.open().front();
  EXPECT_EQ(alert.title, "Quit App");
  EXPECT_EQ(alert.message, "This will exit the app. Are you sure you want to quit?");
  EXPECT_EQ(alert.buttons, (std::vector<std::string>{"NO", "YES"}));
  answerAlert(1);
  EXPECT_EQ(currentScene(), "scenes.launcher");
  EXPECT_EQ(timesRequested("scenes.opt"), 0) << "the back key never opens the options screen";
  EXPECT_FALSE(rt().platform.exitRequested());

  // Escape's release does the same (debug flag on); the home menu still answers.
  rt().input.key("escape", "up");
  ASSERT_EQ(rt().alerts.openCount(), 1u);
  answerAlert(2);
  EXPECT_TRUE(rt().platform.exitRequested());
}

TEST_F(ScreensTest, OptionsButtonNeverAsksForAnAdvertHomeButtonAlways) {
  toHome();
  rt().scenes.registerScene("scenes.opt", [this] { return std::make_unique<BareFramed>(ctx(), "scenes.opt"); });
  ASSERT_TRUE(ctx().adsHelper);
  const int before = interstitials();
  ASSERT_TRUE(tap("options"));
  EXPECT_EQ(currentScene(), "scenes.opt");
  EXPECT_EQ(interstitials(), before);

  // The options screen: no scroll area and no blue line, the rest of the frame is there.
  EXPECT_FALSE(shown("scrollArea"));
  EXPECT_FALSE(shown("blueLine"));
  EXPECT_TRUE(shown("header") && shown("logo") && shown("share") && shown("home"));
  EXPECT_EQ(rt().stage.background, (engine::Color{0, 0, 0, 1}));

  ASSERT_TRUE(tap("home"));
  EXPECT_EQ(currentScene(), "scenes.launcher");
  EXPECT_EQ(interstitials(), before + 1);
  // Shown again, not rebuilt: the background colour stays as the last built screen set it.
  EXPECT_EQ(rt().stage.background, (engine::Color{0, 0, 0, 1}));
}

TEST_F(ScreensTest, AContentOnlyScreenWithoutAScrollAreaBuildsIntoTheView) {
  writeDocument("settings.json", R"(["pt"])");
  toHome();
  ContentOnly* screen = nullptr;
  rt().scenes.registerScene("scenes.opt", [this, &screen] {
    auto s = std::make_unique<ContentOnly>(ctx(), "scenes.opt");
    screen = s.get();
    return s;
  });
  ASSERT_TRUE(tap("options"));
  ASSERT_EQ(currentScene(), "scenes.opt");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->builds, 1);
  EXPECT_TRUE(screen->intoView);
  EXPECT_FALSE(screen->hasArea);
  EXPECT_FALSE(shown("scrollArea"));
  EXPECT_FALSE(shown("blueLine"));
  EXPECT_NE(screen->areaError.find("scenes.opt"), std::string::npos) << screen->areaError;
  EXPECT_FALSE(screen->relayError.empty());
  EXPECT_EQ(screen->language, app::lang::Language::Pt);
  EXPECT_EQ(static_cast<FramedScene*>(screen)->language(), app::lang::Language::Pt);
  EXPECT_NEAR(bounds("row").yMin, screen->headerBottom + 10, kEps);
  EXPECT_NEAR(screen->headerBottom, rt().metrics().safeScreenOriginY + 50, kEps);

  // The content lies above the frame's top and below its header buttons.
  auto order = [&](const std::string& name) {
    const auto& kids = screen->view().children();
    for (std::size_t i = 0; i < kids.size(); ++i)
      if (kids[i]->name == name) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(order("title"), order("row"));
  EXPECT_LT(order("row"), order("home"));
  EXPECT_LT(order("home"), order("share"));

  // The back key was made by the frame: it goes home, asking for an interstitial.
  advance(5);
  const int before = interstitials();
  EXPECT_TRUE(key("back"));
  EXPECT_EQ(currentScene(), "scenes.launcher");
  EXPECT_EQ(interstitials(), before + 1);

  // Shown again: not rebuilt. Discarded: built again, with the first back-key handler.
  advance(5);
  ASSERT_TRUE(tap("options"));
  EXPECT_EQ(screen->builds, 1);
  auto handler = screen->backHandler();
  ASSERT_TRUE(tap("home"));
  rt().scenes.removeHidden();
  ASSERT_TRUE(tap("options"));
  EXPECT_EQ(screen->builds, 2);
  EXPECT_EQ(screen->backHandler(), handler);
}

TEST_F(ScreensTest, TheFrameReadsTheLanguageOnceForTheScreensThatReadOne) {
  toHome();
  for (const char* name : {"scenes.guns", "scenes.map"})
    rt().scenes.registerScene(name, [this, name] { return std::make_unique<BareFramed>(ctx(), name); });
  std::filesystem::remove(documentsDir() / "settings.json");
  auto fileErrors = [&] {
    int n = 0;
    for (auto& l : console()) n += l.rfind("File error: ", 0) == 0;
    return n;
  };
  const int before = fileErrors();
  rt().scenes.gotoScene("scenes.guns");
  advance(5);
  EXPECT_EQ(fileErrors(), before) << "the weapon classes list reads no settings file";
  rt().scenes.gotoScene("scenes.map");
  advance(5);
  EXPECT_EQ(fileErrors(), before + 1);
  EXPECT_EQ(countPrinted("settings.json holds no language: showing English"), 1u);
}

TEST_F(ScreensTest, BackButtonOddsAreDrawnOnEveryPress) {
  toHome();
  for (const char* name : {"scenes.gunsDetailed1", "scenes.gunsDetailed5"})
    rt().scenes.registerScene(name, [this, name] { return std::make_unique<BareFramed>(ctx(), name); });
  rt().scenes.unregisterScene("scenes.guns");  // the back action's scene change is only counted

  rt().scenes.gotoScene("scenes.gunsDetailed1");
  advance(5);
  int asked = 0;
  for (int press = 0; press < 80; ++press) {
    engine::Random probe = rt().random;  // the draw this press will make
    const bool expected = probe.between(1, 4) == 2;
    const int before = interstitials();
    if (press % 2) {
      ASSERT_TRUE(tap("back"));
    } else {
      ASSERT_TRUE(key("back"));
    }
    ASSERT_EQ(interstitials() - before, expected ? 1 : 0) << "press " << press;
    asked += expected;
    EXPECT_EQ(currentScene(), "scenes.gunsDetailed1") << "the list screen is not registered here";
  }
  EXPECT_GT(asked, 5);
  EXPECT_LT(asked, 40);
  EXPECT_EQ(timesRequested("scenes.guns"), 80);

  rt().scenes.gotoScene("scenes.gunsDetailed5");
  advance(5);
  const int before = interstitials();
  for (int press = 0; press < 5; ++press) tap("back");
  EXPECT_EQ(interstitials(), before + 5);
}

TEST_F(ScreensTest, ShareOpensTheShareSheetWithTheStoreLink) {
  toHome();
  ASSERT_TRUE(tap("share"));
  ASSERT_FALSE(rt().platform.requests().empty());
  auto r = rt().platform.requests().back();
  EXPECT_EQ(r.kind, "share");
  EXPECT_EQ(r.message, "Quendral. Download the App >>>");
  EXPECT_EQ(r.url, build_settings::storeUrl);
  EXPECT_EQ(currentScene(), "scenes.launcher");
}

TEST_F(ScreensTest, TilesAndHeaderButtonsCarryTheirNames) {
  toHome();
  for (int i = 1; i <= 4; ++i) ASSERT_NE(tile(i), nullptr) << i;
  EXPECT_LT(tile(1)->contentBounds().yMax, tile(2)->contentBounds().yMin);
  EXPECT_NEAR(tile(2)->contentBounds().yMin - tile(1)->contentBounds().yMax, 4, kEps);
  EXPECT_NEAR(tile(1)->contentBounds().width(), rt().metrics().actualContentWidth - 10, kEps);
  EXPECT_TRUE(shown("options"));
  EXPECT_TRUE(shown("share"));
}

TEST_F(ScreensTest, TapRuleTenUnitsIsATapElevenIsADrag) {
  toHome();
  struct Case {
    double dx, dy;
    bool opens;
  };
  const Case cases[] = {{10, 10, true}, {-10, 0, true}, {0, -10, true}, {11, 0, false}, {0, -11, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    const int before = timesRequested("scenes.emotes");
    auto p = onTile(1, 150);
    touch(engine::TouchPhase::Began, p);
    touch(engine::TouchPhase::Moved, {p.x + c.dx, p.y + c.dy});
    touch(engine::TouchPhase::Ended, p);  // back where it began: the touch was still a drag
    advance(400);
    EXPECT_EQ(timesRequested("scenes.emotes") - before, c.opens ? 1 : 0);
    if (currentScene() != "scenes.launcher") rt().scenes.gotoScene("scenes.launcher");  // back to the tiles
    homeArea()->scrollTo(0);
  }
  // A touch that begins in the gap between two tiles opens nothing.
  const double gapY = tile(1)->contentBounds().yMax + 2;
  const auto all = sceneRequests().size();
  tap(160, gapY);
  advance(400);
  EXPECT_EQ(sceneRequests().size(), all);
}

TEST_F(ScreensTest, TapFeedbackTimeline) {
  toHome();
  engine::Image* t2 = tile(2);
  const engine::Color orange{1, 180.0 / 255, 0, 1};
  tap(onTile(2));
  EXPECT_EQ(ctx().quelo, 2);
  EXPECT_TRUE(ctx().quelo2.same(t2));
  EXPECT_TRUE(ctx().zara.same(t2));
  EXPECT_EQ(t2->tint, orange);
  advance(50);
  EXPECT_GT(t2->xScale, 0.9);
  EXPECT_LT(t2->xScale, 1);
  EXPECT_EQ(t2->xScale, t2->yScale);
  advance(50);
  EXPECT_NEAR(t2->xScale, 0.9, 1e-9);
  advance(100);
  EXPECT_GT(t2->xScale, 0.9);
  EXPECT_LT(t2->xScale, 1);
  EXPECT_EQ(t2->tint, orange);
  advance(99);
  EXPECT_EQ(currentScene(), "scenes.launcher");
  EXPECT_TRUE(launcher()->menu()->locked());
  advance(1);
  EXPECT_EQ(currentScene(), "scenes.diamond");
  EXPECT_FALSE(launcher()->menu()->locked());
  EXPECT_TRUE(t2->tint.isWhite());
  EXPECT_NEAR(t2->xScale, 1, 1e-9);
}

TEST_F(ScreensTest, LockIgnoresASecondTapAndTheLastTouchedTileOpens) {
  toHome();
  // A second tap on the same tile within 300 ms: no second feedback, one scene change.
  tap(onTile(1, 150));
  advance(100);
  // The locked tap still records the scroll position.
  homeArea()->scrollTo(-30);
  tap(onTile(1, 150));
  auto rec = rt().scenes.getVariable("yScrollL");
  ASSERT_TRUE(rec.has_value());
  EXPECT_NEAR(rec->get<double>(), -30, kEps);
  homeArea()->scrollTo(0);
  advance(600);
  EXPECT_EQ(timesRequested("scenes.emotes"), 1);
  EXPECT_EQ(rt().loop.activeTransitions(), 0u);
  rt().scenes.gotoScene("scenes.launcher");  // back to the tiles

  // A touch on another tile during the lock, here a drag, chooses the target.
  engine::Image* t1 = tile(1);
  engine::Image* t2 = tile(2);
  tap(onTile(1, 150));
  advance(100);
  auto p = onTile(2, 30);
  touch(engine::TouchPhase::Began, p);
  touch(engine::TouchPhase::Moved, {p.x, p.y - 30});
  touch(engine::TouchPhase::Ended, {p.x, p.y - 30});
  EXPECT_TRUE(t2->tint.isWhite());
  EXPECT_EQ(ctx().quelo, 2);
  advance(200);
  EXPECT_EQ(currentScene(), "scenes.diamond");
  EXPECT_EQ(timesRequested("scenes.emotes"), 1);
  EXPECT_TRUE(t1->tint.isWhite()) << "the first tile loses its tint all the same";
  EXPECT_TRUE(t2->tint.isWhite()) << "the second tile is never tinted";
}

TEST_F(ScreensTest, ScrollPositionIsRecordedAndRestoredOnARebuild) {
  toHome();
  drag(160, 400, 160, 200, 20, 30);
  advance(1500);
  auto* area = homeArea();
  const double scrolled = area->getContentPosition();
  ASSERT_LT(scrolled, -100);
  EXPECT_FALSE(rt().scenes.getVariable("yScrollL").has_value()) << "a drag records nothing";

  // The tile under the middle of the area now.
  int under = 0;
  for (int i = 1; i <= 4; ++i)
    if (tile(i)->contentBounds().contains(160, 250)) under = i;
  ASSERT_GE(under, 1);
  tap(160, 250);
  auto rec = rt().scenes.getVariable("yScrollL");
  ASSERT_TRUE(rec.has_value());
  EXPECT_NEAR(rec->get<double>(), scrolled, kEps);
  advance(300);

  if (under != 2) {  // only the calculator is built so far
    rt().scenes.gotoScene("scenes.diamond");
  }
  ASSERT_EQ(currentScene(), "scenes.diamond");
  auto handler = launcher()->backHandler();

  // Shown again as it was left: not rebuilt, no tile tinted, the column where it was.
  ASSERT_TRUE(tap("home"));
  ASSERT_EQ(currentScene(), "scenes.launcher");
  EXPECT_EQ(homeArea(), area);
  EXPECT_NEAR(area->getContentPosition(), scrolled, kEps);
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(tile(i)->tint.isWhite());

  // Discarded and opened again: rebuilt at the recorded position, with the first back-key handler.
  rt().scenes.gotoScene("scenes.diamond");
  rt().scenes.removeHidden();
  ASSERT_TRUE(tap("home"));
  ASSERT_EQ(currentScene(), "scenes.launcher");
  EXPECT_NE(homeArea(), area);
  EXPECT_NEAR(homeArea()->getContentPosition(), scrolled, kEps);
  EXPECT_EQ(launcher()->backHandler(), handler);
  EXPECT_EQ(countPrinted("device"), 1u) << "the environment is printed when the module loads";
  advance(5);
  key("back");
  EXPECT_EQ(rt().alerts.openCount(), 1u) << "the rebuilt home menu answers the back key";
}

TEST_F(ScreensTest, CalculatorHomeButtonAndBackKeyAlwaysAskAndReturn) {
  toHome();
  openCalculator();
  advance(5);
  int before = interstitials();
  ASSERT_TRUE(tap("home"));
  EXPECT_EQ(currentScene(), "scenes.launcher");
  EXPECT_EQ(interstitials(), before + 1);
  openCalculator();
  advance(5);
  before = interstitials();
  EXPECT_TRUE(key("back"));
  EXPECT_EQ(currentScene(), "scenes.launcher");
  EXPECT_EQ(interstitials(), before + 1);
  EXPECT_EQ(rt().alerts.openCount(), 0u);
}

}  // namespace
