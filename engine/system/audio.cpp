#include "engine/system/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "engine/runtime.h"

namespace engine {

namespace {

// SDL_mixer is one device per process with one completion hook for every channel, called on the
// audio thread (or on the caller's, inside a halt). So the bookkeeping that routes a completion
// to the run that started the play is process-wide too; nothing of a run is touched there.
//
// Plays on one channel are strictly sequential and each successful play ends exactly once, so
// the n-th end reported on a channel belongs to the n-th play started on it.
constexpr int kSlots = Audio::kChannels + 1;  // the effect channels, then the stream
constexpr int kStreamSlot = Audio::kChannels;
using PlayKey = std::pair<int, std::uint64_t>;  // slot, ordinal of the play on it

struct Mixer {
  std::mutex openMutex;  // opening and closing; never held while a hook may wait on `m`
  int users = 0;

  std::mutex m;  // the routing below; never held while calling into SDL_mixer
  std::array<std::uint64_t, kSlots> starts{}, ends{};
  std::map<PlayKey, std::vector<PlayKey>*> owners;  // where each play's end is to be queued
  std::set<PlayKey> early;                          // ends reported before their start was recorded
};

Mixer& mixer() {
  static Mixer* instance = new Mixer;  // never destroyed: the audio thread may outlive statics
  return *instance;
}

void reportEnd(int slot) {
  Mixer& mx = mixer();
  std::lock_guard<std::mutex> lock(mx.m);
  PlayKey key{slot, mx.ends[static_cast<std::size_t>(slot)]++};
  auto it = mx.owners.find(key);
  if (it != mx.owners.end()) {
    it->second->push_back(key);
    mx.owners.erase(it);
  } else {
    mx.early.insert(key);
  }
}

void channelFinished(int channel) {
  if (channel >= 0 && channel < Audio::kChannels) reportEnd(channel);
}
void musicFinished() { reportEnd(kStreamSlot); }

}  // namespace

struct Audio::Impl {
  struct Sound {
    bool stream = false;
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
  };
  struct Play {
    SoundId sound = 0;
    int channel = 0;  // as reported, from 1
    bool stopped = false;
    TimerId durationTimer = 0;
    std::function<void(const AudioCompletion&)> onComplete;
  };

  explicit Impl(Runtime& r) : rt(r) {}
  Runtime& rt;
  bool opened = false, failed = false;
  std::map<SoundId, Sound> sounds;
  SoundId nextSound = 1;
  std::map<PlayKey, Play> plays;
  std::vector<PlayKey> ended;  // filled under mixer().m, possibly on the audio thread
  TimerId drainTimer = 0;

  bool open();
  void close();
  std::optional<SoundId> load(const std::string& file, Folder folder, bool stream);
  PlayKey recordStart(int slot);
  void halt(int slot);
  void drain();
  void ensureDrain();
};

bool Audio::Impl::open() {
  if (opened) return true;
  if (failed) return false;
  std::string error;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
  } else {
    Mixer& mx = mixer();
    std::lock_guard<std::mutex> lock(mx.openMutex);
    if (mx.users == 0) {
      Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
      if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
      } else {
        Mix_AllocateChannels(Audio::kChannels);
        Mix_ChannelFinished(channelFinished);
        Mix_HookMusicFinished(musicFinished);
      }
    }
    if (error.empty()) ++mx.users;
    if (!error.empty()) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (!error.empty()) {
    failed = true;
    rt.console.print("Audio unavailable (" + error + "); sounds will not play");
    return false;
  }
  opened = true;
  return true;
}

