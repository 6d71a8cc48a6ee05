/*
 * Implements the nodes of the display tree: who owns them, their order, coordinates, listeners and
 * the hash of how they look. Objects enter a group through adopt and leave through remove, and
 * these keep children_, parent_ and the last frame's drawing order in step and tell the stage
 * which pixels were left behind. Plain property writes report nothing; the stage finds them by
 * comparing hashInto from frame to frame. Removal marks an object before it detaches it, so weak
 * handles read as dead while the rest of the removal runs.
 */
#include "engine/display/object.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/display/stage.h"
#include "engine/input/input.h"
#include "engine/render/graphics.h"

namespace engine {

namespace detail {
bool isRemoved(const DisplayObject* object) { return object == nullptr || object->removed(); }

void deadHandle(std::string_view kind) {
  std::fprintf(stderr, "a dead handle was dereferenced: Handle<%.*s> (its object has been removed)\n",
               static_cast<int>(kind.size()), kind.data());
  std::fflush(stderr);
  std::abort();
}
}  // namespace detail

namespace {
// The result depends on the order of the values, so swapping x and y gives another hash.
void mix(std::uint64_t& h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}
// Hashes the bit pattern, so the smallest change of a value counts as a change.
void mixD(std::uint64_t& h, double d) {
  std::uint64_t v;
  std::memcpy(&v, &d, sizeof v);
  mix(h, v);
}
void mixColor(std::uint64_t& h, const Color& c) {
  mixD(h, c.r);
  mixD(h, c.g);
  mixD(h, c.b);
  mixD(h, c.a);
}
void mixS(std::uint64_t& h, const std::string& s) { mix(h, std::hash<std::string>{}(s)); }
}  // namespace

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Group: return "group";
    case Kind::Rect: return "rect";
    case Kind::RoundedRect: return "roundedRect";
    case Kind::Line: return "line";
    case Kind::Image: return "image";
    case Kind::Text: return "text";
  }
  return "object";
}

DisplayObject::~DisplayObject() = default;

// The fill's present type decides where the colour goes, so the order of calls matters: set before
// an image fill it lands in fill.color, set after it becomes the tint. A fill of type None turns
// into a colour fill.
void DisplayObject::setFillColor(const Color& c) {
  if (fill.type == Paint::Type::Image || fill.type == Paint::Type::SheetFrame) {
    tint = c;
  } else {
    fill.type = Paint::Type::Color;
    fill.color = c;
  }
}

void DisplayObject::setFillImage(const std::string& file) {
  fill.type = Paint::Type::Image;
  fill.file = file;
}

// The fill shares ownership of the sheet, so one sheet can serve many objects and lives as long as
// one of them uses it.
void DisplayObject::setFillFrame(std::shared_ptr<ImageSheet> sheet, int frame) {
  fill.type = Paint::Type::SheetFrame;
  fill.sheet = std::move(sheet);
  fill.frame = frame;
}

Stage* DisplayObject::stage() const { return stage_; }

// The flag is set before onRemoved runs, so handles to this object are already invalid inside the
// callback. Clearing the listeners also frees whatever their closures hold.
void DisplayObject::markRemoved() {
  removed_ = true;
  touchListeners_.clear();
  tapListeners_.clear();
  if (stage_ && stage_->onRemoved) stage_->onRemoved(*this);
}

// Marking comes first so that Group::remove finds the object already marked and does not report it
// to onRemoved a second time. An object without a parent is only marked.
void DisplayObject::removeSelf() {
  if (removed_) return;
  auto keep = shared_from_this();  // lives until this call returns, even when a parent drops it
  markRemoved();
  if (parent_) parent_->remove(this);
}

void DisplayObject::toFront() {
  if (!parent_) return;
  auto& kids = parent_->children_;
  auto it = std::find_if(kids.begin(), kids.end(), [&](auto& p) { return p.get() == this; });
  if (it == kids.end() || it + 1 == kids.end()) return;  // already in front: nothing changes
  // This copy keeps the object alive between the erase and the push_back, as the list may hold the
  // only owner.
  auto self = *it;
  kids.erase(it);
  kids.push_back(self);
  parent_->orderChanged();
}

void DisplayObject::toBack() {
  if (!parent_) return;
  auto& kids = parent_->children_;
  auto it = std::find_if(kids.begin(), kids.end(), [&](auto& p) { return p.get() == this; });
  if (it == kids.end() || it == kids.begin()) return;
  auto self = *it;
  kids.erase(it);
  kids.insert(kids.begin(), self);
  parent_->orderChanged();
}

