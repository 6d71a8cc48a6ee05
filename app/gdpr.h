#pragma once
// The consent screen: asks once whether the ad network may personalise adverts, stores the answer
// in the preference store and leads on to the ad start-up scene.
#include "app/screenScene.h"

namespace app {

struct AppContext;

class Gdpr : public ScreenScene {
 public:
  explicit Gdpr(AppContext& ctx) : ctx_(ctx) {}
  void create(engine::SceneEvent& e) override {}
  void destroy(engine::SceneEvent& e) override {}

  void willShow(engine::SceneEvent& e) override;

 private:
  void answer(const char* consent);
  AppContext& ctx_;
};

}  // namespace app