void Audio::Impl::close() {
  if (!opened) return;
  for (int slot = 0; slot < kSlots; ++slot) halt(slot);
  for (auto& [id, s] : sounds) {
    if (s.chunk) Mix_FreeChunk(s.chunk);
    if (s.music) Mix_FreeMusic(s.music);
  }
  sounds.clear();
  Mixer& mx = mixer();
  {
    std::lock_guard<std::mutex> lock(mx.m);
    std::erase_if(mx.owners, [&](const auto& kv) { return kv.second == &ended; });
  }
  {
    std::lock_guard<std::mutex> lock(mx.openMutex);
    if (--mx.users == 0) {
      Mix_HaltChannel(-1);
      Mix_HaltMusic();
      Mix_CloseAudio();
    }
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  opened = false;
}

std::optional<SoundId> Audio::Impl::load(const std::string& file, Folder folder, bool stream) {
  if (!open()) return std::nullopt;
  std::optional<std::string> path;
  if (!file.empty() && file.front() == '/')
    path = file;
  else
    path = rt.files.pathForFile(file, folder);
  if (!path) {
    rt.console.print("Audio: no file \"" + file + "\"");
    return std::nullopt;
  }
  Sound s;
  s.stream = stream;
  if (stream)
    s.music = Mix_LoadMUS(path->c_str());
  else
    s.chunk = Mix_LoadWAV(path->c_str());
  if (!s.music && !s.chunk) {
    rt.console.print("Audio: cannot load " + *path + ": " + Mix_GetError());
    return std::nullopt;
  }
  SoundId id = nextSound++;
  sounds[id] = s;
  return id;
}

PlayKey Audio::Impl::recordStart(int slot) {
  Mixer& mx = mixer();
  std::lock_guard<std::mutex> lock(mx.m);
  PlayKey key{slot, mx.starts[static_cast<std::size_t>(slot)]++};
  if (mx.early.erase(key))
    ended.push_back(key);
  else
    mx.owners[key] = &ended;
  return key;
}

// Stops whatever of this run plays in a slot. The end is reported through the hook and delivered
// at the next drain, never from inside this call, so callers may stop while walking their records.
void Audio::Impl::halt(int slot) {
  bool mine = false;
  {
    std::lock_guard<std::mutex> lock(mixer().m);
    for (auto& [key, p] : plays)
      if (key.first == slot && mixer().owners.count(key)) {  // still playing, not ended
        p.stopped = true;
        mine = true;
      }
  }
  if (!mine) return;
  if (slot == kStreamSlot)
    Mix_HaltMusic();
  else
    Mix_HaltChannel(slot);
}

void Audio::Impl::drain() {
  std::vector<PlayKey> done;
  {
    std::lock_guard<std::mutex> lock(mixer().m);
    done.swap(ended);
  }
  for (const PlayKey& key : done) {
    auto it = plays.find(key);
    if (it == plays.end()) continue;
    Play p = std::move(it->second);
    plays.erase(it);
    if (p.durationTimer) rt.loop.cancel(p.durationTimer);
    if (p.onComplete) p.onComplete(AudioCompletion{p.channel, p.sound, !p.stopped});
  }
  if (plays.empty() && drainTimer) {
    rt.loop.cancel(drainTimer);
    drainTimer = 0;
  }
}

void Audio::Impl::ensureDrain() {
  if (!drainTimer) drainTimer = rt.loop.performWithDelay(10, [this] { drain(); }, 0);
}

Audio::Audio(Runtime& rt) : impl_(std::make_unique<Impl>(rt)) {}

Audio::~Audio() {
  if (impl_->drainTimer) impl_->rt.loop.cancel(impl_->drainTimer);
  for (auto& [key, p] : impl_->plays)
    if (p.durationTimer) impl_->rt.loop.cancel(p.durationTimer);
  impl_->close();
}

std::optional<SoundId> Audio::loadSound(const std::string& file, Folder folder) {
  return impl_->load(file, folder, false);
}

std::optional<SoundId> Audio::loadStream(const std::string& file, Folder folder) {
  return impl_->load(file, folder, true);
}

int Audio::play(SoundId sound, const PlayOptions& options) {
  if (!impl_->opened) return 0;
  auto it = impl_->sounds.find(sound);
  if (it == impl_->sounds.end()) return 0;
  const Impl::Sound& s = it->second;
  int loops = options.loops < 0 ? -1 : options.loops;
  int fade = options.fadeIn > 0 ? static_cast<int>(options.fadeIn) : 0;
  PlayKey key;
  int channel = 0;

  if (s.stream) {
    if (Mix_PlayingMusic()) {
      impl_->halt(kStreamSlot);
      Mix_HaltMusic();  // another run's stream: stopping it still reports its end
    }
    // The stream's count is of plays, not of repeats.
    int times = loops < 0 ? -1 : loops + 1;
    int rc = fade > 0 ? Mix_FadeInMusic(s.music, times, fade) : Mix_PlayMusic(s.music, times);
    if (rc != 0) return 0;
    key = impl_->recordStart(kStreamSlot);
    channel = kStreamChannel;
  } else {
    int which = -1;
    if (options.channel >= 1 && options.channel <= kChannels) {
      which = options.channel - 1;
      if (Mix_Playing(which)) {
        impl_->halt(which);
        Mix_HaltChannel(which);
      }
    }
    int ticks = options.duration ? static_cast<int>(*options.duration) : -1;
    int ch = fade > 0 ? Mix_FadeInChannelTimed(which, s.chunk, loops, fade, ticks)
                      : Mix_PlayChannelTimed(which, s.chunk, loops, ticks);
    if (ch < 0) return 0;
    key = impl_->recordStart(ch);
    channel = ch + 1;
  }

  Impl::Play p;
  p.sound = sound;
  p.channel = channel;
  p.onComplete = options.onComplete;
  if (s.stream && options.duration) {
    // The mixer has no timed stream; the loop stops it.
    Impl* impl = impl_.get();
    p.durationTimer = impl_->rt.loop.performWithDelay(*options.duration, [impl, key] {
      auto found = impl->plays.find(key);
      if (found == impl->plays.end()) return;
      found->second.durationTimer = 0;
      Mix_HaltMusic();
    });
  }
  impl_->plays[key] = std::move(p);
  impl_->ensureDrain();
  return channel;
}

void Audio::dropCompletions() {
  for (auto& [key, p] : impl_->plays) p.onComplete = nullptr;
}

void Audio::stop(int channel) {
  if (!impl_->opened) return;
  if (channel == 0) {
    for (int slot = 0; slot < kSlots; ++slot) impl_->halt(slot);
  } else if (channel >= 1 && channel <= kStreamChannel) {
    impl_->halt(channel - 1);
  }
}

void Audio::stopSound(SoundId sound) {
  if (!impl_->opened) return;
  std::set<int> slots;
  {
    std::lock_guard<std::mutex> lock(mixer().m);
    for (auto& [key, p] : impl_->plays)
      if (p.sound == sound && mixer().owners.count(key)) slots.insert(key.first);
  }
  // Only this thread starts plays, so a slot found here cannot take another sound's play before
  // the halt; one that ends meanwhile is left alone by it.
  for (int slot : slots) impl_->halt(slot);
}

bool Audio::release(SoundId sound) {
  auto it = impl_->sounds.find(sound);
  if (it == impl_->sounds.end()) return false;
  stopSound(sound);
  if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
  if (it->second.music) Mix_FreeMusic(it->second.music);
  impl_->sounds.erase(it);
  return true;
}

bool Audio::isPlaying(int channel) const {
  if (!impl_->opened) return false;
  if (channel == kStreamChannel) return Mix_PlayingMusic() != 0;
  if (channel >= 1 && channel <= kChannels) return Mix_Playing(channel - 1) != 0;
  return false;
}

bool Audio::available() const { return impl_->opened; }

}  // namespace engine
