/*
 * Checks the price calculator at two levels: the price formula by itself, then the whole screen in
 * a running app. The screen tests call start(), which wipes the stored state, writes the language,
 * launches the app and opens the calculator through the home menu. They then turn the wheel, press
 * the button and read back the price texts and the console. Small generated currency files make
 * each row recognisable, and files that are short, absent or hold unusable rates show how the
 * screen copes.
 */
#include <algorithm>
// The price calculator, on the shipped currency files and on files of the test's own.
#include "app/scenes/diamond.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/context.h"
#include "engine/runtime.h"
#include "tests/support/run_fixture.h"

namespace {

namespace fs = std::filesystem;
using app::scenes::Diamond;
using nlohmann::json;

// Prices computed the way the screen does, for the cases the price list is known for.
TEST(DiamondPrice, PriceTable) {
  struct Case {
    double rate;
    int pack;  // from 1
    const char* text;
  };
  // A price is factor times rate, to at most two decimals with trailing zeros dropped: 20.05 * 20
  // gives "401" and 47.72 * 20 gives "954.4". Products that end in half a cent do not all go up:
  // 3.09 * 7.5 is 23.175 and shows "23.17", while 3.09 * 0.5 is 1.545 and shows "1.55". Changing
  // the arithmetic or the rounding can flip these cases.
  const Case cases[] = {
      {1, 1, "1.02"},   {1, 2, "3.09"},    {1, 3, "4.83"},  {1, 4, "10.36"}, {1, 5, "20.05"}, {1, 6, "47.72"},
      {20, 5, "401"},   {20, 6, "954.4"},  {7.5, 2, "23.17"}, {0.5, 2, "1.55"}, {0.5, 3, "2.42"},
      {0, 1, "0"},      {0, 2, "0"},       {0, 3, "0"},     {0, 4, "0"},     {0, 5, "0"},     {0, 6, "0"},
  };
  for (const Case& c : cases) {
    // Packs count from 1 and the table from 0, so pack 5 reads element 4.
    double factor = Diamond::kPackTable[static_cast<std::size_t>(c.pack - 1)].factor;
    EXPECT_EQ(Diamond::priceText(factor, c.rate, "S"), std::string(c.text) + " S")
        << "rate " << c.rate << " pack " << c.pack;
  }
  EXPECT_EQ(Diamond::priceText(1.02, 1, ""), "1.02");
}

// A run of the app that can be given a resources folder of its own.
class CalculatorTest : public testsupport::RunFixture {
 protected:
  // The defaults describe an English phone on the shipped files, so a test names only what it
  // changes.
  struct Start {
    std::string language = "en";  // stored in the settings file before the start
    std::string device = "phone";
    std::uint64_t seed = 1;
    std::string resources = MORAVIQUE_RESOURCES_DIR;
  };

  // Starts on empty folders with the consent answered and opens the calculator from the home menu.
  void start(Start s) {
    // Some tests call start() several times, so the earlier run has to end before its folders are
    // deleted.
    stop();
    for (const auto& d : {documentsDir(), dataDir()}) {
      fs::remove_all(d);
      fs::create_directories(d);
    }
    // Written after the wipe, which would delete it, and before the launch, which reads it. The
    // language is the first element of the array.
    writeDocument("settings.json", json::array({s.language}).dump());
    testsupport::RunOptions o{.device = s.device, .seed = s.seed, .resources = s.resources};
    o.ads.loaded = false;  // asked for, but no panel covers the screen
    o.beforeStart = [](engine::Runtime& rt) { rt.prefs.set("app", "myString", "true"); };
    launch(o);
    advance(4000);
    // A failed assertion here leaves start() only, not the test that called it, so the test's
    // later checks may then fail as well.
    ASSERT_EQ(currentScene(), "scenes.launcher");
    openFromHome();
  }

  void openFromHome() {
    auto b = rt().stage.find("tile2")->contentBounds();
    // The tap lands near the top edge of the tile rather than at its centre.
    tap(b.centerX(), b.yMin + 40);
    advance(300);
    ASSERT_EQ(rt().scenes.currentName(), "scenes.diamond");
  }

  void press() { ASSERT_TRUE(tap("calculate")); }

