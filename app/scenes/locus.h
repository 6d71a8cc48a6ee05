#pragma once
// The splash screen: a full-screen picture for three seconds, then the home menu.
#include "app/screenScene.h"

namespace app {
struct AppContext;
}

namespace app::scenes {

class Locus : public ScreenScene {
 public:
  static constexpr double kShowMs = 3000;
  static constexpr double kChangeMs = 500;

  explicit Locus(AppContext& ctx) : ctx_(ctx) {}
  void create(engine::SceneEvent& e) override {}
  void destroy(engine::SceneEvent& e) override {}

  void willShow(engine::SceneEvent& e) override;

 private:
  AppContext& ctx_;
};

}  // namespace app::scenes
