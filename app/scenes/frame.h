#pragma once
// The frame every content screen is built on: background, gold header with the status strip, logo
// and title, the vertical scroll area, the right-hand header button, the share button, the blue line
// under the scroll area, and the screen's back-key handler wired to the header button's action.
// One routine draws it for every screen; the table of variants holds what differs between them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/android.h"
#include "app/lang.h"
#include "app/screenScene.h"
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
// What a screen does with the language of the settings file when it is built.
enum class LanguageUse {
  None,     // reads no settings file
  Ignored,  // reads it and shows nothing by it (the home menu)
  Texts,    // reads it and shows its texts in it
};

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
  LanguageUse language;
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

// What the frame hands a screen's content function.
struct FrameContent {
  FrameContent(engine::Group& group_, engine::Group& view_, lang::Language language_, const FrameMetrics& metrics_,
               const nlohmann::json& params_, engine::ui::ScrollArea* area, const std::string& scene)
      : group(group_), view(view_), language(language_), metrics(metrics_), params(params_), area_(area),
        scene_(scene) {}

  // Where the screen's content goes: the scroll area's content, or the view on a screen without one.
  engine::Group& group;
  // The screen's view, for content that lies over the scroll area instead of scrolling in it. It is
  // drawn above the scroll area and below the header buttons and the blue line.
  engine::Group& view;
  // Read once by the frame for this build; English on a screen that reads no language.
  lang::Language language;
  // Element 1 of the settings file as read for `language`: nothing when the file holds no text there
  // (or the screen reads no language). A screen that must tell a code it has no texts for from "en"
  // looks here.
  std::optional<std::string> storedCode;
  const FrameMetrics& metrics;
  // The parameters of the scene change that builds the screen.
  const nlohmann::json& params;

  bool hasScrollArea() const { return area_ != nullptr; }
  // The scroll area; on a screen without one this throws std::logic_error naming the screen.
  engine::ui::ScrollArea& scrollArea() const;
  // Registers a child of the scroll area's content for taps: the area relays every event of a touch
  // that began on the child, with the drag flag. Throws as scrollArea() does.
  void relay(const engine::Handle<engine::DisplayObject>& child, engine::ui::RelayHandler handler) const;

 private:
  engine::ui::ScrollArea* area_;
  const std::string& scene_;
};

// The share message's text.
inline constexpr const char* kShareMessage = "Quendral. Download the App >>>";

// A framed screen: `create` runs the frame's steps in their order (frame top, the language read
// once, the screen's content, frame bottom, the back-key handler made once) and the screen supplies
// only content(). The scene phases go to the "will" and "did" handlers; the back-key handler is on
// from "did show" to "will hide".
class FramedScene : public ScreenScene {
 public:
  FramedScene(AppContext& ctx, const std::string& sceneName);

  void create(engine::SceneEvent& e) final;

  // The back-key handler is on from "did show" to "will hide".
  void show(engine::SceneEvent& e) final;
  void hide(engine::SceneEvent& e) final;

  const FrameVariant& variant() const { return variant_; }
  // The language of the last build.
  lang::Language language() const { return language_; }
  const std::shared_ptr<android::Handler>& backHandler() const { return backHandler_; }
  engine::Handle<engine::ui::ScrollArea> scrollArea() const { return scrollArea_; }

  // What the right-hand header button and the back key do; true (handled).
  bool headerAction();
  // Opens the share sheet with the store link; true (handled).
  bool shareAction();

 protected:
  // The screen's own content, built between the frame's top and its bottom.
  virtual void content(const FrameContent& c) = 0;

  AppContext& ctx_;

 private:
  // Steps 1 to 7: background colour and image, header bar, status strip, logo, title, scroll area.
  void frameTop();
  // The language, read once through the table store when the screen reads one.
  void readLanguage();
  // Steps 8 to 10: the right-hand header button, the share button, the blue line.
  void frameBottom();
  // The back-key handler, made on the first build only.
  void frameBackKey();

  const FrameVariant& variant_;
  FrameMetrics metrics_;
  lang::Language language_ = lang::Language::En;
  std::optional<std::string> storedCode_;
  engine::Handle<engine::ui::ScrollArea> scrollArea_;
  std::shared_ptr<android::Handler> backHandler_;
};

}  // namespace app::scenes
