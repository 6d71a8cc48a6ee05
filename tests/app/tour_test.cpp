// Screenshots of every screen built so far, in each language, with the simulated adverts (desktop
// simulator) and the stand-in adverts (phone): <build>/out/tour/<device>/<language>/NN-screen.png.
// Every step also checks that the frame drawn from what changed equals a full redraw.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/easy/ads/appodealAds.h"
#include "app/scenes/emotes.h"
#include "tests/support/run_fixture.h"
#include "engine/runtime.h"
#include "engine/ui/ui.h"

namespace {

using TourParam = std::tuple<std::string, std::string>;  // device, language

// "phone-tall", "es": "phone_tall_es" (a test name holds no dash).
std::string tourName(const ::testing::TestParamInfo<TourParam>& p) {
  auto name = std::get<0>(p.param) + "_" + std::get<1>(p.param);
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

class TourTest : public testsupport::RunFixture,
                 public ::testing::WithParamInterface<TourParam> {
 protected:
  std::filesystem::path dir() const {
    auto [device, language] = GetParam();
    return std::filesystem::path(MORAVIQUE_BINARY_DIR) / "out" / "tour" / device / language;
  }
  void snap(const std::string& name) { EXPECT_TRUE(shoot(dir() / (name + ".png"))) << name; }

  // Shoots and closes a full-screen advert if one is up: the simulated one by a double tap, the
  // stand-in by its close button.
  bool closeAdvert(const std::string& name) {
    if (auto close = rt().stage.find("adClose")) {
      snap(name);
      auto b = close->contentBounds();
      tap(b.centerX(), b.centerY());
      advance(50);
      return true;
    }
    if (auto panel = rt().stage.find("fake.interstitial")) {
      snap(name);
      auto c = rt().metrics();
      tap(c.centerX(), c.centerY());
      advance(100);
      tap(c.centerX(), c.centerY());
      advance(50);
      return true;
    }
    return false;
  }
};

TEST_P(TourTest, EveryScreen) {
  auto [device, language] = GetParam();
  launch({.device = device, .language = language, .seed = 3, .guardDamage = true});
  advance(700);
  snap("01-consent");
  ASSERT_TRUE(tap("YES, I AGREE"));
  advance(1200);
  EXPECT_EQ(currentScene(), "scenes.locus");
  snap("02-splash");
  advance(3000);
  ASSERT_EQ(currentScene(), "scenes.launcher");
  snap("03-home");

  auto b = rt().stage.find("tile2")->contentBounds();
  tap(b.centerX(), b.yMin + 40);
  advance(50);
  snap("04-home-tap");
  advance(300);
  ASSERT_EQ(currentScene(), "scenes.diamond");
  snap("05-calculator");

  // Turn the wheel two rows up, with the finger resting before it lifts, then calculate.
  auto w = rt().stage.find("currencyWheel")->contentBounds();
  const double x = w.xMin + 40;
  rt().input.touch(1, engine::TouchPhase::Began, x, w.centerY() + 60);
  for (int i = 1; i <= 8; ++i) {
    advance(16);
    rt().input.touch(1, engine::TouchPhase::Moved, x, w.centerY() + 60 - 10 * i);
  }
  advance(300);
  rt().input.touch(1, engine::TouchPhase::Ended, x, w.centerY() - 20);
  advance(1000);
  ASSERT_TRUE(tap("calculate"));
  advance(100);
  closeAdvert("06-calculator-interstitial");
  snap("06-calculator-prices");

  // The lower part of the calculator, scrolled.
  drag(160, 400, 160, 150, 20, 30);
  advance(1500);
  snap("07-calculator-scrolled");
}

INSTANTIATE_TEST_SUITE_P(Tour, TourTest,
                         ::testing::Combine(::testing::Values("sim-mac", "phone"), ::testing::Values("en", "es", "pt")),
                         tourName);

// The weapon catalogue: the list, then each class's detail screen at the top and scrolled to its
// end, on every phone profile and the desktop simulator.
class WeaponTour : public TourTest {
 protected:
  // Brings tile n of the list into view and taps it.
  void tapListTile(int n) {
    for (int tries = 0; tries < 4; ++tries) {
      auto tile = rt().stage.find("tile" + std::to_string(n));
      ASSERT_TRUE(tile);
      auto seen = rt().stage.visibleBounds(*tile);
      if (seen && seen->height() > 0.8 * tile->contentBounds().height()) {
        tap(seen->centerX(), seen->centerY());
        return;
      }
      drag(160, 350, 160, 200, 10, 40);  // the list upwards, without a fling
      advance(1500);
    }
    FAIL() << "tile " << n << " never came into view";
  }
  void flick(double from, double to) {
    for (int i = 0; i < 8; ++i) {
      drag(160, from, 160, to, 4, 20);
      advance(100);
    }
    advance(3000);
  }
};

TEST_P(WeaponTour, WeaponCatalogue) {
  auto [device, language] = GetParam();
  launch({.device = device, .language = language, .seed = 3});
  advance(700);
  ASSERT_TRUE(tap("YES, I AGREE"));
  advance(4200);
  ASSERT_EQ(currentScene(), "scenes.launcher");
  drag(160, 350, 160, 150, 10, 40);
  advance(1500);
  ASSERT_TRUE(tap("tile3"));
  advance(300);
  ASSERT_EQ(currentScene(), "scenes.guns");
  snap("20-guns-list");
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    tapListTile(n);
    advance(300);
    ASSERT_EQ(currentScene(), "scenes.gunsDetailed" + std::to_string(n));
    advance(1000);  // the bars have reached their values
    snap("2" + std::to_string(n) + "-guns" + std::to_string(n) + "-top");
    flick(420, 80);
    snap("2" + std::to_string(n) + "-guns" + std::to_string(n) + "-end");
    flick(80, 420);
    ASSERT_TRUE(tap("back"));
    advance(100);
    closeAdvert("2" + std::to_string(n) + "-guns" + std::to_string(n) + "-interstitial");
    ASSERT_EQ(currentScene(), "scenes.guns");
  }
  snap("30-guns-list-again");
}

INSTANTIATE_TEST_SUITE_P(Tour, WeaponTour,
                         ::testing::Combine(::testing::Values("phone", "phone-tall", "phone-small", "sim-mac"),
                                            ::testing::Values("en", "es", "pt")),
                         tourName);

// The emote checklist (at the top of its list, in the middle and at its end, and its count message),
// the options screen and the loot guide, on every device profile:
// <build>/out/tour/<device>/<language>/4N-screen.png.
class TourChecklistTest : public TourTest {};

TEST_P(TourChecklistTest, ChecklistOptionsAndLootGuide) {
  auto [device, language] = GetParam();
  launch({.device = device, .language = language, .seed = 3});
  advance(700);
  ASSERT_TRUE(tap("YES, I AGREE"));
  advance(4200);
  ASSERT_EQ(currentScene(), "scenes.launcher");

  auto b = rt().stage.find("tile1")->contentBounds();
  tap(b.centerX(), b.yMin + 40);
  advance(300);
  ASSERT_EQ(currentScene(), "scenes.emotes");
  auto* emotes = dynamic_cast<app::scenes::Emotes*>(rt().scenes.find("scenes.emotes"));
  ASSERT_TRUE(tap("tick1"));
  snap("40-emotes-top");
  auto& list = *emotes->list().get();
  list.scrollToIndex(27);
  advance(50);
  ASSERT_TRUE(tap("tick27"));
  snap("41-emotes-middle");
  list.scrollToIndex(app::scenes::Emotes::kEmotes);
  advance(50);
  ASSERT_TRUE(tap("tick54"));
  snap("42-emotes-end");
  // The count message over the list: a draw that asks for no advert.
  std::uint64_t seed = 1;
  while (engine::Random(seed).between(1, 2) != 1) ++seed;
  rt().random.seed(seed);
  ASSERT_TRUE(tap("go"));
  advance(100);
  snap("43-emotes-go");
  answerAlert(1);
  advance(100);

  ASSERT_TRUE(tap("home"));
  advance(100);
  closeAdvert("44-home-interstitial");
  ASSERT_TRUE(tap("options"));
  ASSERT_EQ(currentScene(), "scenes.opt");
  advance(100);
  snap("44-options");

  ASSERT_TRUE(tap("home"));
  advance(100);
  closeAdvert("45-home-interstitial");
  rt().scenes.gotoScene("scenes.map");
  ASSERT_EQ(currentScene(), "scenes.map");
  advance(100);
  snap("45-loot-guide");
}

INSTANTIATE_TEST_SUITE_P(Tour, TourChecklistTest,
                         ::testing::Combine(::testing::Values("phone", "phone-tall", "phone-small", "sim-mac", "sim-win"),
                                            ::testing::Values("en", "es", "pt")),
                         tourName);

// The character list and its detail screen, which no screen leads to: opened by name, on every
// device profile. Tile 1 and tile 28, each at the page's top, scrolled to its end, and with the
// table scrolled to its end: <build>/out/tour/<device>/<language>/5N-screen.png.
class CharacterTour : public TourTest {
 protected:
  void character(int tile, const std::string& n) {
    ASSERT_TRUE(tap("tile" + std::to_string(tile)));
    advance(300);
    ASSERT_EQ(currentScene(), "scenes.charDetailed");
    advance(400);
    const std::string stem = n + "-char" + std::to_string(tile);
    snap(stem);
    drag(160, 400, 160, 60, 10, 16);  // a fling to the page's end
    advance(3000);
    snap(stem + "-scrolled");
    auto t = rt().stage.find("charTable")->contentBounds();
    drag(t.centerX(), t.yMax - 10, t.centerX(), t.yMax - 110, 5, 16);  // a fling to the table's end
    advance(3000);
    snap(stem + "-table");
    EXPECT_TRUE(key("back"));
    advance(100);
    closeAdvert(stem + "-back-interstitial");
    ASSERT_EQ(currentScene(), "scenes.chars");
    advance(20);
  }
};

TEST_P(CharacterTour, CharacterScreens) {
  auto [device, language] = GetParam();
  launch({.device = device, .language = language, .seed = 3});
  advance(700);
  ASSERT_TRUE(tap("YES, I AGREE"));
  advance(4200);
  ASSERT_EQ(currentScene(), "scenes.launcher");
  rt().scenes.gotoScene("scenes.chars");
  advance(100);
  snap("50-chars");
  character(1, "51");
  dynamic_cast<engine::ui::ScrollArea&>(*rt().stage.find("scrollArea")).scrollToBottom();
  advance(100);
  snap("52-chars-end");
  character(28, "53");
}

INSTANTIATE_TEST_SUITE_P(Tour, CharacterTour,
                         ::testing::Combine(::testing::Values("phone", "phone-tall", "phone-small", "sim-mac",
                                                              "sim-win"),
                                            ::testing::Values("en", "es", "pt")),
                         tourName);

}  // namespace
