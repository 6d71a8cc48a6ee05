#pragma once
// The consent screen: asks once whether the ad network may personalise adverts, stores the answer
// in the preference store and leads on to the ad start-up scene.
#include "engine/scene/scene.h"

namespace app {

struct AppContext;

class Gdpr : public engine::Scene {
 public:
  explicit Gdpr(AppContext& ctx) : ctx_(ctx) {}
  void create(engine::SceneEvent& e) override {}
  void show(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;
  void destroy(engine::SceneEvent& e) override {}

  void willShow(engine::SceneEvent& e);
  void didShow(engine::SceneEvent& e) {}
  void willHide(engine::SceneEvent& e) {}
  void didHide(engine::SceneEvent& e) {}

 private:
  void answer(const char* consent);
  AppContext& ctx_;
};

}  // namespace app
