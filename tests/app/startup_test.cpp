// Launch: build services, settings file, consent screen, ad start-up and splash.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/easy/ads/appodealAds.h"
#include "tests/support/run_fixture.h"
#include "build_settings.h"

namespace {

using nlohmann::json;

class StartupTest : public testsupport::RunFixture {
 protected:
  static std::function<void(engine::Runtime&)> consent(std::string value) {
    return [value](engine::Runtime& rt) { rt.prefs.set("app", "myString", value); };
  }
  bool requested(const std::string& scene) const {
    auto& r = sceneRequests();
    return std::find(r.begin(), r.end(), scene) != r.end();
  }
  // The options of the ad network's start, once it was asked to start.
  std::optional<json> startOptions() const {
    for (auto& r : rt().ads.requests())
      if (r.value("request", "") == "init") return r["options"];
    return std::nullopt;
  }
  std::optional<json> settings() const {
    auto text = readDocument("settings.json");
    if (!text) return std::nullopt;
    return json::parse(*text, nullptr, false);
  }
};

TEST_F(StartupTest, FirstLaunchInSpanishAsksForConsentAndReachesTheSplash) {
  launch({.language = "es"});
  EXPECT_EQ(settings(), json::array({"es"}));
  EXPECT_TRUE(printed("File found: data/settings.json"));  // the starting copy was copied
  EXPECT_EQ(rt().platform.statusBarStyle(), "dark");
  EXPECT_TRUE(rt().uiStarted);
  EXPECT_EQ(currentScene(), "gdpr");
  // English whatever the language.
  EXPECT_TRUE(shown("Personalize Your Ad Experience"));

  advance(100);
  EXPECT_EQ(countPrinted("flurry"), 1u);  // the analytics start, by its provider
  ASSERT_TRUE(tap("YES, I AGREE"));
  EXPECT_EQ(rt().prefs.get("app", "myString"), "true");
  EXPECT_TRUE(requested("mainOriginal"));
  EXPECT_EQ(currentScene(), "scenes.locus");
  ASSERT_TRUE(ctx().adsHelper);
  EXPECT_EQ(ctx().adParams["hasGDPRConsent"], true);

  // The splash began to show at the tap; 3000 ms later, the 500 ms change included, the home menu.
  advance(2999);
  EXPECT_FALSE(requested("scenes.launcher"));
  advance(1);
  EXPECT_TRUE(requested("scenes.launcher"));
}

TEST_F(StartupTest, SecondLaunchCopiesNothingWritesNothingAndSkipsTheConsentScreen) {
  launch({.language = "es"});
  ASSERT_TRUE(tap("YES, I AGREE"));
  advance(4000);
  const auto before = std::filesystem::last_write_time(documentsDir() / "settings.json");

  relaunch();
  EXPECT_FALSE(printed("File found: data/settings.json"));
  EXPECT_EQ(std::filesystem::last_write_time(documentsDir() / "settings.json"), before);
  EXPECT_EQ(settings(), json::array({"es"}));
  ASSERT_FALSE(sceneRequests().empty());
  EXPECT_EQ(sceneRequests().front(), "mainOriginal");
  EXPECT_FALSE(requested("gdpr"));
  EXPECT_EQ(ctx().adParams["hasGDPRConsent"], true);
}

TEST_F(StartupTest, LeavingWithoutAnsweringAsksAgainNextLaunch) {
  launch();
  EXPECT_EQ(currentScene(), "gdpr");
  relaunch();
  EXPECT_EQ(currentScene(), "gdpr");
  EXPECT_FALSE(rt().prefs.get("app", "myString"));
}

TEST_F(StartupTest, ConsentButtons) {
  launch();
  ASSERT_TRUE(tap("Learn more"));
  ASSERT_EQ(rt().platform.requests().size(), 2u);  // the status bar, then the page
  EXPECT_EQ(rt().platform.requests().back().url,
            std::string("https://") + build_settings::privacyHost + "/privacy-policy/");
  EXPECT_FALSE(rt().prefs.get("app", "myString"));
  EXPECT_EQ(currentScene(), "gdpr");

  ASSERT_TRUE(tap("NO, THANKS"));
  EXPECT_EQ(rt().prefs.get("app", "myString"), "false");
  EXPECT_EQ(ctx().adParams["hasGDPRConsent"], false);
  relaunch();
  EXPECT_FALSE(requested("gdpr"));
}

TEST_F(StartupTest, ConsentPreferenceDecidesTheStartAndTheConsentValue) {
  struct Case {
    std::optional<std::string> stored;
    const char* firstScene;
    std::optional<bool> consent;  // in adParams and in the network's start options
  };
  const std::vector<Case> cases = {
      {"true", "mainOriginal", true},
      {"false", "mainOriginal", false},
      {"maybe", "mainOriginal", std::nullopt},
      {"", "mainOriginal", std::nullopt},
      {std::nullopt, "gdpr", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(absent)"));
    std::filesystem::remove(dataDir() / "preferences.json");
    launch({.beforeStart = c.stored ? consent(*c.stored) : nullptr});
    ASSERT_FALSE(sceneRequests().empty());
    EXPECT_EQ(sceneRequests().front(), c.firstScene);
    if (std::string(c.firstScene) == "gdpr") continue;

    EXPECT_EQ(currentScene(), "scenes.locus");  // the splash comes whatever the network does
    EXPECT_EQ(ctx().hasUserConsentResult, c.consent);
    EXPECT_EQ(ctx().adParams.contains("hasGDPRConsent"), c.consent.has_value());
    advance(15);
    auto options = startOptions();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->contains("hasUserConsent"), c.consent.has_value());
    if (c.consent) {
      EXPECT_EQ((*options)["hasUserConsent"], *c.consent);
    }
  }
}

TEST_F(StartupTest, SettingsFileCases) {
  struct Case {
    const char* what;
    std::optional<std::string> stored;
    std::string language;
    json after;
    bool copied;
    bool fallback;  // the unusable file was reported and replaced
  };
  const std::vector<Case> cases = {
      {"first launch, French", std::nullopt, "fr", json::array({"fr"}), true, false},
      {"a chosen language stays", R"(["pt"])", "es", json::array({"pt"}), false, false},
      {"nonset gets the device's code", R"(["nonset"])", "es", json::array({"es"}), false, false},
      {"empty file", "", "es", json::array({"es"}), true, true},
      {"truncated", R"(["pt")", "es", json::array({"es"}), true, true},
      {"not JSON", "hello", "es", json::array({"es"}), true, true},
      {"not an array", R"({"lang": "pt"})", "es", json::array({"es"}), true, true},
      {"empty array", "[]", "es", json::array({"es"}), true, true},
      {"no text first", "[5]", "es", json::array({"es"}), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(documentsDir() / "settings.json");
    if (c.stored) writeDocument("settings.json", *c.stored);
    const auto unchanged = readDocument("settings.json");

    launch({.language = c.language});
    EXPECT_EQ(settings(), c.after);
    EXPECT_EQ(printed("File found: data/settings.json"), c.copied);
    EXPECT_EQ(printed("settings.json holds no language"), c.fallback);
    if (c.after == json::parse(c.stored.value_or("null"), nullptr, false)) {
      EXPECT_EQ(readDocument("settings.json"), unchanged);
    }
    EXPECT_EQ(currentScene(), "gdpr");
  }
}

// Whatever an unusable settings file held is kept aside before the starting copy replaces it; a
// named pipe or a folder in its place is unreadable like any other, and never blocks the start.
TEST_F(StartupTest, AnUnusableSettingsFileIsKeptAsideAndNeverBlocks) {
  const auto file = documentsDir() / "settings.json";
  for (const char* kind : {"truncated", "pipe", "folder"}) {
    SCOPED_TRACE(kind);
    std::filesystem::remove_all(documentsDir());
    std::filesystem::create_directories(documentsDir());
    if (std::string(kind) == "truncated")
      writeDocument("settings.json", R"(["p)");
    else if (std::string(kind) == "pipe")
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else
      std::filesystem::create_directories(file);

    launch({.language = "es"});
    EXPECT_EQ(settings(), json::array({"es"}));
    EXPECT_EQ(currentScene(), "gdpr");
    EXPECT_TRUE(printed("kept aside as " + file.string() + ".unreadable")) << consoleText();
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".unreadable"));
    if (std::string(kind) == "truncated") {
      EXPECT_EQ(readDocument("settings.json.unreadable"), R"(["p)");
    }
  }
}

