#pragma once
// The shape every screen of the app shares: show and hide go to their "will" and "did" handlers
// by phase.
#include "engine/scene/scene.h"

namespace app {

class ScreenScene : public engine::Scene {
 public:
  void show(engine::SceneEvent& e) override {
    if (e.phase == engine::ScenePhase::Will)
      willShow(e);
    else if (e.phase == engine::ScenePhase::Did)
      didShow(e);
  }
  void hide(engine::SceneEvent& e) override {
    if (e.phase == engine::ScenePhase::Will)
      willHide(e);
    else if (e.phase == engine::ScenePhase::Did)
      didHide(e);
  }
  virtual void willShow(engine::SceneEvent& e) {}
  virtual void didShow(engine::SceneEvent& e) {}
  virtual void willHide(engine::SceneEvent& e) {}
  virtual void didHide(engine::SceneEvent& e) {}
};

}  // namespace app
