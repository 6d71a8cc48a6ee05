// Content files as the screens read them: runaway texts cut, and what a reader cannot use said in
// one line naming the file.
#include "app/content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/lang.h"
#include "app/scenes/gunsDetailed.h"
#include "tests/support/run_fixture.h"

namespace {

using nlohmann::json;

// The limit counts characters, not bytes: cutting "ñañaña" at 3 keeps "ñañ", which is five bytes,
// and "€€€€" at 2 keeps six. A cut by bytes would split a character and leave broken UTF-8 for the
// screen.
TEST(ContentCut, KeepsWholeCharacters) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::string cut;
  };
  const Case cases[] = {
      {"abcdef", 3, "abc"},       {"abc", 3, "abc"},          {"", 3, ""},
      {"ñañaña", 3, "ñañ"},       {"€€€€", 2, "€€"},          {"a😀b", 2, "a😀"},
      {"\xff\xfe" "ab", 2, "\xff\xfe"},  // bytes that are no UTF-8 count one each
  };
  for (const Case& c : cases) EXPECT_EQ(app::content::cut(c.text, c.limit), c.cut) << c.text;
}

// A bare run whose resources folder holds only the content files a test writes.
class ContentTest : public testsupport::RunFixture {
 protected:
  // The folders have to exist before a test calls write(), because an output file stream creates
  // no directories and would drop the content without an error.
  void SetUp() override {
    std::filesystem::create_directories(folder() / "resources/data");
    bare({.resources = (folder() / "resources").string()});
  }
  // The name is relative to the resources folder, so it carries its own "data/" part. The stream
  // is a temporary that closes at the end of the statement, so the file is complete before the
  // next load reads it.
  void write(const std::string& name, const json& content) {
    std::ofstream(folder() / ("resources/" + name)) << content.dump();
  }
  const std::vector<std::string>& lines() const { return console(); }
};

TEST_F(ContentTest, TextsLongerThanTheLimitAreCutWithOneLine) {
  const std::string huge(20000, 'W');
  // Two texts are over the limit, one directly in the array and one inside an object, so the
  // search has to go into nested values. The text of exactly 1000 and the number 5 must come back
  // unchanged and stay out of the count.
  write("data/x.json", json::array({huge, {{"a", huge}, {"b", "short"}}, std::string(1000, 'v'), 5}));
  auto table = app::content::load(ctx(), "data/x.json");
  ASSERT_TRUE(table);
  EXPECT_EQ((*table)[0].get<std::string>().size(), app::content::kLongestText);
  EXPECT_EQ((*table)[1]["a"].get<std::string>().size(), app::content::kLongestText);
  EXPECT_EQ((*table)[1]["b"], "short");
  EXPECT_EQ((*table)[2].get<std::string>().size(), 1000u) << "at the limit: kept whole";
  EXPECT_EQ((*table)[3], 5);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "data/x.json: 2 texts are longer than 1000 characters; the screen shows the first 1000");

  // A whole file says nothing.
  write("data/y.json", json::array({"a", "b"}));
  // The console is not cleared in between, so a count that stays at 1 shows that this load printed
  // nothing.
  EXPECT_TRUE(app::content::load(ctx(), "data/y.json"));
  EXPECT_EQ(lines().size(), 1u);
}

