// The weapon classes list and the nine weapon detail screens, on the shipped content and on class
// and label files of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/context.h"
#include "app/scenes/guns.h"
#include "app/scenes/gunsDetailed.h"
#include "tests/support/run_fixture.h"
#include "engine/runtime.h"
#include "engine/widget/widgets.h"

namespace {

namespace fs = std::filesystem;
using app::scenes::GunsDetailed;
using nlohmann::json;

class GunsTest : public testsupport::RunFixture {
 protected:
  // Starts with the consent answered and waits for the home menu.
  void toHome(testsupport::RunOptions o = {}) {
    o.ads.loaded = false;  // interstitials are asked for, but no panel covers the screen
    o.beforeStart = [](engine::Runtime& rt) { rt.prefs.set("app", "myString", "true"); };
    launch(o);
    advance(4000);
    ASSERT_EQ(currentScene(), "scenes.launcher");
  }
  // The home menu's third tile.
  void toList(testsupport::RunOptions o = {}) {
    toHome(std::move(o));
    drag(160, 400, 160, 100, 10, 40);  // the third tile into view
    advance(1500);
    tapTile(3);
    advance(300);
    ASSERT_EQ(currentScene(), "scenes.guns");
    advance(10);  // the back-key handler registers 1 ms after the screen has shown
  }
  // Opens detail screen n as the list does: the global first, then the scene by name.
  void openDetail(int n) {
    ctx().IndexControlG1 = n;
    rt().scenes.gotoScene("scenes.gunsDetailed" + std::to_string(n));
    advance(10);
  }

