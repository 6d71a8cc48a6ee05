#pragma once
// Sound effects and music tracks under names of the caller's choosing, played, stopped and
// released by name. Effects are loaded whole and may play several times at once; music is
// streamed, and a track of one name plays only once at a time.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/system/audio.h"

namespace app {
struct AppContext;
}

namespace app::easy {

class Utils;

struct SoundPlayOptions {
  // The platform's play options, passed on unchanged but for their completion, which is the
  // manager's own.
  engine::PlayOptions platform;
  // Called with no arguments, on the loop, once when this play ends (also when it was stopped).
  std::function<void()> onComplete;
};

class SoundMgr : public std::enable_shared_from_this<SoundMgr> {
 public:
  // Made once per run through `ctx.module<SoundMgr>()`.

  explicit SoundMgr(AppContext& ctx);
  SoundMgr(const SoundMgr&) = delete;
  SoundMgr& operator=(const SoundMgr&) = delete;

  // `file` is a name in the resources folder, or a full path. Nothing, and nothing loaded, when
  // the name is taken; nothing, and the name left free, when the platform cannot load the file.
  std::optional<engine::SoundId> addEffect(const std::string& name, const std::string& file);
  std::optional<engine::SoundId> addMusic(const std::string& name, const std::string& file);

  void playEffect(const std::string& name, const SoundPlayOptions& options = {});
  // Does nothing while music of that name plays.
  void playMusic(const std::string& name, const SoundPlayOptions& options = {});
  void stopEffect(const std::string& name);
  void stopMusic(const std::string& name);
  void removeEffect(const std::string& name);
  void removeMusic(const std::string& name);

 private:
  using PlayId = std::uint64_t;
  struct Kind {
    bool music;
    std::map<std::string, engine::SoundId> sounds;
    std::map<PlayId, std::string> playing;  // play records: the name each play was made of
  };

  std::optional<engine::SoundId> add(Kind& kind, const std::string& name, const std::string& file);
  void play(Kind& kind, const std::string& name, const SoundPlayOptions& options);
  void stop(Kind& kind, const std::string& name);
  void remove(Kind& kind, const std::string& name);

  AppContext& ctx_;
  std::shared_ptr<Utils> utils_;  // loaded with the module, as its users expect; nothing of it is called
  Kind effects_{false, {}, {}};
  Kind music_{true, {}, {}};
  PlayId nextPlay_ = 1;
};

}  // namespace app::easy
