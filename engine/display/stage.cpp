#include "engine/display/stage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/render/graphics.h"
#include "engine/system/console.h"

namespace engine {

ContentMetrics ContentMetrics::forDevice(const DeviceProfile& d) {
  ContentMetrics m;
  double pw = std::max(1, d.pixelWidth), ph = std::max(1, d.pixelHeight);
  m.scale = std::min(pw / m.contentWidth, ph / m.contentHeight);  // letterbox: the whole area fits
  m.actualContentWidth = pw / m.scale;
  m.actualContentHeight = ph / m.scale;
  m.screenOriginX = (m.contentWidth - m.actualContentWidth) / 2;
  m.screenOriginY = (m.contentHeight - m.actualContentHeight) / 2;
  m.safeScreenOriginX = m.screenOriginX + d.insetLeft / m.scale;
  m.safeScreenOriginY = m.screenOriginY + d.insetTop / m.scale;
  m.safeActualContentWidth = m.actualContentWidth - (d.insetLeft + d.insetRight) / m.scale;
  m.safeActualContentHeight = m.actualContentHeight - (d.insetTop + d.insetBottom) / m.scale;
  m.topStatusBarContentHeight = d.statusBarHeight / m.scale;
  return m;
}

Stage::Stage(const DeviceProfile& device, Console& console)
    : device_(device), console_(console), metrics_(ContentMetrics::forDevice(device)) {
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

void Stage::clear() {
  for (Group* g : {scenes_, overlay_.get(), root_.get()}) {
    auto children = g->children();  // removing changes the list
    for (auto& c : children)
      if (c.get() != scenes_) c->removeSelf();
  }
}

Stage::~Stage() {
  root_->markRemoved();
  overlay_->markRemoved();
}

std::uint64_t Stage::hash() const {
  std::uint64_t h = 1469598103934665603ULL;
  auto mixD = [&](double d) { h ^= std::hash<double>{}(d) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mixD(background.r);
  mixD(background.g);
  mixD(background.b);
  mixD(background.a);
  root_->hashInto(h);
  overlay_->hashInto(h);
  return h;
}

bool Stage::takeChanged() {
  std::uint64_t h = hash();
  if (first_ || h != lastHash_) {
    first_ = false;
    lastHash_ = h;
    return true;
  }
  return false;
}

namespace {
std::string fmt(double v) { return numberToText(std::round(v * 100) / 100); }

void dumpObject(const DisplayObject& o, int depth, std::string& out) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += kindName(o.kind());
  if (!o.name.empty()) out += " name=\"" + o.name + "\"";
  Bounds b = o.contentBounds();
  out += " bounds=" + fmt(b.xMin) + "," + fmt(b.yMin) + "," + fmt(b.xMax) + "," + fmt(b.yMax);
  out += o.isVisible ? " visible" : " hidden";
  if (o.alpha != 1) out += " alpha=" + fmt(o.alpha);
  o.dumpExtra(out);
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
  visit(o);
}
}  // namespace

std::string Stage::dump() const {
  std::string out;
  dumpObject(*root_, 0, out);
  if (overlay_->numChildren()) dumpObject(*overlay_, 0, out);
  return out;
}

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
  if (b.xMax < b.xMin || b.yMax < b.yMin) return std::nullopt;
  return b;
}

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
std::optional<Size> checkImage(Group& parent, const std::string& file) {
  Stage* s = parent.stage();
  if (!s || !s->images) return Size{0, 0};
  auto size = s->images->imageSize(file);
  if (!size) s->console().print("WARNING: could not load image \"" + file + "\": showing a placeholder");
  return size;
}
}  // namespace

Handle<Image> newImageRect(Group& parent, const std::string& file, double w, double h) {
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
  t->setStyle(st);
  t->setText(o.text);
  t->x = o.x;
  t->y = o.y;
  return t;
}

}  // namespace engine
