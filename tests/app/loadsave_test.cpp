/*
 * Runs the JSON table functions and the file copy of app::loadsave against real files in the
 * folders of a test run. The fixture installs the module before a test body starts; the body then
 * prepares files, makes the call through ctx() and looks at the returned value, the content on
 * disk and the console. The console matters because a missing or unwritable file is reported there
 * as a "File error: " line, while the caller gets false, nothing or a result code.
 */
#include "app/loadsave.h"

#include <filesystem>

#include "tests/support/run_fixture.h"

namespace {

using app::loadsave::CopyResult;
using engine::Folder;
using nlohmann::json;

class LoadsaveTest : public testsupport::RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    app::loadsave::install(bare());
  }
};

TEST_F(LoadsaveTest, SavedTableLoadsBack) {
  EXPECT_TRUE(app::loadsave::saveTable(ctx(), json::array({"es"}), "settings.json"));
  auto loaded = app::loadsave::loadTable(ctx(), "settings.json");
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(loaded->is_array());
  EXPECT_EQ((*loaded)[0], "es");
  // The raw text is compared, so the saved form is fixed too: compact JSON with no spaces and no
  // final newline.
  EXPECT_EQ(readDocument("settings.json"), R"(["es"])");
}

TEST_F(LoadsaveTest, MissingFileIsAFileErrorAndNothing) {
  EXPECT_FALSE(app::loadsave::loadTable(ctx(), "settings.json"));
  EXPECT_EQ(console().back(),
            "File error: " + (documentsDir() / "settings.json").string() + ": No such file or directory");

  // The resources folder gives no path for a file it does not hold.
  EXPECT_FALSE(app::loadsave::loadTableFromR(ctx(), "data/nothing.json"));
  EXPECT_EQ(console().back(), "File error: data/nothing.json: No such file or directory");
}

TEST_F(LoadsaveTest, SaveThatCannotCreateTheFileWritesNothing) {
  EXPECT_FALSE(app::loadsave::saveTable(ctx(), json::array({"es"}), "missing/settings.json"));
  // rfind with position 0 tests for a prefix; the system's reason after the path is left open and
  // shown if the check fails.
  EXPECT_EQ(console().back().rfind("File error: " + (documentsDir() / "missing/settings.json").string() + ": ", 0), 0u)
      << console().back();
  EXPECT_FALSE(std::filesystem::exists(documentsDir() / "missing"));
}

TEST_F(LoadsaveTest, UndecodableContentGivesNothing) {
  // The closing bracket is missing, so the file opens and reads normally and the failure comes
  // from decoding.
  writeDocument("settings.json", "[\"es\"");
  EXPECT_FALSE(app::loadsave::loadTable(ctx(), "settings.json"));
}

TEST_F(LoadsaveTest, ResourcesAreTheDefaultOfLoadTableFromRAndDoesFileExist) {
  auto loaded = app::loadsave::loadTableFromR(ctx(), "data/settings.json");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, json::array({"nonset"}));

  // Passing nullopt for the folder selects the resources, where the same name loaded above.
  EXPECT_TRUE(ctx().doesFileExist("data/settings.json", std::nullopt));
  EXPECT_EQ(console().back(), "File found: data/settings.json");
  // No path for the name: false, and nothing printed.
  rt().console.clear();
  EXPECT_FALSE(ctx().doesFileExist("data/nothing.json", std::nullopt));
  EXPECT_TRUE(console().empty());
}

TEST_F(LoadsaveTest, CopyOutcomes) {
  struct Case {
    const char* what;
    // For a source or target, nullopt means the file is not created, which differs from "", an
    // existing empty file.
    std::optional<std::string> source, target;
    const char* targetName;
    bool overwrite;
    // Nothing here means copyFile had no source to copy; Failed means the source was there but the
    // target could not be written.
    std::optional<CopyResult> result;
    std::optional<std::string> after;  // the target's content afterwards
    const char* printed;               // a console line that starts so
  };
  const std::vector<Case> cases = {
      {"overwrite on replaces", "new", "old", "target.json", true, CopyResult::Copied, "new", "File found: source.json"},
      {"overwrite off keeps", "new", "old", "target.json", false, CopyResult::TargetKept, "old",
       "File found: target.json"},
      {"overwrite off onto nothing copies", "new", std::nullopt, "target.json", false, CopyResult::Copied, "new",
       "File found: source.json"},
      {"missing source", std::nullopt, std::nullopt, "target.json", true, std::nullopt, std::nullopt, "File error: "},
      {"empty source", "", std::nullopt, "target.json", true, CopyResult::Copied, "", "File found: source.json"},
      {"target cannot be made", "new", std::nullopt, "nowhere/target.json", true, CopyResult::Failed, std::nullopt,
       "File error: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(documentsDir() / "source.json");
    std::filesystem::remove(documentsDir() / "target.json");
    if (c.source) writeDocument("source.json", *c.source);
    if (c.target) writeDocument("target.json", *c.target);
    // Cleared after the files are prepared, so the search below sees just the lines of this copy.
    rt().console.clear();

    auto result = app::loadsave::copyFile(ctx(), "source.json", Folder::Documents, c.targetName, Folder::Documents,
                                          c.overwrite);
    EXPECT_EQ(result, c.result);
    // A missing target reads as nullopt, so the empty source, which must leave "", cannot be
    // confused with no copy.
    EXPECT_EQ(readDocument(c.targetName), c.after);
    bool seen = false;
    for (auto& line : console()) seen = seen || line.rfind(c.printed, 0) == 0;
    EXPECT_TRUE(seen) << consoleText();
  }
}

TEST_F(LoadsaveTest, CopyOfAFolderIsNoCopy) {
  // The name exists but is a folder, and the outcome is the same as for a missing source: no
  // result and no target.
  std::filesystem::create_directories(documentsDir() / "folder.json");
  auto result =
      app::loadsave::copyFile(ctx(), "folder.json", Folder::Documents, "target.json", Folder::Documents, true);
  EXPECT_FALSE(result);
  EXPECT_FALSE(readDocument("target.json"));
}

TEST_F(LoadsaveTest, CopyOntoAFolderOfTheTargetsNameIsAFileErrorWithTheReason) {
  writeDocument("source.json", "new");
  std::filesystem::create_directories(documentsDir() / "target.json");
  auto result =
      app::loadsave::copyFile(ctx(), "source.json", Folder::Documents, "target.json", Folder::Documents, true);
  EXPECT_EQ(result, CopyResult::Failed);
  EXPECT_EQ(console().back(), "File error: " + (documentsDir() / "target.json").string() + ": Is a directory");
  // Even with overwrite on, the folder that holds the target's name survives.
  EXPECT_TRUE(std::filesystem::is_directory(documentsDir() / "target.json"));
}

}  // namespace