// The anchor is the origin of the box: width 100 with anchorX 0.5 spans -50 to 50, with anchorX 0
// it spans 0 to 100.
Bounds DisplayObject::localBox() const {
  return {-anchorX * width, -anchorY * height, (1 - anchorX) * width, (1 - anchorY) * height};
}

// Applies the object's own scale and position, then those of each parent outwards. With x 10 and
// xScale 2, local 5 becomes 20; a parent at x 100 with xScale 0.5 makes that 110.
Point DisplayObject::localToContent(double lx, double ly) const {
  double px = x + lx * xScale;
  double py = y + ly * yScale;
  for (const Group* g = parent_; g; g = g->parent()) {
    px = g->x + px * g->xScale;
    py = g->y + py * g->yScale;
  }
  return {px, py};
}

// Undoes localToContent from the outermost parent inwards, hence the reversed chain: content 110
// gives (110 - 100) / 0.5 = 20, then (20 - 10) / 2 = 5. A zero scale has no inverse, so that axis
// yields 0 instead of a division by zero.
Point DisplayObject::contentToLocal(double cx, double cy) const {
  std::vector<const DisplayObject*> chain;
  for (const DisplayObject* o = this; o; o = o->parent()) chain.push_back(o);
  double px = cx, py = cy;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const DisplayObject* o = *it;
    px = o->xScale != 0 ? (px - o->x) / o->xScale : 0;
    py = o->yScale != 0 ? (py - o->y) / o->yScale : 0;
  }
  return {px, py};
}

Bounds DisplayObject::contentBounds() const {
  Bounds b = localBox();
  Point a = localToContent(b.xMin, b.yMin);
  Point c = localToContent(b.xMax, b.yMax);
  // A negative scale swaps the corners, so they are sorted again. Two corners are enough because
  // the tree only scales and shifts.
  return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

// Alpha plays no part here: a fully transparent object still counts as shown.
bool DisplayObject::isShown() const {
  for (const DisplayObject* o = this; o; o = o->parent())
    if (!o->isVisible || o->removed()) return false;
  return true;
}

ListenerId DisplayObject::addTouchListener(std::function<bool(TouchEvent&)> fn) {
  ListenerId id = nextListener_++;
  touchListeners_.emplace_back(id, std::move(fn));
  return id;
}

ListenerId DisplayObject::addTapListener(std::function<bool(TapEvent&)> fn) {
  ListenerId id = nextListener_++;
  tapListeners_.emplace_back(id, std::move(fn));
  return id;
}

// Touch and tap listeners draw ids from one counter, so an id matches an entry in at most one of
// the lists.
void DisplayObject::removeListener(ListenerId id) {
  std::erase_if(touchListeners_, [&](auto& p) { return p.first == id; });
  std::erase_if(tapListeners_, [&](auto& p) { return p.first == id; });
}

// Calls listeners in the order they were added until one handles the event. They run from a copy,
// so one that is removed during the dispatch by another is still called. When a listener removes
// the object itself, the event counts as handled and the rest are skipped.
bool DisplayObject::dispatchTouch(TouchEvent& e) {
  auto keep = shared_from_this();
  auto listeners = touchListeners_;  // a listener may remove itself or the object
  for (auto& [id, fn] : listeners) {
    if (removed_) return true;
    if (fn(e)) return true;
  }
  return false;
}

bool DisplayObject::dispatchTap(TapEvent& e) {
  auto keep = shared_from_this();
  auto listeners = tapListeners_;
  for (auto& [id, fn] : listeners) {
    if (removed_) return true;
    if (fn(e)) return true;
  }
  return false;
}

// A field that changes how the object is drawn has to be mixed in here, or the stage will not
// notice when it changes. The name and isHitTestable are left out, as they do not alter the
// picture.
void DisplayObject::hashInto(std::uint64_t& h) const {
  mix(h, static_cast<std::uint64_t>(kind_));
  mixD(h, x);
  mixD(h, y);
  mixD(h, anchorX);
  mixD(h, anchorY);
  mixD(h, xScale);
  mixD(h, yScale);
  mixD(h, alpha);
  mix(h, isVisible);
  mixD(h, width);
  mixD(h, height);
  mix(h, static_cast<std::uint64_t>(fill.type));
  mixColor(h, fill.color);
  mixS(h, fill.file);
  // The sheet counts by its address: another sheet object is a change, an edit inside the same
  // sheet is not.
  mix(h, reinterpret_cast<std::uintptr_t>(fill.sheet.get()));
  mix(h, static_cast<std::uint64_t>(fill.frame));
  mixColor(h, tint);
  mixColor(h, strokeColor);
  mixD(h, strokeWidth);
}

// ---- Group

void Group::adopt(const std::shared_ptr<DisplayObject>& obj, std::size_t index) {
  // Coming from another parent, the object must leave that parent's list and drawing order, and
  // noteGone resets its record so that the next frame treats it as new.
  if (obj->parent_ && obj->parent_ != this) {
    auto& old = obj->parent_->children_;
    std::erase_if(old, [&](auto& p) { return p == obj; });
    std::erase(obj->parent_->drawnOrder_, obj.get());
    if (obj->stage_) obj->stage_->noteGone(*obj);  // what it drew where it was goes too
  } else if (obj->parent_ == this) {
    // Within the same group the drawing record is kept, and the stage notices the new order by
    // itself. The index counts after this erase: in [A, B, C], moving A to index 2 gives [B, C,
    // A].
    std::erase_if(children_, [&](auto& p) { return p == obj; });
  }
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), obj);
  obj->parent_ = this;
  obj->setStage(stage_);
  orderChanged();
}

