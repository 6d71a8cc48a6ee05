/*
 * Builds buttons from presets and runs their press behaviour. make() resolves each setting from
 * the parameters, the preset and a fallback, writes the results into the button's own preset copy,
 * then creates two looks and a label and connects the touches. During a press, onTouch() asks the
 * press tracker for the step and shows the matching look through _toggleVis(), and end() settles
 * the final state and calls the listener. Radio buttons form a set simply by sharing a parent.
 */
#include "app/easy/buttonMaker.h"

#include "app/context.h"
#include "app/easy/utils.h"
#include "engine/runtime.h"

namespace app::easy {

using nlohmann::json;
namespace widget = engine::widget;

namespace {

constexpr const char* kFillImage = "easy/fillW.png";

// A colour of a preset: components from 0 to 1 ([r, g, b] or [r, g, b, a]) or a hex text.
std::optional<engine::Color> colorOf(const json& v) {
  if (v.is_string()) return Utils::hexcolor(v.get<std::string>());
  if (!v.is_array() || v.size() < 3 || v.size() > 4) return std::nullopt;
  // One component that is not a number rejects the whole colour, so the caller falls back instead
  // of drawing a partly read one.
  for (auto& c : v)
    if (!c.is_number()) return std::nullopt;
  // Three components mean opaque: [0.25, 0.25, 0.25] gets an alpha of 1.
  return engine::Color{v[0].get<double>(), v[1].get<double>(), v[2].get<double>(),
                       v.size() == 4 ? v[3].get<double>() : 1.0};
}

json toJson(const engine::Color& c) { return json::array({c.r, c.g, c.b, c.a}); }

// Exactly two numbers are needed; anything else counts as absent.
std::optional<engine::Point> pointOf(const json& v) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return std::nullopt;
  return engine::Point{v[0].get<double>(), v[1].get<double>()};
}

std::optional<double> numberOf(const json& v) {
  if (!v.is_number()) return std::nullopt;
  return v.get<double>();
}

std::optional<std::string> textOf(const json& v) {
  if (!v.is_string()) return std::nullopt;
  return v.get<std::string>();
}

// A member of the preset, or null when the preset has none.
const json& member(const json& preset, const char* key) {
  // Static because the function returns a reference, which must stay valid after the return. The
  // result otherwise points into the preset, so it must not outlive it.
  static const json none;
  auto it = preset.find(key);
  return it == preset.end() ? none : *it;
}

engine::Handle<engine::Rect> look(engine::Group& button, const char* name, const json& preset, const char* image,
                                  const engine::Color& color, double w, double h) {
  auto r = engine::newRect(button, 0, 0, w, h);
  r->name = name;
  // Without an image name the rectangle stays a plain coloured one.
  if (auto file = textOf(member(preset, image))) r->setFillImage(*file);
  r->setFillColor(color);  // the image's tint, or the rectangle's colour without an image
  return r;
}

}  // namespace

// ---- Buttons

void EasyButton::_toggleVis(bool on) {
  // Each part is looked up through its handle and skipped if it is gone. Exactly one of the two
  // looks is visible afterwards.
  if (auto* s = sel.get()) s->isVisible = on;
  if (auto* u = unsel.get()) u->isVisible = !on;
  auto color = colorOf(member(_preset, on ? "selLabelColor" : "unselLabelColor"));
  // A preset without a readable label colour leaves the label as it is. Buttons from make() have
  // both colours, because it writes them into _preset.
  if (auto* l = label.get(); l && color) l->setFillColor(*color);
}

void EasyButton::dumpExtra(std::string& out) const {
  out += kind_ == Kind::Push ? " widget=easyPush" : kind_ == Kind::Toggle ? " widget=easyToggle" : " widget=easyRadio";
  if (isToggled) out += " toggled";
  if (isHighlighted) out += " highlighted";
}

// Two independent radio sets need two parent groups, since the parent is the only thing that ties
// a set together. The buttons cleared here get no listener call.
void EasyButton::clearOtherRadios() {
  if (!parent()) return;
  auto siblings = parent()->children();  // a copy: the walk does not depend on the list
  for (auto& c : siblings) {
    auto* other = dynamic_cast<EasyButton*>(c.get());
    // Skips other display objects, this button, and push or toggle buttons that share the parent.
    if (!other || other == this || !other->_isRadioButton) continue;
    other->isToggled = false;
    other->_toggleVis(false);
  }
}

