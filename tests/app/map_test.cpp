// The loot guide: the title's fitting rule, the seven entries in every language, nothing to tap.
#include "app/scenes/map.h"

#include <gtest/gtest.h>

#include "app/layout.h"
#include "tests/support/run_fixture.h"
#include "engine/runtime.h"

namespace {

using app::scenes::Map;
using nlohmann::json;

class MapTest : public testsupport::RunFixture {
 protected:
  // Writes the language and the preference before the launch, because start-up runs on them, then
  // steps past start-up to the home menu and goes straight to the map. Calling it again launches a
  // new run, which is how one test covers several devices and languages.
  void open(const std::string& language, const std::string& device = "phone") {
    testsupport::RunOptions o;
    o.device = device;
    o.ads.loaded = false;
    o.beforeStart = [](engine::Runtime& rt) { rt.prefs.set("app", "myString", "true"); };
    writeDocument("settings.json", json::array({language}).dump());
    launch(o);
    advance(4000);
    ASSERT_EQ(currentScene(), "scenes.launcher");
    rt().scenes.gotoScene("scenes.map");
    ASSERT_EQ(currentScene(), "scenes.map");
    advance(20);
  }
  // The name must belong to a Text on the stage; an absent name or another kind of object would
  // make this dereference a null pointer.
  engine::Text& text(const std::string& name) { return *dynamic_cast<engine::Text*>(rt().stage.find(name).get()); }
  // Counts the interstitials asked for so far in the run. The number keeps growing, so tests take
  // it beforehand and compare differences.
  int interstitials() {
    int n = 0;
    for (auto& r : rt().ads.requests())
      if (r.value("request", "") == "show" && r.value("adType", "") == "interstitial") ++n;
    return n;
  }
};

TEST_F(MapTest, TitleFitting) {
  bare();
  // Builds an identical unscaled title for each case. Anchored at its left edge and vertical
  // middle, it shrinks towards that point, which is why the left edge and centre can be expected
  // to stay put.
  auto make = [this] {
    auto t = app::layout::text(rt().stage.root(), app::layout::style::heading30, "Best Looting Locations");
    t->anchorX = 0;
    t->anchorY = 0.5;
    t->x = 12;
    t->y = 40;
    return t;
  };
  const auto probe = make();
  // The limits are derived from the measured size, so the cases hold for whatever font metrics are
  // in use. With w = 200 and h = 36, the last case has a limit of 160 and a visible height of 18:
  // the width asks for 0.8, the height for 0.5, and the smaller one wins.
  const double w = probe->width, h = probe->height;
  ASSERT_GT(w, 0);
  struct Case {
    const char* name;
    double limit, visibleHeight;
    double scale;  // expected in both directions
  };
  const Case cases[] = {
      {"narrower than the limit", w + 10, 480, 1},
      {"exactly at the limit", w, 480, 1},
      {"wider, the width decides", w * 0.8, 480, 0.8},
      {"wider, the visible height decides", w * 0.8, h * 0.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = make();
    const auto before = t->contentBounds();
    Map::fitTitle(*t, c.limit, c.visibleHeight);
    EXPECT_DOUBLE_EQ(t->xScale, c.scale);
    EXPECT_DOUBLE_EQ(t->yScale, c.scale);
    const auto after = t->contentBounds();
    EXPECT_NEAR(after.width(), w * c.scale, 1e-6);
    EXPECT_NEAR(after.height(), h * c.scale, 1e-6);
    EXPECT_NEAR(after.xMin, before.xMin, 1e-6) << "keeps its left edge";
    EXPECT_NEAR(after.centerY(), before.centerY(), 1e-6) << "keeps its vertical centre";
    // Leaves out the case decided by height: there a width of 200 shrinks to 100, well short of
    // its limit of 160.
    if (c.limit < w && c.visibleHeight >= h) {
      EXPECT_NEAR(after.width(), c.limit, 1e-6) << "ends at the limit";
    }
  }
}

TEST_F(MapTest, EntriesInEveryLanguageAndTheTitleFitted) {
  const char* titles[] = {"Best Looting Locations", "Los mejores sitios de botín", "Melhores locais de pilhagem"};
  for (const char* device : {"phone", "phone-small"}) {
    // Holds the entries' top edges from the first language on this device, against which the later
    // languages are compared.
    std::vector<double> tops;
    int k = 0;
    for (const char* language : {"en", "es", "pt"}) {
      SCOPED_TRACE(std::string(device) + " " + language);
      open(language, device);
      const double W = rt().metrics().actualContentWidth;
      engine::Text& title = text("lootTitle");
      // k restarts for each device, so the titles must stay in the order of the language loop.
      EXPECT_EQ(title.text(), titles[k++]);
      EXPECT_EQ(title.style().fontSize, 30);
      const auto tb = title.contentBounds();
      EXPECT_LE(tb.width(), W - 35 + 1e-6);
      // A scale other than 1 means the title was too wide, so it must then fill the width exactly
      // and not merely stay below it.
      if (title.xScale != 1) {
        EXPECT_NEAR(tb.width(), W - 35, 1e-6);
      }
      std::vector<double> mine;
      const auto first = text("place1").contentBounds();
      for (int n = 1; n <= Map::kPlaces; ++n) {
        engine::Text& e = text("place" + std::to_string(n));
        EXPECT_EQ(e.text().rfind(std::to_string(n) + ". ", 0), 0u) << e.text();
        EXPECT_EQ(e.text(), Map::entry(n, app::lang::fromCode(std::string(language))));
        // Never scaled or wrapped: one line each, left-aligned with the title, below it.
        EXPECT_EQ(e.xScale, 1);
        EXPECT_NEAR(e.contentBounds().height(), first.height(), 1e-6);
        EXPECT_NEAR(e.contentBounds().xMin, tb.xMin, 1e-6);
        EXPECT_GT(e.contentBounds().yMin, tb.yMax);
        mine.push_back(e.contentBounds().yMin);
      }
      // The entries lie where they lie whether the title was fitted or not.
      if (tops.empty()) tops = mine;
      for (int n = 0; n < Map::kPlaces; ++n) EXPECT_NEAR(mine[n], tops[n], 1e-6) << "entry " << n + 1;
    }
  }
}

TEST_F(MapTest, ATapOpensNothingADragOnlyScrolls) {
  open("en");
  const int before = interstitials();
  const std::size_t requests = sceneRequests().size();
  ASSERT_TRUE(tap("place3"));
  ASSERT_TRUE(tap("lootTitle"));
  auto p = centreOf("place5");
  drag(p->x, p->y, p->x, p->y - 120);
  advance(1000);
  EXPECT_EQ(currentScene(), "scenes.map");
  EXPECT_EQ(sceneRequests().size(), requests);
  EXPECT_EQ(interstitials(), before);
  // The empty check has to come first, as back() on an empty list is undefined.
  EXPECT_TRUE(rt().platform.requests().empty() || rt().platform.requests().back().kind != "openURL");

  ASSERT_TRUE(tap("home"));
  EXPECT_EQ(currentScene(), "scenes.launcher");
  EXPECT_EQ(interstitials(), before + 1);
  rt().scenes.gotoScene("scenes.map");
  advance(20);
  EXPECT_TRUE(key("back"));
  EXPECT_EQ(currentScene(), "scenes.launcher");
  // Both ways out count against the same starting number: one interstitial for the home button, a
  // second for the back key.
  EXPECT_EQ(interstitials(), before + 2);
}

}  // namespace
