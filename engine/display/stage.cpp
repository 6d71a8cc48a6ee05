/*
 * Maps a device's pixels to content units, owns the root and overlay trees, and works out which
 * screen pixels a frame must draw again. takeChanged and takeDamage both run updateDamage, which
 * walks the trees with track, compares each object with its record of the last walk and gathers
 * boxes in damage_ until takeDamage hands them out. Objects that leave the tree report through
 * noteGone at once, since the next walk no longer meets them. The rest dumps and searches the same
 * trees and makes new objects in them.
 */
#include "engine/display/stage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "engine/render/graphics.h"
#include "engine/system/console.h"

namespace engine {

// Takes 400 x 900 pixels and content of 200 x 300 as an example. The letterbox scale is min(2, 3)
// = 2, so the screen shows 200 x 450 units and 150 are spare in height; centred, the screen's top
// lies at -75. With zoomEven the scale is 3, the screen shows 133.3 x 300 units, and its left edge
// lies at 33.3, inside the content.
ContentMetrics ContentMetrics::forDevice(const DeviceProfile& d, const ContentConfig& content) {
  ContentMetrics m;
  if (content.width > 0 && content.height > 0) {
    m.contentWidth = content.width;
    m.contentHeight = content.height;
  }
  // At least one pixel each way keeps the scale above zero, as it is divided by below.
  double pw = std::max(1, d.pixelWidth), ph = std::max(1, d.pixelHeight);
  if (content.scale == "zoomEven")
    m.scale = std::max(pw / m.contentWidth, ph / m.contentHeight);  // fills the screen, cropping
  else
    m.scale = std::min(pw / m.contentWidth, ph / m.contentHeight);  // letterbox: the whole area fits
  m.actualContentWidth = pw / m.scale;
  m.actualContentHeight = ph / m.scale;
  // Where the content area sits in the screen: the rest of the screen lies before, around or after it.
  auto place = [](const std::string& align, double spare) {
    // The result is the screen's edge in content units, where 0 is the content's own edge. At
    // "left" or "top" the two edges coincide; at "right" or "bottom" the whole spare room lies
    // before the content.
    if (align == "left" || align == "top") return 0.0;
    if (align == "right" || align == "bottom") return -spare;
    return -spare / 2;
  };
  m.screenOriginX = place(content.xAlign, m.actualContentWidth - m.contentWidth);
  m.screenOriginY = place(content.yAlign, m.actualContentHeight - m.contentHeight);
  // Insets and the status bar come in device pixels, so each is divided by the scale.
  m.safeScreenOriginX = m.screenOriginX + d.insetLeft / m.scale;
  m.safeScreenOriginY = m.screenOriginY + d.insetTop / m.scale;
  m.safeActualContentWidth = m.actualContentWidth - (d.insetLeft + d.insetRight) / m.scale;
  m.safeActualContentHeight = m.actualContentHeight - (d.insetTop + d.insetBottom) / m.scale;
  m.topStatusBarContentHeight = d.statusBarHeight / m.scale;
  return m;
}

// Both roots have no parent to inherit a stage from, so it is set by hand, and before the scenes
// group is made: adopt passes the root's stage on to the new child.
Stage::Stage(const DeviceProfile& device, Console& console, const ContentConfig& content)
    : device_(device), console_(console), metrics_(ContentMetrics::forDevice(device, content)) {
  root_ = std::make_shared<Group>();
  overlay_ = std::make_shared<Group>();
  root_->name = "stage";
  overlay_->name = "overlay";
  root_->setStage(this);
  overlay_->setStage(this);
  auto scenes = root_->make<Group>();
  scenes->name = "scenes";
  scenes_ = scenes.get();
}

// Empties the scenes group but keeps the group itself, since scenes_ points at it for the stage's
// whole life.
void Stage::clear() {
  for (Group* g : {scenes_, overlay_.get(), root_.get()}) {
    auto children = g->children();  // removing changes the list
    for (auto& c : children)
      if (c.get() != scenes_) c->removeSelf();
  }
}

Stage::~Stage() {
  // Marking comes while the stage is still set, so onRemoved runs for the objects in both trees.
  root_->markRemoved();
  overlay_->markRemoved();
  // Objects the app still holds may be removed later: they must not report to this stage.
  root_->setStage(nullptr);
  overlay_->setStage(nullptr);
}

// Resets only the flag. The boxes found by this walk stay in damage_ for takeDamage, whose own
// walk would not find them again because the records are already up to date.
bool Stage::takeChanged() {
  updateDamage();
  bool changed = changed_;
  changed_ = false;
  return changed;
}

// Registering an object again moves it to the end of the list, which puts it above the others kept
// in front.
void Stage::keepInFront(DisplayObject& object) {
  Handle<DisplayObject> h = object.handle();
  std::erase_if(inFront_, [&](const Handle<DisplayObject>& k) { return !k.valid() || k.same(&object); });
  inFront_.push_back(h);
  topOrderChanged();
}

// Raises the kept objects in list order, so the last one ends on top: with [P, Q] kept, a root of
// [P, X, Q, Y] becomes [X, Y, P, Q]. Objects outside the root's direct children stay registered
// and are raised once they are inserted there.
void Stage::topOrderChanged() {
  if (reordering_) return;  // the moves below report here too
  std::erase_if(inFront_, [](const Handle<DisplayObject>& k) { return !k.valid(); });
  reordering_ = true;
  for (auto& k : inFront_)
    if (DisplayObject* o = k.get(); o && o->parent() == root_.get()) o->toFront();
  reordering_ = false;
}

// ---- damage

namespace {
void mix(std::uint64_t& h, std::uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }
void mixD(std::uint64_t& h, double d) {
  std::uint64_t v;
  std::memcpy(&v, &d, sizeof v);
  mix(h, v);
}

// Pixels are clamped well inside int range: a box far off screen is cut to the screen anyway.
int toPixel(double v) { return static_cast<int>(std::clamp(v, -1e8, 1e8)); }

// Rounds away from the middle so that partly touched pixels are included: 10.4 to 20.2 with a pad
// of 2 gives 8 to 23.
PixelBox outward(double x0, double y0, double x1, double y1, double pad) {
  return {toPixel(std::floor(std::min(x0, x1) - pad)), toPixel(std::floor(std::min(y0, y1) - pad)),
          toPixel(std::ceil(std::max(x0, x1) + pad)), toPixel(std::ceil(std::max(y0, y1) + pad))};
}
// Keeps only pixels that lie wholly inside: 10.4 to 20.2 gives 11 to 20. A sliver such as 10.2 to
// 10.8 gives 11 to 10, which counts as empty.
PixelBox inward(double x0, double y0, double x1, double y1) {
  return {toPixel(std::ceil(std::min(x0, x1))), toPixel(std::ceil(std::min(y0, y1))),
          toPixel(std::floor(std::max(x0, x1))), toPixel(std::floor(std::max(y0, y1)))};
}
// An empty result is reduced to one zero box, so that two empty boxes compare equal.
PixelBox cut(const PixelBox& a, const PixelBox& b) {
  PixelBox r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.empty() ? PixelBox{} : r;
}
// Empty boxes are left out, or their zero corner would pull the union to the top left of the
// screen.
PixelBox unite(const PixelBox& a, const PixelBox& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Antialiased edges reach into the pixel beyond an edge; glyphs and image edges round by up to a
// pixel more.
constexpr double kEdgePad = 2;
// More boxes than this are joined into one: past it, tracking them costs more than it saves.
constexpr std::size_t kMaxBoxes = 32;
// A frame draws at most this many boxes; the closest ones are joined first.
constexpr std::size_t kMaxDrawnBoxes = 8;
}  // namespace

// Adds a box cut to the screen, merged into the first one it meets. The merged box may then
// overlap others in the list; takeDamage sorts that out. Once the whole screen is due, single
// boxes are not recorded.
void Stage::damage(const PixelBox& box) {
  PixelBox b = cut(box, screenBox());
  if (b.empty()) return;
  changed_ = true;
  if (all_) return;
  for (auto& d : damage_) {
    if (d.covers(b)) return;
    if (d.meets(b)) {
      d = unite(d, b);
      return;
    }
  }
  damage_.push_back(b);
  if (damage_.size() > kMaxBoxes) {
    PixelBox u;
    for (auto& d : damage_) u = unite(u, d);
    damage_.assign(1, u);
  }
}

// Must run while the record still holds the old box. Clearing the record makes the object count as
// new if it is inserted again. The children's boxes lie within the group's, but the recursion is
// needed to reset their records too.
void Stage::noteGone(DisplayObject& o) {
  if (!o.drawn_.shown) return;  // nothing of it (or below it) was drawn
  damage(o.drawn_.box);
  o.drawn_ = {};
  if (o.kind() == Kind::Group) {
    auto& g = static_cast<Group&>(o);
    g.drawnOrder_.clear();
    for (auto& c : g.children_) noteGone(*c);
  }
}

// The children of `g` that the last frame drew and whose order among themselves changed: every
// pair that swapped has at least one of them outside the longest run kept in order.
void Stage::markMoved(Group& g, std::vector<char>& moved) {
  std::vector<int> oldIndex;  // per kept child, in the present order: its index in the last frame
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < g.children_.size(); ++i) {
    const DisplayObject* c = g.children_[i].get();
    if (!c->drawn_.shown) continue;
    auto it = std::find(g.drawnOrder_.begin(), g.drawnOrder_.end(), c);
    if (it == g.drawnOrder_.end()) {
      moved[i] = 1;  // never expected; drawing it again is always safe
      continue;
    }
    oldIndex.push_back(static_cast<int>(it - g.drawnOrder_.begin()));
    at.push_back(i);
  }
  // Longest increasing subsequence of oldIndex (patience sorting, with back links).
  std::vector<int> tails, tailAt, back(oldIndex.size(), -1);
  // With A, B, C, D drawn last time and D, A, B, C now, oldIndex is 3, 0, 1, 2. The tails go from
  // [3] to [0], [0, 1] and [0, 1, 2], so A, B and C form the run and only D is marked.
  for (std::size_t k = 0; k < oldIndex.size(); ++k) {
    auto pos = std::lower_bound(tails.begin(), tails.end(), oldIndex[k]) - tails.begin();
    // The link goes to the element that ends the run one shorter, at the moment this one is
    // placed; tails may be overwritten later without harming it.
    if (pos > 0) back[k] = tailAt[static_cast<std::size_t>(pos - 1)];
    if (static_cast<std::size_t>(pos) == tails.size()) {
      tails.push_back(oldIndex[k]);
      tailAt.push_back(static_cast<int>(k));
    } else {
      tails[static_cast<std::size_t>(pos)] = oldIndex[k];
      tailAt[static_cast<std::size_t>(pos)] = static_cast<int>(k);
    }
  }
  std::vector<char> inRun(oldIndex.size(), 0);
  for (int k = tailAt.empty() ? -1 : tailAt.back(); k >= 0; k = back[static_cast<std::size_t>(k)])
    inRun[static_cast<std::size_t>(k)] = 1;
  for (std::size_t k = 0; k < oldIndex.size(); ++k)
    if (!inRun[k]) moved[at[k]] = 1;
}

// Brings one object's record up to date and damages what differs, then does the same for its
// children. The transform, alpha and clip are those handed down by the parents, already in device
// pixels. Records must be compared before they are overwritten, hence the copy of the old one.
void Stage::track(DisplayObject& o, const Xform& t, double alpha, const Clip& clip, bool shown, bool moved) {
  DrawnRecord& rec = o.drawn_;
  const DrawnRecord old = rec;
  double a = alpha * std::clamp(o.alpha, 0.0, 1.0);
  // A zero scale on either axis draws nothing, so it counts as hidden.
  bool visible = shown && o.isVisible && a > 0 && o.xScale != 0 && o.yScale != 0;
  // Folds scale and position into the parent's transform: with t.a 2, t.e 0, x 10 and xScale 3,
  // ct.a is 6 and ct.e is 20, so local 5 lands on pixel 50.
  Xform ct{t.a * o.xScale, t.d * o.yScale, t.e + t.a * o.x, t.f + t.d * o.y};
  PixelBox clipBox = outward(clip.x0, clip.y0, clip.x1, clip.y1, 0);

  if (o.kind() == Kind::Group) {
    auto& g = static_cast<Group&>(o);
    // A group that has just been hidden does not return here: its children are still walked, so
    // each damages its old box and resets its record.
    if (!visible && !old.shown) return;  // hidden then and now: nothing below it was drawn
    Clip c = clip;
    if (visible && g.clip) {
      double x0 = ct.a * g.clip->xMin + ct.e, x1 = ct.a * g.clip->xMax + ct.e;
      double y0 = ct.d * g.clip->yMin + ct.f, y1 = ct.d * g.clip->yMax + ct.f;
      c = {std::max(c.x0, std::min(x0, x1)), std::max(c.y0, std::min(y0, y1)), std::min(c.x1, std::max(x0, x1)),
           std::min(c.y1, std::max(y0, y1))};
      // A clip that misses its parent's clip is collapsed to zero size. Left inverted, outward
      // would sort its edges and turn it into a real area.
      if (c.x1 < c.x0) c.x1 = c.x0;
      if (c.y1 < c.y0) c.y1 = c.y0;
    }
    // Has the order of the children drawn last time changed among themselves?
    bool reordered = false;
    if (visible) {
      // Walks the children drawn last time alongside drawnOrder_. New children have no shown
      // record and are skipped, so adding one does not count as a reorder.
      std::size_t j = 0;
      for (auto& child : g.children_) {
        if (!child->drawn_.shown) continue;
        if (j >= g.drawnOrder_.size() || g.drawnOrder_[j] != child.get()) {
          reordered = true;
          break;
        }
        ++j;
      }
      reordered = reordered || j != g.drawnOrder_.size();
    }
    std::vector<char> movedKids;
    if (reordered) {
      // Has to happen before the loop below, which clears drawnOrder_ and rewrites the children's
      // records.
      movedKids.assign(g.children_.size(), 0);
      markMoved(g, movedKids);
    }
    PixelBox box;
    g.drawnOrder_.clear();
    for (std::size_t i = 0; i < g.children_.size(); ++i) {
      DisplayObject& child = *g.children_[i];
      // Hidden groups pass their state down through visible, so children need no look at their
      // ancestors.
      track(child, ct, a, c, visible, reordered && movedKids[i]);
      if (child.drawn_.shown) {
        box = unite(box, child.drawn_.box);
        g.drawnOrder_.push_back(&child);
      }
    }
    rec.shown = visible;
    rec.box = visible ? box : PixelBox{};
    // A group paints nothing of its own, so its children's damage is normally enough. When the
    // group itself changed places among its siblings, everything in it may overlap differently,
    // and both its old and new areas are due.
    if (moved) {
      damage(old.box);
      damage(rec.box);
    }
    return;
  }

  if (!visible) {
    if (old.shown) damage(old.box);
    rec = {};
    return;
  }
  Bounds b = o.localBox();
  if (o.kind() == Kind::Text) {
    const Bounds& ink = static_cast<const Text&>(o).inkBox();
    // The ink box is relative to the text's top left corner, so it is shifted by the box's minimum
    // and joined with it. Accents that reach out of the box are then erased as well.
    b = {std::min(b.xMin, b.xMin + ink.xMin), std::min(b.yMin, b.yMin + ink.yMin), std::max(b.xMax, b.xMin + ink.xMax),
         std::max(b.yMax, b.yMin + ink.yMax)};
  }
  double scale = std::max(std::fabs(ct.a), std::fabs(ct.d));
  // The stroke is padded by its full width at the larger scale: a stroke of 3 at scale 2 gives 2 +
  // 6 = 8 pixels.
  double pad = kEdgePad + (o.strokeWidth > 0 ? o.strokeWidth * scale : 0);
  double x0 = ct.a * b.xMin + ct.e, x1 = ct.a * b.xMax + ct.e;
  double y0 = ct.d * b.yMin + ct.f, y1 = ct.d * b.yMax + ct.f;
  PixelBox box = cut(cut(outward(x0, y0, x1, y1, pad), clipBox), screenBox());

  std::uint64_t h = 1469598103934665603ULL;
  o.hashInto(h);
  // The hash includes the inherited transform, alpha and clip, so moving or fading a parent
  // changes the state of each visible object below it.
  for (double v : {ct.a, ct.d, ct.e, ct.f, a, clip.x0, clip.y0, clip.x1, clip.y1}) mixD(h, v);

  // Only a plain rectangle or image, drawn wholly opaque, can hide what lies below it.
  PixelBox cover;
  bool plain = o.kind() == Kind::Rect || o.kind() == Kind::Image ||
               (o.kind() == Kind::RoundedRect && static_cast<const RoundedRect&>(o).cornerRadius <= 0);
  bool opaqueFill = (o.fill.type == Paint::Type::Color && o.fill.color.a >= 1) ||
                    ((o.fill.type == Paint::Type::Image || o.fill.type == Paint::Type::SheetFrame) && o.tint.a >= 1);
  // An image zoomed far past the screen is drawn scaled on the fly, with soft edges: never a cover.
  bool huge = o.fill.type != Paint::Type::Color &&
              std::fabs((x1 - x0) * (y1 - y0)) > 3.5 * static_cast<double>(screenBox().area());
  if (plain && opaqueFill && a >= 1 && !huge) {
    Bounds lb = o.localBox();
    // Rounded inwards and cut by the clip, so a pixel that is only partly painted is never claimed
    // as covered.
    cover = cut(inward(ct.a * lb.xMin + ct.e, ct.d * lb.yMin + ct.f, ct.a * lb.xMax + ct.e, ct.d * lb.yMax + ct.f),
                cut(inward(clip.x0, clip.y0, clip.x1, clip.y1), screenBox()));
  }

  if (!old.shown) {
    // An object not drawn before leaves nothing behind, so only its new box is due. A changed one
    // needs both: the old place to uncover what lay below, the new one to show it.
    damage(box);
  } else if (moved || old.state != h || !(old.box == box)) {
    damage(old.box);
    damage(box);
  }
  rec.shown = true;
  rec.box = box;
  rec.cover = cover;
  rec.state = h;
  // order_ and drawOrder_ are reset together and grow together, so an object's order is its index
  // in drawOrder_. Groups get no entry.
  rec.order = order_++;
  drawOrder_.push_back(&o);
}

// Walks the trees and answers whether something waits to be drawn. Walking again without a change
// adds nothing, so takeChanged and takeDamage can both call it for one frame.
bool Stage::updateDamage() {
  if (!(background == drawnBackground_)) {
    drawnBackground_ = background;
    all_ = true;
    changed_ = true;
  }
  order_ = 0;
  drawOrder_.clear();
  double s = metrics_.scale;
  PixelBox screen = screenBox();
  Xform base{s, s, (screen.x1 - metrics_.contentWidth * s) / 2, (screen.y1 - metrics_.contentHeight * s) / 2};
  Clip all{0, 0, static_cast<double>(screen.x1), static_cast<double>(screen.y1)};
  track(*root_, base, 1, all, true, false);
  // The overlay comes second, so its objects get higher order numbers than everything in the root.
  track(*overlay_, base, 1, all, true, false);
  // The walk is needed even when the whole screen is due, as it refreshes the records the next
  // frame compares with; only the single boxes are dropped.
  if (all_) damage_.clear();
  return all_ || !damage_.empty();
}

// Hands out the boxes to draw and starts the next round empty, so each result must be drawn: the
// damage is not reported again.
std::vector<PixelBox> Stage::takeDamage() {
  updateDamage();
  std::vector<PixelBox> boxes;
  if (all_) {
    boxes.push_back(screenBox());
  } else {
    boxes = std::move(damage_);
    // Disjoint, so no pixel is drawn twice; then few, joining the pair that grows least.
    for (bool joined = true; joined;) {
      // Each join starts the search over, because the larger box may now meet one already checked.
      // A join removes one box, so the loop ends.
      joined = false;
      for (std::size_t i = 0; i < boxes.size() && !joined; ++i)
        for (std::size_t j = i + 1; j < boxes.size() && !joined; ++j)
          if (boxes[i].meets(boxes[j])) {
            boxes[i] = unite(boxes[i], boxes[j]);
            boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
            joined = true;
          }
      if (!joined && boxes.size() > kMaxDrawnBoxes) {
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < boxes.size(); ++i)
          for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            // The area the union adds beyond both boxes: two 10 x 10 boxes with a gap of 10
            // between them give 300 - 200 = 100. No two boxes overlap at this point, so the value
            // is never negative and -1 can mean that no pair has been tried.
            long long grow = unite(boxes[i], boxes[j]).area() - boxes[i].area() - boxes[j].area();
            if (best < 0 || grow < best) {
              best = grow;
              bi = i;
              bj = j;
            }
          }
        boxes[bi] = unite(boxes[bi], boxes[bj]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
        joined = true;
      }
    }
  }
  all_ = false;
  damage_.clear();
  return boxes;
}