// The stage keeps chosen objects in front only among the root's direct children, so other groups
// have nothing to report.
void Group::orderChanged() {
  if (stage_ && this == &stage_->root()) stage_->topOrderChanged();
}

// A dead handle locks to null and is ignored. The locked pointer keeps the object alive while
// adopt takes it out of its old list.
void Group::insert(const Handle<DisplayObject>& child) {
  if (auto c = child.lock()) adopt(c, children_.size());
}

void Group::insertAt(std::size_t index, const Handle<DisplayObject>& child) {
  if (auto c = child.lock()) adopt(c, index);
}

// Takes the child out for good: unlike a move through adopt, it leaves the child and everything
// below it marked as removed. The parent link is cleared last, so onRemoved can still ask for the
// parent.
void Group::remove(DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == child; });
  if (it == children_.end()) return;
  auto keep = *it;
  children_.erase(it);
  std::erase(drawnOrder_, child);
  if (keep->stage_) keep->stage_->noteGone(*keep);
  if (!keep->removed()) keep->markRemoved();
  keep->parent_ = nullptr;
}

// Returns the number of children when the object is not among them, so callers must test for that
// before using it as an index.
std::size_t Group::indexOf(const DisplayObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return i;
  return children_.size();
}

void Group::setStage(Stage* s) {
  stage_ = s;
  for (auto& c : children_) c->setStage(s);
}

// The group is reported before its children, and the children stay in its list.
void Group::markRemoved() {
  DisplayObject::markRemoved();
  for (auto& c : children_) c->markRemoved();
}