// Sets and does not flip: a second call leaves the button on.
void EasyToggleButton::toggle() {
  isToggled = true;
  _toggleVis(true);
  if (_isRadioButton) clearOtherRadios();
}

bool EasyButton::onTouch(engine::TouchEvent& e) {
  widget::PressOutcome press = press_.track(e);
  switch (press.step) {
    case widget::PressStep::Began:
    case widget::PressStep::Moved:
      isFocus = true;
      if (kind_ == Kind::Push) {
        // A push button follows the finger: sliding off shows the released look, sliding back
        // shows the pressed one.
        isToggled = press.inside;
        _toggleVis(isToggled);
      } else {
        isHighlighted = press.inside;
        // A button that is already on keeps the pressed look when the finger slides off, while one
        // that is off returns to the released look. isToggled itself does not change until the
        // touch ends.
        _toggleVis(isHighlighted || isToggled);
      }
      break;
    case widget::PressStep::Ended: end(e, press.inside, press.fired); break;
    case widget::PressStep::None:
    case widget::PressStep::Yielded:  // never: a button keeps a drag
      break;
  }
  return true;  // every touch on a button is taken
}

void EasyButton::end(const engine::TouchEvent& e, bool inside, bool fired) {
  // A touch that is cancelled fires nothing: the button shows its state and lets the touch go.
  isFocus = false;
  auto listener = listener_;  // the listener may remove the button
  switch (kind_) {
    case Kind::Push:
      // The listener can read isToggled as true while it runs, but a push button never keeps that
      // state after the touch.
      isToggled = inside;
      if (fired && listener) listener(*this, e);
      isToggled = false;
      break;
    case Kind::Toggle:
      isHighlighted = false;
      if (fired) {
        // Flipped before the listener is called, so the listener reads the new state: a button
        // that was off reports true.
        isToggled = !isToggled;
        if (listener) listener(*this, e);
      }
      break;
    case Kind::Radio:
      isHighlighted = false;
      if (fired) {
        // Choosing the chosen one again keeps it chosen, and still tells the listener.
        isToggled = true;
        // The others are cleared before the listener runs, so it finds this button as the only one
        // chosen in its set.
        clearOtherRadios();
        if (listener) listener(*this, e);
      }
      break;
  }
  // Drawn after the listener, so a change it made to isToggled shows at once.
  _toggleVis(isToggled);
}

// ---- The module

ButtonMaker::ButtonMaker(AppContext& ctx) : ctx_(ctx), utils_(ctx.module<Utils>()) {}

std::string ButtonMaker::version() const {
  ctx_.rt.console.print(std::string("buttonMaker\t") + kVersion);
  return kVersion;
}

// Has no width or height, so make() uses 200 by 60 unless the parameters give a size. It is
// returned as a fallback and never stored in presets_.
json ButtonMaker::builtInPreset() {
  return json{{"selImg", kFillImage},
              {"selColor", {0.5, 0.5, 0.5}},
              {"selLabelColor", {0.125, 0.125, 0.125}},
              {"unselImg", kFillImage},
              {"unselColor", {0.25, 0.25, 0.25}},
              {"unselLabelColor", {1, 1, 1}},
              {"font", kBoldSystemFont},
              {"fontSize", 32},
              {"labelOffset", {0, 0}}};
}

void ButtonMaker::addPreset(const std::string& presetName, const json& presetRecord) {
  presets_[presetName] = Utils::deepCopy(presetRecord);
}

json ButtonMaker::getPreset(const std::string& presetName) const {
  auto it = presets_.find(presetName);
  if (it != presets_.end()) return Utils::deepCopy(it->second);
  ctx_.rt.console.print("Warning! buttonMaker.getPreset() - Preset not defined: " + presetName);
  return builtInPreset();
}