namespace {
// Two decimals keep dumps short: 3.14159 becomes "3.14" and 5 stays "5".
std::string fmt(double v) { return numberToText(std::round(v * 100) / 100); }

// Writes one line per object, indented by two spaces per level, with children in drawing order
// from back to front. Hidden objects are listed too.
void dumpObject(const DisplayObject& o, int depth, std::string& out) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += kindName(o.kind());
  if (!o.name.empty()) out += " name=\"" + o.name + "\"";
  Bounds b = o.contentBounds();
  out += " bounds=" + fmt(b.xMin) + "," + fmt(b.yMin) + "," + fmt(b.xMax) + "," + fmt(b.yMax);
  out += o.isVisible ? " visible" : " hidden";
  if (o.alpha != 1) out += " alpha=" + fmt(o.alpha);
  o.dumpExtra(out);
  // An image already names its file through dumpExtra, so only other shapes with an image fill are
  // handled here.
  if ((o.fill.type == Paint::Type::Image || o.fill.type == Paint::Type::SheetFrame) && o.kind() != Kind::Image) {
    out += " fillImage=\"" + (o.fill.sheet ? o.fill.sheet->file : o.fill.file) + "\"";
  }
  if (!o.tint.isWhite() && o.fill.type != Paint::Type::Color && o.fill.type != Paint::Type::None) {
    out += " tint=" + fmt(o.tint.r) + "," + fmt(o.tint.g) + "," + fmt(o.tint.b) + "," + fmt(o.tint.a);
  }
  out += "\n";
  if (o.kind() == Kind::Group)
    for (auto& c : static_cast<const Group&>(o).children()) dumpObject(*c, depth + 1, out);
}