TEST_F(ContentTest, AWeaponsUnusableValuesAreNotedFirstOneNamed) {
  using app::scenes::GunsDetailed;
  struct Case {
    json weapon;
    const char* first;  // empty: nothing noted
    int count;
  };
  // A weapon with every member usable. Each copy below spoils it in one way, so a fault in the
  // result can come only from that change.
  const json whole = {{"name", "X"},   {"Dano", 80},      {"Punteria", 1}, {"Rango", 2},       {"VelDisparo", 3},
                      {"VelCarga", 4}, {"Cartucho", 30},  {"silenciador", 0}, {"Boca", 1},     {"Astil", 0},
                      {"Cargador", 1}, {"Mira", 0}};
  json text = whole, negative = whole, noName = whole, shortOne = whole, flag = whole;
  text["Dano"] = "seven";
  negative["Rango"] = -3;
  noName["name"] = 7;
  // Two members go, to show that the count covers both while the line names only the first,
  // "Cartucho".
  shortOne.erase("Cartucho");
  shortOne.erase("Mira");
  flag["Boca"] = "yes";
  const Case cases[] = {
      {whole, "", 0},
      {text, "weapon 2's \"Dano\" is not a number", 1},
      {negative, "weapon 2's \"Rango\" is below 0", 1},
      {noName, "weapon 2's \"name\" is not a text", 1},
      {shortOne, "weapon 2 has no \"Cartucho\"", 2},
      {flag, "weapon 2's \"Boca\" is not a number", 1},
      {json::array({1}), "weapon 2 is not an object", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon.dump());
    // A fresh collector for each case, since the faults of one weapon would otherwise add to the
    // count of the next.
    app::content::Faults faults("data/gunData1.json");
    auto w = GunsDetailed::readWeapon(c.weapon, 2, &faults);
    EXPECT_EQ(faults.count(), c.count);
    // Clearing just before say() leaves its line as the only one the checks below can find.
    rt().console.clear();
    faults.say(ctx(), "instead");
    if (c.count == 0) {
      EXPECT_TRUE(lines().empty());
    } else {
      ASSERT_EQ(lines().size(), 1u);
      // The named fault is not counted again: two faults give "1 more". The number is written out
      // because no case here has more than two.
      const std::string more = c.count > 1 ? " (and 1 more such value)" : "";
      EXPECT_EQ(lines()[0], std::string("data/gunData1.json: ") + c.first + more + "; instead");
    }
  }
  // What is shown: a text as no value, a negative value as it is (band 1).
  EXPECT_FALSE(GunsDetailed::readWeapon(text).values[0]);
  // Position 4 of the values holds "Rango", although it is the third number in the JSON above. The
  // fault is noted, yet -3 is passed on unchanged.
  EXPECT_EQ(GunsDetailed::readWeapon(negative).values[4], -3);
  EXPECT_EQ(GunsDetailed::band(-3, 100), 1);
}

TEST_F(ContentTest, ALabelThatIsNoTextIsMissingAndLeftOut) {
  write("data/gunGeneral.json", json::array({{{"dano", "Damage"}, {"rango", 3}, {"punt", json::array()}}}));
  app::lang::BlockNeeds needs;
  // The order here decides which text the message names. "rango" comes before "punt" in this list,
  // while the JSON object, sorted by key, would give "punt" first.
  needs.members = {"dano", "rango", "punt"};
  json block = app::lang::block(ctx(), app::lang::files::gunLabels, app::lang::Language::En, needs);
  // The number and the array are removed rather than turned into texts, so a screen that looks
  // them up finds them absent.
  EXPECT_EQ(block, json({{"dano", "Damage"}}));
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "data/gunGeneral.json: the \"en\" block lacks 2 of its 3 texts, the first \"rango\"");
}

TEST_F(ContentTest, AStoredCodeWithNoTextsIsSaid) {
  struct Case {
    std::optional<std::string> code;
    const char* line;  // empty: none
  };
  // The overlong code checks that the message quotes only a short start of the stored value, so a
  // damaged settings file cannot flood the console.
  const Case cases[] = {
      {"en", ""},
      {"pt", ""},
      {"fr", "settings.json holds the language code \"fr\", which has no texts: showing English"},
      {std::string(5000, 'W'),
       "settings.json holds the language code \"WWWWWWWWWWWWWWWWWWWW\", which has no texts: showing English"},
      {std::nullopt, "settings.json holds no language: showing English"},
  };
  for (const Case& c : cases) {
    rt().console.clear();
    app::lang::reportCode(ctx(), c.code);
    // Both cases that expect silence hold a code, so the optional can be read in this branch. The
    // case without a code expects a line and takes the other one.
    if (*c.line == '\0') {
      EXPECT_TRUE(lines().empty()) << *c.code;
    } else {
      ASSERT_EQ(lines().size(), 1u);
      EXPECT_EQ(lines()[0], c.line);
    }
  }
}

}  // namespace