// B and kind must agree: toggle and radio buttons are made as EasyToggleButton, which offers
// toggle(), and kind selects the touch behaviour.
template <class B>
engine::Handle<B> ButtonMaker::make(const ButtonParams& params, EasyButton::Kind kind) {
  // A private copy, so the values written back below do not alter the stored preset. No preset is
  // called "default" until addPreset() stores one; before that, a button without a preset name
  // gets the built-in one and a warning line.
  json preset = getPreset(params.preset.value_or("default"));
  if (!preset.is_object()) preset = json::object();  // a record that was not one holds no settings

  // A colour of the preset wins over the parameter's; the other settings go the other way.
  auto color = [&](const char* key, const std::optional<engine::Color>& param, const engine::Color& fallback) {
    // With the built-in preset, a red params.selColor has no effect, because the preset's grey of
    // 0.5 is found first. The parameter counts only where the preset's colour is missing or
    // unreadable.
    auto c = colorOf(member(preset, key));
    engine::Color v = c ? *c : param ? *param : fallback;
    preset[key] = toJson(v);
    return v;
  };
  const engine::Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
  engine::Color unselColor = color("unselColor", params.unselColor, white);
  engine::Color selColor = color("selColor", params.selColor, white);
  engine::Color unselLabelColor = color("unselLabelColor", params.unselLabelColor, black);
  // Called only to write the colour into the preset. The label starts in its released colour, and
  // _toggleVis() reads this one at the first press.
  color("selLabelColor", params.selLabelColor, black);
  auto number = [&](const char* key, const std::optional<double>& param, double fallback) {
    // A params.width of 300 beats a preset width of 250, and 200 is used when neither gives a
    // number.
    double v = param ? *param : numberOf(member(preset, key)).value_or(fallback);
    preset[key] = v;
    return v;
  };
  double w = number("width", params.width, 200);
  double h = number("height", params.height, 60);
  double fontSize = number("fontSize", params.fontSize, 32);
  engine::Point offset = params.labelOffset ? *params.labelOffset
                                            : pointOf(member(preset, "labelOffset")).value_or(engine::Point{0, 0});
  preset["labelOffset"] = json::array({offset.x, offset.y});
  std::string font = params.font ? *params.font : textOf(member(preset, "font")).value_or(kBoldSystemFont);
  preset["font"] = font;

  engine::Group& parent = params.parent ? *params.parent : ctx_.rt.stage.root();
  auto b = parent.make<B>();
  EasyButton& button = *b;
  button.kind_ = kind;
  button.name = kind == EasyButton::Kind::Push ? "easyPush" : kind == EasyButton::Kind::Toggle ? "easyToggle" : "easyRadio";
  button._isRadioButton = kind == EasyButton::Kind::Radio;
  button.listener_ = params.listener;
  button.x = params.x;
  button.y = params.y;
  // Both looks have the same size and place, so a change of state only swaps which one is visible.
  button.unsel = look(button, "unsel", preset, "unselImg", unselColor, w, h);
  button.sel = look(button, "sel", preset, "selImg", selColor, w, h);
  button.sel->isVisible = false;
  engine::TextOptions to;
  to.text = params.labelText;
  to.font = font;
  to.fontSize = fontSize;
  button.label = engine::newText(button, to);
  button.label->name = "label";
  button.label->anchorX = button.label->anchorY = 0.5;
  button.label->x = offset.x;
  button.label->y = offset.y;
  button.label->setFillColor(unselLabelColor);
  // Moved last: nothing after this line may read preset.
  button._preset = std::move(preset);

  // Only "ended" ends a press; the button keeps a touch however far it strays; inside is within
  // its bounds on screen, edges included.
  engine::Handle<engine::DisplayObject> self = button.handle();
  button.press_ = widget::PressTracker(
      button, ctx_.rt.input,
      {.completes = widget::PressEnd::Ended,
       .drag = widget::PressDrag::Keep,
       .inside = [self](const engine::TouchEvent& e) { return Utils::isInBounds({e.x, e.y}, self); }});
  // Connected once press_ is set, because onTouch() hands every event to it.
  widget::listenTouches(button, &EasyButton::onTouch);
  return b;
}

engine::Handle<EasyButton> ButtonMaker::easyPush(const ButtonParams& params) {
  return make<EasyButton>(params, EasyButton::Kind::Push);
}

engine::Handle<EasyToggleButton> ButtonMaker::easyToggle(const ButtonParams& params) {
  return make<EasyToggleButton>(params, EasyButton::Kind::Toggle);
}

engine::Handle<EasyToggleButton> ButtonMaker::easyRadio(const ButtonParams& params) {
  return make<EasyToggleButton>(params, EasyButton::Kind::Radio);
}

}  // namespace app::easy
