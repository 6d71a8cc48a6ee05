/*
 * Checks the Utils helpers against fixed expected results, from picking a value and naming the
 * platform to console dumps, events and JSON files. Static helpers are called on the class; the
 * others need the module that the fixture's utils() returns after setting up a runtime. The
 * runtime's console, alerts and clock carry over within a test, so a test clears the console
 * before it compares the next output.
 */
#include "app/easy/utils.h"

#include "tests/support/run_fixture.h"

namespace {

using app::easy::Utils;
using nlohmann::json;

class UtilsTest : public testsupport::RunFixture {
 protected:
  // The options go to bare() before the module is taken from ctx(), so the module belongs to the
  // runtime set up with those options.
  std::shared_ptr<Utils> utils(testsupport::RunOptions o = {}) {
    bare(std::move(o));
    return ctx().module<Utils>();
  }
};

TEST_F(UtilsTest, FirstPresentValue) {
  // Null is what fnn skips: false counts as present, so the 3 is not reached. With nothing but
  // nulls, or with no values, the result is null.
  EXPECT_EQ(Utils::fnn({json(), false, 3}), false);
  EXPECT_EQ(Utils::fnn({json(), "v", json()}), "v");
  EXPECT_TRUE(Utils::fnn({json(), json()}).is_null());
  EXPECT_TRUE(Utils::fnn({}).is_null());
  // The typed form marks absence with nullopt, and 0 is a present value.
  EXPECT_EQ(Utils::fnn<int>({std::nullopt, 0, 5}), 0);
}

TEST_F(UtilsTest, PlatformQueries) {
  struct Case {
    std::string platformName, targetPlatform, environment;
    // Empty where os() is expected to give no answer, as for a desktop simulator without a target
    // platform.
    std::optional<std::string> os;
    bool sim;
    std::optional<std::string> simHost;
  };
  const std::vector<Case> cases = {
      {"Android", "android", "device", "android", false, std::nullopt},
      {"Mac OS X", "android", "simulator", "android", true, "osx"},
      {"Win", "android", "simulator", "android", true, "win"},
      {"iPhone OS", "ios", "device", "ios", false, std::nullopt},
      {"tvOS", "tvos", "device", "tvos", false, std::nullopt},
      {"Mac OS X", "", "device", "osx", false, std::nullopt},
      {"Win", "", "device", "win", false, std::nullopt},
      {"Mac OS X", "", "simulator", std::nullopt, true, "osx"},
      {"Linux", "", "simulator", std::nullopt, false, std::nullopt},
  };
  // The profile is adjusted through the run options, so each row calls utils() again to get a
  // runtime of its own.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platformName + " / " + c.targetPlatform + " / " + c.environment);
    auto u = utils({.adjustDevice = [&](engine::DeviceProfile& d) {
      d.platformName = c.platformName;
      d.targetPlatform = c.targetPlatform;
      d.environment = c.environment;
    }});
    EXPECT_EQ(u->os(), c.os);
    // The pair holds the simulator flag and the host's name. The Linux row expects false and no
    // host although its environment is "simulator".
    EXPECT_EQ(u->onSim(), std::make_pair(c.sim, c.simHost));
    EXPECT_EQ(u->onDevice(), c.environment == "device");
    // Being a desktop follows os(), not the host: "Win" simulating android is not one. An empty os
    // compares unequal to both names.
    EXPECT_EQ(u->onDesktop(), c.os == "osx" || c.os == "win");
  }
}

TEST_F(UtilsTest, Dump) {
  auto u = utils();
  u->dump(json());
  EXPECT_EQ(console(), (std::vector<std::string>{"Table Dump:", "-----", "empty", "-----"}));

  rt().console.clear();
  // The lines come out in key order because a json object sorts its keys, so "phase" is last
  // though given first. Width 10 pads nothing here: even "2.5 (number)" has 12 characters, and the
  // long key is not cut.
  u->dump(json{{"phase", "init"}, {"isError", false}, {"a-very-long-key-that-is-wider-than-ten", 2.5}}, 10,
          "appodeal listener");
  EXPECT_EQ(console(), (std::vector<std::string>{
                           "Table Dump:",
                           "-----",
                           "a-very-long-key-that-is-wider-than-ten (string) == 2.5 (number)",
                           "isError (string) == false (boolean)",
                           "phase (string) == init (string)",
                           "-----",
                           "appodeal listener",
                           "-----",
                       }));

  rt().console.clear();
  u->dump(json::array({"x"}), "title");  // a text in the width's place is the title
  // Array entries are numbered from 1. Both columns are padded to 30: "1 (number)" has 10
  // characters and gets 20 spaces. Index 2 skips the heading and the rule.
  EXPECT_EQ(console()[2], "1 (number)" + std::string(20, ' ') + " == x (string)" + std::string(20, ' '));
  EXPECT_EQ(console().back(), "-----");
  EXPECT_EQ(console()[console().size() - 2], "title");
}

