// Screenshots of the start-up road (consent screen, splash) on a phone and on the simulator, written to
// <build>/out/startup/ for a look; the test also checks that the consent screen fits the screen.
#include <filesystem>

#include "app/easy/ads/appodealAds.h"
#include "tests/support/run_fixture.h"

namespace {

class StartupShotsTest : public testsupport::RunFixture {};

TEST_F(StartupShotsTest, ConsentScreenAndSplash) {
  const std::filesystem::path out = std::filesystem::path(MORAVIQUE_BINARY_DIR) / "out" / "startup";
  for (const char* device : {"phone", "sim-mac"}) {
    SCOPED_TRACE(device);
    std::filesystem::remove(dataDir() / "preferences.json");
    std::filesystem::remove(documentsDir() / "settings.json");
    launch({.device = device});
    advance(100);

    // Every text and button of the consent screen lies inside the visible area, one below the other.
    const auto& m = rt().metrics();
    double lastBottom = -1e9;
    for (const char* item : {"Personalize Your Ad Experience", "Learn more", "YES, I AGREE", "NO, THANKS"}) {
      auto h = rt().stage.find(item);
      ASSERT_TRUE(h) << item;
      auto b = h->contentBounds();
      EXPECT_GE(b.xMin, m.screenOriginX) << item;
      EXPECT_LE(b.xMax, m.screenOriginX + m.actualContentWidth) << item;
      EXPECT_GT(b.yMin, lastBottom) << item;
      lastBottom = b.yMax;
    }
    EXPECT_LT(lastBottom, m.screenOriginY + m.actualContentHeight);
    EXPECT_TRUE(shoot(out / (std::string("consent-") + device + ".png")));

    ASSERT_TRUE(tap("YES, I AGREE"));
    advance(600);
    EXPECT_TRUE(shoot(out / (std::string("splash-") + device + ".png")));

    if (std::string(device) == "sim-mac") {
      ctx().adsHelper->showInterstitial();
      advance(20);
      EXPECT_TRUE(shoot(out / "interstitial-sim-mac.png"));
    }
  }
}

}  // namespace
