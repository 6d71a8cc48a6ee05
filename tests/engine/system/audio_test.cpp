#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

#include "tests/support/wav.h"
#include "engine/runtime.h"
#include "engine/system/audio.h"
#include "tests/support/run_fixture.h"

using namespace engine;

namespace {
using testsupport::sineWav;

class AudioTest : public testsupport::RunFixture {
 protected:
  void SetUp() override {
    start();
    testsupport::writeText(temporaryDir() / "short.wav", sineWav(40));
    testsupport::writeText(temporaryDir() / "long.wav", sineWav(3000));
  }
  std::optional<SoundId> load(const std::string& name, bool stream = false) {
    return stream ? rt().audio->loadStream(name, Folder::Temporary) : rt().audio->loadSound(name, Folder::Temporary);
  }
  // The device plays in real time: let it, while the loop hands over what ended.
  void waitUntil(const std::function<bool()>& done, double maxMs = 3000) {
    for (double t = 0; t < maxMs && !done(); t += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      rt().advance(10);
    }
  }
};

#define NEED_AUDIO()                                                           \
  do {                                                                         \
    if (!rt().audio->available()) GTEST_SKIP() << "no audio device here";    \
  } while (0)
}  // namespace

TEST_F(AudioTest, APlayReportsItsChannelAndCompletesOnTheLoop) {
  auto sound = load("short.wav");
  NEED_AUDIO();
  ASSERT_TRUE(sound.has_value());
  std::vector<AudioCompletion> ends;
  PlayOptions o;
  o.onComplete = [&](const AudioCompletion& c) { ends.push_back(c); };
  int a = rt().audio->play(*sound, o);
  int b = rt().audio->play(*sound, o);  // a sound loaded whole plays several times at once
  EXPECT_GE(a, 1);
  EXPECT_GE(b, 1);
  EXPECT_NE(a, b);
  EXPECT_TRUE(ends.empty());  // never on the caller's stack
  waitUntil([&] { return ends.size() == 2; });
  ASSERT_EQ(ends.size(), 2u);
  for (const auto& e : ends) {
    EXPECT_TRUE(e.completed);
    EXPECT_EQ(e.sound, *sound);
  }
}

TEST_F(AudioTest, StoppingAndReleasingEndPlaysAsNotCompleted) {
  auto sound = load("long.wav");
  NEED_AUDIO();
  ASSERT_TRUE(sound.has_value());
  std::vector<AudioCompletion> ends;
  PlayOptions o;
  o.channel = 5;
  o.loops = -1;
  o.onComplete = [&](const AudioCompletion& c) { ends.push_back(c); };
  ASSERT_EQ(rt().audio->play(*sound, o), 5);
  EXPECT_TRUE(rt().audio->isPlaying(5));
  // Playing on a taken channel replaces what played there.
  ASSERT_EQ(rt().audio->play(*sound, o), 5);
  rt().audio->stop(5);
  EXPECT_TRUE(ends.empty());  // delivered by the loop, so a caller may stop while walking its records
  waitUntil([&] { return ends.size() == 2; });
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_FALSE(ends[0].completed);
  EXPECT_FALSE(ends[1].completed);
  EXPECT_EQ(ends[0].channel, 5);

  o.channel = 0;
  ASSERT_GE(rt().audio->play(*sound, o), 1);
  EXPECT_TRUE(rt().audio->release(*sound));
  waitUntil([&] { return ends.size() == 3; });
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_FALSE(ends[2].completed);
  EXPECT_EQ(rt().audio->play(*sound, o), 0);
  EXPECT_FALSE(rt().audio->release(*sound));
}

TEST_F(AudioTest, AStreamPlaysOnItsOwnChannelOneAtATime) {
  auto first = load("long.wav", true);
  NEED_AUDIO();
  auto second = load("short.wav", true);
  ASSERT_TRUE(first && second);
  std::vector<std::string> ends;
  PlayOptions o;
  o.onComplete = [&](const AudioCompletion& c) { ends.push_back(std::to_string(c.sound) + (c.completed ? "+" : "-")); };
  EXPECT_EQ(rt().audio->play(*first, o), Audio::kStreamChannel);
  EXPECT_EQ(rt().audio->play(*second, o), Audio::kStreamChannel);
  waitUntil([&] { return ends.size() == 2; });
  EXPECT_EQ(ends, (std::vector<std::string>{std::to_string(*first) + "-", std::to_string(*second) + "+"}));
}

TEST_F(AudioTest, AFileThatCannotBeLoadedGivesNothingAndOneLine) {
  testsupport::writeText(temporaryDir() / "broken.wav", "RIFF....not a wave");
  EXPECT_EQ(load("missing.wav"), std::nullopt);
  EXPECT_EQ(load("broken.wav"), std::nullopt);
  EXPECT_EQ(rt().audio->play(12345), 0);
  if (rt().audio->available()) {
    EXPECT_EQ(linesWith("Audio: "), 2u);
  } else {
    EXPECT_EQ(linesWith("Audio unavailable"), 1u);  // said once, then quiet
    EXPECT_EQ(rt().console.lines().size(), 1u);
  }
}

// A play that has ended on the device but whose end the loop has not handed over yet still has
// a record; stopping or releasing its sound must not stop what plays on that channel since.
TEST_F(AudioTest, StoppingASoundLeavesAloneTheChannelItLeft) {
  auto shortSound = load("short.wav");
  NEED_AUDIO();
  auto longSound = load("long.wav");
  ASSERT_TRUE(shortSound && longSound);
  PlayOptions o;
  o.channel = 5;
  ASSERT_EQ(rt().audio->play(*shortSound, o), 5);
  for (int i = 0; i < 300 && rt().audio->isPlaying(5); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(rt().audio->isPlaying(5));
  ASSERT_EQ(rt().audio->play(*longSound, o), 5);
  rt().audio->stopSound(*shortSound);
  EXPECT_TRUE(rt().audio->isPlaying(5));
  EXPECT_TRUE(rt().audio->release(*shortSound));
  EXPECT_TRUE(rt().audio->isPlaying(5));
  rt().audio->stopSound(*longSound);
  EXPECT_FALSE(rt().audio->isPlaying(5));
}
