/*
 * Makes styled texts and places objects in flows, badges and justified blocks. Column and Row keep
 * a running place: place sets an object's edge there from its local bounds and scale, and take
 * moves the place on by the size and the gap. Sizes are read at the moment of placing, so an
 * object needs its final content and scale before it is added.
 */
#include "app/layout.h"

#include <algorithm>

#include "app/justify.h"
#include "engine/runtime.h"

namespace app::layout {

engine::Handle<engine::Text> text(engine::Group& parent, const TextStyle& s, const std::string& content, double width,
                                  const std::string& align) {
  engine::TextOptions o;
  o.text = content;
  setFont(o, s);
  o.width = width;
  o.align = align;
  auto t = engine::newText(parent, o);
  t->setFillColor(s.color);
  return t;
}

// The place moves by the size, then by the gap, as a hand-written `y += h; y += gap` does.
void Column::place(engine::DisplayObject& object) {
  const engine::Bounds box = object.localBox();
  // Works for any vertical anchor: with the place at 100, a box from -10 to 10 and a scale of 2, y
  // becomes 120, so the top edge is at 100 and the bottom at 140.
  object.y = next_ - box.yMin * object.yScale;
  take(box.height() * object.yScale);
}

double Column::take(double height) {
  const double top = next_;
  next_ += height;
  // The gap is added at once, so next() already includes it and bottom() has to subtract it again.
  next_ += gap_;
  placed_ = true;
  return top;
}

void Row::place(engine::DisplayObject& object) {
  const engine::Bounds box = object.localBox();
  object.x = next_ - box.xMin * object.xScale;
  // Puts the middle of the box on the line: a box from 0 to 20 with the line at 50 and a scale of
  // 1 gives y = 40.
  if (centred_) object.y = middle_ - (box.yMin + box.yMax) / 2 * object.yScale;
  take(box.width() * object.xScale);
}

double Row::take(double width) {
  const double left = next_;
  next_ += width;
  next_ += gap_;
  return left;
}

void Badge::set(const std::string& v) const {
  // Does nothing when the handle no longer gives a text object.
  if (auto* t = value.get()) t->setText(v);
}

Badge badge(engine::Group& parent, const BadgeLook& look, const std::string& value, double left, double top) {
  Badge b;
  b.box = engine::newGroup(parent);
  b.box->x = left;
  b.box->y = top;
  // The face is made first so that it lies under the value; its width waits for the value's.
  b.face = engine::newRoundedRect(*b.box, 0, 0, std::max(look.width, 0.0), look.height, look.radius);
  b.face->anchorX = b.face->anchorY = 0;
  b.face->setFillColor(look.fill);
  b.face->setStrokeColor(look.stroke);
  b.face->strokeWidth = look.strokeWidth;
  b.value = text(*b.box, look.style, value);
  // A value 34 wide with a padding of 8 gives a face of 50. This must come before the value is
  // placed, since centring uses the face's final width.
  if (look.width <= 0) b.face->width = b.value->width + 2 * look.padding;
  b.value->anchorX = look.centred ? 0.5 : 0;
  b.value->anchorY = 0.5;
  b.value->x = look.centred ? b.face->width / 2 : look.padding;
  b.value->y = look.height / 2;
  return b;
}

engine::Handle<engine::Group> justified(engine::Runtime& rt, engine::Group& parent, const Justified& how,
                                        const std::string& text) {
  justify::Options o;
  o.text = text;
  o.maxWidth = how.width;
  o.rtl = false;
  setFont(o, how.style);
  o.fillColor = std::vector<double>{how.style.color.r, how.style.color.g, how.style.color.b, how.style.color.a};
  return justify::justifyFull(rt, parent, o);
}

// Measured from the group's origin, where the first line starts, and never below 0.
double blockHeight(const engine::Group& block) { return std::max(0.0, block.localBox().yMax); }

MeasuredRows::MeasuredRows(engine::Runtime& rt, engine::Group& parent, const Justified& how, const std::string& sample,
                           double extra)
    : rt_(rt), how_(how), extra_(extra) {
  sample_ = justified(rt, parent, how, sample);
  sample_->isVisible = false;
  sample_->name = "rowMeasure";
  text_ = blockHeight(*sample_);
  if (sample_->children().empty()) {
    // A sample without a word lays out no line: the rows still get room for one line of text.
    engine::TextOptions o;
    setFont(o, how.style);
    o.text = "M";
    auto probe = engine::newText(parent, o);
    // The height is copied out before the probe is removed.
    text_ = probe->height;
    probe->removeSelf();
  }
}

engine::Handle<engine::Group> MeasuredRows::block(engine::Group& row, const std::string& text, double left,
                                                  double top) const {
  auto b = justified(rt_, row, how_, text);
  b->x = left;
  b->y = top;
  return b;
}

void MeasuredRows::insertRows(engine::widget::TableView& table, int count, engine::widget::RowOptions look) const {
  // Changes only this function's copy of look; a row height set by the caller is overwritten.
  look.rowHeight = rowHeight();
  for (int i = 0; i < count; ++i) table.insertRow(look);
}

}  // namespace app::layout
