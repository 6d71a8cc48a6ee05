#pragma once
// The splash screen: a full-screen picture for three seconds, then the home menu.
#include "engine/scene/scene.h"

namespace app {
struct AppContext;
}

namespace app::scenes {

class Locus : public engine::Scene {
 public:
  static constexpr double kShowMs = 3000;
  static constexpr double kChangeMs = 500;

  explicit Locus(AppContext& ctx) : ctx_(ctx) {}
  void create(engine::SceneEvent& e) override {}
  void show(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;
  void destroy(engine::SceneEvent& e) override {}

  void willShow(engine::SceneEvent& e);
  void didShow(engine::SceneEvent& e) {}
  void willHide(engine::SceneEvent& e) {}
  void didHide(engine::SceneEvent& e) {}

 private:
  AppContext& ctx_;
};

}  // namespace app::scenes
