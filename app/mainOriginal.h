#pragma once
// The ad start-up scene: publishes the ad wrapper as `adsHelper`, prepares it with the stored
// consent and opens the splash screen. It shows nothing of its own.
#include "app/screenScene.h"

namespace app {

struct AppContext;

class MainOriginal : public ScreenScene {
 public:
  // Made when the scene is first opened: loads the ad wrapper and publishes it.
  explicit MainOriginal(AppContext& ctx);
  void create(engine::SceneEvent& e) override {}
  void destroy(engine::SceneEvent& e) override {}

  void willShow(engine::SceneEvent& e) override;

 private:
  AppContext& ctx_;
};

}  // namespace app