// Front to back: later children first, then deeper.
void walkFrontToBack(const DisplayObject& o, const std::function<bool(const DisplayObject&)>& visit) {
  if (!o.isVisible || o.alpha <= 0) return;  // a hidden or transparent group hides its children
  if (o.kind() == Kind::Group) {
    auto& kids = static_cast<const Group&>(o).children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      walkFrontToBack(**it, visit);
    }
  }
  // A group is visited after its children, since they lie in front of it. The answer of visit is
  // not used, so the walk goes on to the end and a visitor that wants only the first match must
  // check that itself.
  visit(o);
}
}  // namespace

std::string Stage::dump() const {
  std::string out;
  dumpObject(*root_, 0, out);
  if (overlay_->numChildren()) dumpObject(*overlay_, 0, out);
  return out;
}

// Searches the overlay before the root, so the frontmost match wins. With partial set, a text may
// merely contain the key, but a name must still equal it. Hidden and fully transparent objects are
// not found.
Handle<DisplayObject> Stage::find(const std::string& key, bool partial) const {
  Handle<DisplayObject> found;
  auto visit = [&](const DisplayObject& o) {
    if (found.valid() || o.alpha <= 0) return false;
    bool match = o.name == key;
    if (!match && o.kind() == Kind::Text) {
      auto& t = static_cast<const Text&>(o).text();
      match = partial ? t.find(key) != std::string::npos : t == key;
    }
    if (match) found = const_cast<DisplayObject&>(o).handle();
    return match;
  };
  walkFrontToBack(*overlay_, visit);
  if (!found.valid()) walkFrontToBack(*root_, visit);
  return found;
}

