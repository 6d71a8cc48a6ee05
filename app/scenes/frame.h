#pragma once
// The frame every content screen is built on: background, gold header with the status strip, logo
// and title, the vertical scroll area, the right-hand header button, the share button, the blue line
// under the scroll area, and the screen's back-key handler wired to the header button's action.
// One routine draws it for every screen; the table of variants holds what differs between them.
#include <memory>
#include <string>
#include <vector>

#include "app/screenScene.h"
#include "app/android.h"
#include "engine/display/handle.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

namespace engine {
class Runtime;
}

namespace app {
struct AppContext;
}

namespace app::scenes {

enum class HeaderButton { Home, Back, Options };
enum class Backdrop { White, Black, Unchanged };

// One row per framed screen module.
struct FrameVariant {
  std::string scene;
  std::string title;
  HeaderButton button;
  std::string target;  // the screen the header button (and the back key) opens
  // Interstitial on the header button and the back key: 0 never, 1 always, n one case in n.
  int adOdds;
  bool scrollArea;  // the scroll area and the blue line
  Backdrop backdrop;
  // Home menu only: the back key asks whether to quit, with this title and message.
  std::string quitTitle, quitMsg;
};

const std::vector<FrameVariant>& frameVariants();
// The row of a screen module; throws std::out_of_range for a module that has no frame.
const FrameVariant& frameVariant(const std::string& scene);

// Where the frame's parts lie, in content units, from the device's metrics.
struct FrameMetrics {
  double left = 0, top = 0;       // top-left corner of the visible area
  double width = 0, height = 0;   // the visible area (W and the visible height)
  double safeTop = 0, safeBottom = 0;
  double statusBar = 0;           // height of the status strip
  double headerBottom = 0;        // safe top + 50: the header's bottom edge, the scroll area's top
  double scrollBottom = 0;        // safe bottom - 50: the scroll area's bottom edge, the blue line
  static FrameMetrics of(const engine::Runtime& rt);
};

// Asks the ad wrapper for an interstitial when there is one (a run that skipped the ad start-up has none).
void requestInterstitial(AppContext& ctx);

// The share message's text.
inline constexpr const char* kShareMessage = "Quendral. Download the App >>>";

// A framed screen: the frame's steps around the screen's own content, the scene phases dispatched
// to the "will" and "did" handlers, and the back-key handler, made once and kept for the run.
class FramedScene : public ScreenScene {
 public:
  FramedScene(AppContext& ctx, const std::string& sceneName);

  // The back-key handler is on from "did show" to "will hide".
  void show(engine::SceneEvent& e) final;
  void hide(engine::SceneEvent& e) final;

  const FrameVariant& variant() const { return variant_; }
  const std::shared_ptr<android::Handler>& backHandler() const { return backHandler_; }
  engine::Handle<engine::ui::ScrollArea> scrollArea() const { return scrollArea_; }

  // What the right-hand header button and the back key do; true (handled).
  bool headerAction();
  // Opens the share sheet with the store link; true (handled).
  bool shareAction();

 protected:
  // Steps 1 to 7: background colour and image, header bar, status strip, logo, title, scroll area.
  void frameTop();
  // Steps 8 to 10: the right-hand header button, the share button, the blue line.
  void frameBottom();
  // The back-key handler, made on the first build only.
  void frameBackKey();

  AppContext& ctx_;
  const FrameVariant& variant_;
  FrameMetrics metrics_;
  engine::Handle<engine::ui::ScrollArea> scrollArea_;

 private:
  std::shared_ptr<android::Handler> backHandler_;
};

}  // namespace app::scenes