TEST_F(UtilsTest, PrintNested) {
  auto u = utils();
  u->print_r(json{{"a", "x"}, {"n", 1}, {"t", {{"b", true}}}});
  auto& lines = console();
  ASSERT_EQ(lines.size(), 8u);
  // rfind with position 0 tests how the line starts; the rest of the table's label is left open.
  EXPECT_EQ(lines[0].rfind("table: ", 0), 0u);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 2), " {");
  EXPECT_EQ(lines[1], " [a] => \"x\"");
  EXPECT_EQ(lines[2], " [n] => 1");
  EXPECT_EQ(lines[3].rfind(" [t] => table: ", 0), 0u);
  // A nested table's head line names the table being listed, as the first line does.
  EXPECT_EQ(lines[3], " [t] => " + lines[0].substr(0, lines[0].size() - 2));
  EXPECT_EQ(lines[4], " {");
  // Entries of the nested table are indented by three more spaces than its braces.
  EXPECT_EQ(lines[5], "    [b] => true");
  EXPECT_EQ(lines[6], " }");
  EXPECT_EQ(lines[7], "}");

  rt().console.clear();
  u->print_r(7);
  EXPECT_EQ(console(), (std::vector<std::string>{" 7"}));
}

TEST_F(UtilsTest, Texts) {
  // An empty piece at either end is dropped, while one in the middle is kept, as the next two
  // lines show.
  EXPECT_EQ(Utils::split("", "."), (std::vector<std::string>{}));
  EXPECT_EQ(Utils::split(".a.b.", "."), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Utils::split("a..b", "."), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Utils::split("btn_sel_x", "_"), (std::vector<std::string>{"btn", "sel", "x"}));
  EXPECT_EQ(Utils::trim(" \t\n\r\v\f "), "");
  EXPECT_EQ(Utils::trim("  a b \n"), "a b");
  EXPECT_EQ(Utils::triml("  a "), "a ");
  EXPECT_EQ(Utils::trimr("  a "), "  a");
  // A text longer than the width is returned whole.
  EXPECT_EQ(Utils::rpad("abc", 2), "abc");
  EXPECT_EQ(Utils::rpad("ab", 5, "."), "ab...");
  // The accented first letter takes more than one byte in UTF-8 and stays as it is.
  EXPECT_EQ(Utils::first_upper("élan"), "élan");
  EXPECT_EQ(Utils::first_upper("abc"), "Abc");
  // Backslashes turn into slashes and each pair of slashes into one, in a single pass, so three
  // slashes leave two.
  EXPECT_EQ(Utils::repairPath("a\\b//c///d"), "a/b/c//d");
}

TEST_F(UtilsTest, Numbers) {
  // Halves go up towards positive infinity, so 2.5 gives 3 and -2.5 gives -2.
  EXPECT_EQ(Utils::round(2.5), 3);
  EXPECT_EQ(Utils::round(-2.5), -2);
  EXPECT_DOUBLE_EQ(Utils::round(1.005, 2), 1.0);  // 100.49999... rounds down
  EXPECT_DOUBLE_EQ(Utils::round(2.345, 1), 2.3);

  struct Case {
    std::optional<std::string> hex;
    engine::Color colour;
  };
  // The results match digits filled up with "f" to eight: "abc" reads as ab, cf, ff, ff, and six
  // digits get an opaque alpha.
  const std::vector<Case> cases = {
      {std::nullopt, {1, 1, 1, 1}},
      {"#FF0000", {1, 0, 0, 1}},
      {"0x00FF0080", {0, 1, 0, 128 / 255.0}},
      {"00 00 FF", {0, 0, 1, 1}},
      {"0 x00FF00", {0, 1, 0, 1}},  // spaces go before the "0x"
      {"#abc", {0xab / 255.0, 0xcf / 255.0, 1, 1}},  // not widened digit by digit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex.value_or("(none)"));
    auto got = Utils::hexcolor(c.hex);
    EXPECT_DOUBLE_EQ(got.r, c.colour.r);
    EXPECT_DOUBLE_EQ(got.g, c.colour.g);
    EXPECT_DOUBLE_EQ(got.b, c.colour.b);
    EXPECT_DOUBLE_EQ(got.a, c.colour.a);
  }
}

