#include <algorithm>

#include "engine/runtime.h"
#include "engine/widget/internal.h"
#include "engine/widget/widgets.h"

namespace engine::widget {

namespace {
// The emboss copy's colour: a light edge under a dark label, a dark edge over a light one.
Color embossColor(const Color& label) {
  return detail::luminance(label) < 0.5 ? Color{1, 1, 1, 0.55 * label.a} : Color{0, 0, 0, 0.45 * label.a};
}
}  // namespace

Handle<Button> newButton(Runtime& rt, Group& parent, ButtonOptions o) {
  auto b = parent.make<Button>(rt);
  const Theme& th = b->theme();
  b->id = o.id;
  b->name = o.id.empty() ? "button" : o.id;
  b->opt_ = o;
  b->labelString_ = o.label;
  b->enabled_ = o.isEnabled;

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
    double r = o.shape == "roundedRect" ? o.cornerRadius : th.buttonCornerRadius;
    face = newRoundedRect(self, 0, 0, w, h, std::clamp(r, 0.0, std::min(w, h) / 2));
  }
  face->setFillColor(b->fill_.normal);
  if (b->stroke_) {
    face->setStrokeColor(b->stroke_->normal);
    face->strokeWidth = o.strokeWidth > 0 ? o.strokeWidth : 1;
  }
  face->name = "buttonFace";
  face->toBack();
  self.face_ = face;

  if (o.emboss) {
    Color ec = embossColor(b->labelColors_.normal);
    double dy = detail::luminance(b->labelColors_.normal) < 0.5 ? 1 : -1;
    self.embossLight_ = detail::centredText(self, o.label, o.font, o.fontSize, 0, dy, ec);
    self.embossLight_->name = "buttonEmboss";
    // The emboss edge lies between the face and the label.
    self.insertAt(1, self.embossLight_);
  }
  self.label_->name = "buttonLabel";

  detail::place(self, o.x, o.y, o.left, o.top, w, h);
  Handle<Button> hb = b;
  self.addTouchListener([hb](TouchEvent& e) {
    auto s = hb.lock();
    return s ? s->onTouch(e) : false;
  });
  if (!self.enabled_) self.setEnabled(false);
  return hb;
}

void Button::setLabel(const std::string& text) {
  labelString_ = text;
  if (auto* l = label_.get()) l->setText(text);
  if (auto* l = embossLight_.get()) l->setText(text);
}

const std::string& Button::getLabel() const { return labelString_; }

void Button::setEnabled(bool enabled) {
  enabled_ = enabled;
  alpha = enabled ? 1 : 0.5;
  if (!enabled && tracking_) {
    tracking_ = false;
    showPressed(false);
  }
}

void Button::showPressed(bool pressed) {
  pressed_ = pressed;
  if (auto* f = face_.get()) {
    f->setFillColor(pressed ? fill_.over : fill_.normal);
    if (stroke_) f->setStrokeColor(pressed ? stroke_->over : stroke_->normal);
  }
  const Color& lc = pressed ? labelColors_.over : labelColors_.normal;
  if (auto* l = label_.get()) l->setFillColor(lc);
  if (auto* l = embossLight_.get()) l->setFillColor(embossColor(lc));
}

bool Button::onTouch(TouchEvent& e) {
  if (!enabled_) return false;
  Handle<Button> self = handleAs<Button>();
  auto emit = [&](TouchPhase phase) {
    ButtonEvent be{phase, e.x, e.y, id, self};
    bool answer = true;
    if (opt_.onEvent) answer = opt_.onEvent(be);
    if (phase == engine::TouchPhase::Began && opt_.onPress) answer = opt_.onPress(be) || answer;
    if (phase == engine::TouchPhase::Ended && opt_.onRelease) answer = opt_.onRelease(be) || answer;
    return answer;
  };

  if (e.phase == engine::TouchPhase::Began) {
    rt_.input.setFocus(handle(), e.id);
    tracking_ = true;
    showPressed(true);
    return emit(TouchPhase::Began);
  }
  if (!tracking_) return false;
  bool in = detail::inside(*this, e.x, e.y);
  if (e.phase == engine::TouchPhase::Moved) {
    if (handOffDrag(e)) {
      // The scroller around the button takes the drag; the press is over.
      tracking_ = false;
      showPressed(false);
      emit(TouchPhase::Cancelled);
      return true;
    }
    showPressed(in);
    return emit(TouchPhase::Moved);
  }
  if (e.phase == engine::TouchPhase::Ended || e.phase == engine::TouchPhase::Cancelled) {
    tracking_ = false;
    showPressed(false);
    rt_.input.setFocus({}, e.id);
    return emit(e.phase == engine::TouchPhase::Ended && in ? TouchPhase::Ended : TouchPhase::Cancelled);
  }
  return true;
}

void Button::describe(std::string& out) const {
  out += " label=\"" + labelString_ + "\"";
  if (pressed_) out += " pressed";
  if (!enabled_) out += " disabled";
}

}  // namespace engine::widget
