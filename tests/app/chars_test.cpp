// The character list and the character detail screen, driven through a launched app.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/config.h"
#include "app/context.h"
#include "app/layout.h"
#include "app/scenes/charDetailed.h"
#include "app/scenes/chars.h"
#include "app/scenes/diamond.h"
#include "app/scenes/emotes.h"
#include "engine/runtime.h"

namespace {

namespace fs = std::filesystem;
using app::scenes::CharDetailed;
using app::scenes::Chars;
using nlohmann::json;

json readJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in);
}

// Each start() builds a fresh runtime and app in a numbered folder of their own under root_, so a
// test can start several times without reading an earlier run's settings. The helpers that use rt_
// or ctx_ need a start() first.
class CharsTest : public ::testing::Test {
 protected:
  struct Start {
    std::string language = "en";  // element 1 of the settings file
    std::string resources = MORAVIQUE_RESOURCES_DIR;
    std::uint64_t seed = 1;
  };

  void SetUp() override {
    // Process id plus counter keeps the folders apart when several test processes run at once or
    // one process runs several tests.
    static int n = 0;
    root_ = fs::temp_directory_path() / "moravique-tests" /
            ("chars." + std::to_string(::getpid()) + "." + std::to_string(++n));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    // The app context was started on the runtime, so it is let go before the runtime. start()
    // keeps the same order.
    ctx_.reset();
    rt_.reset();
    // The error code overload keeps a failed clean-up from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // The built resources with some data files replaced (name -> text; an empty text removes it).
  std::string resourcesWith(const std::map<std::string, std::string>& data) {
    fs::path res = root_ / "resources";
    fs::create_directories(res / "data");
    for (auto& entry : fs::directory_iterator(MORAVIQUE_RESOURCES_DIR))
      if (entry.path().filename() != "data") fs::create_symlink(entry.path(), res / entry.path().filename());
    for (auto& entry : fs::directory_iterator(fs::path(MORAVIQUE_RESOURCES_DIR) / "data"))
      fs::copy_file(entry.path(), res / "data" / entry.path().filename(), fs::copy_options::overwrite_existing);
    for (auto& [name, text] : data) {
      if (text.empty())
        fs::remove(res / "data" / name);
      else
        std::ofstream(res / "data" / name) << text;
    }
    return res.string();
  }

  // Starts with the consent answered, waits for the home menu and opens the list by name, as no
  // screen of the app does.
  void start(Start s) {
    ctx_.reset();
    rt_.reset();
    fs::path run = root_ / ("run" + std::to_string(++runs_));
    // The documents folder has to exist before setLanguage() opens a file in it; an ofstream does
    // not create folders.
    fs::create_directories(run / "documents");
    documents_ = run / "documents";
    setLanguage(s.language);
    engine::RuntimeConfig cfg;
    cfg.content = app::config::engineContent();  // as the app runs: its image variants too
    cfg.device = *engine::DeviceProfile::named("phone");
    cfg.seed = s.seed;
    cfg.documentsDir = (run / "documents").string();
    cfg.dataDir = (run / "data").string();
    cfg.temporaryDir = (run / "tmp").string();
    cfg.resourcesDir = s.resources;
    cfg.ads.loaded = false;  // asked for, but no panel covers the screen
    rt_ = std::make_unique<engine::Runtime>(cfg);
    // Set before the app starts, so that the consent question counts as answered and the launcher
    // is reached without a tap.
    rt_->prefs.set("app", "myString", "true");
    ctx_ = app::start(*rt_);
    rt_->advance(4000);
    ASSERT_EQ(rt_->scenes.currentName(), "scenes.launcher");
    go("scenes.chars");
    ASSERT_EQ(rt_->scenes.currentName(), "scenes.chars");
  }
  // A scene change; the new screen's back-key handler is on a frame later.
  void go(const std::string& scene) {
    rt_->scenes.gotoScene(scene);
    rt_->advance(20);
  }
  // Writes a one-element array such as ["es"]. On a running app this changes the file only; a
  // screen shows the new language once it is built again.
  void setLanguage(const std::string& code) { std::ofstream(documents_ / "settings.json") << json::array({code}).dump(); }

  engine::Runtime& rt() { return *rt_; }
  // The cast is dereferenced unchecked, here and in detail(), so both are for use after start().
  Chars& list() { return *dynamic_cast<Chars*>(rt_->scenes.find("scenes.chars")); }
  CharDetailed& detail() { return *dynamic_cast<CharDetailed*>(rt_->scenes.find("scenes.charDetailed")); }
  engine::ui::ScrollArea& listArea() { return *list().scrollArea().get(); }
  // Tiles are numbered from 1 and the vector from 0. A number out of range throws from at(), 0
  // included, since -1 turns into a huge index.
  engine::Image& tile(int k) { return *list().menu()->tiles().at(static_cast<std::size_t>(k - 1)).get(); }

  std::string textOf(const std::string& name) {
    auto* t = dynamic_cast<engine::Text*>(rt_->stage.find(name).get());
    return t ? t->text() : "<none>";
  }
  bool printed(const std::string& fragment) const { return rt_->console.contains(fragment); }

  void touch(engine::TouchPhase phase, engine::Point p) { rt_->input.touch(1, phase, p.x, p.y); }
  void tapAt(engine::Point p) {
    touch(engine::TouchPhase::Began, p);
    touch(engine::TouchPhase::Ended, p);
  }
  bool tapName(const std::string& name) {
    auto h = rt_->stage.find(name);
    if (!h) return false;
    // An object that exists but has no visible part gives no bounds, and the tap is reported as
    // not made. Otherwise the middle of the visible part is tapped, not the middle of the whole
    // object.
    auto b = rt_->stage.visibleBounds(*h);
    if (!b) return false;
    tapAt({b->centerX(), b->centerY()});
    return true;
  }
  bool key(const std::string& name) {
    // The answer is that of the "down" event alone; "up" is sent to complete the press.
    bool handled = rt_->input.key(name, "down");
    rt_->input.key(name, "up");
    return handled;
  }
  // Scrolls the list so that tile k's top lies 20 units below the scroll area's top; a point on it.
  engine::Point onTile(int k) {
    // Content positions are negative when scrolled down: a tile at y = 500 needs scrollTo(-480),
    // which leaves its top 20 below the area's top.
    listArea().scrollTo(-(tile(k).y - 20));
    auto b = *rt_->stage.visibleBounds(tile(k));
    return {b.centerX(), b.yMin + 40};
  }
  void openTile(int k) {
    tapAt(onTile(k));
    // A tapped tile waits 300 ms before the scene changes; the 20 ms after it let the new screen's
    // key handler come on.
    rt_->advance(300);
    ASSERT_EQ(rt_->scenes.currentName(), "scenes.charDetailed") << "tile " << k;
    rt_->advance(20);
  }
  // Skips the list and its tap, so numbers that no tile has, such as 0 or 29, can be passed, and
  // the list's scroll position stays unrecorded.
  void openDetail(int i) {
    engine::GotoOptions o;
    o.params = {{"i", i}};
    rt_->scenes.gotoScene("scenes.charDetailed", o);
    rt_->advance(20);
  }
  // A running total since the start, so callers compare the values before and after an action. The
  // defaults in value() let requests without these keys pass uncounted.
  int interstitials() const {
    int n = 0;
    for (auto& r : rt_->ads.requests())
      if (r.value("request", "") == "show" && r.value("adType", "") == "interstitial") ++n;
    return n;
  }

  fs::path root_, documents_;
  int runs_ = 0;
  // Members are destroyed in reverse order, so with ctx_ declared after rt_ the context goes first
  // even without TearDown.
  std::unique_ptr<engine::Runtime> rt_;
  std::shared_ptr<app::AppContext> ctx_;
};

// ---------------------------------------------------------------------------------------------
// The list

TEST_F(CharsTest, TileKOpensTheDetailScreenWithItsNumber) {
  start({});
  // The first tile, the last one, and 24, after which the entries of a language continue elsewhere
  // in the data file.
  for (int k : {1, 24, 28}) {
    SCOPED_TRACE(k);
    tapAt(onTile(k));
    EXPECT_EQ(ctx_->IndexControl1, k);
    EXPECT_EQ(ctx_->IndexControl2.get(), &tile(k));
    EXPECT_TRUE(list().menu()->locked());
    EXPECT_FALSE(tile(k).tint == app::layout::palette::white) << "tinted during the wait";
    // 299 ms and then 1 more pin the wait at exactly 300 ms: still the list before, the detail
    // screen after.
    rt().advance(299);
    EXPECT_EQ(rt().scenes.currentName(), "scenes.chars");
    rt().advance(1);
    ASSERT_EQ(rt().scenes.currentName(), "scenes.charDetailed");
    EXPECT_EQ(detail().character(), k);
    // The list's view outlives the change of scene, so lock and tint must be undone or the list
    // would come back dead and coloured.
    EXPECT_FALSE(list().menu()->locked());
    EXPECT_EQ(tile(k).tint, app::layout::palette::white);
    go("scenes.chars");
  }
}

TEST_F(CharsTest, ADragThatStartsOnATileScrollsAndOpensNothing) {
  start({});
  const engine::Point p = onTile(3);
  const double before = listArea().getContentPosition();
  touch(engine::TouchPhase::Began, p);
  // Ten moves of 12 units make a drag of 120, sent over 160 ms so that it reads as a drag and not
  // as a tap.
  for (int s = 1; s <= 10; ++s) {
    rt().advance(16);
    touch(engine::TouchPhase::Moved, {p.x, p.y - 12 * s});
  }
  touch(engine::TouchPhase::Ended, {p.x, p.y - 120});
  rt().advance(1000);
  EXPECT_EQ(rt().scenes.currentName(), "scenes.chars");
  EXPECT_LT(listArea().getContentPosition(), before - 50);
  // Touching the tile already recorded its number, even though the drag then took over and nothing
  // opened.
  EXPECT_EQ(ctx_->IndexControl1, 3);
  EXPECT_FALSE(list().menu()->locked());
}

TEST_F(CharsTest, TheLockIgnoresASecondTapAndASecondTouchChoosesTheTarget) {
  start({});
  // Counted before the taps, so the test can tell one scene change from two later on.
  const int changes = static_cast<int>(rt().scenes.requests().size());
  tapAt(onTile(4));
  rt().advance(100);
  // Tile 5 is in view below tile 4 once the list is scrolled to tile 4.
  auto b5 = *rt().stage.visibleBounds(tile(5));
  tapAt({b5.centerX(), b5.yMin + 20});
  EXPECT_EQ(ctx_->IndexControl1, 5);
  EXPECT_EQ(tile(5).tint, app::layout::palette::white) << "the second tile is never tinted";
  // 100 + 200 = 300 ms since the first tap: the second tap changes the target but does not start
  // the wait again.
  rt().advance(200);
  ASSERT_EQ(rt().scenes.currentName(), "scenes.charDetailed");
  EXPECT_EQ(detail().character(), 5);
  EXPECT_EQ(static_cast<int>(rt().scenes.requests().size()), changes + 1) << "one scene change only";
  EXPECT_EQ(tile(4).tint, app::layout::palette::white) << "the first tile loses its tint";
}

TEST_F(CharsTest, HomeButtonBackKeyAndEscapeAlwaysAskForAnInterstitial) {
  start({});
  struct Way {
    const char* name;
    std::function<void()> press;
  };
  // ASSERT_TRUE inside a lambda leaves only that lambda, so a failed tap on "home" is recorded and
  // the loop goes on to the checks below.
  const Way ways[] = {
      {"home button", [this] { ASSERT_TRUE(tapName("home")); }},
      {"back key", [this] { EXPECT_TRUE(key("back")); }},
      {"escape key", [this] { EXPECT_TRUE(key("escape")); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    // Three presses per way out, nine in all, because the detail screen asks only some of the
    // time; here each press has to add exactly one request.
    for (int n = 0; n < 3; ++n) {
      const int before = interstitials();
      w.press();
      EXPECT_EQ(interstitials(), before + 1);
      EXPECT_EQ(rt().scenes.currentName(), "scenes.launcher");
      go("scenes.chars");
    }
  }
}

TEST_F(CharsTest, TheRoomBelowTheLastTileMatchesTheOtherMenus) {
  start({});
  listArea().scrollToBottom();
  const double tileBottom = tile(28).contentBounds().yMax;
  // The same gap is measured twice: here in screen coordinates at the bottom of the scroll, below
  // in content coordinates from the scroll height.
  EXPECT_NEAR(listArea().contentBounds().yMax - tileBottom, 32.5, 1e-6) << "tile 28 clears the blue line";
  EXPECT_NEAR(listArea().scrollHeight() - (tile(28).y + tile(28).height), 32.5, 1e-6);
}

// Every way out of the list discards the hidden screens: they are built anew, reading their files
// and the language again, and what they kept is gone.
TEST_F(CharsTest, HidingTheListDiscardsEveryHiddenScreen) {
  for (const char* way : {"detail", "home"}) {
    SCOPED_TRACE(way);
    start({.language = "en"});
    // Tick an emote and price something on the calculator, then come back to the list.
    go("scenes.emotes");
    // The scene object outlives its view, so this pointer is still good after the discard and can
    // be asked about the rebuilt screen.
    auto* emotes = dynamic_cast<app::scenes::Emotes*>(rt().scenes.find("scenes.emotes"));
    ASSERT_TRUE(tapName("tick1"));
    ASSERT_TRUE(emotes->ticked(1));
    go("scenes.diamond");
    auto* calc = dynamic_cast<app::scenes::Diamond*>(rt().scenes.find("scenes.diamond"));
    // Makes the price box visible, a state that a rebuilt screen must not show.
    calc->calculate();
    ASSERT_TRUE(calc->priceBoxOf(1)->isVisible);
    const auto oldHome = rt().scenes.find("scenes.launcher")->viewHandle();
    go("scenes.chars");
    // The screens built so far stay English; only those built after a discard can pick up Spanish,
    // which is how the test recognises them.
    setLanguage("es");

    // By way of the detail screen the discard is checked while the list is hidden behind it; the
    // other way leaves straight for the launcher.
    if (std::string(way) == "detail") {
      openTile(2);
      EXPECT_FALSE(rt().scenes.find("scenes.launcher")->hasView());
      EXPECT_FALSE(rt().scenes.find("scenes.diamond")->hasView());
      EXPECT_FALSE(emotes->hasView());
      EXPECT_TRUE(list().hasView()) << "the list itself is not discarded";
      ASSERT_TRUE(tapName("back"));
      ASSERT_EQ(rt().scenes.currentName(), "scenes.chars");
      rt().advance(20);
      ASSERT_TRUE(tapName("home"));
    } else {
      ASSERT_TRUE(tapName("home"));
    }
    ASSERT_EQ(rt().scenes.currentName(), "scenes.launcher");
    EXPECT_NE(rt().scenes.find("scenes.launcher")->viewHandle().get(), oldHome.get()) << "built anew";
    go("scenes.diamond");
    calc = dynamic_cast<app::scenes::Diamond*>(rt().scenes.find("scenes.diamond"));
    EXPECT_FALSE(calc->priceBoxOf(1)->isVisible) << "the prices start afresh";
    EXPECT_EQ(calc->language(), app::lang::Language::Es) << "the language is read again";
    EXPECT_TRUE(rt().stage.find("CALCULAR").valid());
    go("scenes.emotes");
    EXPECT_FALSE(emotes->ticked(1)) << "the ticks start afresh";
    EXPECT_EQ(emotes->tickCount(), 0);
    EXPECT_EQ(emotes->language(), app::lang::Language::Es);
  }
}

TEST_F(CharsTest, TheScrollPositionIsRecordedAtATapAndRestoredOnARebuild) {
  start({});
  openTile(9);
  auto y = rt().scenes.getVariable("yScroll");
  ASSERT_TRUE(y && y->is_number());
  const double recorded = y->get<double>();
  // Far enough down that a rebuilt list starting at the top could not pass for a restored one.
  EXPECT_LT(recorded, -1000);
  // The app never discards the list; a discard from elsewhere rebuilds it at the recorded place.
  rt().scenes.removeHidden();
  EXPECT_FALSE(list().hasView());
  ASSERT_TRUE(tapName("back"));
  ASSERT_EQ(rt().scenes.currentName(), "scenes.chars");
  EXPECT_DOUBLE_EQ(listArea().getContentPosition(), recorded);
}

// ---------------------------------------------------------------------------------------------
// The detail screen

TEST_F(CharsTest, EntryAndLabelBlockFollowTheLanguage) {
  const json labels = readJson(fs::path(MORAVIQUE_RESOURCES_DIR) / "data/charGeneral.json");
  const json entries = readJson(fs::path(MORAVIQUE_RESOURCES_DIR) / "data/charsData.json");
  // Three languages of 28 characters: 3 * 24 entries first, then 3 * 4 for characters 25 to 28.
  ASSERT_EQ(entries.size(), 84u);
  struct Case {
    const char* language;
    int block;
    std::map<int, int> entryOfTile;
  };
  // With block b, tiles 1 to 24 use entry 24 * (b - 1) + i, and tiles 25 to 28 use 72 + 4 * (b -
  // 1) + (i - 24). English tile 24 gives 24 + 24 = 48; Portuguese tile 25 gives 72 + 8 + 1 = 81.
  // The tiles listed are the ends of both ranges.
  const Case cases[] = {
      {"es", 1, {{1, 1}, {24, 24}, {25, 73}, {26, 74}, {27, 75}, {28, 76}}},
      {"en", 2, {{1, 25}, {24, 48}, {25, 77}, {26, 78}, {27, 79}, {28, 80}}},
      {"pt", 3, {{1, 49}, {24, 72}, {25, 81}, {26, 82}, {27, 83}, {28, 84}}},
      {"fr", 2, {{1, 25}, {28, 80}}},  // any other code: English
  };
  for (const Case& c : cases) {
    start({.language = c.language});
    const json& l = labels[static_cast<std::size_t>(c.block - 1)];
    for (auto [i, n] : c.entryOfTile) {
      SCOPED_TRACE(std::string(c.language) + " tile " + std::to_string(i));
      openDetail(i);
      ASSERT_EQ(rt().scenes.currentName(), "scenes.charDetailed");
      const json& e = entries[static_cast<std::size_t>(n - 1)];
      EXPECT_EQ(detail().entry(), n);
      EXPECT_EQ(textOf("charName"), e["name"].get<std::string>());
      EXPECT_EQ(textOf("detailLine1"), CharDetailed::detailLine(l["gen"], e["sexo"]));
      EXPECT_EQ(textOf("detailLine2"), CharDetailed::detailLine(l["edad"], e["edad"]));
      EXPECT_EQ(textOf("detailLine3"), CharDetailed::detailLine(l["cumple"], e["nacimiento"]));
      EXPECT_EQ(textOf("abilityLabel"), l["hab"].get<std::string>());
      EXPECT_EQ(textOf("abilityName"), e["habilidad"].get<std::string>());
      EXPECT_EQ(textOf("rowLabel1"), l["d1"].get<std::string>());
      // Index 7 is the eighth and last row, which shows "n8".
      EXPECT_EQ(detail().rowTexts()[7], e["n8"].get<std::string>());
      go("scenes.chars");
    }
  }
}

TEST_F(CharsTest, EachDetailLineIsLabelColonSpaceValue) {
  struct Case {
    json value;
    const char* shown;
  };
  // An empty string and a null both leave the label with its colon and space; numbers drop
  // needless digits.
  const Case cases[] = {
      {"Female", "Gender: Female"}, {"", "Gender: "}, {27, "Gender: 27"}, {12.5, "Gender: 12.5"}, {json(), "Gender: "},
  };
  for (const Case& c : cases) EXPECT_EQ(CharDetailed::detailLine("Gender", c.value), c.shown) << c.value.dump();
  // A number in the shipped file shows as its shortest text.
  start({});
  openDetail(1);
  EXPECT_EQ(textOf("detailLine2"), "Age: 27");
}

TEST_F(CharsTest, RowsAreAsHighAsTheFirstTextPlus30AndTheTableShowsThree) {
  // Character 1 in Spanish: n1 is one line, n5 two.
  start({.language = "es"});
  openDetail(1);
  CharDetailed& d = detail();
  auto sample = d.rowSample();
  ASSERT_TRUE(sample.valid());
  EXPECT_FALSE(sample->isVisible);
  EXPECT_EQ(sample->parent(), &d.view()) << "kept hidden in the view";
  const double H = app::layout::blockHeight(*sample);
  EXPECT_GT(H, 10);
  // The row height comes from the hidden sample, which holds the first text, so the 30 units are
  // added to that text's height and not to the tallest one's.
  EXPECT_DOUBLE_EQ(d.rowHeight(), H + 30);
  auto* table = d.table().get();
  ASSERT_NE(table, nullptr);
  EXPECT_DOUBLE_EQ(table->height, 3 * d.rowHeight());
  EXPECT_EQ(table->getNumRows(), 8);
  EXPECT_DOUBLE_EQ(table->scrollHeight(), 8 * d.rowHeight());

  // With row 4 at the top, the three-row window takes in rows 4 to 6, so row 5 can be fetched and
  // measured.
  table->scrollToIndex(4);
  auto row5 = table->getRowAtIndex(5);
  ASSERT_TRUE(row5.valid());
  EXPECT_DOUBLE_EQ(row5->rowHeight, d.rowHeight());
  // Stays 0 if no child carries the expected name, so the check after the loop fails instead of
  // passing by accident.
  double text5 = 0;
  for (auto& child : row5->children())
    if (child->name == "rowText5") text5 = child->y + app::layout::blockHeight(dynamic_cast<engine::Group&>(*child));
  EXPECT_GT(text5, d.rowHeight()) << "the longer text runs past its row";
  for (auto& child : row5->children()) {
    if (child->name == "rowLabel5") {
      EXPECT_DOUBLE_EQ(child->y, 0.15 * d.rowHeight());
    }
  }
}

TEST_F(CharsTest, ADragOnTheTableScrollsTheTableAndElsewhereThePage) {
  start({});
  openDetail(2);
  auto* area = detail().scrollArea().get();
  auto* table = detail().table().get();
  // Bring the whole table into view.
  area->scrollToBottom();
  // Ten moves over 160 ms, then the finger rests for 300 ms so the release adds little or no
  // throw; the two seconds after it let any bounce finish before positions are read.
  auto drag = [&](engine::Point from, double dy) {
    touch(engine::TouchPhase::Began, from);
    for (int s = 1; s <= 10; ++s) {
      rt().advance(16);
      touch(engine::TouchPhase::Moved, {from.x, from.y + dy * s / 10});
    }
    rt().advance(300);
    touch(engine::TouchPhase::Ended, {from.x, from.y + dy});
    rt().advance(2000);
  };
  const double page = area->getContentPosition();
  auto tb = table->contentBounds();
  drag({tb.centerX(), tb.centerY() + 20}, -60);
  EXPECT_LT(table->getContentPosition(), -30) << "the table scrolled";
  EXPECT_DOUBLE_EQ(area->getContentPosition(), page) << "the page did not";
  // The table bounces back at its end.
  drag({tb.centerX(), tb.centerY() + 20}, -400);
  // Eight rows with three in view leave five to scroll, so the end lies at minus five row heights,
  // however far the finger pulled.
  EXPECT_NEAR(table->getContentPosition(), -(8 - 3) * detail().rowHeight(), 0.5);
  // Above the table, the page scrolls.
  auto name = rt().stage.find("abilityText")->contentBounds();
  // Dragging down by 80 moves the page back towards its top, so its negative position grows.
  drag({name.centerX(), name.centerY()}, 80);
  EXPECT_GT(area->getContentPosition(), page + 30);
}

TEST_F(CharsTest, BackAsksForAnInterstitialOneTimeInFourAndTheListIsAsLeft) {
  // A fixed seed makes the random choices, and with them the count of requests, the same in each
  // run.
  start({.seed = 7});
  const engine::Point p = onTile(6);
  tapAt(p);
  // 300 ms for the tile's wait and 20 for the new screen's key handler, as in openTile().
  rt().advance(320);
  const double listAt = listArea().getContentPosition();
  int asked = 0;
  const int presses = 40;
  for (int n = 0; n < presses; ++n) {
    ASSERT_EQ(rt().scenes.currentName(), "scenes.charDetailed");
    const int before = interstitials();
    // The three ways back take turns: button, back key, escape.
    if (n % 3 == 0) {
      ASSERT_TRUE(tapName("back"));
    } else {
      EXPECT_TRUE(key(n % 3 == 1 ? "back" : "escape"));
    }
    asked += interstitials() - before;
    ASSERT_EQ(rt().scenes.currentName(), "scenes.chars") << "the list opens at once";
    rt().advance(20);
    EXPECT_DOUBLE_EQ(listArea().getContentPosition(), listAt);
    EXPECT_FALSE(list().menu()->locked());
    EXPECT_EQ(tile(6).tint, app::layout::palette::white);
    // Opened by number and not by a tap, so nothing scrolls the list and listAt stays the value to
    // compare with.
    openDetail(6);
  }
  EXPECT_GT(asked, 0);
  // One in four of 40 presses is about 10. The loose bounds, above 0 and below 20, rule out
  // "never" and "always" without tying the test to one random sequence.
  EXPECT_LT(asked, presses / 2);
}

TEST_F(CharsTest, EveryOpeningFromTheListIsANewBuild) {
  start({});
  const json entries = readJson(fs::path(MORAVIQUE_RESOURCES_DIR) / "data/charsData.json");
  openTile(3);
  // English tile 3 is entry 27, at index 24 + 2 = 26 counted from 0.
  EXPECT_EQ(textOf("charName"), entries[24 + 2]["name"].get<std::string>());
  ASSERT_TRUE(tapName("back"));
  openTile(7);
  EXPECT_EQ(detail().character(), 7);
  EXPECT_EQ(textOf("charName"), entries[24 + 6]["name"].get<std::string>());
  ASSERT_TRUE(tapName("back"));
  openTile(7);
  EXPECT_EQ(textOf("charName"), entries[24 + 6]["name"].get<std::string>());
}

// Missing files, blocks, entries or members: one line naming the file and what is missing, and a
// working screen with empty texts where a text is missing.
TEST_F(CharsTest, MissingContentLeavesAWorkingScreen) {
  // Index 24 is entry 25, which character 1 uses in English, the language start() takes by
  // default.
  json entries = readJson(fs::path(MORAVIQUE_RESOURCES_DIR) / "data/charsData.json");
  json shortEntry = entries[24];
  // The erased "n3" and the null "edad" make the 2 missing texts of the expected line. The blank
  // "descripcion" is present and does not count as missing.
  shortEntry.erase("n3");
  shortEntry["edad"] = nullptr;
  shortEntry["descripcion"] = "  \n ";
  json withShort = entries;
  withShort[24] = shortEntry;
  json oddEntry = entries[24];
  oddEntry["name"] = 7;  // a number where a text belongs: shown as it is, and said
  oddEntry["edad"] = -40;
  json withOdd = entries;
  withOdd[24] = oddEntry;
  const json labels = readJson(fs::path(MORAVIQUE_RESOURCES_DIR) / "data/charGeneral.json");
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    int i;
    std::string line;
    std::string line1, name;
  };
  // The entry numbers in the lines follow the language blocks: English character 27 is 72 + 4 + 3
  // = 79. A missing label block leaves an empty label, so ": Male" is an empty label, the colon
  // and the value.
  const Case cases[] = {
      {"no entries file", {{"charsData.json", ""}}, 1,
       "data/charsData.json: the \"en\" block has no entry 25 for character 1", "Gender: ", ""},
      {"entries file too short", {{"charsData.json", json::array({entries[0]}).dump()}}, 27,
       "data/charsData.json: the \"en\" block has no entry 79 for character 27", "Gender: ", ""},
      {"an entry lacks members", {{"charsData.json", withShort.dump()}}, 1,
       "data/charsData.json: entry 25 (character 1, \"en\") lacks 2 of its 15 texts, the first \"edad\"",
       "Gender: Female", "Ilsa Varn"},
      {"an entry holds odd values", {{"charsData.json", withOdd.dump()}}, 1,
       "data/charsData.json: entry 25 (character 1, \"en\")'s \"name\" is a number where a text belongs (and 1 more "
       "such value); the screen shows them as they are",
       "Gender: Female", "7"},
      {"no labels block", {{"charGeneral.json", json::array({labels[0]}).dump()}}, 2,
       "data/charGeneral.json: the \"en\" block is missing", ": Male", "Teodor Brask"},
      {"labels file not JSON", {{"charGeneral.json", "[{\"gen\": "}}, 2, "data/charGeneral.json: the \"en\" block",
       ": Male", "Teodor Brask"},
      {"no character number", {}, 0, "scenes.charDetailed: the scene change holds no character number from 1 to 28",
       "Gender: ", ""},
      {"a number past 28", {}, 29, "(i = 29)", "Gender: ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start({.resources = c.files.empty() ? std::string(MORAVIQUE_RESOURCES_DIR) : resourcesWith(c.files)});
    openDetail(c.i);
    ASSERT_EQ(rt().scenes.currentName(), "scenes.charDetailed");
    EXPECT_TRUE(printed(c.line)) << rt().console.lines().back();
    EXPECT_EQ(textOf("detailLine1"), c.line1);
    EXPECT_EQ(textOf("charName"), c.name);
    EXPECT_TRUE(rt().stage.find("back").valid());
    EXPECT_EQ(detail().table()->getNumRows(), 8);
    // Drawing once shows that a screen with empty texts also gets through rendering, not just
    // through its build.
    rt().graphics->draw(rt().stage);
    ASSERT_TRUE(tapName("back"));
    EXPECT_EQ(rt().scenes.currentName(), "scenes.chars");
    // Makes room for the next case, since resourcesWith() cannot create links that exist.
    // remove_all deletes the links themselves and not the built files they point to.
    fs::remove_all(root_ / "resources");
  }
}

}  // namespace
