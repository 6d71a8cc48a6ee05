#pragma once
// The shape every screen of the app shares: show and hide go to their "will" and "did" handlers
// by phase.
#include "engine/scene/scene.h"

namespace app {

class ScreenScene : public engine::Scene {
 public:
  void show(engine::SceneEvent& e) override {
    if (e.phase == "will")
      willShow(e);
    else if (e.phase == "did")
      didShow(e);
  }
  void hide(engine::SceneEvent& e) override {
    if (e.phase == "will")
      willHide(e);
    else if (e.phase == "did")
      didHide(e);
  }
  virtual void willShow(engine::SceneEvent& e) {}
  virtual void didShow(engine::SceneEvent& e) {}
  virtual void willHide(engine::SceneEvent& e) {}
  virtual void didHide(engine::SceneEvent& e) {}
};

}  // namespace app
