// A screen's own texts by language, and the language blocks of the content files.
#include "app/config.h"
#include "app/lang.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/context.h"
#include "engine/runtime.h"
#include "tests/support/temp_dir.h"

namespace {

using app::lang::Language;
using nlohmann::json;

TEST(LangText, OneTablePerTextAnyOtherCodeIsEnglish) {
  constexpr app::lang::Text kGo{"You have", "Tienes", "Você tem"};
  struct Case {
    std::optional<std::string> code;
    const char* text;
  };
  // Codes match exactly, so upper-case "ES" falls back to English just as an unknown code or no
  // code does.
  const Case cases[] = {{"en", "You have"}, {"es", "Tienes"},       {"pt", "Você tem"}, {"fr", "You have"},
                        {"ES", "You have"}, {"nonset", "You have"}, {std::nullopt, "You have"}};
  for (const Case& c : cases)
    EXPECT_STREQ(app::lang::pick(kGo, app::lang::fromCode(c.code)), c.text) << c.code.value_or("(none)");
}

// A run whose resources folder holds only the content files a test writes.
class LangBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // write() opens files in here, and an ofstream creates no directories, so without this the
    // content would be lost with no error.
    std::filesystem::create_directories(dir_ / "resources/data");
    std::filesystem::create_directories(dir_ / "documents");
    engine::RuntimeConfig cfg;
    cfg.content = app::config::engineContent();
    cfg.resourcesDir = dir_ / "resources";
    cfg.documentsDir = dir_ / "documents";
    cfg.dataDir = dir_ / "data";
    cfg.temporaryDir = dir_ / "tmp";
    rt_ = std::make_unique<engine::Runtime>(cfg);
    ctx_ = std::make_unique<app::AppContext>(*rt_);
  }
  // The name is relative to the resources folder and includes "data/". The temporary stream closes
  // at the end of the statement, so the file is complete before a test asks for a block.
  void write(const std::string& name, const json& content) {
    std::ofstream(dir_ / ("resources/" + name)) << content.dump();
  }
  std::size_t lines() const { return rt_->console.lines().size(); }
  const std::string& last() const { return rt_->console.lines().back(); }

  // Members are destroyed in reverse order: the context before the runtime it was built on, and
  // the folder last.
  testsupport::TempDir dir_;
  std::unique_ptr<engine::Runtime> rt_;
  std::unique_ptr<app::AppContext> ctx_;
};

TEST_F(LangBlockTest, EachFileTakesItsBlocksInItsOwnOrder) {
  // Blocks of texts: element 1, 2, 3 of the file, by each file's order.
  for (const auto* file : {&app::lang::files::gunLabels, &app::lang::files::emoteLabels,
                           &app::lang::files::charLabels}) {
    SCOPED_TRACE(file->name);
    write(file->name, json::array({{{"who", "first"}}, {{"who", "second"}}, {{"who", "third"}}}));
    // The content is the same for all three files, so only the order kept for each file can change
    // the answers.
    const bool englishFirst = std::string(file->name) == "data/gunGeneral.json";
    const std::size_t before = lines();
    EXPECT_EQ(app::lang::block(*ctx_, *file, Language::En)["who"], englishFirst ? "first" : "second");
    EXPECT_EQ(app::lang::block(*ctx_, *file, Language::Es)["who"], englishFirst ? "second" : "first");
    EXPECT_EQ(app::lang::block(*ctx_, *file, Language::Pt)["who"], "third");
    EXPECT_EQ(lines(), before) << "complete blocks print nothing";
  }

  // Runs: character entries from entries 1 ("es"), 25 ("en") and 49 ("pt"); currency names 32
  // each in "en", "es", "pt".
  json chars = json::array();
  // Three runs of 24 make 72. Each entry carries its 1-based position, so a run's ends show which
  // slice was taken: English goes from 25 to 25 + 23 = 48.
  for (int i = 1; i <= 72; ++i) chars.push_back({{"n", i}});
  write("data/charsData.json", chars);
  struct Case {
    Language language;
    int first;
  };
  for (Case c : {Case{Language::Es, 1}, Case{Language::En, 25}, Case{Language::Pt, 49}}) {
    json run = app::lang::block(*ctx_, app::lang::files::charEntries, c.language);
    ASSERT_EQ(run.size(), 24u);
    EXPECT_EQ(run[0]["n"], c.first);
    EXPECT_EQ(run[23]["n"], c.first + 23);
  }
  json names = json::array();
  for (int i = 1; i <= 96; ++i) names.push_back("c" + std::to_string(i));
  write("data/currencyNames.json", names);
  for (Case c : {Case{Language::En, 1}, Case{Language::Es, 33}, Case{Language::Pt, 65}}) {
    json run = app::lang::block(*ctx_, app::lang::files::currencyNames, c.language);
    ASSERT_EQ(run.size(), 32u);
    EXPECT_EQ(run[0], "c" + std::to_string(c.first));
    EXPECT_EQ(run[31], "c" + std::to_string(c.first + 31));
  }
}

