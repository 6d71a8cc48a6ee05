#pragma once
// Push, toggle and radio buttons drawn from named presets: a released and a pressed look, each an
// image tinted by a colour, and a label. Nothing in the app loads this module.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/geometry.h"
#include "engine/display/handle.h"
#include "engine/display/object.h"
#include "engine/input/input.h"
#include "engine/render/fonts.h"
#include "engine/widget/press.h"

namespace app {
struct AppContext;
}

namespace app::easy {

class Utils;
class ButtonMaker;
class EasyButton;

// The platform's bold system font: the engine's bold system face.
inline constexpr const char* kBoldSystemFont = engine::kSystemFontBold;

using ButtonListener = std::function<void(EasyButton& button, const engine::TouchEvent& event)>;

// What a button is made with; every field may be left out.
struct ButtonParams {
  engine::Group* parent = nullptr;    // absent: the stage
  std::optional<std::string> preset;  // absent: "default"
  double x = 0, y = 0;                // the button's centre
  std::optional<double> width, height;
  std::string labelText;
  std::optional<std::string> font;
  std::optional<double> fontSize;
  std::optional<engine::Point> labelOffset;  // from the button's centre
  // Used only where the preset holds no colour of its own.
  std::optional<engine::Color> unselColor, selColor, unselLabelColor, selLabelColor;
  ButtonListener listener;
};

// A made button: a group holding the released look `unsel`, the pressed look `sel` and `label`.
// Every touch on it is taken, so nothing below it gets one.
class EasyButton : public engine::Group {
 public:
  enum class Kind { Push, Toggle, Radio };
  Kind kind() const { return kind_; }

  engine::Handle<engine::Rect> unsel, sel;
  engine::Handle<engine::Text> label;
  bool isToggled = false;
  bool isHighlighted = false;  // toggle and radio buttons: a touch that began on it lies inside
  bool isFocus = false;        // while it holds a touch
  bool _isRadioButton = false;
  nlohmann::json _preset;  // the button's own resolved copy of its preset

  // The pressed look and the pressed label colour (true), or the released ones.
  void _toggleVis(bool on);

  void dumpExtra(std::string& out) const override;

 protected:
  // Clears every other radio button among the children of this one's parent.
  void clearOtherRadios();

 private:
  friend class ButtonMaker;
  bool onTouch(engine::TouchEvent& e);
  void end(const engine::TouchEvent& e, bool inside, bool fired);

  Kind kind_ = Kind::Push;
  ButtonListener listener_;
  engine::widget::PressTracker press_;
};

// Toggle and radio buttons, which can also be set from code.
class EasyToggleButton : public EasyButton {
 public:
  // Sets the button (a radio button: and clears the others of its set), without a listener call.
  void toggle();
};

class ButtonMaker {
 public:
  static constexpr const char* kVersion = "180714";

  // Made once per run through `ctx.module<ButtonMaker>()`.

  explicit ButtonMaker(AppContext& ctx);
  ButtonMaker(const ButtonMaker&) = delete;
  ButtonMaker& operator=(const ButtonMaker&) = delete;

  // Prints the module's name and version; returns the version.
  std::string version() const;
  // Stores a copy of the record, replacing any preset of that name.
  void addPreset(const std::string& presetName, const nlohmann::json& presetRecord);
  // A copy of the stored preset, or (with a warning line) of the built-in one.
  nlohmann::json getPreset(const std::string& presetName) const;
  static nlohmann::json builtInPreset();

  engine::Handle<EasyButton> easyPush(const ButtonParams& params = {});
  engine::Handle<EasyToggleButton> easyToggle(const ButtonParams& params = {});
  engine::Handle<EasyToggleButton> easyRadio(const ButtonParams& params = {});

 private:
  template <class B>
  engine::Handle<B> make(const ButtonParams& params, EasyButton::Kind kind);

  AppContext& ctx_;
  std::shared_ptr<Utils> utils_;
  std::map<std::string, nlohmann::json> presets_;
};

}  // namespace app::easy