// Gives the part of an object's bounds left by the clips of its parents and by the screen, in
// content units. Visibility and alpha are not looked at.
std::optional<Bounds> Stage::visibleBounds(const DisplayObject& o) const {
  Bounds b = o.contentBounds();
  auto cut = [&b](const Bounds& c) {
    b.xMin = std::max(b.xMin, c.xMin);
    b.yMin = std::max(b.yMin, c.yMin);
    b.xMax = std::min(b.xMax, c.xMax);
    b.yMax = std::min(b.yMax, c.yMax);
  };
  for (const Group* g = o.parent(); g; g = g->parent()) {
    if (!g->clip) continue;
    Point a = g->localToContent(g->clip->xMin, g->clip->yMin);
    Point c = g->localToContent(g->clip->xMax, g->clip->yMax);
    cut({std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)});
  }
  cut({metrics_.screenOriginX, metrics_.screenOriginY, metrics_.screenOriginX + metrics_.actualContentWidth,
       metrics_.screenOriginY + metrics_.actualContentHeight});
  // A box that only touches the edge is returned with zero width or height; nullopt means it lies
  // fully outside.
  if (b.xMax < b.xMin || b.yMax < b.yMin) return std::nullopt;
  return b;
}

// Lists texts from front to back. Hidden ones are left out, but those clipped away or off the
// screen are included.
std::vector<std::string> Stage::shownTexts() const {
  std::vector<std::string> texts;
  auto visit = [&](const DisplayObject& o) {
    if (o.kind() == Kind::Text && o.alpha > 0) texts.push_back(static_cast<const Text&>(o).text());
    return false;
  };
  walkFrontToBack(*overlay_, visit);
  walkFrontToBack(*root_, visit);
  return texts;
}

