/*
 * Builds and runs a wheel of text rows that turns under a fixed selection band at its centre. All
 * movement goes through offset_, the distance the rows have moved up: setOffset stores it and
 * refresh places, colours and fades the rows from it. A touch drags the offset directly, and its
 * end picks a row for selectRow to glide to. When the glide lands, settle reports the row if it
 * differs from the last one noted.
 */
#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "engine/widget/internal.h"
#include "engine/widget/widgets.h"

namespace engine::widget {

namespace {
constexpr double kMaxFlingVelocity = 3;  // units per ms
// At the top speed of 3 a fling reaches 750 units, before the ends of the wheel cut it short.
constexpr double kFlingReach = 250;      // ms of travel a fling keeps its release velocity for
}  // namespace

Handle<PickerWheel> newPickerWheel(Runtime& rt, Group& parent, PickerWheelOptions o) {
  auto p = parent.make<PickerWheel>(rt);
  const Theme& th = p->theme();
  p->identify(o.id, "pickerWheel");
  p->opt_ = o;
  p->labels_ = o.labels;
  p->rowHeight_ = o.rowHeight > 0 ? o.rowHeight : std::max(th.pickerRowHeight, o.fontSize * 1.6);
  double w = o.width > 0 ? o.width : 320;
  double h = o.height > 0 ? o.height : 5 * p->rowHeight_;
  p->width = w;
  p->height = h;
  // In local coordinates, where the origin is the wheel's centre and also the centre of the
  // selection band.
  p->clip = Bounds{-w / 2, -h / 2, w / 2, h / 2};
  p->color_ = o.fontColor.value_or(th.textDim);
  p->colorSelected_ = o.fontColorSelected.value_or(th.textSelected);

  auto bg = newRect(*p, 0, 0, w, h);
  bg->setFillColor(th.surface);
  bg->isVisible = !o.hideBackground;
  bg->name = "pickerBackground";
  auto band = newRect(*p, 0, 0, w, p->rowHeight_);
  band->setFillColor(th.pickerBand);
  band->name = "pickerSelection";

  p->rows_ = newGroup(*p);
  p->rows_->name = "pickerRows";
  double R = p->rowHeight_;
  for (std::size_t i = 0; i < p->labels_.size(); ++i) {
    TextOptions to;
    to.text = p->labels_[i];
    to.font = o.font;
    to.fontSize = o.fontSize;
    auto t = newText(*p->rows_, to);
    t->name = p->labels_[i];
    t->anchorY = 0.5;
    if (o.align == "left") {
      t->anchorX = 0;
      t->x = -w / 2 + 14;
    } else if (o.align == "right") {
      t->anchorX = 1;
      t->x = w / 2 - 14;
    } else {
      t->anchorX = 0.5;
      t->x = 0;
    }
    p->rowTexts_.push_back(t);
  }
  // The two lines mark the upper and lower edge of the band, half a row from the centre.
  for (double ly : {-R / 2, R / 2}) {
    auto line = newLine(*p, {{-w / 2, ly}, {w / 2, ly}});
    line->setStrokeColor(th.dark ? th.textSelected : th.separator);
    line->strokeWidth = th.dark ? 2 : 1;
    line->name = "pickerSelectionLine";
  }

  detail::place(*p, o.x, o.y, o.left, o.top, w, h);
  // Rows count from 1. An empty wheel also uses 1 here, which makes the offset 0.
  int start = p->labels_.empty() ? 1 : std::clamp(o.startIndex, 1, static_cast<int>(p->labels_.size()));
  p->offset_ = (start - 1) * R;
  // The opening row counts as already reported, so settling back on it does not call the listener.
  p->lastNotified_ = start;
  p->refresh();

  Handle<PickerWheel> hp = p;
  p->addTouchListener([hp](TouchEvent& e) {
    auto s = hp.lock();
    return s ? s->onTouch(e) : false;
  });
  return hp;
}

double PickerWheel::minOffset() const { return 0; }

double PickerWheel::maxOffset() const {
  // The last row is centred at this offset: 10 rows of 40 give 360.
  return labels_.empty() ? 0 : static_cast<double>(labels_.size() - 1) * rowHeight_;
}

int PickerWheel::selectedRow() const {
  if (labels_.empty()) return 0;
  // Rounds to the row nearest the band: with rows of 40, offset 90 gives 2.25, rounded to 2, so
  // row 3. The clamp below matters while a drag holds the offset past an end.
  int row = static_cast<int>(std::lround(offset_ / rowHeight_)) + 1;
  return std::clamp(row, 1, static_cast<int>(labels_.size()));
}

std::string PickerWheel::selectedLabel() const {
  int row = selectedRow();
  return row > 0 ? labels_[static_cast<std::size_t>(row - 1)] : std::string();
}

std::vector<PickerValue> PickerWheel::getValues() const { return {PickerValue{selectedRow(), selectedLabel()}}; }

void PickerWheel::setOffset(double offset) {
  offset_ = offset;
  refresh();
}

void PickerWheel::refresh() {
  double half = height / 2;
  int selected = selectedRow();
  for (std::size_t i = 0; i < rowTexts_.size(); ++i) {
    Text* t = rowTexts_[i].get();
    if (!t) continue;
    double ry = static_cast<double>(i) * rowHeight_ - offset_;
    t->y = ry;
    // Rows stay visible up to one row height past the edge, so a row partly inside the clip does
    // not vanish early.
    t->isVisible = std::fabs(ry) < half + rowHeight_;
    bool isSelected = static_cast<int>(i) + 1 == selected;
    t->setFillColor(isSelected ? colorSelected_ : color_);
    // Rows fade towards the wheel's edges.
    t->alpha = isSelected ? 1 : std::max(0.25, 1 - 0.6 * std::min(1.0, std::fabs(ry) / half));
  }
}

// Without animation the wheel jumps and notes the row silently; with it, the listener hears of a
// new row once the glide lands. Rows out of range go to the nearest end.
void PickerWheel::selectRow(int row, bool animate) {
  if (labels_.empty()) return;
  row = std::clamp(row, 1, static_cast<int>(labels_.size()));
  double target = (row - 1) * rowHeight_;
  if (!animate) {
    stopAnimation();
    setOffset(target);
    lastNotified_ = row;
    return;
  }
  double from = offset_;
  double start = rt_.loop.now();
  // Takes 2.5 ms per unit within limits: 100 units last 250 ms, while 400 units would need 1000
  // and are held to 900.
  double duration = std::clamp(std::fabs(target - from) * 2.5, 150.0, 900.0);
  Handle<PickerWheel> self = handleAs<PickerWheel>();
  startAnimation([self, from, target, start, duration] {
    // The wheel is looked up again on each step, so the glide ends quietly if it is gone.
    PickerWheel* p = self.get();
    if (!p) return false;
    double t = (p->rt_.loop.now() - start) / duration;
    if (t >= 1) {
      p->setOffset(target);  // lands exactly on the row
      p->settle(true);
      return false;
    }
    p->setOffset(from + (target - from) * detail::easeOutCubic(t));
    return true;
  });
}

void PickerWheel::settle(bool notify) {
  int row = selectedRow();
  if (notify && row != lastNotified_) {
    lastNotified_ = row;
    if (opt_.onValueSelected) {
      // The call goes through a copy, so the callable outlives a listener that removes the wheel
      // or replaces the option.
      auto fn = opt_.onValueSelected;
      fn(PickerValue{row, selectedLabel()});
    }
  }
}

bool PickerWheel::onTouch(TouchEvent& e) {
  double now = rt_.loop.now();
  if (e.phase == engine::TouchPhase::Began) {
    startDrag(drag_, offset_, e);
    return true;
  }
  if (!drag_.active()) return false;
  if (e.phase == engine::TouchPhase::Moved) {
    // Measured from where the drag began, not from offset_, so the halving below is not applied
    // again on top of earlier moves.
    double raw = drag_.follow(e, now);
    // Past either end the wheel follows the finger at half speed.
    if (raw < minOffset()) raw = minOffset() - (minOffset() - raw) * 0.5;
    // With an end at 360, a finger asking for 400 gets 380.
    if (raw > maxOffset()) raw = maxOffset() + (raw - maxOffset()) * 0.5;
    setOffset(raw);
    return true;
  }
  if (e.phase == engine::TouchPhase::Ended || e.phase == engine::TouchPhase::Cancelled) {
    // Only clears the active flag; the speed and time that release reads further down remain.
    drag_.stop();
    rt_.input.setFocus({}, e.id);
    if (labels_.empty()) return true;
    if (e.phase == engine::TouchPhase::Ended && !detail::beyondDrag(e, kDragThreshold)) {
      // A tap turns the tapped row to the selection band.
      Point local = contentToLocal(e.x, e.y);
      // Undoes the placing in refresh: with rows of 40 and offset 80, a tap at local y -38 gives
      // 42 / 40, rounded to 1, so row 2. A tap beyond the rows is clamped by selectRow.
      int row = static_cast<int>(std::lround((local.y + offset_) / rowHeight_)) + 1;
      selectRow(row, true);
      return true;
    }
    double v = drag_.release(now, kMaxFlingVelocity);
    // A speed of 0.8 carries the wheel 200 units, or five rows of 40. After a rest the speed is 0,
    // so the wheel goes to the nearest row, and the clamp brings it back from past an end.
    double projected = std::clamp(offset_ + v * kFlingReach, minOffset(), maxOffset());
    selectRow(static_cast<int>(std::lround(projected / rowHeight_)) + 1, true);
    return true;
  }
  return true;
}

void PickerWheel::describe(std::string& out) const {
  out += " row=" + std::to_string(selectedRow()) + " value=\"" + selectedLabel() + "\"";
}

}  // namespace engine::widget
