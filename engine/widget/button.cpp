/*
 * Builds the general button and turns its touches into button events. The maker settles the
 * colours from the options or the theme, measures the label to size the face, and connects the
 * press tracker last. From then on onTouch feeds the tracker, which calls showPressed for the
 * look, while onTouch maps each step it returns to a phase for the listeners. A disabled button
 * turns touches away before the tracker sees them.
 */
#include <algorithm>

#include "engine/runtime.h"
#include "engine/widget/internal.h"
#include "engine/widget/widgets.h"

namespace engine::widget {

Handle<Button> newButton(Runtime& rt, Group& parent, ButtonOptions o) {
  auto b = parent.make<Button>(rt);
  const Theme& th = b->theme();
  b->identify(o.id, "button");
  b->opt_ = o;
  b->labelString_ = o.label;
  b->enabled_ = o.isEnabled;

  // Stock means that no shape was asked for; only then does a light theme give the bare
  // accent-coloured label.
  bool stock = o.shape.empty();
  if (o.labelColor) {
    b->labelColors_ = *o.labelColor;
  } else if (stock && !th.dark) {
    b->labelColors_ = {th.accent, th.accentPressed};
  } else {
    b->labelColors_ = {th.text, detail::withAlpha(th.text, 0.6)};
  }
  if (o.fillColor) {
    b->fill_ = *o.fillColor;
  } else if (stock && !th.dark) {
    b->fill_ = {Color{1, 1, 1, 0}, Color{1, 1, 1, 0}};  // the light stock button is its label alone
  } else {
    b->fill_ = {th.surfaceRaised, th.surfacePressed};
  }
  b->stroke_ = o.strokeColor;

  auto& self = *b;
  self.label_ = detail::centredText(self, o.label, o.font, o.fontSize, 0, 0, b->labelColors_.normal);
  double lw = self.label_->width, lh = self.label_->height;
  double w = o.width > 0 ? o.width : lw + 2 * std::max(12.0, o.fontSize * 0.8);
  double h = o.height > 0 ? o.height : lh + std::max(12.0, o.fontSize * 0.6);
  self.width = w;
  self.height = h;

  Handle<DisplayObject> face;
  if (o.shape == "rect") {
    face = newRect(self, 0, 0, w, h);
  } else {
    // Any shape other than "rect" ends up here, and only "roundedRect" uses the caller's radius.
    // The clamp keeps it within half the shorter side, so a 100 x 30 face takes at most 15.
    double r = o.shape == "roundedRect" ? o.cornerRadius : th.buttonCornerRadius;
    face = newRoundedRect(self, 0, 0, w, h, std::clamp(r, 0.0, std::min(w, h) / 2));
  }
  face->setFillColor(b->fill_.normal);
  if (b->stroke_) {
    face->setStrokeColor(b->stroke_->normal);
    // A stroke colour without a usable width still gives a visible outline, 1 unit wide.
    face->strokeWidth = o.strokeWidth > 0 ? o.strokeWidth : 1;
  }
  face->name = "buttonFace";
  // The face is made after the label it is sized from, so it has to move behind it. The emboss
  // edge below relies on the face being the first child.
  face->toBack();
  self.face_ = face;

  if (o.emboss)
    self.embossLight_ = detail::addEmbossEdge(self, o.label, o.font, o.fontSize, 0, 0, b->labelColors_.normal);
  self.label_->name = "buttonLabel";

  // Needs the final size, because an edge is turned into a centre: left = 20 with w = 100 gives x
  // = 70.
  detail::place(self, o.x, o.y, o.left, o.top, w, h);
  // Released inside ends a press; a scroller around the button takes a drag. The tracker is the
  // button's own, so its look callback never outlives the button.
  PressRules rules;
  rules.look = [&self](bool pressed) { self.showPressed(pressed); };
  self.press_ = PressTracker(self, rt.input, std::move(rules));
  listenTouches(self, &Button::onTouch);
  // Comes after press_ is set up, since setEnabled(false) also stops the tracker.
  if (!self.enabled_) self.setEnabled(false);
  return b;
}

// Changes the label and its emboss copy together. The face keeps the size it was made with, even
// if that was fitted to the old text.
void Button::setLabel(const std::string& text) {
  labelString_ = text;
  if (auto* l = label_.get()) l->setText(text);
  if (auto* l = embossLight_.get()) l->setText(text);
}

const std::string& Button::getLabel() const { return labelString_; }

void Button::setEnabled(bool enabled) {
  enabled_ = enabled;
  alpha = enabled ? 1 : 0.5;
  // A press under way is stopped here because onTouch no longer passes its remaining events to the
  // tracker.
  if (!enabled) press_.stop();
}

void Button::showPressed(bool pressed) {
  pressed_ = pressed;
  if (auto* f = face_.get()) {
    f->setFillColor(pressed ? fill_.over : fill_.normal);
    if (stroke_) f->setStrokeColor(pressed ? stroke_->over : stroke_->normal);
  }
  const Color& lc = pressed ? labelColors_.over : labelColors_.normal;
  if (auto* l = label_.get()) l->setFillColor(lc);
  // The edge is worked out again from the new label colour, as its tone and alpha depend on it: a
  // dark label at alpha 0.6 gets a white edge at 0.55 * 0.6 = 0.33.
  if (auto* l = embossLight_.get()) l->setFillColor(detail::embossColor(lc));
}

bool Button::onTouch(TouchEvent& e) {
  if (!enabled_) return false;
  PressOutcome press = press_.track(e);
  // Every step is an event of the button's; an end outside, or a drag a scroller took, is a cancel.
  TouchPhase phase = TouchPhase::Cancelled;
  switch (press.step) {
    case PressStep::None: return false;
    case PressStep::Began: phase = TouchPhase::Began; break;
    case PressStep::Moved: phase = TouchPhase::Moved; break;
    case PressStep::Ended: phase = press.fired ? TouchPhase::Ended : TouchPhase::Cancelled; break;
    case PressStep::Yielded: break;
  }
  ButtonEvent be{phase, e.x, e.y, id, handleAs<Button>()};
  bool answer = true;
  if (opt_.onEvent) answer = opt_.onEvent(be);
  // The listener stands left of the || so that it runs whatever onEvent answered; a true from
  // either one counts. Without onEvent the answer stays true even if onPress returns false.
  if (phase == TouchPhase::Began && opt_.onPress) answer = opt_.onPress(be) || answer;
  if (phase == TouchPhase::Ended && opt_.onRelease) answer = opt_.onRelease(be) || answer;
  // The button keeps a drag that a scroller took, whatever its listeners answer.
  return press.step == PressStep::Yielded || answer;
}

void Button::describe(std::string& out) const {
  out += " label=\"" + labelString_ + "\"";
  if (pressed_) out += " pressed";
  if (!enabled_) out += " disabled";
}

}  // namespace engine::widget