// ---- makers

Handle<Group> newGroup(Group& parent) { return parent.make<Group>(); }

// The position is that of the anchor, which starts at the centre: x 100 with w 40 spans 80 to 120.
// The parent owns the object; the handle returned does not keep it alive.
Handle<Rect> newRect(Group& parent, double x, double y, double w, double h) {
  auto r = parent.make<Rect>();
  r->x = x;
  r->y = y;
  r->width = w;
  r->height = h;
  return r;
}

Handle<RoundedRect> newRoundedRect(Group& parent, double x, double y, double w, double h, double radius) {
  auto r = parent.make<RoundedRect>();
  r->x = x;
  r->y = y;
  r->width = w;
  r->height = h;
  r->cornerRadius = radius;
  return r;
}

Handle<Line> newLine(Group& parent, std::vector<Point> points) {
  auto l = parent.make<Line>();
  l->points = std::move(points);
  return l;
}

namespace {
// Has three outcomes: the image's size, a zero size when there is no stage or image source to ask,
// and nullopt with a warning when the image cannot be loaded.
std::optional<Size> checkImage(Group& parent, const std::string& file) {
  Stage* s = parent.stage();
  if (!s || !s->images) return Size{0, 0};
  auto size = s->images->imageSize(file);
  if (!size) s->console().print("WARNING: could not load image \"" + file + "\": showing a placeholder");
  return size;
}
}  // namespace

