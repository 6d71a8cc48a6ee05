// The emote checklist: ticks kept by the screen across scrolling and visits, the count message,
// the fixed row height, and a content file that falls short.
#include "app/scenes/emotes.h"

#include <gtest/gtest.h>

#include "app/layout.h"
#include "tests/support/run_fixture.h"
#include "engine/runtime.h"

namespace {

using app::scenes::Emotes;
using nlohmann::json;

class EmotesTest : public testsupport::RunFixture {
 protected:
  // Starts with the consent answered and the language stored, and opens the checklist from home.
  void open(const std::string& language = "en", const std::string& resources = "") {
    testsupport::RunOptions o;
    o.ads.loaded = false;  // interstitials are asked for, but no panel covers the screen
    o.resources = resources;
    o.beforeStart = [](engine::Runtime& rt) { rt.prefs.set("app", "myString", "true"); };
    writeDocument("settings.json", json::array({language}).dump());
    launch(o);
    advance(4000);
    ASSERT_EQ(currentScene(), "scenes.launcher");
    fromHome();
  }
  void fromHome() {
    auto b = rt().stage.find("tile1")->contentBounds();
    tap(b.centerX(), b.yMin + 40);
    advance(300);
    ASSERT_EQ(currentScene(), "scenes.emotes");
    advance(20);  // the back-key handler registers 1 ms after the screen has shown
  }
  Emotes& screen() { return *dynamic_cast<Emotes*>(rt().scenes.find("scenes.emotes")); }
  engine::widget::TableView& list() { return *screen().list().get(); }
  engine::widget::Switch* box(int row) {
    auto r = list().getRowAtIndex(row);
    if (!r) return nullptr;
    for (auto& c : r->children())
      if (auto* s = dynamic_cast<engine::widget::Switch*>(c.get())) return s;
    return nullptr;
  }
  // Brings the row into view and taps its tick box by name, as a script does.
  void tick(int row) {
    list().scrollToIndex(row);
    advance(16);
    ASSERT_TRUE(tap("tick" + std::to_string(row))) << "row " << row;
  }
  int tickedRows() {
    int n = 0;
    for (int i = 1; i <= Emotes::kEmotes; ++i) n += screen().ticked(i);
    return n;
  }
  // Presses "Go" and returns the message of the alert it opened (closed again).
  std::string go() {
    const std::size_t before = rt().alerts.openCount();
    EXPECT_TRUE(tap("go"));
    EXPECT_EQ(rt().alerts.openCount(), before + 1);
    if (rt().alerts.openCount() == before) return "";
    auto alert = rt().alerts.open().back();
    EXPECT_EQ(alert.title, "Moravique");
    EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
    answerAlert(1);
    return alert.message;
  }
  int interstitials() {
    int n = 0;
    for (auto& r : rt().ads.requests())
      if (r.value("request", "") == "show" && r.value("adType", "") == "interstitial") ++n;
    return n;
  }
};

TEST_F(EmotesTest, GoTellsTheCountInEveryLanguage) {
  struct Case {
    const char* language;
    const char* go;
    const char* none;
    const char* one;
    const char* fiftyThree;
    const char* all;
  };
  const Case cases[] = {
      {"en", "Go", "You don't have any emote. Start collecting them!.", "You have 1 of 54 emotes. Keep collecting them!",
       "You have 53 of 54 emotes. Keep collecting them!", "You have all the emotes. Congratulations!"},
      {"es", "Go", "No tienes ningún emote. Empieza a coleccionarlos!.", "Tienes 1 de 54 emotes. Sigue coleccionandolos!",
       "Tienes 53 de 54 emotes. Sigue coleccionandolos!", "Tienes todos los emotes. Felicidades!"},
      {"pt", "Go", "Você não tem nenhum emote. Comece a coletá-los!.", "Você tem 1 de 54 emotes. Continue coletando-os!",
       "Você tem 53 de 54 emotes. Continue coletando-os!", "Você tem todos os emotes. Parabéns!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    open(c.language);
    EXPECT_EQ(screen().goButton()->getLabel(), c.go);
    EXPECT_EQ(go(), c.none);
    tick(30);
    EXPECT_EQ(go(), c.one);
    for (int i = 1; i <= Emotes::kEmotes; ++i)
      if (i != 30 && i != 54) tick(i);
    EXPECT_EQ(screen().tickCount(), 53);
    EXPECT_EQ(go(), c.fiftyThree);
    tick(54);
    EXPECT_EQ(go(), c.all);
    EXPECT_EQ(tickedRows(), 54);
    EXPECT_EQ(console().back(), "54") << "each press prints the new count";
  }
}

TEST_F(EmotesTest, TicksSurviveScrollingAndVisits) {
  open();
  tick(1);
  tick(2);
  tick(2);  // ticked, then cleared again
  EXPECT_EQ(screen().tickCount(), 1);
  EXPECT_TRUE(printed("2") && console().back() == "1");

  // Row 1 scrolled far out of view is dropped; rendered again it shows its tick.
  list().scrollToIndex(Emotes::kEmotes);
  advance(16);
  EXPECT_FALSE(list().getRowAtIndex(1).valid());
  tick(50);
  list().scrollToIndex(1);
  advance(16);
  ASSERT_NE(box(1), nullptr);
  EXPECT_TRUE(box(1)->isOn());
  EXPECT_FALSE(box(2)->isOn());
  EXPECT_EQ(screen().tickCount(), 2);
  EXPECT_EQ(screen().tickCount(), tickedRows());

  // Home and back: the screen is not rebuilt, ticks and count stay.
  ASSERT_TRUE(tap("home"));
  ASSERT_EQ(currentScene(), "scenes.launcher");
  fromHome();
  EXPECT_EQ(screen().tickCount(), 2);
  list().scrollToIndex(50);
  advance(16);
  ASSERT_NE(box(50), nullptr);
  EXPECT_TRUE(box(50)->isOn());
  EXPECT_EQ(go(), "You have 2 of 54 emotes. Keep collecting them!");
}

TEST_F(EmotesTest, ADragOnTheListScrollsAndTicksNothing) {
  open();
  auto b = rt().stage.find("tick1")->contentBounds();
  drag(b.centerX(), b.centerY() + 200, b.centerX(), b.centerY() - 100);
  advance(2000);
  EXPECT_LT(list().getContentPosition(), -100);
  EXPECT_EQ(screen().tickCount(), 0);
}

TEST_F(EmotesTest, RowsAreAllOfOneHeightMeasuredFromDescriptionEleven) {
  // Description 20 far longer than number 11: its row is no taller than the others.
  json file = json::parse(R"([{}, {}, {}])");
  for (int b = 0; b < 3; ++b)
    for (int i = 1; i <= 54; ++i) {
      file[b]["b" + std::to_string(i)] = "Title " + std::to_string(i);
      std::string words = "Words of description " + std::to_string(i) + " for the row.";
      if (i == 11) words += " It takes a second line and a third one on any phone, then ends.";
      if (i == 20)
        for (int k = 0; k < 6; ++k) words += " A sentence more that makes this one the longest of them all.";
      file[b]["l" + std::to_string(i)] = words;
    }
  open("en", resourcesWith({{"emotesGeneral.json", file.dump()}}));
  const double W = rt().metrics().actualContentWidth;
  // Description 11 laid out as the rows lay out theirs gives H; every row is H + 50.
  auto probe = engine::newGroup(rt().stage.root());
  auto sample = app::layout::justified(rt(), *probe, {app::layout::style::body18, W - 70}, screen().description(11));
  const double H = app::layout::blockHeight(*sample);
  probe->removeSelf();
  ASSERT_GT(H, 0);
  EXPECT_DOUBLE_EQ(screen().rowHeight(), H + 50);
  for (int i : {1, 11, 20, 54}) {
    list().scrollToIndex(i);
    advance(16);
    auto row = list().getRowAtIndex(i);
    ASSERT_TRUE(row.valid());
    EXPECT_DOUBLE_EQ(row->rowHeight, H + 50) << "row " << i;
  }
  list().scrollToIndex(20);
  advance(16);
  auto text = rt().stage.find("emoteText20");
  ASSERT_TRUE(text.valid());
  EXPECT_GT(app::layout::blockHeight(*dynamic_cast<engine::Group*>(text.get())), 2 * H);
}

// The shipped texts: every title on one line beside its tick box and every description within its
// row (no text runs into the next row), on every device profile and in every language; several
// descriptions are longer than number 11, so the fixed height shows.
TEST_F(EmotesTest, ShippedTextsFitTheirRowsOnEveryDevice) {
  for (const char* device : {"phone", "phone-tall", "phone-small", "sim-mac", "sim-win"})
    for (const char* language : {"en", "es", "pt"}) {
      SCOPED_TRACE(std::string(device) + " " + language);
      bare({.device = device});
      writeDocument("settings.json", json::array({language}).dump());
      rt().scenes.registerScene("scenes.emotes", [this] { return std::make_unique<Emotes>(ctx()); });
      rt().scenes.gotoScene("scenes.emotes");
      ASSERT_EQ(currentScene(), "scenes.emotes");
      const double W = rt().metrics().actualContentWidth;
      int longer = 0;
      for (int i = 1; i <= Emotes::kEmotes; ++i) {
        list().scrollToIndex(i);
        auto row = list().getRowAtIndex(i);
        ASSERT_TRUE(row.valid());
        const auto rowBox = row->contentBounds();
        auto title = rt().stage.find("emoteTitle" + std::to_string(i));
        auto text = rt().stage.find("emoteText" + std::to_string(i));
        ASSERT_TRUE(title.valid() && text.valid());
        EXPECT_FALSE(screen().title(i).empty() || screen().description(i).empty()) << "row " << i;
        EXPECT_LE(title->contentBounds().xMax, rowBox.xMin + W - 8) << "title " << i << ": " << screen().title(i);
        EXPECT_LE(text->contentBounds().yMax, rowBox.yMax + 1e-6) << "description " << i << " runs into row " << i + 1;
        longer += screen().description(i).size() > screen().description(11).size();
      }
      EXPECT_GE(longer, 3);
    }
}

TEST_F(EmotesTest, GoAsksForAnInterstitialWhenTheDrawGivesTwo) {
  open();
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    const int expected = engine::Random(seed).between(1, 2);
    rt().random.seed(seed);
    const int before = interstitials();
    EXPECT_EQ(go(), "You don't have any emote. Start collecting them!.");
    EXPECT_EQ(interstitials() - before, expected == 2 ? 1 : 0) << "seed " << seed;
  }
}

TEST_F(EmotesTest, HomeButtonAndBackKeyAlwaysAsk) {
  open();
  int before = interstitials();
  ASSERT_TRUE(tap("home"));
  EXPECT_EQ(currentScene(), "scenes.launcher");
  EXPECT_EQ(interstitials(), before + 1);
  fromHome();
  before = interstitials();
  EXPECT_TRUE(key("back"));
  EXPECT_EQ(currentScene(), "scenes.launcher");
  EXPECT_EQ(interstitials(), before + 1);
}

TEST_F(EmotesTest, AContentFileThatFallsShortGivesEmptyRowsNeverACrash) {
  json full = json::parse(R"([{}, {}, {}])");
  for (int b = 0; b < 3; ++b)
    for (int i = 1; i <= 54; ++i) {
      full[b]["b" + std::to_string(i)] = "Title " + std::to_string(i);
      full[b]["l" + std::to_string(i)] = "Words of description " + std::to_string(i) + " for the row.";
    }
  json noEleven = full;
  noEleven[1].erase("l11");
  noEleven[1].erase("b3");
  struct Case {
    const char* name;
    std::string file;  // empty: no file at all
    const char* line;  // the console line naming the file
    int emptyTitle;    // a row whose title shows empty (0: none)
  };
  const Case cases[] = {
      {"missing", "", "data/emotesGeneral.json: the \"en\" block is missing", 1},
      {"not an array", R"({"b1": "x"})", "data/emotesGeneral.json: the \"en\" block is missing", 1},
      {"short", json::array({full[0]}).dump(), "data/emotesGeneral.json: the \"en\" block is missing", 1},
      {"not JSON", "[{\"b1\": ", "data/emotesGeneral.json: the \"en\" block is missing", 1},
      {"members missing", noEleven.dump(),
       "data/emotesGeneral.json: the \"en\" block lacks 2 of its 108 texts, the first \"b3\"", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> data;
    if (!c.file.empty()) data["emotesGeneral.json"] = c.file;
    open("en", resourcesWith(data));
    std::size_t lines = 0;
    for (auto& l : console()) lines += l.find("data/emotesGeneral.json: ") == 0;
    EXPECT_EQ(lines, 1u);
    EXPECT_TRUE(printed(c.line)) << consoleText();
    EXPECT_EQ(screen().title(c.emptyTitle), "");
    // Description 11 has no word: the rows get one line of text's room.
    EXPECT_EQ(screen().description(11), "");
    EXPECT_GT(screen().rowHeight(), 50);
    EXPECT_LT(screen().rowHeight(), 50 + 40);
    tick(11);
    EXPECT_EQ(go(), "You have 1 of 54 emotes. Keep collecting them!");
  }
}

}  // namespace
