#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

#include "engine/runtime.h"
#include "engine/system/audio.h"
#include "tests/engine/system/run_fixture.h"

using namespace engine;

namespace {
// A mono 16-bit sine tone as a WAV file.
std::string sineWav(double ms, double hz = 440) {
  const std::uint32_t rate = 22050;
  const auto samples = static_cast<std::uint32_t>(rate * ms / 1000);
  std::string out;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
  };
  out += "RIFF";
  u32(36 + samples * 2);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hz * i / rate))));
  return out;
}

class AudioTest : public svctest::RunFixture {
 protected:
  void SetUp() override {
    start();
    svctest::writeText(tmp / "tmp" / "short.wav", sineWav(40));
    svctest::writeText(tmp / "tmp" / "long.wav", sineWav(3000));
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
  svctest::writeText(tmp / "tmp" / "broken.wav", "RIFF....not a wave");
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
