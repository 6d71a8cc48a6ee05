#include "engine/runtime.h"
#include "engine/ui/ui.h"
#include "engine/widget/internal.h"

namespace engine::ui {

Handle<ScrollArea> newScrollArea(Runtime& rt, Group& parent, double left, double top, double width, double height) {
  auto a = parent.make<ScrollArea>(rt);
  a->name = "scrollArea";
  widget::ScrollViewOptions o;
  o.left = left;
  o.top = top;
  o.width = width;
  o.height = height;
  o.hideBackground = true;
  o.horizontalScrollDisabled = true;
  o.isBounceEnabled = true;
  a->build(o);
  // From here on every widget of the run takes the dark Android-style look.
  rt.widgetTheme = "android-dark";
  return a;
}

void ScrollArea::registerChild(const Handle<DisplayObject>& child, RelayHandler handler) {
  if (!child.valid() || !handler) return;
  registered_.push_back(Entry{child, std::move(handler)});
}

void ScrollArea::unregisterChild(const DisplayObject* child) {
  std::erase_if(registered_, [&](const Entry& en) { return en.child.same(child); });
  std::erase_if(noted_, [&](const Noted& n) { return n.child.same(child); });
}

bool ScrollArea::onTouch(TouchEvent& e) {
  auto keep = shared_from_this();  // a relayed handler may remove the area
  if (e.phase == engine::TouchPhase::Began) {
    std::erase_if(registered_, [](const Entry& en) { return !en.child.valid(); });
    noted_.clear();
    drag_ = false;
    touchId_ = e.id;
    for (auto& en : registered_)
      if (en.child->contentBounds().contains(e.xStart, e.yStart)) noted_.push_back(Noted{en.child, en.handler});
  } else if (e.id != touchId_) {
    return true;  // a second finger: the area follows the first one only
  } else if (e.phase == engine::TouchPhase::Moved) {
    if (widget::detail::beyondDrag(e, widget::kDragThreshold)) drag_ = true;
  }

  widget::ScrollView::onTouch(e);

  RelayEvent r{e.phase, e.x, e.y, e.xStart, e.yStart, e.id, drag_};
  bool last = e.phase == engine::TouchPhase::Ended || e.phase == engine::TouchPhase::Cancelled;
  // Handlers may change the registrations; relay to the children noted at the start.
  auto noted = noted_;
  if (last) {
    noted_.clear();
    touchId_ = -1;
  }
  for (auto& n : noted) {
    if (DisplayObject* c = n.child.get()) n.handler(*c, r);
  }
  return true;
}

}  // namespace engine::ui