  void tapTile(int i) {
    auto* t = rt().stage.find("tile" + std::to_string(i)).get();
    ASSERT_NE(t, nullptr);
    auto visible = rt().stage.visibleBounds(*t);
    ASSERT_TRUE(visible.has_value()) << "tile " << i << " is out of view";
    auto b = *visible;
    tap(b.centerX(), b.centerY());
  }
  app::scenes::Guns* list() { return dynamic_cast<app::scenes::Guns*>(rt().scenes.find("scenes.guns")); }
  GunsDetailed* detail(int n) {
    return dynamic_cast<GunsDetailed*>(rt().scenes.find("scenes.gunsDetailed" + std::to_string(n)));
  }
  engine::DisplayObject* named(const std::string& name) { return rt().stage.find(name).get(); }
  std::string text(const std::string& name) {
    auto* t = dynamic_cast<engine::Text*>(named(name));
    return t ? t->text() : "<none: " + name + ">";
  }
  // The badge plate's colour and the bar's sheet and fraction of one statistic of weapon i.
  engine::Color badgeOf(int i, const std::string& stat) {
    auto* badge = dynamic_cast<engine::Group*>(named("weapon" + std::to_string(i) + ".badge." + stat));
    return badge ? badge->children().front()->fill.color : engine::Color{};
  }
  engine::widget::ProgressView* barOf(int i, const std::string& stat) {
    return dynamic_cast<engine::widget::ProgressView*>(named("weapon" + std::to_string(i) + ".bar." + stat));
  }
  std::string sheetOf(int i, const std::string& stat) {
    auto* bar = barOf(i, stat);
    if (!bar) return "";
    for (auto& child : bar->children())
      if (child->name == "trackLeft" && child->fill.sheet) return child->fill.sheet->file;
    return "";
  }
  std::string iconOf(int i, const std::string& flag) {
    auto* icon = dynamic_cast<engine::Image*>(named("weapon" + std::to_string(i) + ".icon." + flag));
    return icon ? icon->file() : "";
  }
};

bool sameColour(const engine::Color& a, const engine::Color& b) {
  return std::abs(a.r - b.r) < 1e-3 && std::abs(a.g - b.g) < 1e-3 && std::abs(a.b - b.b) < 1e-3;
}

// --- The list --------------------------------------------------------------------------------

TEST_F(GunsTest, TileSevenOpensClassSeven) {
  toList();
  ASSERT_TRUE(tap("tile7"));
  EXPECT_EQ(ctx().IndexControlG1, 7);
  advance(299);
  EXPECT_EQ(currentScene(), "scenes.guns");
  advance(1);
  EXPECT_EQ(currentScene(), "scenes.gunsDetailed7");
  EXPECT_EQ(text("weapon1.name"), "Breaker 12");  // the first weapon of class 7
  EXPECT_TRUE(named("weapon1.picture"));
  EXPECT_EQ(dynamic_cast<engine::Image*>(named("weapon1.picture"))->file(), "assets/images/guns/sg1-min.png");
}

TEST_F(GunsTest, ADragFromATileScrollsAndOpensNothing) {
  toList();
  auto* area = list()->scrollArea().get();
  auto p = *centreOf("tile3");
  drag(p.x, p.y, p.x, p.y - 120);
  advance(1000);
  EXPECT_EQ(currentScene(), "scenes.guns");
  EXPECT_EQ(timesRequested("scenes.gunsDetailed3"), 0);
  EXPECT_EQ(ctx().IndexControlG1, 3);  // the touch still named its tile
  EXPECT_LT(area->getContentPosition(), -50);
  EXPECT_FALSE(list()->menu()->locked());
}

TEST_F(GunsTest, TheTapLockAndASecondTouch) {
  toList();
  // A second tap on the same tile within 300 ms: no second scene change.
  ASSERT_TRUE(tap("tile1"));
  advance(100);
  ASSERT_TRUE(tap("tile1"));
  advance(200);
  EXPECT_EQ(currentScene(), "scenes.gunsDetailed1");
  EXPECT_EQ(timesRequested("scenes.gunsDetailed1"), 1);
  ASSERT_TRUE(tap("back"));
  ASSERT_EQ(currentScene(), "scenes.guns");

  // A touch on another tile during the lock chooses the target; that tile is never tinted.
  auto* first = dynamic_cast<engine::Image*>(named("tile1"));
  auto* second = dynamic_cast<engine::Image*>(named("tile2"));
  ASSERT_TRUE(tap("tile1"));
  advance(50);
  EXPECT_FALSE(sameColour(first->tint, engine::Color{1, 1, 1, 1}));
  auto p = *centreOf("tile2");
  drag(p.x, p.y, p.x, p.y - 30, 3, 10);  // a drag: it still names its tile
  EXPECT_EQ(ctx().IndexControlG1, 2);
  EXPECT_TRUE(sameColour(second->tint, engine::Color{1, 1, 1, 1}));
  advance(250);
  EXPECT_EQ(currentScene(), "scenes.gunsDetailed2");
  EXPECT_EQ(timesRequested("scenes.gunsDetailed1"), 1);  // the first tap's tile did not open
  EXPECT_EQ(timesRequested("scenes.gunsDetailed2"), 1);
  EXPECT_TRUE(sameColour(first->tint, engine::Color{1, 1, 1, 1}));
  EXPECT_TRUE(sameColour(second->tint, engine::Color{1, 1, 1, 1}));
}

TEST_F(GunsTest, HomeBackKeyAndEscapeAlwaysAskAndGoHome) {
  toList();
  for (const char* how : {"home", "back", "escape"}) {
    SCOPED_TRACE(how);
    int before = interstitials();
    if (std::string(how) == "home")
      ASSERT_TRUE(tap("home"));
    else
      EXPECT_TRUE(key(how));
    EXPECT_EQ(currentScene(), "scenes.launcher");  // at once
    EXPECT_EQ(interstitials(), before + 1);
    tapTile(3);  // the home menu kept its scroll offset
    advance(310);
    ASSERT_EQ(currentScene(), "scenes.guns");
  }
}

TEST_F(GunsTest, ComingBackShowsTheListAsItWasLeft) {
  toList();
  auto* area = list()->scrollArea().get();
  drag(160, 400, 160, 250, 10, 40);
  advance(1500);
  const double offset = area->getContentPosition();
  ASSERT_LT(offset, -20);
  tapTile(8);
  advance(300);
  ASSERT_EQ(currentScene(), "scenes.gunsDetailed8");
  ASSERT_TRUE(tap("back"));
  ASSERT_EQ(currentScene(), "scenes.guns");
  advance(500);  // the tile's grow-back ends while the list is hidden
  EXPECT_DOUBLE_EQ(area->getContentPosition(), offset);
  EXPECT_FALSE(list()->menu()->locked());
  for (auto& tile : list()->menu()->tiles()) {
    EXPECT_TRUE(sameColour(tile->tint, engine::Color{1, 1, 1, 1})) << tile->name;
    EXPECT_DOUBLE_EQ(tile->xScale, 1) << tile->name;
  }
}

// --- The rules of a block ----------------------------------------------------------------------

TEST(GunsDetailedRules, Bands) {
  struct Case {
    double value, top;
    int band;
  };
  const Case cases[] = {
      {0, 100, 1},    {74, 100, 1},    {74.5, 100, 2}, {75, 100, 2},   {90, 100, 2},    {91, 100, 3},  {100, 100, 3},
      {130, 100, 3},  {-5, 100, 1},    {30, 1200, 1},  {80, 1200, 2},  {95, 1200, 3},   {1200, 1200, 3},
      {1500, 1200, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(GunsDetailed::band(c.value, c.top), c.band) << c.value << " of " << c.top;
  EXPECT_STREQ(GunsDetailed::barSheet(1), "progress.png");
  EXPECT_STREQ(GunsDetailed::barSheet(2), "progress2.png");
  EXPECT_STREQ(GunsDetailed::barSheet(3), "progress3.png");
  EXPECT_TRUE(sameColour(GunsDetailed::badgeColour(1), {28 / 255.0, 128 / 255.0, 86 / 255.0, 1}));
  EXPECT_TRUE(sameColour(GunsDetailed::badgeColour(2), {252 / 255.0, 195 / 255.0, 2 / 255.0, 1}));
  EXPECT_TRUE(sameColour(GunsDetailed::badgeColour(3), {250 / 255.0, 107 / 255.0, 25 / 255.0, 1}));
}

TEST(GunsDetailedRules, Flags) {
  const std::pair<json, bool> cases[] = {
      {json(1), true}, {json(1.0), true}, {json(0), false}, {json(true), false}, {json("1"), false},
      {json(2), false}, {json(nullptr), false},
  };
  for (const auto& [flag, lit] : cases) EXPECT_EQ(GunsDetailed::available(flag), lit) << flag.dump();
  // An absent field greys its slot.
  auto w = GunsDetailed::readWeapon(json{{"name", "X"}, {"Boca", 1}});
  EXPECT_EQ(w.slots, (std::array<bool, 5>{false, true, false, false, false}));
}

TEST(GunsDetailedRules, NineModulesOneTable) {
  const char* prefixes[] = {"l", "lmg", "smg", "m", "ar", "p", "sg", "bow", "sr"};
  for (int n = 1; n <= 9; ++n) {
    const auto& row = app::scenes::gunsDetailedRows()[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(row.scene, "scenes.gunsDetailed" + std::to_string(n));
    EXPECT_EQ(row.classNumber, n);
    EXPECT_STREQ(row.picturePrefix, prefixes[n - 1]);
  }
}

// --- Detail screens ------------------------------------------------------------------------------

TEST_F(GunsTest, ABlockShowsItsWeapon) {
  toList();
  openDetail(5);
  ASSERT_EQ(currentScene(), "scenes.gunsDetailed5");
  ASSERT_EQ(detail(5)->weapons().size(), 7u);
  // Rook T-3: damage 74, accuracy 74.5, range 70, rate of fire 75, reload 72, magazine 40.
  EXPECT_EQ(text("weapon3.name"), "Rook T-3");
  EXPECT_EQ(text("weapon3.magazine"), "40");  // the magazine size shows twice
  EXPECT_EQ(text("weapon3.value.Cartucho"), "40");
  EXPECT_EQ(text("weapon3.value.Punteria"), "74.5");
  EXPECT_EQ(text("weapon3.label.Dano"), "Damage");
  EXPECT_TRUE(named("weapon3.bullets"));
  // Each statistic its own band.
  EXPECT_TRUE(sameColour(badgeOf(3, "Dano"), GunsDetailed::badgeColour(1)));
  EXPECT_TRUE(sameColour(badgeOf(3, "Punteria"), GunsDetailed::badgeColour(2)));
  EXPECT_TRUE(sameColour(badgeOf(3, "VelDisparo"), GunsDetailed::badgeColour(2)));
  EXPECT_EQ(sheetOf(3, "Dano"), "progress.png");
  EXPECT_EQ(sheetOf(3, "Punteria"), "progress2.png");
  // Bars move to their values: a magazine of 40 fills 0.4.
  EXPECT_DOUBLE_EQ(barOf(3, "Cartucho")->getProgress(), 0.4);
  EXPECT_LT(barOf(3, "Cartucho")->shownProgress(), 0.4);
  advance(1000);
  EXPECT_DOUBLE_EQ(barOf(3, "Cartucho")->shownProgress(), 0.4);
  EXPECT_DOUBLE_EQ(barOf(3, "Dano")->shownProgress(), 0.74);
  // Slots: silencer 0, muzzle 1, grip 1, magazine 1, scope 0.
  EXPECT_EQ(iconOf(3, "silenciador"), "assets/images/silencerOff.png");
  EXPECT_EQ(iconOf(3, "Boca"), "assets/images/muzzle.png");
  EXPECT_EQ(iconOf(3, "Mira"), "assets/images/scopeOff.png");
  EXPECT_EQ(dynamic_cast<engine::Image*>(named("weapon3.picture"))->file(), "assets/images/guns/ar3-min.png");
}

TEST_F(GunsTest, ValuesFlagsAndMissingFieldsFromAClassFile) {
  json weapons = json::array({
      {{"name", "Full"}, {"Dano", 100}, {"VelDisparo", 91}, {"Punteria", 90}, {"VelCarga", 0}, {"Rango", 130},
       {"Cartucho", 1200}, {"silenciador", 1}, {"Boca", 0}, {"Astil", true}, {"Cargador", "1"}},
      {{"Dano", -5}, {"VelDisparo", "75"}, {"Cartucho", 30}},
      "not an object",
  });
  testsupport::RunOptions o;
  o.resources = resourcesWith({{"gunData1.json", weapons.dump()}}, Data::ShippedAndThese);
  toList(o);
  openDetail(1);
  ASSERT_EQ(detail(1)->weapons().size(), 3u);
  advance(1000);
  EXPECT_EQ(text("weapon1.value.Dano"), "100");
  EXPECT_DOUBLE_EQ(barOf(1, "Dano")->shownProgress(), 1);  // 100 fills the bar
  EXPECT_EQ(sheetOf(1, "VelDisparo"), "progress3.png");
  EXPECT_EQ(sheetOf(1, "Punteria"), "progress2.png");
  EXPECT_DOUBLE_EQ(barOf(1, "VelCarga")->shownProgress(), 0);  // 0: band 1, empty
  EXPECT_EQ(sheetOf(1, "VelCarga"), "progress.png");
  EXPECT_EQ(sheetOf(1, "Rango"), "progress3.png");  // above the top bound: band 3's look, full
  EXPECT_DOUBLE_EQ(barOf(1, "Rango")->shownProgress(), 1);
  EXPECT_EQ(sheetOf(1, "Cartucho"), "progress3.png");
  EXPECT_DOUBLE_EQ(barOf(1, "Cartucho")->shownProgress(), 1);  // 12 bars' worth shows full
  EXPECT_EQ(text("weapon1.magazine"), "1200");
  // Flags: 1 lights; 0, true, "1" and an absent field grey.
  EXPECT_EQ(iconOf(1, "silenciador"), "assets/images/silencer.png");
  EXPECT_EQ(iconOf(1, "Boca"), "assets/images/muzzleOff.png");
  EXPECT_EQ(iconOf(1, "Astil"), "assets/images/gripOff.png");
  EXPECT_EQ(iconOf(1, "Cargador"), "assets/images/magOff.png");
  EXPECT_EQ(iconOf(1, "Mira"), "assets/images/scopeOff.png");
  // No name, a value below 0, a statistic that is not a number, statistics left out.
  EXPECT_EQ(text("weapon2.name"), "");
  EXPECT_EQ(sheetOf(2, "Dano"), "progress.png");
  EXPECT_DOUBLE_EQ(barOf(2, "Dano")->shownProgress(), 0);
  EXPECT_EQ(text("weapon2.value.VelDisparo"), "-");
  EXPECT_DOUBLE_EQ(barOf(2, "VelDisparo")->shownProgress(), 0);
  EXPECT_EQ(text("weapon2.value.Rango"), "-");
  EXPECT_DOUBLE_EQ(barOf(2, "Cartucho")->shownProgress(), 0.3);  // a magazine of 30 fills 0.3
  EXPECT_EQ(text("weapon3.magazine"), "-");
  EXPECT_EQ(iconOf(3, "Mira"), "assets/images/scopeOff.png");
}

TEST_F(GunsTest, ClassFilesThatGiveNoWeapons) {
  struct Case {
    const char* text;  // empty: no file
    bool line;         // a line of the screen's own naming the file
  };
  const Case cases[] = {{"[]", false}, {"", true}, {"{\"name\": \"x\"}", true}, {"[{\"name\": \"tru", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("file: ") + c.text);
    fs::remove_all(folder() / "resources");
    testsupport::RunOptions o;
    o.resources = resourcesWith({{"gunData4.json", c.text}}, Data::ShippedAndThese);
    toList(o);
    openDetail(4);
    EXPECT_EQ(currentScene(), "scenes.gunsDetailed4");
    EXPECT_TRUE(detail(4)->weapons().empty());
    EXPECT_FALSE(named("weapon1"));
    EXPECT_TRUE(named("back"));
    EXPECT_TRUE(named("blueLine"));
    EXPECT_EQ(countPrinted("data/gunData4.json: holds no list of weapons; the screen shows none"), c.line ? 1u : 0u);
    ASSERT_TRUE(tap("back"));  // and the screen still leads back
    EXPECT_EQ(currentScene(), "scenes.guns");
  }
}

TEST_F(GunsTest, LabelsByLanguage) {
  struct Case {
    const char* language;
    const char* damage;
    const char* magazine;
  };
  const Case cases[] = {{"en", "Damage", "Magazine"}, {"es", "Daño", "Cargador"}, {"pt", "Dano", "Pente"},
                        {"de", "Damage", "Magazine"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    writeDocument("settings.json", json::array({c.language}).dump());  // start-up keeps a stored code
    toList({.language = c.language});
    openDetail(9);
    EXPECT_EQ(text("weapon1.label.Dano"), c.damage);
    EXPECT_EQ(text("weapon1.label.Cartucho"), c.magazine);
    EXPECT_EQ(text("weapon1.name"), "Farsight 338");  // names are the same in every language
  }
}

TEST_F(GunsTest, LabelFilesThatGiveNoLabels) {
  struct Case {
    const char* file;  // empty: no file
    const char* line;
    const char* damage;
  };
  const Case cases[] = {
      {"", "data/gunGeneral.json: the \"es\" block is missing; those statistics show no label", ""},
      {"[{\"dano\": \"Damage\"}]", "data/gunGeneral.json: the \"es\" block is missing; those statistics show no label", ""},
      {"{}", "data/gunGeneral.json: the \"es\" block is missing; those statistics show no label", ""},
      {"[[1], [2]", "data/gunGeneral.json: the \"es\" block is missing; those statistics show no label", ""},
      {"[{}, {\"dano\": \"Daño\", \"rango\": 3}]",
       // "rango" holds a number: no label either
       "data/gunGeneral.json: the \"es\" block lacks 5 of its 6 texts, the first \"veldis\"; those statistics show no label",
       "Daño"},
  };
  for (const Case& c : cases) {
    const char* file = c.file;
    SCOPED_TRACE(std::string("file: ") + file);
    fs::remove_all(folder() / "resources");
    testsupport::RunOptions o;
    o.language = "es";
    o.resources = resourcesWith({{"gunGeneral.json", file}}, Data::ShippedAndThese);
    toList(o);
    openDetail(6);
    EXPECT_EQ(detail(6)->weapons().size(), 5u);  // the blocks are built all the same
    EXPECT_EQ(text("weapon1.label.Dano"), c.damage);
    EXPECT_EQ(text("weapon1.label.Rango"), "");  // not a text
    EXPECT_EQ(text("weapon1.name"), "Pocket Viper");
    EXPECT_EQ(countPrinted(c.line), 1u);
  }
}

TEST_F(GunsTest, BackActionOddsPerModule) {
  toList({.seed = 7});
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    const bool always = n == 5 || n == 9;
    int asked = 0, expected = 0;
    for (int press = 0; press < 12; ++press) {
      openDetail(n);
      ASSERT_EQ(currentScene(), "scenes.gunsDetailed" + std::to_string(n));
      engine::Random twin = rt().random;  // the draw the press is about to make
      if (always || twin.between(1, 4) == 2) ++expected;
      int before = interstitials();
      if (press % 2)
        ASSERT_TRUE(tap("back"));
      else
        EXPECT_TRUE(key("back"));
      EXPECT_EQ(currentScene(), "scenes.guns");  // at once, in every case
      asked += interstitials() - before;
    }
    EXPECT_EQ(asked, expected);
    if (always) {
      EXPECT_EQ(asked, 12);
    }
  }
}

TEST_F(GunsTest, ASecondVisitKeepsTheBlocksAndTheOffset) {
  toList();
  ASSERT_TRUE(tap("tile2"));
  advance(300);
  ASSERT_EQ(currentScene(), "scenes.gunsDetailed2");
  auto* area = detail(2)->scrollArea().get();
  auto first = rt().stage.find("weapon1");
  drag(160, 400, 160, 100, 10, 40);
  advance(4000);
  const double offset = area->getContentPosition();
  ASSERT_LT(offset, -100);
  advance(500);
  ASSERT_DOUBLE_EQ(area->getContentPosition(), offset);  // come to rest
  ASSERT_TRUE(tap("back"));
  ASSERT_TRUE(tap("tile2"));
  advance(300);
  ASSERT_EQ(currentScene(), "scenes.gunsDetailed2");
  EXPECT_EQ(rt().stage.find("weapon1").get(), first.get());  // not rebuilt
  EXPECT_DOUBLE_EQ(area->getContentPosition(), offset);
}

}  // namespace
