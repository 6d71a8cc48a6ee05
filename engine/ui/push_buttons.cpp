#include <algorithm>

#include "engine/runtime.h"
#include "engine/ui/ui.h"
#include "engine/widget/internal.h"

namespace engine::ui {

namespace wd = engine::widget::detail;

// ---- Image push button

Bounds ImagePushButton::localBox() const { return {-w_ / 2, -h_ / 2, w_ / 2, h_ / 2}; }
Bounds ImagePushButton::contentBounds() const { return DisplayObject::contentBounds(); }

void ImagePushButton::dumpExtra(std::string& out) const {
  out += " widget=imagePushButton";
  if (pressed_) out += " pressed";
}

Handle<ImagePushButton> newImagePushButton(Runtime& rt, Group& parent, const std::string& releasedFile,
                                           const std::string& pressedFile, double x, double y, double w, double h,
                                           TouchAction action) {
  auto b = parent.make<ImagePushButton>();
  b->name = "imagePushButton:" + releasedFile;
  b->x = x;
  b->y = y;
  b->w_ = w;
  b->h_ = h;
  b->action_ = std::move(action);
  b->released_ = newImageRect(*b, releasedFile, w, h);
  b->pressedImg_ = newImageRect(*b, pressedFile, w, h);
  b->pressedImg_->isVisible = false;
  Handle<ImagePushButton> hb = b;
  Runtime* prt = &rt;
  b->addTouchListener([hb, prt](TouchEvent& e) {
    auto s = hb.lock();
    return s ? s->onTouch(*prt, e) : false;
  });
  return hb;
}

void ImagePushButton::showPressed(bool pressed) {
  pressed_ = pressed;
  if (auto* r = released_.get()) r->isVisible = !pressed;
  if (auto* p = pressedImg_.get()) p->isVisible = pressed;
}

bool ImagePushButton::onTouch(Runtime& rt, TouchEvent& e) {
  if (e.phase == engine::TouchPhase::Began) {
    // From its start the touch belongs to this button alone.
    rt.input.setFocus(handle(), e.id);
    tracking_ = true;
    touchId_ = e.id;
    showPressed(true);
    return true;
  }
  if (!tracking_ || e.id != touchId_) return false;  // not a touch that began here
  bool in = wd::inside(*this, e.x, e.y);
  if (e.phase == engine::TouchPhase::Moved) {
    showPressed(in);
    return true;
  }
  if (e.phase == engine::TouchPhase::Ended || e.phase == engine::TouchPhase::Cancelled) {
    tracking_ = false;
    showPressed(false);
    rt.input.setFocus({}, e.id);
    if (in && action_) {
      auto fn = action_;  // the action may remove this button
      return fn(e);
    }
    return true;
  }
  return true;
}

// ---- Colour push button

Bounds ColorPushButton::localBox() const { return {-w_ / 2, -h_ / 2, w_ / 2, h_ / 2}; }
Bounds ColorPushButton::contentBounds() const { return DisplayObject::contentBounds(); }

void ColorPushButton::dumpExtra(std::string& out) const {
  out += " widget=colorPushButton";
  if (pressed_) out += " pressed";
}

Handle<ColorPushButton> newColorPushButton(Runtime& rt, Group& parent, ColorPushButtonOptions o) {
  auto b = parent.make<ColorPushButton>();
  b->name = "colorPushButton:" + o.label;
  b->opt_ = o;
  b->x = o.x;
  b->y = o.y;
  b->label_ = wd::centredText(*b, o.label, o.font, o.fontSize, 0, 0, o.labelColor);
  double lw = b->label_->width, lh = b->label_->height;
  b->w_ = o.width > 0 ? o.width : lw + 2 * std::max(12.0, o.fontSize * 0.8);
  b->h_ = o.height > 0 ? o.height : lh + std::max(12.0, o.fontSize * 0.6);
  b->face_ = newRoundedRect(*b, 0, 0, b->w_, b->h_, std::clamp(o.cornerRadius, 0.0, std::min(b->w_, b->h_) / 2));
  b->face_->setFillColor(o.fillColor);
  b->face_->setStrokeColor(o.strokeColor);
  b->face_->strokeWidth = o.strokeWidth;
  b->face_->name = "buttonFace";
  b->face_->toBack();
  if (o.emboss) {
    bool darkLabel = wd::luminance(o.labelColor) < 0.5;
    Color ec = darkLabel ? Color{1, 1, 1, 0.55 * o.labelColor.a} : Color{0, 0, 0, 0.45 * o.labelColor.a};
    auto edge = wd::centredText(*b, o.label, o.font, o.fontSize, 0, darkLabel ? 1 : -1, ec);
    edge->name = "buttonEmboss";
    b->insertAt(1, edge);
  }
  b->label_->name = "buttonLabel";
  Handle<ColorPushButton> hb = b;
  Runtime* prt = &rt;
  b->addTouchListener([hb, prt](TouchEvent& e) {
    auto s = hb.lock();
    return s ? s->onTouch(*prt, e) : false;
  });
  return hb;
}

void ColorPushButton::showPressed(bool pressed) {
  pressed_ = pressed;
  if (auto* f = face_.get()) f->setFillColor(pressed ? opt_.pressedColor : opt_.fillColor);
}

bool ColorPushButton::onTouch(Runtime& rt, TouchEvent& e) {
  if (e.phase == engine::TouchPhase::Began) {
    rt.input.setFocus(handle(), e.id);
    tracking_ = true;
    showPressed(true);
    return true;
  }
  if (!tracking_) return false;  // not a touch that began here
  bool in = wd::inside(*this, e.x, e.y);
  if (e.phase == engine::TouchPhase::Moved) {
    // Inside a scroll area, a drag that starts on the button scrolls the area instead.
    if (wd::handOffToScroller(*this, e)) {
      tracking_ = false;
      showPressed(false);
      return true;
    }
    showPressed(in);
    return true;
  }
  if (e.phase == engine::TouchPhase::Ended || e.phase == engine::TouchPhase::Cancelled) {
    tracking_ = false;
    showPressed(false);
    rt.input.setFocus({}, e.id);
    if (e.phase == engine::TouchPhase::Ended && in && opt_.action) {
      auto fn = opt_.action;
      return fn(e);
    }
  }
  return true;
}

}  // namespace engine::ui