  // Looks the scene up on each call, so it also finds the new object after the scene has been
  // discarded and rebuilt. The scene must exist, as the result is dereferenced at once.
  Diamond& calc() { return *dynamic_cast<Diamond*>(rt().scenes.find("scenes.diamond")); }
  // Listed from pack 1, so element 4 is the price of pack 5.
  std::vector<std::string> prices() {
    std::vector<std::string> p;
    for (int i = 1; i <= Diamond::kPacks; ++i) p.push_back(calc().priceTextOf(i)->text());
    return p;
  }
  // True needs all boxes visible; false means that at least one is hidden.
  bool boxesShown() {
    for (int i = 1; i <= Diamond::kPacks; ++i)
      if (!calc().priceBoxOf(i)->isVisible) return false;
    return true;
  }

  // Names "en1" ... "pt32" (block and entry number), rates and symbols "S1" ... "S32".
  static std::string names() {
    // The three blocks lie one after the other in a flat array of 96 names: "en1" is element 0,
    // "es1" element 32 and "pt1" element 64.
    json a = json::array();
    for (const char* lang : {"en", "es", "pt"})
      for (int i = 1; i <= 32; ++i) a.push_back(std::string(lang) + std::to_string(i));
    return a.dump();
  }
  static std::string symbols(int n = 32) {
    json a = json::array();
    for (int i = 1; i <= n; ++i) a.push_back("S" + std::to_string(i));
    return a.dump();
  }
  // The given rates come first and 1.0 fills the rest up to n entries: rates({2}, 10) is a 2
  // followed by nine ones.
  static std::string rates(std::vector<double> first, int n = 32) {
    json a = json::array();
    for (int i = 0; i < n; ++i) a.push_back(i < static_cast<int>(first.size()) ? first[i] : 1.0);
    return a.dump();
  }

};

TEST_F(CalculatorTest, PricesOnTheScreenFollowTheChosenRow) {
  start({.resources = resourcesWith({{"currencyNames.json", names()},
                                     {"currency.json", rates({1, 20, 7.5, 0.5, 0})},
                                     {"currencySymbols.json", symbols()}})});
  EXPECT_FALSE(boxesShown());
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(calc().priceTextOf(i)->text(), "");

  // Untouched wheel: row 1, rate and symbol entry 1.
  press();
  EXPECT_EQ(prices(), (std::vector<std::string>{"1.02 S1", "3.09 S1", "4.83 S1", "10.36 S1", "20.05 S1", "47.72 S1"}));
  EXPECT_TRUE(boxesShown());

  calc().wheel()->selectRow(2);
  EXPECT_EQ(prices()[0], "1.02 S1") << "turning the wheel changes no price";
  press();
  // Row 2 has rate 20, so pack 5 is 20.05 * 20 = 401, with the symbol taken from the same row.
  EXPECT_EQ(prices()[4], "401 S2");
  EXPECT_EQ(prices()[5], "954.4 S2");
  calc().wheel()->selectRow(3);
  press();
  EXPECT_EQ(prices()[1], "23.17 S3");
  calc().wheel()->selectRow(4);
  press();
  EXPECT_EQ(prices()[1], "1.55 S4");
  EXPECT_EQ(prices()[2], "2.42 S4");
  calc().wheel()->selectRow(5);
  press();
  // Zero counts as a rate: the row is priced at 0 with its symbol, unlike a negative rate, which
  // leaves the row without prices.
  EXPECT_EQ(prices(), std::vector<std::string>(6, "0 S5"));

  // Tick boxes only flip; every press still prices all six packs.
  ASSERT_TRUE(tap("tick1"));
  ASSERT_TRUE(tap("tick4"));
  // Frame 2 is the ticked picture and frame 1 the empty one.
  EXPECT_EQ(calc().tickBoxOf(1)->frame(), 2);
  EXPECT_EQ(prices(), std::vector<std::string>(6, "0 S5"));
  calc().wheel()->selectRow(1);
  press();
  EXPECT_EQ(prices()[5], "47.72 S1");
}

TEST_F(CalculatorTest, WheelShowsTheLanguagesBlockInReverse) {
  struct Case {
    const char* language;
    int block;
    const char* calculate;
  };
  const std::string res = resourcesWith(
      {{"currencyNames.json", names()}, {"currency.json", rates({})}, {"currencySymbols.json", symbols()}});
  // "fr" has no block of its own and falls back to the English names and button.
  for (const Case& c : {Case{"en", 0, "CALCULATE"}, Case{"es", 1, "CALCULAR"}, Case{"pt", 2, "CALCULAR"},
                        Case{"fr", 0, "CALCULATE"}}) {
    SCOPED_TRACE(c.language);
    start({.language = c.language, .resources = res});
    static const char* const blocks[] = {"en", "es", "pt"};
    const auto& labels = calc().wheelLabels();
    ASSERT_EQ(labels.size(), 32u);
    // Names run backwards through the block: row 1 shows entry 32 and row 32 shows entry 1. Rates
    // and symbols are not reversed, so row 1 is still priced with entry 1, as the press below
    // confirms.
    for (int k = 1; k <= 32; ++k) EXPECT_EQ(labels[k - 1], std::string(blocks[c.block]) + std::to_string(33 - k));
    EXPECT_EQ(calc().wheel()->selectedRow(), 1);
    EXPECT_TRUE(rt().stage.find(c.calculate).valid());
    EXPECT_TRUE(printed(std::string(blocks[c.block]) + "32"));  // the name on row 1
    press();
    EXPECT_EQ(prices()[0], "1.02 S1") << "row 1 prices with entry 1 in every language";
  }
}

TEST_F(CalculatorTest, ShippedFilesInEachLanguage) {
  for (const char* language : {"en", "es", "pt"}) {
    SCOPED_TRACE(language);
    start({.language = language});
    EXPECT_EQ(calc().wheelLabels().size(), 32u);
    // The dash is what a row shows when its name is missing.
    for (auto& label : calc().wheelLabels()) EXPECT_NE(label, "\xE2\x80\x94");
    EXPECT_FALSE(printed("of the 32")) << "the shipped files are complete";
    // Every name ends left of the calculate button that lies over the wheel.
    const double buttonLeft = rt().stage.find("calculate")->contentBounds().xMin;
    int rows = 0;
    for (auto& part : calc().wheel()->children()) {
      // Only the group with this name holds the row texts. The casts below are unchecked, so they
      // depend on this filter and on the rows being plain texts.
      if (part->name != "pickerRows") continue;
      for (auto& row : static_cast<engine::Group&>(*part).children()) {
        EXPECT_LT(row->contentBounds().xMax, buttonLeft - 4) << static_cast<engine::Text&>(*row).text();
        ++rows;
      }
    }
    // Without this count the loop above would pass even if it had found no rows to measure.
    EXPECT_EQ(rows, 32);
    press();
    for (auto& p : prices()) EXPECT_FALSE(p.empty());
  }
}

TEST_F(CalculatorTest, InterstitialOnOnePressInTwo) {
  start({.seed = 7});
  ASSERT_TRUE(ctx().adsHelper);
  int asked = 0;
  std::vector<std::string> first;
  for (int i = 0; i < 40; ++i) {
    // A copy of the generator, so drawing from it tells the next number without using up the app's
    // own. It matches only as long as the advert draw is the first one a press makes.
    engine::Random probe = rt().random;  // the draw this press will make
    const bool expected = probe.between(1, 2) == 2;
    const int before = interstitials();
    press();
    ASSERT_EQ(interstitials() - before, expected ? 1 : 0) << "press " << i;
    asked += expected;
    if (first.empty()) first = prices();
    EXPECT_EQ(prices(), first) << "the prices do not depend on the advert";
  }
  // With a fixed seed the draws repeat on each run. These wide bounds only make sure that both
  // outcomes occurred among the 40 presses.
  EXPECT_GT(asked, 5);
  EXPECT_LT(asked, 35);
}

TEST_F(CalculatorTest, StateIsKeptAcrossVisits) {
  start({});
  calc().wheel()->selectRow(3);
  press();
  ASSERT_TRUE(tap("tick2"));
  const auto shownPrices = prices();
  const std::string rowOne = calc().wheelLabels().front();
  Diamond* before = &calc();

  ASSERT_TRUE(tap("home"));
  ASSERT_EQ(rt().scenes.currentName(), "scenes.launcher");
  openFromHome();
  // The same address means that the scene was hidden and shown again, not built a second time.
  EXPECT_EQ(&calc(), before);
  EXPECT_EQ(calc().wheel()->selectedRow(), 3);
  EXPECT_EQ(calc().tickBoxOf(2)->frame(), 2);
  EXPECT_EQ(prices(), shownPrices);
  EXPECT_TRUE(boxesShown());
  // The name on row 1 is printed when the screen is built, so a second such line would reveal a
  // rebuild.
  int rowOnePrints = 0;
  for (auto& l : rt().console.lines()) rowOnePrints += l == rowOne;
  EXPECT_EQ(rowOnePrints, 1) << "not rebuilt";

  // Discarded by the scene manager: built afresh, with the first back-key handler.
  auto handler = calc().backHandler();
  ASSERT_TRUE(tap("home"));
  // Only hidden scenes are removed, so the calculator has to be left first. The pointer taken
  // earlier must not be used after this.
  rt().scenes.removeHidden();
  openFromHome();
  EXPECT_EQ(calc().wheel()->selectedRow(), 1);
  EXPECT_FALSE(boxesShown());
  EXPECT_EQ(calc().tickBoxOf(2)->frame(), 1);
  // The back-key handler outlives the scene object: the rebuilt screen takes over the first one
  // instead of making another.
  EXPECT_EQ(calc().backHandler(), handler);
}

TEST_F(CalculatorTest, ShortAndMissingFilesLeaveAWorkingScreen) {
  // Ten rates, five symbols, names for "en" only.
  json enOnly = json::array();
  for (int i = 1; i <= 32; ++i) enOnly.push_back("en" + std::to_string(i));
  start({.resources = resourcesWith({{"currencyNames.json", enOnly.dump()},
                                     {"currency.json", rates({2}, 10)},
                                     {"currencySymbols.json", symbols(5)}})});
  EXPECT_TRUE(printed("data/currency.json"));
  EXPECT_TRUE(printed("data/currencySymbols.json"));
  EXPECT_FALSE(printed("data/currencyNames.json")) << "the English block is complete";
  // Row 20 lies beyond the ten rates. It is tried first, while the boxes are still hidden from the
  // start, so a box that shows can come only from this press.
  calc().wheel()->selectRow(20);
  press();
  EXPECT_FALSE(boxesShown()) << "a row without a rate is not priced";
  // Row 8 is within the ten rates but beyond the five symbols. Its rate is the filler 1, so pack 1
  // costs 1.02.
  calc().wheel()->selectRow(8);
  press();
  EXPECT_EQ(prices()[0], "1.02") << "a row without a symbol shows the bare price";
  calc().wheel()->selectRow(1);
  press();
  EXPECT_EQ(prices()[0], "2.04 S1");

  // The Spanish block is missing: its rows show a dash but keep their rates.
  start({.language = "es", .resources = rt().config.resourcesDir});
  // The names file ends after its 32 English entries, so the Spanish block is absent altogether.
  EXPECT_TRUE(printed("data/currencyNames.json"));
  EXPECT_EQ(calc().wheelLabels().front(), "\xE2\x80\x94");
  press();
  EXPECT_EQ(prices()[0], "2.04 S1");
}

TEST_F(CalculatorTest, ARateThatIsInfiniteNegativeOrTooLargeIsNoRate) {
  // JSON has no infinity, but a rate this large gives infinite prices.
  std::string rateText = "[1e308, -1, 1e307, 2";
  // Fills the list to 32 entries, so no message about missing rates can mix with those about
  // unusable ones.
  for (int i = 5; i <= 32; ++i) rateText += ", 1";
  start({.resources = resourcesWith(
             {{"currencyNames.json", names()}, {"currency.json", rateText + "]"}, {"currencySymbols.json", symbols()}})});
  // 1e307 is a finite number, but times the factor 47.72 of pack 6 it exceeds the range of a
  // double. A rate therefore has to be judged by its largest price and not by itself.
  for (const char* line : {"data/currency.json: the rate of row 1 (1e+308) is no rate; that row is not priced",
                           "data/currency.json: the rate of row 2 (-1) is no rate; that row is not priced",
                           "data/currency.json: the rate of row 3 (1e+307) is no rate; that row is not priced"})
    EXPECT_EQ(std::count(rt().console.lines().begin(), rt().console.lines().end(), line), 1) << line;
  // An unusable rate is reported by its row and not counted as a missing entry too.
  EXPECT_FALSE(printed("of the 32 currency rates"));
  for (int row : {1, 2, 3}) {
    calc().wheel()->selectRow(row);
    press();
    EXPECT_FALSE(boxesShown()) << row;
    EXPECT_EQ(prices()[0], "") << row;
  }
  calc().wheel()->selectRow(4);
  press();
  EXPECT_EQ(prices()[0], "2.04 S4");
}

TEST_F(CalculatorTest, NoCurrencyFilesAtAll) {
  start({.resources = resourcesWith({})});
  EXPECT_TRUE(printed("data/currencyNames.json"));
  EXPECT_TRUE(printed("data/currency.json"));
  EXPECT_TRUE(printed("data/currencySymbols.json"));
  // The wheel keeps its 32 rows even without names, so a row can still be selected and the button
  // pressed.
  EXPECT_EQ(calc().wheelLabels().size(), 32u);
  press();
  EXPECT_FALSE(boxesShown());
  ASSERT_TRUE(tap("home"));
  EXPECT_EQ(rt().scenes.currentName(), "scenes.launcher");
}

}  // namespace
