#include "app/easy/soundMgr.h"

#include <algorithm>

#include "app/context.h"
#include "app/easy/utils.h"
#include "engine/runtime.h"

namespace app::easy {

namespace {
}

SoundMgr::SoundMgr(AppContext& ctx) : ctx_(ctx), utils_(ctx.module<Utils>()) {}

std::optional<engine::SoundId> SoundMgr::addEffect(const std::string& name, const std::string& file) {
  return add(effects_, name, file);
}
std::optional<engine::SoundId> SoundMgr::addMusic(const std::string& name, const std::string& file) {
  return add(music_, name, file);
}
void SoundMgr::playEffect(const std::string& name, const SoundPlayOptions& options) { play(effects_, name, options); }
void SoundMgr::playMusic(const std::string& name, const SoundPlayOptions& options) { play(music_, name, options); }
void SoundMgr::stopEffect(const std::string& name) { stop(effects_, name); }
void SoundMgr::stopMusic(const std::string& name) { stop(music_, name); }
void SoundMgr::removeEffect(const std::string& name) { remove(effects_, name); }
void SoundMgr::removeMusic(const std::string& name) { remove(music_, name); }

std::optional<engine::SoundId> SoundMgr::add(Kind& kind, const std::string& name, const std::string& file) {
  if (kind.sounds.count(name)) return std::nullopt;
  engine::Audio& audio = *ctx_.rt.audio;
  auto sound = kind.music ? audio.loadStream(file) : audio.loadSound(file);
  if (sound) kind.sounds[name] = *sound;
  return sound;
}

void SoundMgr::play(Kind& kind, const std::string& name, const SoundPlayOptions& options) {
  auto sound = kind.sounds.find(name);
  if (sound == kind.sounds.end()) return;
  if (kind.music && std::any_of(kind.playing.begin(), kind.playing.end(),
                                [&](const auto& record) { return record.second == name; }))
    return;
  const PlayId id = nextPlay_++;
  kind.playing[id] = name;

  engine::PlayOptions platform = options.platform;
  std::weak_ptr<SoundMgr> weak = weak_from_this();
  const bool music = kind.music;
  // The platform reports the end on the loop, once per play, also for a stopped one. The record
  // goes first, so the caller's completion may play the same name again.
  platform.onComplete = [weak, music, id, callerDone = options.onComplete](const engine::AudioCompletion&) {
    auto self = weak.lock();
    if (!self) return;
    (music ? self->music_ : self->effects_).playing.erase(id);
    if (callerDone) callerDone();
  };
  // A play that does not start never ends: its record must not stay behind as "playing".
  if (ctx_.rt.audio->play(sound->second, platform) == 0) kind.playing.erase(id);
}

void SoundMgr::stop(Kind& kind, const std::string& name) {
  auto sound = kind.sounds.find(name);
  if (sound == kind.sounds.end()) return;
  // The platform stops every play of the sound that is still playing; the ends come later, on
  // the loop, after the records are gone.
  ctx_.rt.audio->stopSound(sound->second);
  std::erase_if(kind.playing, [&](const auto& record) { return record.second == name; });
}

void SoundMgr::remove(Kind& kind, const std::string& name) {
  auto sound = kind.sounds.find(name);
  if (sound == kind.sounds.end()) return;
  stop(kind, name);
  ctx_.rt.audio->release(sound->second);
  kind.sounds.erase(sound);
}

}  // namespace app::easy
