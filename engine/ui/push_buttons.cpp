/*
 * Builds two kinds of push button, one that swaps two images and one that recolours a rounded
 * face. Each maker creates the children first, then sets up a PressTracker that reports back
 * through showPressed and is given the caller's action. Touches enter at onTouch, which hands them
 * to that tracker and returns its answer. The size in w_ and h_ gives a local box centred on the
 * button's origin.
 */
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
  b->released_ = newImageRect(*b, releasedFile, w, h);
  b->pressedImg_ = newImageRect(*b, pressedFile, w, h);
  // Matches pressed_ starting as false; from here on showPressed keeps one image shown and the
  // other hidden.
  b->pressedImg_->isVisible = false;
  // It keeps the touch however far it strays, and an end or a cancel inside both act. The tracker
  // is the button's own, so its look callback never outlives it.
  auto& self = *b;
  self.press_ = widget::PressTracker(self, rt.input,
                                     {.completes = widget::PressEnd::EndedOrCancelled,
                                      .drag = widget::PressDrag::Keep,
                                      .look = [&self](bool pressed) { self.showPressed(pressed); },
                                      .fire = std::move(action)});
  widget::listenTouches(self, &ImagePushButton::onTouch);
  return b;
}

// Both images already exist, so a press only swaps their visibility. Each handle is checked
// because an image may be gone while the button lives.
void ImagePushButton::showPressed(bool pressed) {
  pressed_ = pressed;
  if (auto* r = released_.get()) r->isVisible = !pressed;
  if (auto* p = pressedImg_.get()) p->isVisible = pressed;
}

bool ImagePushButton::onTouch(TouchEvent& e) { return press_.track(e).answer; }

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
  // Kept because showPressed reads both fill colours from it on later touches.
  b->opt_ = o;
  b->x = o.x;
  b->y = o.y;
  // The label is made first because a width or height of 0 is worked out from its measured size.
  b->label_ = wd::centredText(*b, o.label, o.font, o.fontSize, 0, 0, o.labelColor);
  double lw = b->label_->width, lh = b->label_->height;
  // At font size 20 the side padding is max(12, 16) = 16, so a label 50 wide gives a button 82
  // wide; up to size 15 the floor of 12 applies.
  b->w_ = o.width > 0 ? o.width : lw + 2 * std::max(12.0, o.fontSize * 0.8);
  b->h_ = o.height > 0 ? o.height : lh + std::max(12.0, o.fontSize * 0.6);
  // The radius stops at half the shorter side: a 60 x 20 face takes at most 10.
  b->face_ = newRoundedRect(*b, 0, 0, b->w_, b->h_, std::clamp(o.cornerRadius, 0.0, std::min(b->w_, b->h_) / 2));
  b->face_->setFillColor(o.fillColor);
  b->face_->setStrokeColor(o.strokeColor);
  b->face_->strokeWidth = o.strokeWidth;
  b->face_->name = "buttonFace";
  b->face_->toBack();
  // Must follow toBack: the edge is inserted between the first child and the label, and that child
  // has to be the face by now.
  if (o.emboss) wd::addEmbossEdge(*b, o.label, o.font, o.fontSize, 0, 0, o.labelColor);
  b->label_->name = "buttonLabel";
  // A release inside acts; inside a scroll area, a drag that starts on the button scrolls the area
  // instead. The tracker is the button's own, so its look callback never outlives it.
  auto& self = *b;
  widget::PressRules rules{.look = [&self](bool pressed) { self.showPressed(pressed); }, .fire = o.action};
  self.press_ = widget::PressTracker(self, rt.input, std::move(rules));
  widget::listenTouches(self, &ColorPushButton::onTouch);
  return b;
}

void ColorPushButton::showPressed(bool pressed) {
  pressed_ = pressed;
  if (auto* f = face_.get()) f->setFillColor(pressed ? opt_.pressedColor : opt_.fillColor);
}

bool ColorPushButton::onTouch(TouchEvent& e) { return press_.track(e).answer; }

}  // namespace engine::ui