TEST_F(StartupTest, OnThePhoneTheBannerFollowsASuccessfulStartOnly) {
  for (const char* init : {"ok", "fail", "never"}) {
    SCOPED_TRACE(init);
    launch({.ads = {.init = init}, .beforeStart = consent("true")});
    advance(15 + 50 + 20);
    const bool ok = std::string(init) == "ok";
    EXPECT_TRUE(rt().ads.requests().size() >= 1 && rt().ads.requests()[0]["request"] == "init");
    EXPECT_EQ(shown("adBanner"), ok);
    ctx().adsHelper->showInterstitial();
    advance(20);
    // A failed start turns every advert off; a start never answered leaves the requests going out,
    // but the network shows nothing before its start has succeeded.
    EXPECT_EQ(shown("adInterstitial"), ok);
  }
}

// The picture's heart is its middle 320 x 480 units; what matters in it (the parachutes, the tower,
// the name) lies within [14, 306] x [30, 430] of it, and stays on screen on every device: a taller or
// shorter screen crops only the sky above it and the ground below.
TEST_F(StartupTest, TheSplashPicturesImportantPartsStayOnEveryScreen) {
  for (const std::string& device : engine::DeviceProfile::names()) {
    SCOPED_TRACE(device);
    launch({.device = device, .beforeStart = consent("true")});
    ASSERT_EQ(currentScene(), "scenes.locus");
    auto image = rt().stage.find("locus.background");
    ASSERT_TRUE(image);
    auto pixels = rt().stage.images->imageSize("assets/images/backG.png");
    ASSERT_TRUE(pixels);
    const double unitsW = 320, unitsH = pixels->height * unitsW / pixels->width;
    const auto b = image->contentBounds();
    const double s = b.width() / unitsW;
    const double heartTop = b.yMin + (unitsH - 480) / 2 * s;
    const auto& m = rt().metrics();
    EXPECT_GE(b.xMin + 14 * s, m.screenOriginX);
    EXPECT_LE(b.xMin + 306 * s, m.screenOriginX + m.actualContentWidth);
    EXPECT_GE(heartTop + 30 * s, m.screenOriginY);
    EXPECT_LE(heartTop + 430 * s, m.screenOriginY + m.actualContentHeight);
    // Covered whole: no edge of the screen shows past the picture.
    EXPECT_LE(b.xMin, m.screenOriginX);
    EXPECT_LE(b.yMin, m.screenOriginY);
    EXPECT_GE(b.xMax, m.screenOriginX + m.actualContentWidth);
    EXPECT_GE(b.yMax, m.screenOriginY + m.actualContentHeight);
  }
}

TEST_F(StartupTest, SplashTakesNoTouchesAndLeavesTheBackKeyToThePlatform) {
  launch({.beforeStart = consent("true")});
  ASSERT_EQ(currentScene(), "scenes.locus");
  EXPECT_TRUE(rt().input.hitTest(160, 240).empty());
  EXPECT_FALSE(key("back"));
  EXPECT_TRUE(rt().platform.exitRequested());
}

}  // namespace