TEST_F(LangBlockTest, AMissingOrShortBlockPrintsOneLineNamingTheFile) {
  const auto& names = app::lang::files::currencyNames;
  // The "pt" block ends after 20 names, one of them not a text; the file's other entries stay.
  json a = json::array();
  // Portuguese starts at name 65, so 84 names leave it 65 to 84, which is 20 of 32.
  for (int i = 1; i <= 84; ++i) a.push_back("c" + std::to_string(i));
  // Index 70 is the 71st name and has place 70 - 64 = 6 in the block. Refusing it drops the count
  // from 20 to 19.
  a[70] = 5;
  write(names.name, a);
  app::lang::BlockNeeds needs;
  needs.entry = [](const json& v) { return v.is_string(); };
  needs.instead = "the other rows show a dash";
  std::size_t before = lines();
  json run = app::lang::block(*ctx_, names, Language::Pt, needs);
  // The result keeps all 32 places, with null for an absent or refused entry, so later names do
  // not move up: run[18] is still 65 + 18 = c83, and run[20] is the first place past the data.
  ASSERT_EQ(run.size(), 32u);
  EXPECT_EQ(run[0], "c65");
  EXPECT_TRUE(run[6].is_null()) << "refused by the screen's test";
  EXPECT_EQ(run[18], "c83");
  EXPECT_TRUE(run[20].is_null());
  ASSERT_EQ(lines(), before + 1);
  EXPECT_EQ(last(), "data/currencyNames.json: the \"pt\" block holds 19 of its 32 entries; the other rows show a dash");

  // A block of texts that lacks members the screen reads; one that is not there at all.
  write("data/gunGeneral.json", json::array({{{"dano", "Damage"}}, {{"dano", "Daño"}, {"rango", nullptr}}}));
  app::lang::BlockNeeds labels;
  // The order decides which text is named: in the Spanish block "rango" is null and "punt" is
  // absent, so two are lacking and "rango" comes first.
  labels.members = {"dano", "rango", "punt"};
  before = lines();
  EXPECT_EQ(app::lang::block(*ctx_, app::lang::files::gunLabels, Language::Es, labels)["dano"], "Daño");
  ASSERT_EQ(lines(), before + 1);
  EXPECT_EQ(last(), "data/gunGeneral.json: the \"es\" block lacks 2 of its 3 texts, the first \"rango\"");
  // The file has two blocks and Portuguese would be the third, so the caller gets an empty object
  // rather than null.
  EXPECT_EQ(app::lang::block(*ctx_, app::lang::files::gunLabels, Language::Pt, labels), json::object());
  ASSERT_EQ(lines(), before + 2);
  EXPECT_EQ(last(), "data/gunGeneral.json: the \"pt\" block is missing");

  // No file at all: the table store's line, then the block's.
  before = lines();
  EXPECT_EQ(app::lang::block(*ctx_, app::lang::files::emoteLabels, Language::En), json::object());
  ASSERT_EQ(lines(), before + 2);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(rt_->console.lines()[before].rfind("File error: ", 0), 0u);
  EXPECT_EQ(last(), "data/emotesGeneral.json: the \"en\" block is missing");
  // A run from an absent file still has its full length. No needs are passed, so the printed line
  // ends after the count.
  json chars = app::lang::block(*ctx_, app::lang::files::charEntries, Language::En);
  EXPECT_EQ(chars.size(), 24u);
  EXPECT_EQ(last(), "data/charsData.json: the \"en\" block holds 0 of its 24 entries");
}

}  // namespace
