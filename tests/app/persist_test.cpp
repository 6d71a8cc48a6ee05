/*
 * Checks the persistent tables of Persist: a change goes into memory at once and starts a delayed
 * save, which writes the whole table as one JSON file. The tests step time with advance, so they
 * can look just before a save is due and at the moment it is. They read the files straight from
 * disk, apart from the module, to tell what was written from what is merely remembered. The later
 * tests leave the normal path: suspend and exit before the delay, files of another shape, a failed
 * write and a process killed during one.
 */
#include "app/easy/persist.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/run_fixture.h"

namespace {

using app::easy::Persist;
using app::easy::PersistOptions;
using engine::Folder;
using nlohmann::json;
namespace fs = std::filesystem;

class PersistTest : public testsupport::RunFixture {
 protected:
  // Begins a new bare run and takes the module from its context. Tables in memory do not carry
  // over but files on disk do, so a test can prepare a file first and have the module load it.
  std::shared_ptr<Persist> persist() {
    bare();
    return ctx().module<Persist>();
  }
  // The decoded file; nothing when there is none.
  static std::optional<json> decoded(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions off, broken JSON gives a discarded value. It is still distinct from nullopt,
    // which means no file.
    return json::parse(ss.str(), nullptr, false);
  }
  std::optional<json> document(const std::string& name) const { return decoded(documentsDir() / name); }
  const PersistOptions temporary{Folder::Temporary};
};

TEST_F(PersistTest, ABurstOfChangesIsOneWriteHoldingThemAll) {
  auto p = persist();
  p->set("scores", "a", 1);
  p->set("scores", "b", "x");
  p->setDefault("scores", "c", true);
  advance(Persist::kDefaultSaveDelay - 1);
  EXPECT_FALSE(document("scores")) << "written before the delay";
  advance(1);
  // The value given to setDefault is stored apart, under "defaults", and not beside the keys that
  // were set.
  EXPECT_EQ(document("scores"), (json{{"a", 1}, {"b", "x"}, {"defaults", {{"c", true}}}}));
  // A second write would bring the file back.
  fs::remove(documentsDir() / "scores");
  advance(500);
  EXPECT_FALSE(document("scores"));
  EXPECT_TRUE(console().empty());
}

TEST_F(PersistTest, GetAnswersTheValueOrItsDefaultAndReadsNumbersInTexts) {
  writeDocument("t", json{{"text15", "15"},
                          {"spaced", " 0x10 "},
                          {"half", "2.5"},
                          {"number", 7},
                          {"word", "abc"},
                          {"inf", "inf"},
                          {"flag", false},
                          {"shadowed", "own"},
                          {"defaults", {{"onlyDefault", "3"}, {"shadowed", "default"}}}}
                         .dump());
  auto p = persist();
  // Text that reads as a number comes back as one: " 0x10 " loses its spaces and is read as
  // hexadecimal, giving 16. "inf" and "abc" stay text. A key's own value hides its default, so
  // "shadowed" answers "own".
  const std::vector<std::pair<std::string, std::optional<json>>> cases = {
      {"text15", json(15)},          {"spaced", json(16)},    {"half", json(2.5)},
      {"number", json(7)},           {"word", json("abc")},   {"inf", json("inf")},
      {"flag", json(false)},         {"shadowed", json("own")}, {"onlyDefault", json(3)},
      {"nothing", std::nullopt},
  };
  for (auto& [key, expected] : cases) {
    auto got = p->get("t", key);
    EXPECT_EQ(got, expected) << key;
    if (expected && expected->is_number()) {
      EXPECT_TRUE(got && got->is_number()) << key;
    }
  }
  // The default was copied in memory only: no write for it.
  auto before = readDocument("t");
  advance(500);
  EXPECT_EQ(readDocument("t"), before);
  // The next save writes it under its key, as the stored text.
  p->set("t", "other", 1);
  advance(Persist::kDefaultSaveDelay);
  auto after = document("t");
  ASSERT_TRUE(after);
  // get answered the number 3, but the conversion applies to the answer alone; the table keeps the
  // text.
  EXPECT_EQ((*after)["onlyDefault"], "3");
  EXPECT_EQ((*after)["defaults"]["onlyDefault"], "3");
  // Asking for an unknown key must not leave an entry behind.
  EXPECT_FALSE(after->contains("nothing"));
}

TEST_F(PersistTest, SaveDelayTakesPositiveNumbersOnly) {
  auto p = persist();
  // Zero, negative numbers, null and text that is no number give the standard 15, while "25"
  // counts as 25.
  const std::vector<std::pair<json, double>> cases = {
      {json(0), 15}, {json(-1), 15}, {json("abc"), 15}, {json(nullptr), 15}, {json(40), 40}, {json("25"), 25},
  };
  int n = 0;
  for (auto& [given, delay] : cases) {
    // A new table for each value, so the file can come only from the save timed by that value.
    const std::string name = "delay" + std::to_string(++n);
    p->setSaveDelay(given);
    p->set(name, "k", 1);
    // For a delay of 40 this looks at 39, when nothing may be written, and then at 40, when the
    // file must be there.
    advance(delay - 1);
    EXPECT_FALSE(document(name)) << given.dump();
    advance(1);
    EXPECT_TRUE(document(name)) << given.dump();
  }
}

TEST_F(PersistTest, SuspendAndExitWritePendingSavesAtOnce) {
  for (const std::string event : {"suspend", "exit"}) {
    auto p = persist();
    p->set("a", "k", 1);
    // The second table goes to the other folder, so the flush has to cover both.
    p->set("b", "k", 2, temporary);
    if (event == "suspend")
      rt().suspend();
    else
      rt().exit();
    // No time has been advanced since the changes, so the event itself must have written the file.
    EXPECT_EQ(document("a"), (json{{"k", 1}, {"defaults", json::object()}})) << event;
    EXPECT_TRUE(fs::exists(temporaryDir() / "b")) << event;
    // Their timers are gone: nothing writes them again.
    fs::remove(documentsDir() / "a");
    fs::remove(temporaryDir() / "b");
    advance(500);
    EXPECT_FALSE(fs::exists(documentsDir() / "a")) << event;
    EXPECT_FALSE(fs::exists(temporaryDir() / "b")) << event;
  }
}

TEST_F(PersistTest, ResetAfterASetLeavesTheNewEmptyTable) {
  writeDocument("t", R"({"old":1,"defaults":{"d":2}})");
  auto p = persist();
  // Loads the old table and leaves a save pending, so reset has to deal with both.
  p->set("t", "a", 1);
  auto fresh = p->reset("t");
  EXPECT_EQ(*fresh, (json{{"defaults", json::object()}}));
  // This compares the pointers: the module must hold the very table that reset returned, not an
  // equal one.
  EXPECT_EQ(p->getRaw("t"), fresh);
  EXPECT_EQ(p->get("t", "old"), std::nullopt);
  advance(Persist::kDefaultSaveDelay);
  EXPECT_EQ(document("t"), (json{{"defaults", json::object()}}));
}

TEST_F(PersistTest, TheFolderOfTheFirstChangeWins) {
  auto p = persist();
  p->set("t", "a", 1, temporary);
  p->set("t", "b", 2);  // documents: the same folder class, so the pending save covers it
  advance(Persist::kDefaultSaveDelay);
  EXPECT_FALSE(document("t"));
  // The second change joined the pending save, so both keys land in the temporary file.
  EXPECT_EQ(decoded(temporaryDir() / "t"), (json{{"a", 1}, {"b", 2}, {"defaults", json::object()}}));
}

// Files this module did not write: their keys are kept; what cannot be kept as a table is moved
// aside before the next save replaces it.
TEST_F(PersistTest, FilesOfAnotherShapeKeepTheirKeysOrAreKeptAside) {
  struct Case {
    std::string text;
    // The table expected in memory after loading; keptAside tells whether the original must also
    // survive under the .unreadable name.
    json table;
    bool keptAside;
  };
  // An array becomes a table with keys counted from 1, and a null is dropped: [1,null,"x"] gives
  // "1" and "3" with no "2". A null under "defaults" counts as absent, but a 3 there cannot become
  // a table, so the original is kept aside even though "a" is still taken over.
  const std::vector<Case> cases = {
      {R"({"a":1})", {{"a", 1}, {"defaults", json::object()}}, false},
      {R"([1,null,"x"])", {{"1", 1}, {"3", "x"}, {"defaults", json::object()}}, false},
      {R"({"a":1,"defaults":null})", {{"a", 1}, {"defaults", json::object()}}, false},
      {R"({"a":1,"defaults":3})", {{"a", 1}, {"defaults", json::object()}}, true},
      {R"("text")", {{"defaults", json::object()}}, true},
      {"null", {{"defaults", json::object()}}, true},
      {R"({"a":)", {{"defaults", json::object()}}, true},
  };
  for (const auto& c : cases) {
    writeDocument("t", c.text);
    auto p = persist();
    EXPECT_EQ(*p->getRaw("t"), c.table) << c.text;
    EXPECT_EQ(fs::exists(documentsDir() / "t.unreadable"), c.keptAside) << c.text;
    // Stops the test here if the count is wrong, because console()[0] is read next.
    ASSERT_EQ(console().size(), c.keptAside ? 1u : 0u) << c.text;
    if (c.keptAside) {
      const std::string path = (documentsDir() / "t").string();
      EXPECT_EQ(console()[0].rfind("Persistent table t at " + path + " is unreadable (", 0), 0u) << console()[0];
      EXPECT_NE(console()[0].find("kept as " + path + ".unreadable"), std::string::npos) << console()[0];
      EXPECT_EQ(readDocument("t.unreadable"), c.text) << c.text;
    }
    p->set("t", "z", 0);
    advance(Persist::kDefaultSaveDelay);
    // The save must hold what was recovered plus the new key, so taking over another shape loses
    // nothing on the first write.
    json expected = c.table;
    expected["z"] = 0;
    EXPECT_EQ(document("t"), expected) << c.text;
    // Removed so that the next case's check for a file kept aside starts with none there.
    fs::remove(documentsDir() / "t.unreadable");
  }
}

TEST_F(PersistTest, AFailedWriteSaysSoAndIsWrittenAtTheNextFlush) {
  fs::create_directories(documentsDir() / "t");  // a folder where the file should be
  auto p = persist();
  p->set("t", "k", 1);
  // The first line appears at the set already, when the module tries to load the table and finds a
  // folder. The second comes when the save is due.
  ASSERT_EQ(console().size(), 1u);
  EXPECT_NE(console()[0].find("is not a regular file"), std::string::npos) << console()[0];
  advance(Persist::kDefaultSaveDelay);
  ASSERT_EQ(console().size(), 2u);
  EXPECT_EQ(console()[1].rfind("File error: " + (documentsDir() / "t").string() + ": ", 0), 0u) << console()[1];
  EXPECT_EQ(p->get("t", "k"), json(1));  // still in memory
  fs::remove(documentsDir() / "t");
  // Nothing has changed since the failure, so the table must still count as unsaved for this flush
  // to write it.
  rt().suspend();
  EXPECT_EQ(document("t"), (json{{"k", 1}, {"defaults", json::object()}}));
  EXPECT_EQ(console().size(), 2u);
}

// A process that dies in the middle of a save (killed by the system when its file-size limit
// stops the write part-way) leaves the file as the last complete save wrote it.
TEST_F(PersistTest, AKillDuringASaveLeavesAReadableFile) {
  auto p = persist();
  p->set("t", "n", 1);
  advance(Persist::kDefaultSaveDelay);
  ASSERT_TRUE(document("t"));
  ASSERT_TRUE(testsupport::killedMidWrite([&] {
    // Large enough to run into the file-size limit part-way. Both changes belong to one save, so
    // finding n at 1 afterwards means none of it reached the file.
    p->set("t", "padding", std::string(100000, 'p'));
    p->set("t", "n", 2);
    advance(Persist::kDefaultSaveDelay);
  })) << "the write was not cut short";

  p.reset();  // the module lives no longer than its run
  auto again = persist();
  EXPECT_EQ(again->get("t", "n"), json(1));
  EXPECT_EQ(again->get("t", "padding"), std::nullopt);
  // A damaged file would have been reported as unreadable, so silence confirms that the module
  // loaded a complete one.
  EXPECT_TRUE(console().empty()) << consoleText();
}

}  // namespace
