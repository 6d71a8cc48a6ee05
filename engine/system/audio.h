#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/system/system.h"

namespace engine {

class Runtime;

using SoundId = std::uint64_t;

// What a completion reports: the channel the play ran on and whether it ran to its end
// (false when it was stopped, or replaced by another play on its channel).
struct AudioCompletion {
  int channel = 0;
  SoundId sound = 0;
  bool completed = true;
};

struct PlayOptions {
  int channel = 0;    // 1..kChannels: that channel (stopping what plays there); 0: the first free one
  int loops = 0;      // extra repeats: 0 plays once, -1 repeats until stopped
  std::optional<double> duration;  // ms: stop after this long
  double fadeIn = 0;  // ms
  std::function<void(const AudioCompletion&)> onComplete;  // on the loop, when the play ends
};

// Audio through SDL2_mixer. Sounds are loaded whole; streams are opened from a file and decoded
// while they play. Effects play on channels 1..kChannels; a stream plays on channel kStreamChannel,
// one at a time (a new stream stops the one playing). The audio device opens on the first load;
// when it cannot open, one console line says so and every play does nothing and answers channel 0.
class Audio {
 public:
  static constexpr int kChannels = 32;
  static constexpr int kStreamChannel = kChannels + 1;

  explicit Audio(Runtime& rt);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // `file` is a name within `folder`, or a full path when it starts with "/". Nothing (and one
  // console line) when the file cannot be loaded or opened.
  std::optional<SoundId> loadSound(const std::string& file, Folder folder = Folder::Resources);
  std::optional<SoundId> loadStream(const std::string& file, Folder folder = Folder::Resources);

  // The channel the sound plays on, or 0 when it does not play.
  int play(SoundId sound, const PlayOptions& options = {});
  // Stops a channel; 0 stops every channel. Completions report completed = false.
  void stop(int channel = 0);
  // Stops every play of the sound that has not ended yet, and nothing else: a channel that a
  // play of it has just left may already hold another sound.
  void stopSound(SoundId sound);
  // Stops every play of the sound and releases it; false for a sound not loaded (or released).
  bool release(SoundId sound);

  // Plays still under way end without telling anyone (the end of a run).
  void dropCompletions();

  bool isPlaying(int channel) const;
  // Whether the audio device is open (it opens on the first load).
  bool available() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
