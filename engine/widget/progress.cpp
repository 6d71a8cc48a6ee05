/*
 * Builds a progress bar from either sheet frames or rounded rectangles and moves its fill to a
 * requested fraction. newProgressView creates the parts and lays out an empty fill; after that
 * setProgress clamps the request and either jumps or animates. Both ways end in layoutFill, which
 * sizes the fill and records the fraction in shown_, the point the next animation starts from.
 */
#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "engine/widget/internal.h"
#include "engine/widget/widgets.h"

namespace engine::widget {

Handle<ProgressView> newProgressView(Runtime& rt, Group& parent, ProgressViewOptions o) {
  auto p = parent.make<ProgressView>(rt);
  const Theme& th = p->theme();
  p->identify(o.id, "progressView");
  double w = std::max(1.0, o.width);
  double h = o.height > 0 ? o.height : (o.sheet ? 16 : th.progressHeight);
  if (o.endWidth <= 0) o.endWidth = h;
  // Half the width is the limit so the middle piece, w - 2 * e, never goes negative: a bar 20 wide
  // and 16 high has its default ends cut from 16 to 10 and a middle of 0.
  o.endWidth = std::min(o.endWidth, w / 2);
  p->opt_ = o;
  p->width = w;
  p->height = h;
  double e = o.endWidth;

  if (o.sheet) {
    auto piece = [&](Group& g, int frame, double pw, double cx, const char* nm) {
      auto img = newImageRect(g, o.sheet, frame, pw, h);
      img->x = cx;
      img->name = nm;
      return img;
    };
    piece(*p, o.trackLeftFrame, e, -w / 2 + e / 2, "trackLeft");
    piece(*p, o.trackMiddleFrame, w - 2 * e, 0, "trackMiddle");
    piece(*p, o.trackRightFrame, e, w / 2 - e / 2, "trackRight");
    p->fill_ = newGroup(*p);
    p->fill_->name = "fill";
    p->fillLeft_ = piece(*p->fill_, o.fillLeftFrame, e, 0, "fillLeft");
    p->fillMiddle_ = piece(*p->fill_, o.fillMiddleFrame, 0, 0, "fillMiddle");
    p->fillRight_ = piece(*p->fill_, o.fillRightFrame, e, 0, "fillRight");
  } else {
    auto track = newRoundedRect(*p, 0, 0, w, h, h / 2);
    track->setFillColor(o.trackColor.value_or(th.progressTrack));
    track->name = "track";
    p->fill_ = newGroup(*p);
    p->fill_->name = "fill";
    auto bar = newRoundedRect(*p->fill_, -w / 2, 0, 0, h, h / 2);
    bar->anchorX = 0;
    bar->setFillColor(o.fillColor.value_or(th.progressFill));
    bar->name = "fillBar";
    p->fillMiddle_ = bar;
  }
  detail::place(*p, o.x, o.y, o.left, o.top, w, h);
  p->layoutFill(0);
  return p;
}

// Grows the fill from the left edge of the bar. With sheet pieces, w = 200, ends of 16 and a
// fraction of 0.05, fw is 10, so each end shrinks to 5, the middle is hidden and the ends sit at
// -97.5 and -92.5.
void ProgressView::layoutFill(double fraction) {
  shown_ = fraction;
  double w = width, fw = std::clamp(fraction, 0.0, 1.0) * w;
  if (auto* g = fill_.get()) g->isVisible = fw > 0;
  if (!opt_.sheet) {
    if (auto* bar = dynamic_cast<RoundedRect*>(fillMiddle_.get())) {
      bar->width = fw;
      bar->cornerRadius = std::min(height / 2, fw / 2);
    }
    return;
  }
  // Ends keep their width until the fill is narrower than both, then share it.
  double e = std::min(opt_.endWidth, fw / 2);
  double mid = std::max(0.0, fw - 2 * e);
  if (auto* l = fillLeft_.get()) {
    l->width = e;
    l->x = -w / 2 + e / 2;
  }
  if (auto* m = fillMiddle_.get()) {
    m->width = mid;
    m->x = -w / 2 + e + mid / 2;
    m->isVisible = mid > 0;
  }
  if (auto* r = fillRight_.get()) {
    r->width = e;
    r->x = -w / 2 + fw - e / 2;
  }
}

void ProgressView::setProgress(double fraction) {
  // This comes before the clamp because std::clamp would let NaN through; infinities become 0 as
  // well.
  if (!std::isfinite(fraction)) fraction = 0;
  target_ = std::clamp(fraction, 0.0, 1.0);
  if (!opt_.isAnimated || opt_.animationTime <= 0 || !stage() || target_ == shown_) {
    stopAnimation();
    layoutFill(target_);
    return;
  }
  // Starting from what is shown lets a call made mid-animation carry on without a jump.
  from_ = shown_;
  animStart_ = rt_.loop.now();
  // animationTime is for the full range, so with 1000 ms a move from 0.25 to 0.75 takes 500 ms;
  // tiny moves still last one kFrameMs.
  animTime_ = std::max(Loop::kFrameMs, opt_.animationTime * std::fabs(target_ - from_));
  Handle<ProgressView> self = handleAs<ProgressView>();
  startAnimation([self] {
    ProgressView* p = self.get();
    if (!p) return false;
    double t = (p->rt_.loop.now() - p->animStart_) / p->animTime_;
    if (t >= 1) {
      p->layoutFill(p->target_);  // lands exactly on the fraction asked for
      return false;
    }
    p->layoutFill(p->from_ + (p->target_ - p->from_) * t);
    return true;
  });
}

void ProgressView::describe(std::string& out) const {
  out += " progress=" + numberToText(target_) + " shown=" + numberToText(std::round(shown_ * 1000) / 1000);
}

}  // namespace engine::widget