Handle<Image> newImageRect(Group& parent, const std::string& file, double w, double h) {
  // Called for its warning only, as the size is given by the caller.
  checkImage(parent, file);
  auto img = parent.make<Image>();
  img->setFillImage(file);
  img->width = w;
  img->height = h;
  return img;
}

Handle<Image> newImage(Group& parent, const std::string& file) {
  auto size = checkImage(parent, file);
  auto img = parent.make<Image>();
  img->setFillImage(file);
  // Only a failed load gets the 50 x 50 placeholder; without an image source the object stays at
  // zero size.
  Size s = size.value_or(Size{50, 50});
  img->width = s.width;
  img->height = s.height;
  return img;
}

std::shared_ptr<ImageSheet> newImageSheet(const std::string& file, int frameWidth, int frameHeight, int numFrames) {
  auto sheet = std::make_shared<ImageSheet>();
  sheet->file = file;
  sheet->frameWidth = frameWidth;
  sheet->frameHeight = frameHeight;
  sheet->numFrames = numFrames;
  return sheet;
}

Handle<Image> newImageRect(Group& parent, std::shared_ptr<ImageSheet> sheet, int frame, double w, double h) {
  // The check must come before the sheet is moved into the fill below. A null sheet is passed on
  // without a check.
  if (sheet) checkImage(parent, sheet->file);
  auto img = parent.make<Image>();
  img->setFillFrame(std::move(sheet), frame);
  img->width = w;
  img->height = h;
  return img;
}

Handle<Text> newText(Group& parent, const TextOptions& o) {
  auto t = parent.make<Text>();
  TextStyle st;
  st.font = o.font;
  st.fontSize = o.fontSize;
  st.wrapWidth = o.width;
  st.boxHeight = o.height;
  st.align = o.align;
  // The style goes first so that the text is measured once with its final font and widths. With an
  // empty text, setText returns early and the measurement made here stands.
  t->setStyle(st);
  t->setText(o.text);
  t->x = o.x;
  t->y = o.y;
  return t;
}

}  // namespace engine
