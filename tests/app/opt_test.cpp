// The options screen: its switches' first states, the settings file and the consent preference it
// writes, what a choice changes on the next screens and the next start, and the privacy page.
#include "app/scenes/opt.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/scenes/diamond.h"
#include "app/scenes/emotes.h"
#include "tests/support/run_fixture.h"
#include "build_settings.h"
#include "engine/runtime.h"

namespace {

using app::scenes::Opt;
using nlohmann::json;

// Drives the options screen through a launched app. A test goes from start() to openOptions(), and
// home() returns to the menu so that other screens can be opened or the options shown again.
class OptTest : public testsupport::RunFixture {
 protected:
  // Starts with the settings file holding `settings` (text as stored) and the consent preference
  // `consent`, and stands on the home menu.
  void start(const std::string& settings, const std::string& consent = "true") {
    // The file and the preference must be in place before launch, since the run takes its language
    // and consent from them at start-up.
    testsupport::RunOptions o;
    o.ads.loaded = false;
    o.beforeStart = [consent](engine::Runtime& rt) { rt.prefs.set("app", "myString", consent); };
    writeDocument("settings.json", settings);
    launch(o);
    advance(4000);
    ASSERT_EQ(currentScene(), "scenes.launcher");
  }
  void openOptions() {
    // The options button is tapped from the home menu, so the run must be standing there.
    ASSERT_TRUE(tap("options"));
    ASSERT_EQ(currentScene(), "scenes.opt");
    advance(20);
  }
  void home() {
    ASSERT_TRUE(tap("home"));
    ASSERT_EQ(currentScene(), "scenes.launcher");
  }
  // Usable once the options screen has been built; before that there is no such scene to cast and
  // dereference.
  Opt& screen() { return *dynamic_cast<Opt*>(rt().scenes.find("scenes.opt")); }
  // Switch ids start at 1 and the result at 0, so {false, true, false} means that id 2, Spanish,
  // is on.
  std::vector<bool> languages() {
    std::vector<bool> on;
    for (int id = 1; id <= 3; ++id) on.push_back(screen().languageSwitch(id)->isOn());
    return on;
  }
  std::string text(const std::string& name) { return dynamic_cast<engine::Text*>(rt().stage.find(name).get())->text(); }
  std::optional<std::string> consent() { return rt().prefs.get("app", "myString"); }
};

TEST_F(OptTest, FirstStatesFromTheSettingsFileAndThePreference) {
  struct Case {
    const char* settings;
    const char* consent;
    std::vector<bool> languages;
    bool consentOn;
    const char* note;
    const char* consentText;
    const char* privacy;
  };
  const char* enNote = "Changes will take effect after a restart";
  const char* enText = "Personalize your advertising experience with ads directed according to your interests.";
  const Case cases[] = {
      {R"(["pt"])", "true", {false, false, true}, true, "As alterações entrarão em vigor após um reinício",
       "Personalize sua experiência de publicidade com anúncios direcionados de acordo com seus interesses",
       "Política de privacidade"},
      {R"(["es"])", "false", {false, true, false}, false, "Los cambios entrarán en vigor después de un reinicio",
       "Personalice su experiencia publicitaria con anuncios dirigidos según sus intereses.",
       "Politica de privacidad"},
      {R"(["en"])", "true", {true, false, false}, true, enNote, enText, "Privacy Policy"},
      // A code the screens have no texts for: English, and no language switch on.
      {R"(["fr"])", "false", {false, false, false}, false, enNote, enText, "Privacy Policy"},
      {R"([])", "true", {false, false, false}, true, enNote, enText, "Privacy Policy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // Each case launches its own run, so no switch state carries over from the case before.
    start(c.settings, c.consent);
    writeDocument("settings.json", c.settings);  // as it stands when the screen is built, past start-up
    openOptions();
    EXPECT_EQ(languages(), c.languages);
    EXPECT_EQ(screen().consentSwitch()->isOn(), c.consentOn);
    EXPECT_EQ(text("restartNote"), c.note);
    EXPECT_EQ(text("consentText"), c.consentText);
    // Here shown is given the button's label, while the next line gives it object names.
    EXPECT_TRUE(shown(c.privacy));
    EXPECT_TRUE(shown("lang1") && shown("lang2") && shown("lang3") && shown("onOffSwitchGDPR"));
  }
}

TEST_F(OptTest, EveryLanguagePressWritesAOneElementArray) {
  // The second element is there to be lost: a press replaces the whole array and does not edit its
  // first element.
  start(R"(["es", "extra"])");
  openOptions();
  struct Press {
    int id;
    const char* file;
  };
  // The stored language pressed again is written again.
  const Press presses[] = {{2, R"(["es"])"}, {1, R"(["en"])"}, {3, R"(["pt"])"}, {3, R"(["pt"])"}, {2, R"(["es"])"}};
  for (const Press& p : presses) {
    // Overwritten before each press, so the file can match afterwards only if this press wrote it.
    // That matters for the second press of lang3, which leaves the switches as they were.
    writeDocument("settings.json", "[\"untouched\"]");
    ASSERT_TRUE(tap("lang" + std::to_string(p.id)));
    EXPECT_EQ(json::parse(*readDocument("settings.json")), json::parse(p.file)) << "lang" << p.id;
    std::vector<bool> on(3, false);
    // The switches exclude one another: pressing id 3 sets index 2 and leaves the other two off.
    on[static_cast<std::size_t>(p.id - 1)] = true;
    EXPECT_EQ(languages(), on);
  }
  // Texts stay in the language of the build; home and back shows the last choice.
  home();
  openOptions();
  EXPECT_EQ(languages(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(text("restartNote"), "Los cambios entrarán en vigor después de un reinicio");
}

TEST_F(OptTest, AFailedWriteLeavesTheSwitchAndTheFile) {
  start(R"(["en"])");
  openOptions();
  // A folder where the settings file should be: nothing can replace it.
  std::filesystem::remove(documentsDir() / "settings.json");
  std::filesystem::create_directory(documentsDir() / "settings.json");
  ASSERT_TRUE(tap("lang3"));
  // The switch moves to Portuguese although nothing could be stored; a failed write does not turn
  // it back.
  EXPECT_EQ(languages(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(printed("File error: ")) << consoleText();
  EXPECT_TRUE(std::filesystem::is_directory(documentsDir() / "settings.json"));
}

TEST_F(OptTest, ConsentSwitchLinesAndStoredValues) {
  start(R"(["en"])", "true");
  openOptions();
  ASSERT_TRUE(ctx().onOffSwitchGDPR) << "published when the screen is built";
  // Marks the end of the console before the presses, so that the slice taken below holds just
  // their lines.
  const std::size_t from = console().size();
  ASSERT_TRUE(tap("onOffSwitchGDPR"));
  EXPECT_FALSE(screen().consentSwitch()->isOn());
  EXPECT_EQ(consent(), "false");
  ASSERT_TRUE(tap("onOffSwitchGDPR"));
  EXPECT_TRUE(screen().consentSwitch()->isOn());
  EXPECT_EQ(consent(), "true") << "off and on again in one visit leaves true";
  const std::vector<std::string> lines(console().begin() + static_cast<long>(from), console().end());
  // A press prints three lines: the state the switch had before it, the action, and the value then
  // stored. So the first press, from on to off, starts with "true" and ends with "false".
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Switch with ID 'onOffSwitchGDPR' is on: true", "Aqui Switch que desactiva", "false",
                       "Switch with ID 'onOffSwitchGDPR' is on: false", "Aqui Switch que enciende", "true"}));

  // Turned off: the next start passes no consent to the ad network, and the switch starts off.
  ASSERT_TRUE(tap("onOffSwitchGDPR"));
  EXPECT_EQ(consent(), "false");
  // The ad parameters are filled at start, so a press changes the stored preference but not what
  // this run passes on.
  EXPECT_EQ(ctx().adParams.value("hasGDPRConsent", true), true) << "this run keeps the consent of its start";
  testsupport::RunOptions again = options();
  // Without this the relaunch would run the old hook, put "true" back and hide the value the
  // switch stored.
  again.beforeStart = {};
  launch(again);
  advance(4000);
  ASSERT_EQ(currentScene(), "scenes.launcher");
  // The fallback is true, so reading false shows that the key was really set from the stored
  // preference.
  EXPECT_EQ(ctx().adParams.value("hasGDPRConsent", true), false);
  openOptions();
  EXPECT_FALSE(screen().consentSwitch()->isOn());
}

TEST_F(OptTest, AChosenLanguageShowsOnlyOnScreensBuiltAfterwards) {
  start(R"(["en"])");
  // Builds the calculator while the language is still English. It stays alive through the change,
  // whereas the emotes screen is first built after it, and the two then differ.
  rt().scenes.gotoScene("scenes.diamond");
  ASSERT_EQ(currentScene(), "scenes.diamond");
  EXPECT_TRUE(shown("CALCULATE"));
  home();
  openOptions();
  ASSERT_TRUE(tap("lang2"));
  home();
  rt().scenes.gotoScene("scenes.emotes");
  // The scene lookup gives a base pointer, so the cast is needed to reach language() and title(),
  // and it is checked before use.
  auto* emotes = dynamic_cast<app::scenes::Emotes*>(rt().scenes.find("scenes.emotes"));
  ASSERT_NE(emotes, nullptr);
  EXPECT_EQ(emotes->language(), app::lang::Language::Es);
  EXPECT_EQ(emotes->title(1), "Saludo al cielo");
  home();
  rt().scenes.gotoScene("scenes.diamond");
  EXPECT_TRUE(shown("CALCULATE")) << "the calculator keeps the language of its build";
  EXPECT_FALSE(shown("CALCULAR"));
}

TEST_F(OptTest, PrivacyButtonOpensThePolicyPage) {
  start(R"(["pt"])");
  openOptions();
  ASSERT_TRUE(tap("privacy"));
  ASSERT_FALSE(rt().platform.requests().empty());
  const auto& r = rt().platform.requests().back();
  EXPECT_EQ(r.kind, "openURL");
  // The address is put together from the host in the build settings, so changing that setting
  // needs no change here.
  EXPECT_EQ(r.url, std::string("https://") + build_settings::privacyHost + "/privacy-policy/");
  EXPECT_EQ(currentScene(), "scenes.opt");
}

}  // namespace