Bounds Group::localBox() const {
  // The union of the children's boxes, in this group's own coordinates.
  bool any = false;
  Bounds u;
  for (auto& c : children_) {
    Bounds b = c->localBox();
    // An empty group would otherwise add a point at its position and stretch the union. Hidden
    // children do count.
    if (c->kind() == Kind::Group && static_cast<const Group&>(*c).children_.empty()) continue;
    double x0 = c->x + b.xMin * c->xScale, x1 = c->x + b.xMax * c->xScale;
    double y0 = c->y + b.yMin * c->yScale, y1 = c->y + b.yMax * c->yScale;
    Bounds cb{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    if (!any) {
      u = cb;
      any = true;
    } else {
      u.xMin = std::min(u.xMin, cb.xMin);
      u.yMin = std::min(u.yMin, cb.yMin);
      u.xMax = std::max(u.xMax, cb.xMax);
      u.yMax = std::max(u.yMax, cb.yMax);
    }
  }
  if (clip) {
    if (!any) return *clip;
    u.xMin = std::max(u.xMin, clip->xMin);
    u.yMin = std::max(u.yMin, clip->yMin);
    u.xMax = std::min(u.xMax, clip->xMax);
    u.yMax = std::min(u.yMax, clip->yMax);
    // A clip that the children miss altogether gives the clip box itself, as does a group without
    // content. Otherwise the two are intersected: children from 20 to 300 under a clip from 0 to
    // 100 give 20 to 100.
    if (u.xMax < u.xMin || u.yMax < u.yMin) return *clip;
  }
  return u;
}

Bounds Group::contentBounds() const {
  Bounds b = localBox();
  Point a = localToContent(b.xMin, b.yMin);
  Point c = localToContent(b.xMax, b.yMax);
  return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

void Group::hashInto(std::uint64_t& h) const {
  DisplayObject::hashInto(h);
  if (clip) {
    mixD(h, clip->xMin);
    mixD(h, clip->yMin);
    mixD(h, clip->xMax);
    mixD(h, clip->yMax);
  }
  mix(h, children_.size());
  for (auto& c : children_) c->hashInto(h);
}

void RoundedRect::hashInto(std::uint64_t& h) const {
  Rect::hashInto(h);
  mixD(h, cornerRadius);
}

// The box comes from the points alone; width, height and anchor do not enter, and the stroke's
// thickness is not included.
Bounds Line::localBox() const {
  if (points.empty()) return {};
  Bounds b{points[0].x, points[0].y, points[0].x, points[0].y};
  for (auto& p : points) {
    b.xMin = std::min(b.xMin, p.x);
    b.yMin = std::min(b.yMin, p.y);
    b.xMax = std::max(b.xMax, p.x);
    b.yMax = std::max(b.yMax, p.y);
  }
  return b;
}

void Line::hashInto(std::uint64_t& h) const {
  DisplayObject::hashInto(h);
  for (auto& p : points) {
    mixD(h, p.x);
    mixD(h, p.y);
  }
}

void Image::setFrame(int frame) {
  if (fill.type == Paint::Type::SheetFrame) fill.frame = frame;
}

const std::string& Image::file() const {
  return fill.type == Paint::Type::SheetFrame && fill.sheet ? fill.sheet->file : fill.file;
}

void Image::dumpExtra(std::string& out) const {
  out += " file=\"" + file() + "\"";
  if (fill.type == Paint::Type::SheetFrame) out += " frame=" + std::to_string(fill.frame);
}

// ---- Text

void Text::setText(const std::string& t) {
  if (t == text_) return;
  text_ = t;
  measure();
}

void Text::setStyle(const TextStyle& s) {
  style_ = s;
  measure();
}

void Text::setFontSize(double size) {
  style_.fontSize = size;
  measure();
}

// The first stage brings the first chance of a real measurement, so the estimate made before is
// replaced. The base call has to come first because measure reads stage_.
void Text::setStage(Stage* s) {
  bool first = stage_ == nullptr && s != nullptr;
  DisplayObject::setStage(s);
  if (first) measure();
}

void Text::measure() {
  Size sz{0, 0};
  if (stage_ && stage_->measurer) {
    sz = stage_->measurer->measureText(text_, style_);
  } else {
    // Without a measurer (never in a real run): a rough estimate keeps layouts sane.
    sz = {0.55 * style_.fontSize * static_cast<double>(text_.size()), 1.2 * style_.fontSize};
    // The estimate gives ten bytes at size 14 a width of 0.55 * 14 * 10 = 77 and a height of 16.8.
    if (style_.wrapWidth > 0) sz.width = style_.wrapWidth;
  }
  // A set wrap width or box height overrides what was measured, so the box keeps its size even
  // when the text is shorter or longer.
  if (style_.wrapWidth > 0) sz.width = style_.wrapWidth;
  if (style_.boxHeight > 0) sz.height = style_.boxHeight;
  width = sz.width;
  height = sz.height;
  std::optional<Bounds> ink;
  if (stage_ && stage_->measurer && !text_.empty()) ink = stage_->measurer->inkExtents(text_, style_);
  // Without a measurer, with empty text or with no extents returned, the whole box stands in for
  // the ink.
  ink_ = ink.value_or(Bounds{0, 0, width, height});
}

// boxHeight is not mixed in itself; it shows through the height that the base class hashes.
void Text::hashInto(std::uint64_t& h) const {
  DisplayObject::hashInto(h);
  mixS(h, text_);
  mixS(h, style_.font);
  mixD(h, style_.fontSize);
  mixD(h, style_.wrapWidth);
  mixS(h, style_.align);
}

void Text::dumpExtra(std::string& out) const {
  out += " text=\"" + text_ + "\"";
  if (!style_.font.empty()) out += " font=\"" + style_.font + "\"";
  out += " size=" + numberToText(style_.fontSize);
}

}  // namespace engine