TEST_F(UtilsTest, ShuffleAndCopies) {
  auto u = utils();
  std::vector<int> empty, one{1}, many{1, 2, 3, 4, 5, 6, 7, 8};
  u->shuffle(empty);
  u->shuffle(one);
  auto kept = many;
  // A count of 0 leaves the order alone.
  u->shuffle(kept, 0);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(one, std::vector<int>{1});
  EXPECT_EQ(kept, many);
  auto shuffled = many;
  u->shuffle(shuffled, 2);
  // The order is random, so the test asks just that the same numbers are still there.
  EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), many.begin()));

  json source{{"a", 1}, {"t", {{"x", 1}}}};
  json copy = Utils::deepCopy(source);
  copy["t"]["x"] = 2;
  EXPECT_EQ(source["t"]["x"], 1);
  // The first argument's entries are added to the second's; a null first argument adds nothing.
  EXPECT_EQ(Utils::shallowCopy(json(), json{{"k", 1}}), (json{{"k", 1}}));
  EXPECT_EQ(Utils::shallowCopy(source, json{{"k", 1}}), (json{{"a", 1}, {"k", 1}, {"t", {{"x", 1}}}}));
}

TEST_F(UtilsTest, BoundsEdgesCount) {
  auto u = utils();
  auto rect = engine::newRect(rt().stage.root(), 100, 100, 20, 10);  // 90..110 x 95..105
  // A second handle to the same rectangle, used below to see that removal shows through it too.
  engine::Handle<engine::DisplayObject> h = rect;
  // Points on the edge count as inside.
  EXPECT_TRUE(Utils::isInBounds({90, 95}, h));
  EXPECT_TRUE(Utils::isInBounds({110, 105}, h));
  EXPECT_FALSE(Utils::isInBounds({110.01, 100}, h));
  EXPECT_FALSE(Utils::isInBounds({100, 94.99}, h));
  EXPECT_FALSE(Utils::isInBounds({100, 100}, {}));
  rect->removeSelf();
  EXPECT_FALSE(Utils::isValid(h));
}

TEST_F(UtilsTest, AlertsAndRuntimeEvents) {
  auto u = utils();
  int pressed = 0;
  u->easyAlert("T", "M", {{"No", nullptr}, {"Yes", [&] { ++pressed; }}});
  EXPECT_EQ(rt().alerts.open()[0].buttons, (std::vector<std::string>{"No", "Yes"}));
  // Buttons are numbered from 1, so this presses "No", whose action is null and does nothing.
  answerAlert(1);
  EXPECT_EQ(pressed, 0);
  u->easyAlert("T", "M");
  EXPECT_EQ(rt().alerts.open()[0].buttons, (std::vector<std::string>{"OK"}));
  answerAlert(1);

  advance(250);
  std::vector<json> heard;
  app::easy::EventListenerObject object;
  object.members["ping"] = u->listen("ping", [&](const engine::AppEvent& e) { heard.push_back(e.fields); });
  u->post("ping", json{{"n", 1}});
  u->post("ping", json{{"time", 5}});
  ASSERT_EQ(heard.size(), 2u);
  // post() adds the name and the clock's time, here 250 from the advance above; a time given by
  // the caller is kept.
  EXPECT_EQ(heard[0], (json{{"n", 1}, {"name", "ping"}, {"time", 250}}));
  EXPECT_EQ(heard[1]["time"], 5);

  // An object that is no display object any more stops listening.
  EXPECT_TRUE(u->autoIgnore("ping", object));
  EXPECT_TRUE(object.members.empty());
  u->post("ping");
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(UtilsTest, SilentJsonFiles) {
  auto u = utils();
  EXPECT_TRUE(u->save(json{{"k", 1}}, "t.json"));
  EXPECT_EQ(u->load("t.json"), (json{{"k", 1}}));
  writeDocument("bad.json", "{");
  rt().console.clear();
  EXPECT_FALSE(u->load("bad.json"));
  EXPECT_FALSE(u->load("none.json"));
  EXPECT_FALSE(u->save(json(1), "no/such/folder.json"));
  EXPECT_FALSE(u->load("data/none.json", engine::Folder::Resources));
  // None of the four failures above may write to the console.
  EXPECT_TRUE(console().empty());
  EXPECT_EQ(u->version(), "180714");
  // Asking for the version also prints it, after the file name and a tab.
  EXPECT_EQ(console().back(), "utils.cpp\t180714");
}

}  // namespace

namespace {

TEST_F(UtilsTest, AListenerBoundToADisplayObjectGoesWithIt) {
  auto u = utils();
  int heard = 0;
  app::easy::EventListenerObject object;
  object.display = engine::newRect(rt().stage.root(), 0, 0, 10, 10);
  u->listen("ping", object, [&](const engine::AppEvent&) { ++heard; });
  u->post("ping");
  // While the rectangle is on the stage, autoIgnore() refuses and the listener stays.
  EXPECT_FALSE(u->autoIgnore("ping", object));
  object.display->removeSelf();
  u->post("ping");  // stopped with its object, before anyone asked
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(u->autoIgnore("ping", object));
  EXPECT_TRUE(object.members.empty());
}

}  // namespace
