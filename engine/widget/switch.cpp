/*
 * Builds radio buttons, checkboxes and on/off switches as one Switch type whose style decides its
 * parts and how a press changes it. Each maker calls make, sets the size and the parts of its
 * style, then calls finish, which places the switch, paints it and starts listening for touches. A
 * touch goes through onTouch to the press tracker, whose fire rule calls press; that updates on_,
 * repaints through apply when the state changes, and then tells the handler.
 */
#include <algorithm>

#include "engine/runtime.h"
#include "engine/widget/internal.h"
#include "engine/widget/widgets.h"

namespace engine::widget {

Switch::Switch(Runtime& rt, Style style)
    : Widget(rt, style == Style::Radio ? "radio" : style == Style::Checkbox ? "checkbox" : "onOff"), style_(style) {}

Handle<Switch> Switch::make(Runtime& rt, Group& parent, Style style, const std::string& switchId,
                            const char* defaultName, SwitchHandler onPress) {
  auto s = parent.make<Switch>(rt, style);
  s->identify(switchId, defaultName);
  s->onPress_ = std::move(onPress);
  return s;
}

// Call this after the size and parts are set: place uses the size, and apply paints only parts
// that exist. The first state is set without calling onPress_.
void Switch::finish(double cx, double cy, const std::optional<double>& left, const std::optional<double>& top,
                    bool initialState) {
  detail::place(*this, cx, cy, left, top, width, height);
  on_ = initialState;
  apply(false);
  // A press released inside flips the switch; a scroller around it takes a drag. The tracker is
  // the switch's own, so its callback never outlives the switch.
  PressRules rules;
  rules.fire = [this](const TouchEvent&) {
    press();
    return true;
  };
  press_ = PressTracker(*this, rt_.input, std::move(rules));
  listenTouches(*this, &Switch::onTouch);
}

Handle<Switch> newRadioButton(Runtime& rt, Group& parent, RadioButtonOptions o) {
  auto s = Switch::make(rt, parent, Switch::Style::Radio, o.id, "radio", o.onPress);
  const Theme& th = s->theme();
  double w = o.width > 0 ? o.width : th.controlSize;
  double h = o.height > 0 ? o.height : w;
  s->width = w;
  s->height = h;
  // The ring is a circle fitted to the shorter side: 40 by 30 gives d = 30, a radius of 15 and a
  // dot 15 across.
  double d = std::min(w, h);
  auto ring = newRoundedRect(*s, 0, 0, d, d, d / 2);
  ring->setFillColor(th.dark ? Color{0, 0, 0, 0} : th.surface);
  ring->strokeWidth = 2;
  ring->name = "radioRing";
  s->box_ = ring;
  auto dot = newRoundedRect(*s, 0, 0, d * 0.5, d * 0.5, d * 0.25);
  dot->setFillColor(th.accent);
  dot->name = "radioDot";
  s->mark_ = dot;
  s->finish(o.x, o.y, o.left, o.top, o.initialSwitchState);
  // A radio button made on turns off the others of its set.
  if (s->on_) s->setState(true);
  return s;
}

Handle<Switch> newCheckbox(Runtime& rt, Group& parent, CheckboxOptions o) {
  auto s = Switch::make(rt, parent, Switch::Style::Checkbox, o.id, "checkbox", o.onPress);
  const Theme& th = s->theme();
  double w = o.width, h = o.height;
  if (o.sheet) {
    // Sizes fall back in turn: the one asked for, then the sheet's frame, then controlSize for the
    // width and the width for the height.
    if (w <= 0) w = o.sheet->frameWidth > 0 ? o.sheet->frameWidth : th.controlSize;
    if (h <= 0) h = o.sheet->frameHeight > 0 ? o.sheet->frameHeight : w;
    s->sheet_ = o.sheet;
    s->frameOff_ = o.frameOff;
    s->frameOn_ = o.frameOn;
    s->image_ = newImageRect(*s, o.sheet, o.initialSwitchState ? o.frameOn : o.frameOff, w, h);
    s->image_->name = "checkboxImage";
  } else {
    if (w <= 0) w = th.controlSize;
    if (h <= 0) h = w;
    double d = std::min(w, h);
    auto box = newRoundedRect(*s, 0, 0, d, d, th.dark ? 2 : d * 0.2);
    box->strokeWidth = 2;
    box->name = "checkboxBox";
    s->box_ = box;
    // The points scale with d and y grows downwards: d = 40 gives (-10.8, 0.8), (-2.8, 8.8) and
    // (11.2, -8), a short stroke down and a long one up.
    auto tick = newLine(*s, {{-0.27 * d, 0.02 * d}, {-0.07 * d, 0.22 * d}, {0.28 * d, -0.2 * d}});
    tick->setStrokeColor(th.dark ? Color{0.1, 0.1, 0.1, 1} : Color{1, 1, 1, 1});
    tick->strokeWidth = std::max(2.0, d * 0.11);
    tick->name = "checkboxTick";
    s->mark_ = tick;
  }
  s->width = w;
  s->height = h;
  s->finish(o.x, o.y, o.left, o.top, o.initialSwitchState);
  return s;
}

Handle<Switch> newOnOffSwitch(Runtime& rt, Group& parent, OnOffSwitchOptions o) {
  auto s = Switch::make(rt, parent, Switch::Style::OnOff, o.id, "onOffSwitch", o.onPress);
  const Theme& th = s->theme();
  double w = th.switchWidth, h = th.switchHeight;
  s->width = w;
  s->height = h;
  double trackH = th.dark ? h * 0.55 : h;
  auto track = newRoundedRect(*s, 0, 0, w, trackH, trackH / 2);
  track->name = "switchTrack";
  s->track_ = track;
  double kd = th.dark ? h : h - 4;
  auto knob = newRoundedRect(*s, 0, 0, kd, kd, kd / 2);
  knob->name = "switchKnob";
  if (!th.dark) {
    knob->setStrokeColor(Color{0, 0, 0, 0.12});
    knob->strokeWidth = 0.5;
  }
  s->knob_ = knob;
  // How far the knob's centre lies to each side of the middle. At 50 by 30 the light knob is 26
  // across and travels 12 - 2 = 10, leaving a gap of 2 at the ends; the dark one is 30 across and
  // travels 10, right up to the edge.
  s->knobTravel_ = (w - kd) / 2 - (th.dark ? 0 : 2);
  s->finish(o.x, o.y, o.left, o.top, o.initialSwitchState);
  return s;
}

int Switch::frame() const {
  if (auto* img = image_.get()) return img->frame();
  return 0;
}

// Sets the state without calling onPress_, either for this switch or for the radio buttons it
// turns off. A set is the radio buttons directly in the same parent; turning one off leaves the
// others alone, so a set can have none on.
void Switch::setState(bool isOn, bool animate) {
  on_ = isOn;
  apply(animate);
  if (style_ == Style::Radio && isOn && parent()) {
    // Copy: turning a neighbour off never changes the list, but keep the walk independent of it.
    auto siblings = parent()->children();
    for (auto& c : siblings) {
      auto* other = dynamic_cast<Switch*>(c.get());
      if (!other || other == this || other->style_ != Style::Radio || !other->on_) continue;
      other->on_ = false;
      other->apply(animate);
    }
  }
}

void Switch::apply(bool animate) {
  const Theme& th = theme();
  switch (style_) {
    case Style::Radio:
      if (auto* b = box_.get()) b->setStrokeColor(on_ ? th.accent : th.outline);
      if (auto* m = mark_.get()) m->isVisible = on_;
      break;
    case Style::Checkbox:
      if (auto* img = image_.get()) {
        img->setFrame(on_ ? frameOn_ : frameOff_);
      } else {
        if (auto* b = box_.get()) {
          b->setStrokeColor(on_ ? th.accent : th.outline);
          b->setFillColor(on_ ? th.accent : (th.dark ? Color{0, 0, 0, 0} : th.surface));
        }
        if (auto* m = mark_.get()) m->isVisible = on_;
      }
      break;
    case Style::OnOff: {
      if (auto* t = track_.get()) t->setFillColor(on_ ? th.switchTrackOn : th.switchTrackOff);
      if (auto* k = knob_.get()) {
        k->setFillColor(on_ ? th.switchKnobOn : th.switchKnob);
        double target = on_ ? knobTravel_ : -knobTravel_;
        // An earlier slide must end first, or after a quick second press it would keep moving the
        // knob to the old side.
        rt_.loop.cancelTransitionsOf(k);
        if (animate && stage()) {
          TransitionParams p;
          p.x = target;
          p.time = 150;
          rt_.loop.transitionTo(knob_, p);
        } else {
          k->x = target;
        }
      }
      break;
    }
  }
}

bool Switch::onTouch(TouchEvent& e) { return press_.track(e).answer; }

// A press on a radio button that is on leaves it on, yet the handler still runs; the other styles
// flip each time. The handler gets the state after the change.
void Switch::press() {
  if (style_ == Style::Radio) {
    if (!on_) setState(true, true);
  } else {
    on_ = !on_;
    apply(true);
  }
  if (onPress_) {
    auto fn = onPress_;  // the handler may remove this switch
    fn(SwitchEvent{id, on_, handleAs<Switch>()});
  }
}

void Switch::describe(std::string& out) const {
  out += on_ ? " on" : " off";
  if (image_.valid()) out += " frame=" + std::to_string(frame());
}

}  // namespace engine::widget
