#include "engine/render/graphics.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "engine/display/object.h"
#include "engine/display/stage.h"
#include "engine/render/fonts.h"
#include "engine/render/images.h"
#include "engine/render/png.h"
#include "engine/system/console.h"

namespace engine {

namespace {

void setColor(cairo_t* cr, const Color& c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0, 1.0));
}

void pathFor(cairo_t* cr, const Bounds& b, double radius) {
  double w = b.width(), h = b.height();
  double r = std::clamp(radius, 0.0, std::min(std::fabs(w), std::fabs(h)) / 2);
  if (r <= 0) {
    cairo_rectangle(cr, b.xMin, b.yMin, w, h);
    return;
  }
  const double pi = 3.14159265358979323846;
  cairo_new_sub_path(cr);
  cairo_arc(cr, b.xMax - r, b.yMin + r, r, -pi / 2, 0);
  cairo_arc(cr, b.xMax - r, b.yMax - r, r, 0, pi / 2);
  cairo_arc(cr, b.xMin + r, b.yMax - r, r, pi / 2, pi);
  cairo_arc(cr, b.xMin + r, b.yMin + r, r, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

// What stands in for an image that could not be loaded: a magenta and grey checker with a cross,
// the size the image was asked to be, so the layout around it stays as meant.
void drawPlaceholder(cairo_t* cr, const Bounds& b, double alpha) {
  cairo_save(cr);
  cairo_rectangle(cr, b.xMin, b.yMin, b.width(), b.height());
  cairo_clip(cr);
  cairo_set_source_rgba(cr, 0.55, 0.55, 0.55, alpha);
  cairo_paint(cr);
  double cell = std::max(4.0, std::min(b.width(), b.height()) / 4);
  cairo_set_source_rgba(cr, 1, 0, 1, alpha);
  int cols = static_cast<int>(std::ceil(b.width() / cell)), rows = static_cast<int>(std::ceil(b.height() / cell));
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i)
      if ((i + j) % 2 == 0) cairo_rectangle(cr, b.xMin + i * cell, b.yMin + j * cell, cell, cell);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.2, 0, 0.2, alpha);
  cairo_set_line_width(cr, std::max(1.0, std::min(b.width(), b.height()) / 40));
  cairo_move_to(cr, b.xMin, b.yMin);
  cairo_line_to(cr, b.xMax, b.yMax);
  cairo_move_to(cr, b.xMax, b.yMin);
  cairo_line_to(cr, b.xMin, b.yMax);
  cairo_rectangle(cr, b.xMin, b.yMin, b.width(), b.height());
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Threads that decode and scale images. A screen's first frame waits for several big images at
// once, and most of that time goes in pixel memory touched for the first time, which spreads
// well over threads; past eight, the longest single decode is what the frame waits for.
constexpr unsigned kMaxWorkers = 8;

class CairoGraphics final : public Graphics {
 public:
  CairoGraphics(const std::string& resourcesDir, int pw, int ph, Console& console, std::vector<ImageVariant> variants)
      : console_(console), fonts_(resourcesDir, console),
        pool_(std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers)),
        images_(resourcesDir, pool_, std::move(variants)),
        width_(std::max(1, pw)), height_(std::max(1, ph)) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    cr_ = cairo_create(surface_);
  }
  ~CairoGraphics() override {
    if (scratch_) cairo_surface_destroy(scratch_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }

  Size measureText(const std::string& text, const TextStyle& style) override { return fonts_.measure(text, style); }
  std::optional<Bounds> inkExtents(const std::string& text, const TextStyle& style) override {
    return fonts_.ink(text, style);
  }
  std::optional<Size> imageSize(const std::string& file) override { return images_.size(file); }

  void draw(Stage& stage) override {
    drawnBoxes_ = stage.takeDamage();
    if (drawnBoxes_.empty()) return;
    cairo_t* cr = cr_;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    const ContentMetrics& m = stage.metrics();
    double s = m.scale;
    cairo_translate(cr, -m.screenOriginX * s, -m.screenOriginY * s);
    cairo_scale(cr, s, s);
    cairo_matrix_t content;
    cairo_get_matrix(cr, &content);
    boxes_ = &drawnBoxes_;
    wants_.clear();
    collectImages(stage.root(), 1);
    collectImages(stage.overlay(), 1);
    images_.prepare(wants_);
    boxes_ = nullptr;
    // Box by box: what meets it, from the topmost object that hides everything below it there
    // (or from the background), clipped to it.
    for (const PixelBox& box : drawnBoxes_) {
      std::optional<std::uint32_t> start = coverFor(stage, box);
      cairo_save(cr);
      cairo_identity_matrix(cr);
      cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
      cairo_clip(cr);
      if (!start) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        setColor(cr, stage.background, 1);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      }
      cairo_set_matrix(cr, &content);
      box_ = &box;
      start_ = start.value_or(0);
      drawObject(stage.root(), 1);
      drawObject(stage.overlay(), 1);
      cairo_restore(cr);
    }
    box_ = nullptr;
    start_ = 0;
    cairo_restore(cr);
    cairo_surface_flush(surface_);
    for (const auto& file : images_.takeBroken())
      console_.print("WARNING: could not load image \"" + file + "\": showing a placeholder");
    images_.endFrame();
    ++frames_;
  }

  const std::vector<PixelBox>& drawnBoxes() const override { return drawnBoxes_; }

  std::string compareWithFullRedraw(const Stage& stage) override {
    if (!scratch_) scratch_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    cairo_t* kept = cr_;
    cairo_t* cr = cairo_create(scratch_);
    cr_ = cr;
    paintAll(stage);
    cr_ = kept;
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    const std::uint8_t* a = cairo_image_surface_get_data(surface_);
    const std::uint8_t* b = cairo_image_surface_get_data(scratch_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::size_t differ = 0;
    int fx = -1, fy = -1;
    for (int y = 0; y < height_; ++y) {
      const auto* ra = reinterpret_cast<const std::uint32_t*>(a + static_cast<std::ptrdiff_t>(y) * stride);
      const auto* rb = reinterpret_cast<const std::uint32_t*>(b + static_cast<std::ptrdiff_t>(y) * stride);
      if (std::memcmp(ra, rb, static_cast<std::size_t>(width_) * 4) == 0) continue;
      for (int x = 0; x < width_; ++x) {
        if (ra[x] == rb[x]) continue;
        if (differ++ == 0) {
          fx = x;
          fy = y;
        }
      }
    }
    if (differ == 0) return "";
    auto hex = [](std::uint32_t v) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%08x", v);
      return std::string(buf);
    };
    const auto* ra = reinterpret_cast<const std::uint32_t*>(a + static_cast<std::ptrdiff_t>(fy) * stride);
    const auto* rb = reinterpret_cast<const std::uint32_t*>(b + static_cast<std::ptrdiff_t>(fy) * stride);
    return std::to_string(differ) + " pixels differ; the first at " + std::to_string(fx) + "," + std::to_string(fy) +
           ": kept " + hex(ra[fx]) + ", full redraw " + hex(rb[fx]);
  }

  const std::uint8_t* pixels() const override { return cairo_image_surface_get_data(surface_); }
  int pixelWidth() const override { return width_; }
  int pixelHeight() const override { return height_; }
  int stride() const override { return cairo_image_surface_get_stride(surface_); }
  std::uint64_t framesDrawn() const override { return frames_; }

  bool writePng(Stage& stage, const std::string& path) override {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    draw(stage);
    std::string error;
    if (!writeFramePng(path, pixels(), width_, height_, stride(), error, &pool_)) {
      console_.print("ERROR: could not write the screenshot \"" + path + "\": " + error);
      return false;
    }
    return true;
  }

 private:
  // The whole stage, onto whatever cr_ draws on.
  void paintAll(const Stage& stage) {
    cairo_t* cr = cr_;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setColor(cr, stage.background, 1);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);

    // Letterbox: the content area, scaled to fit, centred in the device's screen.
    const ContentMetrics& m = stage.metrics();
    double s = m.scale;
    cairo_translate(cr, -m.screenOriginX * s, -m.screenOriginY * s);
    cairo_scale(cr, s, s);
    // The scaled copies this frame lacks (a screen's first frame lacks them all) are built side by
    // side first; the walk that draws then finds every one cached.
    wants_.clear();
    collectImages(stage.root(), 1);
    collectImages(stage.overlay(), 1);
    images_.prepare(wants_);
    drawObject(stage.root(), 1);
    drawObject(stage.overlay(), 1);
    cairo_restore(cr);
    cairo_surface_flush(cairo_get_target(cr));
    // Sizes come from the files' headers, so a damaged body only shows now, as its placeholder.
    for (const auto& file : images_.takeBroken())
      console_.print("WARNING: could not load image \"" + file + "\": showing a placeholder");
    images_.endFrame();
  }

  // The place in the drawing order from which `box` must be drawn: the topmost object that paints
  // all of it opaque (nothing below it shows there, nor the background); nothing when none does.
  std::optional<std::uint32_t> coverFor(const Stage& stage, const PixelBox& box) {
    const auto& order = stage.drawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      const DisplayObject& o = **it;
      const DrawnRecord& d = o.drawn();
      if (!d.cover.covers(box)) continue;
      if (o.fill.type == Paint::Type::Color) return d.order;
      // An image hides what is below only when every pixel of it is opaque; a sheet's frame or a
      // placeholder is not looked into.
      if (o.fill.type == Paint::Type::Image && images_.opaque(o.fill.file)) return d.order;
    }
    return std::nullopt;
  }

  // Drawing only what meets the box being drawn (or, collecting images, any drawn box).
  bool skip(const DisplayObject& o) const {
    const DrawnRecord& d = o.drawn();
    if (box_) return !d.box.meets(*box_) || (o.kind() != Kind::Group && d.order < start_);
    if (boxes_) {
      for (const PixelBox& b : *boxes_)
        if (d.box.meets(b)) return false;
      return true;
    }
    return false;
  }

  static bool hasImageFill(const DisplayObject& o) {
    Kind k = o.kind();
    return (k == Kind::Rect || k == Kind::Image || k == Kind::RoundedRect) &&
           (o.fill.type == Paint::Type::Image || o.fill.type == Paint::Type::SheetFrame);
  }

  // Walks the tree as drawObject does, noting the scaled copies that drawImageFill will ask for.
  void collectImages(const DisplayObject& o, double parentAlpha) {
    if (!o.isVisible) return;
    double a = parentAlpha * std::clamp(o.alpha, 0.0, 1.0);
    if (a <= 0 || o.xScale == 0 || o.yScale == 0) return;
    bool group = o.kind() == Kind::Group;
    if (!group && !hasImageFill(o)) return;
    if (skip(o)) return;
    cairo_t* cr = cr_;
    cairo_save(cr);
    cairo_translate(cr, o.x, o.y);
    cairo_scale(cr, o.xScale, o.yScale);
    if (group) {
      for (auto& child : static_cast<const Group&>(o).children()) collectImages(*child, a);
    } else {
      Placement p = place(o, o.localBox());
      if (p.ok && p.pw > 0 && p.ph > 0 && !p.huge) wants_.push_back({p.file, p.crop, p.pw, p.ph, o.tint});
    }
    cairo_restore(cr);
  }

  // Where an image fill lands: the file and the part of it, and the box in device pixels under the
  // current transform. Edges are rounded so that abutting images share their edges.
  struct Placement {
    bool ok = true;  // false: a sheet frame that does not exist
    const std::string* file = nullptr;
    ImageCache::Crop crop;
    long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int pw = 0, ph = 0;
    bool flipX = false, flipY = false;
    bool huge = false;  // zoomed far past the screen: not worth a cached copy, drawn scaled instead
  };
  Placement place(const DisplayObject& o, const Bounds& b) {
    Placement p;
    p.file = &o.fill.file;
    if (o.fill.type == Paint::Type::SheetFrame) {
      const ImageSheet* sheet = o.fill.sheet.get();
      p.ok = sheet && sheet->frameWidth > 0 && sheet->frameHeight > 0;
      if (p.ok) {
        p.file = &sheet->file;
        auto size = images_.size(sheet->file);
        int cols = size ? static_cast<int>(size->width) / sheet->frameWidth : 0;
        int rows = size ? static_cast<int>(size->height) / sheet->frameHeight : 0;
        int count = sheet->numFrames > 0 ? std::min(sheet->numFrames, cols * rows) : cols * rows;
        int index = o.fill.frame - 1;
        p.ok = cols > 0 && index >= 0 && index < count;
        if (p.ok) p.crop = {index % cols * sheet->frameWidth, index / cols * sheet->frameHeight, sheet->frameWidth,
                            sheet->frameHeight};
      }
    }
    double dx0 = b.xMin, dy0 = b.yMin, dx1 = b.xMax, dy1 = b.yMax;
    cairo_user_to_device(cr_, &dx0, &dy0);
    cairo_user_to_device(cr_, &dx1, &dy1);
    p.flipX = dx1 < dx0;
    p.flipY = dy1 < dy0;
    p.x0 = std::lround(std::min(dx0, dx1));
    p.x1 = std::lround(std::max(dx0, dx1));
    p.y0 = std::lround(std::min(dy0, dy1));
    p.y1 = std::lround(std::max(dy0, dy1));
    p.pw = static_cast<int>(p.x1 - p.x0);
    p.ph = static_cast<int>(p.y1 - p.y0);
    p.huge = static_cast<double>(p.pw) * p.ph > 4.0 * width_ * height_;
    return p;
  }

  void drawObject(const DisplayObject& o, double parentAlpha) {
    if (!o.isVisible) return;
    double a = parentAlpha * std::clamp(o.alpha, 0.0, 1.0);
    if (a <= 0 || o.xScale == 0 || o.yScale == 0) return;
    if (skip(o)) return;
    cairo_t* cr = cr_;
    cairo_save(cr);
    cairo_translate(cr, o.x, o.y);
    cairo_scale(cr, o.xScale, o.yScale);
    switch (o.kind()) {
      case Kind::Group: {
        auto& g = static_cast<const Group&>(o);
        if (g.clip) {
          cairo_rectangle(cr, g.clip->xMin, g.clip->yMin, g.clip->width(), g.clip->height());
          cairo_clip(cr);
        }
        for (auto& child : g.children()) drawObject(*child, a);
        break;
      }
      case Kind::Rect:
      case Kind::Image: drawShape(o, 0, a); break;
      case Kind::RoundedRect: drawShape(o, static_cast<const RoundedRect&>(o).cornerRadius, a); break;
      case Kind::Line: drawLine(static_cast<const Line&>(o), a); break;
      case Kind::Text: drawText(static_cast<const Text&>(o), a); break;
    }
    cairo_restore(cr);
  }

  void drawShape(const DisplayObject& o, double radius, double a) {
    cairo_t* cr = cr_;
    Bounds b = o.localBox();
    switch (o.fill.type) {
      case Paint::Type::None: break;
      case Paint::Type::Color:
        if (o.fill.color.a > 0) {
          pathFor(cr, b, radius);
          setColor(cr, o.fill.color, a);
          cairo_fill(cr);
        }
        break;
      case Paint::Type::Image:
      case Paint::Type::SheetFrame: drawImageFill(o, b, radius, a); break;
    }
    if (o.strokeWidth > 0 && o.strokeColor.a > 0) {
      // Centred on the edge, as the phone's engine draws strokes.
      pathFor(cr, b, radius);
      cairo_set_line_width(cr, o.strokeWidth);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
      setColor(cr, o.strokeColor, a);
      cairo_stroke(cr);
    }
  }

  void drawImageFill(const DisplayObject& o, const Bounds& b, double radius, double a) {
    cairo_t* cr = cr_;
    Placement p = place(o, b);
    if (p.pw <= 0 || p.ph <= 0) return;
    bool ok = p.ok;
    cairo_surface_t* img = nullptr;
    if (ok && !p.huge) img = images_.scaled(*p.file, p.crop, p.pw, p.ph, o.tint);
    if (ok && p.huge) ok = images_.source(*p.file) != nullptr && o.tint.isWhite();
    if (!img && !(ok && p.huge)) {
      cairo_save(cr);
      if (radius > 0) {
        pathFor(cr, b, radius);
        cairo_clip(cr);
      }
      drawPlaceholder(cr, {std::min(b.xMin, b.xMax), std::min(b.yMin, b.yMax), std::max(b.xMin, b.xMax),
                           std::max(b.yMin, b.yMax)},
                      a);
      cairo_restore(cr);
      return;
    }

    cairo_save(cr);
    if (radius > 0) {
      pathFor(cr, b, radius);
      cairo_clip(cr);
    }
    if (img) {
      cairo_identity_matrix(cr);
      cairo_translate(cr, static_cast<double>(p.flipX ? p.x1 : p.x0), static_cast<double>(p.flipY ? p.y1 : p.y0));
      cairo_scale(cr, p.flipX ? -1 : 1, p.flipY ? -1 : 1);
      cairo_rectangle(cr, 0, 0, p.pw, p.ph);
      cairo_clip(cr);
      cairo_set_source_surface(cr, img, 0, 0);
    } else {
      cairo_surface_t* src = images_.source(*p.file);
      ImageCache::Crop c = images_.inDrawnPixels(*p.file, p.crop);  // the drawn variant's pixels
      int cw = c.w > 0 ? c.w : cairo_image_surface_get_width(src);
      int ch = c.h > 0 ? c.h : cairo_image_surface_get_height(src);
      cairo_rectangle(cr, b.xMin, b.yMin, b.width(), b.height());
      cairo_clip(cr);
      cairo_translate(cr, b.xMin, b.yMin);
      cairo_scale(cr, b.width() / cw, b.height() / ch);
      cairo_set_source_surface(cr, src, -c.x, -c.y);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    }
    if (a >= 1)
      cairo_paint(cr);
    else
      cairo_paint_with_alpha(cr, a);
    cairo_restore(cr);
  }

  void drawLine(const Line& l, double a) {
    if (l.points.size() < 2 || l.strokeWidth <= 0) return;
    cairo_t* cr = cr_;
    cairo_move_to(cr, l.points[0].x, l.points[0].y);
    for (std::size_t i = 1; i < l.points.size(); ++i) cairo_line_to(cr, l.points[i].x, l.points[i].y);
    cairo_set_line_width(cr, l.strokeWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    setColor(cr, l.strokeColor, a);
    cairo_stroke(cr);
  }

  void drawText(const Text& t, double a) {
    if (t.text().empty() || t.fill.color.a <= 0) return;
    cairo_t* cr = cr_;
    PangoLayout* layout = fonts_.layout(t.text(), t.style());
    Bounds b = t.localBox();
    // Laid out once in content units; drawn through the current transform, so the glyphs are
    // rasterised at the device's size while the line breaks stay those that were measured.
    cairo_move_to(cr, b.xMin, b.yMin);
    setColor(cr, t.fill.color, a);
    pango_cairo_show_layout(cr, layout);
    cairo_new_path(cr);
  }

  Console& console_;
  FontSet fonts_;
  WorkerPool pool_;  // outlives images_, whose decodes it runs
  ImageCache images_;
  std::vector<ImageCache::Want> wants_;
  std::vector<PixelBox> drawnBoxes_;
  const std::vector<PixelBox>* boxes_ = nullptr;  // collecting images: only for these boxes
  const PixelBox* box_ = nullptr;                 // drawing: only what meets this box,
  std::uint32_t start_ = 0;                       // from this place in the drawing order up
  int width_, height_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  cairo_surface_t* scratch_ = nullptr;  // the full redraw that the kept frame is compared with
  std::uint64_t frames_ = 0;
};

}  // namespace

std::unique_ptr<Graphics> makeGraphics(const std::string& resourcesDir, int pixelWidth, int pixelHeight,
                                       Console& console, std::vector<ImageVariant> variants) {
  return std::make_unique<CairoGraphics>(resourcesDir, pixelWidth, pixelHeight, console, std::move(variants));
}

}  // namespace engine
