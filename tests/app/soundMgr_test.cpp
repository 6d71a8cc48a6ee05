#include "app/easy/soundMgr.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/run_fixture.h"
#include "engine/runtime.h"
#include "tests/support/wav.h"

namespace {

using app::easy::SoundMgr;
using app::easy::SoundPlayOptions;

class SoundMgrTest : public testsupport::RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    bare();
    std::ofstream(temporaryDir() / "short.wav", std::ios::binary) << testsupport::sineWav(40);
    std::ofstream(temporaryDir() / "long.wav", std::ios::binary) << testsupport::sineWav(3000);
    mgr = ctx().module<SoundMgr>();
  }
  std::string file(const std::string& name) const { return (temporaryDir() / name).string(); }

  // The device plays in real time: let it, while the loop hands over what ended. The ends of
  // plays counted by `ends`; `insideLoop` tells the completions that the loop is running them.
  void waitFor(const std::function<bool()>& done, double maxMs = 2000) {
    for (double t = 0; t < maxMs && !done(); t += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      insideLoop = true;
      advance(10);
      insideLoop = false;
    }
  }
  // Long enough for a short sound to have ended and been reported several times over.
  void settle() {
    waitFor([] { return false; }, 300);
  }
  SoundPlayOptions counted() {
    SoundPlayOptions o;
    o.onComplete = [this] {
      ++ends;
      if (!insideLoop) outsideLoop = true;
    };
    return o;
  }

  std::shared_ptr<SoundMgr> mgr;
  int ends = 0;
  bool insideLoop = false, outsideLoop = false;
};

#define NEED_AUDIO()                                                        \
  do {                                                                      \
    if (!rt().audio->available()) GTEST_SKIP() << "no audio device here"; \
  } while (0)

TEST_F(SoundMgrTest, ASecondAddUnderATakenNameKeepsTheFirstSound) {
  auto first = mgr->addEffect("beep", file("short.wav"));
  NEED_AUDIO();
  ASSERT_TRUE(first);
  EXPECT_EQ(mgr->addEffect("beep", file("long.wav")), std::nullopt);
  EXPECT_TRUE(mgr->addMusic("beep", file("long.wav")));  // music is named apart from effects
  EXPECT_EQ(mgr->addMusic("beep", file("short.wav")), std::nullopt);
  // The short sound plays, not the long one.
  mgr->playEffect("beep", counted());
  waitFor([&] { return ends == 1; }, 1000);
  EXPECT_EQ(ends, 1);
  mgr->stopMusic("beep");

  // A file that cannot be loaded leaves the name free; names never added do nothing.
  EXPECT_EQ(mgr->addEffect("bad", file("missing.wav")), std::nullopt);
  EXPECT_TRUE(mgr->addEffect("bad", file("short.wav")));
  mgr->playEffect("never", counted());
  mgr->playMusic("never", counted());
  mgr->stopEffect("never");
  mgr->removeMusic("never");
  settle();
  EXPECT_EQ(ends, 1);
}

TEST_F(SoundMgrTest, TwoPlaysOfOneEffectAndOneStopForBoth) {
  ASSERT_TRUE(mgr->addEffect("hum", file("long.wav")) || !rt().audio->available());
  NEED_AUDIO();
  ASSERT_TRUE(mgr->addEffect("other", file("long.wav")));
  int otherEnds = 0;
  SoundPlayOptions other;
  other.onComplete = [&] { ++otherEnds; };
  mgr->playEffect("hum", counted());
  mgr->playEffect("hum", counted());
  mgr->playEffect("other", other);
  settle();
  EXPECT_EQ(ends, 0);
  mgr->stopEffect("hum");
  EXPECT_EQ(ends, 0);  // reported by the loop, never from inside the stop
  waitFor([&] { return ends == 2; }, 1000);
  EXPECT_EQ(ends, 2);
  EXPECT_FALSE(outsideLoop);
  EXPECT_EQ(otherEnds, 0);  // other names keep playing
  mgr->stopEffect("other");
  waitFor([&] { return otherEnds == 1; }, 1000);
  EXPECT_EQ(otherEnds, 1);
}

TEST_F(SoundMgrTest, MusicPlaysOnceAtATimeAndAgainAfterItsEndOrStop) {
  ASSERT_TRUE(mgr->addMusic("tune", file("short.wav")) || !rt().audio->available());
  NEED_AUDIO();
  ASSERT_TRUE(mgr->addMusic("theme", file("long.wav")));
  mgr->playMusic("tune", counted());
  mgr->playMusic("tune", counted());  // already playing: nothing
  settle();
  EXPECT_EQ(ends, 1);

  // After its end it plays again, also when asked from its own completion.
  SoundPlayOptions again = counted();
  again.onComplete = [&] {
    ++ends;
    if (ends == 2) mgr->playMusic("tune", counted());
  };
  mgr->playMusic("tune", again);
  waitFor([&] { return ends == 3; }, 1000);
  EXPECT_EQ(ends, 3);

  // After a stop it plays again.
  mgr->playMusic("theme", counted());
  settle();
  mgr->playMusic("theme", counted());
  mgr->stopMusic("theme");
  waitFor([&] { return ends == 4; }, 1000);
  mgr->playMusic("theme", counted());
  settle();
  EXPECT_EQ(ends, 4);
  EXPECT_TRUE(rt().audio->isPlaying(engine::Audio::kStreamChannel));
  mgr->stopMusic("theme");
  waitFor([&] { return ends == 5; }, 1000);
  EXPECT_EQ(ends, 5);
  EXPECT_FALSE(outsideLoop);
}

TEST_F(SoundMgrTest, RemoveStopsThePlaysFirstAndForgetsTheName) {
  ASSERT_TRUE(mgr->addEffect("hum", file("long.wav")) || !rt().audio->available());
  NEED_AUDIO();
  ASSERT_TRUE(mgr->addMusic("theme", file("long.wav")));
  mgr->playEffect("hum", counted());
  mgr->playMusic("theme", counted());
  settle();
  mgr->removeEffect("hum");
  mgr->removeMusic("theme");
  waitFor([&] { return ends == 2; }, 1000);
  EXPECT_EQ(ends, 2);
  EXPECT_FALSE(rt().audio->isPlaying(engine::Audio::kStreamChannel));
  mgr->playEffect("hum", counted());
  mgr->playMusic("theme", counted());
  settle();
  EXPECT_EQ(ends, 2);
  EXPECT_TRUE(mgr->addEffect("hum", file("short.wav")));
  EXPECT_TRUE(mgr->addMusic("theme", file("short.wav")));
}

}  // namespace
