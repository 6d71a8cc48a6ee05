/*
 * Shows a scrolling list of rows and creates display objects just for those near the window. rows_
 * holds the options and top of every row, while a row's group exists only from render to drop;
 * after rows are added or removed, layout must run before updateRows, which picks rows by their
 * tops. Touches go to ScrollView::onTouch first and then to the row press, where touchedRow_,
 * rowPressed_ and pressTimer_ link the delayed press, the release and the colour of rebuilt rows.
 * Row indexes are 1-based for callers and 0-based inside rows_.
 */
#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "engine/widget/internal.h"
#include "engine/widget/widgets.h"

namespace engine::widget {

namespace {
constexpr double kTapFlashMs = 100;  // a tapped row shows pressed this long
}  // namespace

Bounds TableRow::localBox() const { return {0, 0, rowWidth, rowHeight}; }

Bounds TableRow::contentBounds() const { return DisplayObject::contentBounds(); }

void TableRow::dumpExtra(std::string& out) const { out += " row=" + std::to_string(index); }

Handle<TableView> newTableView(Runtime& rt, Group& parent, TableViewOptions o) {
  auto t = parent.make<TableView>(rt);
  t->topt_ = o;
  ScrollViewOptions so;
  so.id = o.id;
  so.x = o.x;
  so.y = o.y;
  so.left = o.left;
  so.top = o.top;
  so.width = o.width;
  so.height = o.height;
  so.isBounceEnabled = o.isBounceEnabled;
  so.hideBackground = o.hideBackground;
  so.backgroundColor = o.backgroundColor;
  so.friction = o.friction;
  so.maxVelocity = o.maxVelocity;
  so.listener = o.listener;
  t->build(so);
  t->startRowPress();
  return t;
}

// Rows stack without gaps: heights of 40, 60 and 40 give tops of 0, 40 and 100 and a scroll height
// of 140. Rows already rendered are moved to their new tops.
void TableView::layout() {
  double top = 0;
  for (auto& r : rows_) {
    r.top = top;
    if (auto* g = r.group.get()) g->y = top;
    top += r.options.rowHeight;
  }
  // An empty table has nothing to scroll; a tiny height keeps the content extent from counting.
  setScrollHeight(rows_.empty() ? 1e-9 : top);
}

void TableView::insertRow(const RowOptions& row) {
  RowData d;
  d.options = row;
  // A height of at least 1 leaves every row a span that rowAt can hit.
  d.options.rowHeight = std::max(1.0, row.rowHeight);
  rows_.push_back(std::move(d));
  layout();
  updateRows();
}

void TableView::deleteRow(int index) {
  if (index < 1 || index > getNumRows()) return;
  // All rendered rows go, not just this one, because each holds its index and name; updateRows
  // builds the nearby ones again with new numbers.
  for (std::size_t i = 0; i < rows_.size(); ++i) drop(i);
  rows_.erase(rows_.begin() + (index - 1));
  layout();
  updateRows();
}

void TableView::deleteAllRows() {
  for (std::size_t i = 0; i < rows_.size(); ++i) drop(i);
  rows_.clear();
  layout();
  // Stopped before the reset, or a running fling would move the emptied table again.
  stopAnimation();
  setScroll(0);
}

void TableView::reloadData() {
  for (std::size_t i = 0; i < rows_.size(); ++i) drop(i);
  updateRows();
}

Handle<TableRow> TableView::getRowAtIndex(int index) const {
  if (index < 1 || index > getNumRows()) return {};
  return rows_[static_cast<std::size_t>(index - 1)].group;
}

std::vector<int> TableView::renderedRows() const {
  std::vector<int> out;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].group.valid()) out.push_back(static_cast<int>(i) + 1);
  return out;
}

void TableView::scrollToIndex(int index, double timeMs) {
  if (index < 1 || index > getNumRows()) return;
  scrollToPosition(-rows_[static_cast<std::size_t>(index - 1)].top, timeMs);
}

void TableView::updateRows() {
  // render calls onRowRender, which may insert rows and so come back here; the inner call returns
  // at once and the outer loop, rereading rows_.size(), reaches the new rows.
  if (updating_) return;
  updating_ = true;
  // With h = 400 and scrollY_ = 1000, rows touching 800 to 1600 are rendered and those wholly
  // outside 600 to 1800 are dropped. The band between the two limits keeps small scrolls back and
  // forth from rebuilding the same row.
  double h = height;
  // Rows within half a view of the window are rendered; rows a whole view away are dropped.
  double renderTop = scrollY_ - h / 2, renderBottom = scrollY_ + h * 1.5;
  double keepTop = scrollY_ - h, keepBottom = scrollY_ + h * 2;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    double top = rows_[i].top, bottom = top + rows_[i].options.rowHeight;
    bool rendered = rows_[i].group.valid();
    if (!rendered && bottom >= renderTop && top <= renderBottom)
      render(i);
    else if (rendered && (bottom < keepTop || top > keepBottom))
      drop(i);
  }
  updating_ = false;
}

void TableView::render(std::size_t i) {
  const Theme& th = theme();
  RowData& d = rows_[i];
  auto row = content_->make<TableRow>();
  row->index = static_cast<int>(i) + 1;
  row->name = "row" + std::to_string(row->index);
  row->rowWidth = width;
  row->rowHeight = d.options.rowHeight;
  row->params = d.options.params;
  row->isCategory = d.options.isCategory;
  row->table = handleAs<TableView>();
  row->x = 0;
  row->y = d.top;
  StateColors colors = d.options.rowColor.value_or(StateColors{th.rowNormal, th.rowOver});
  auto bg = newRect(*row, width / 2, d.options.rowHeight / 2, width, d.options.rowHeight);
  // A row rebuilt during its press comes back in the pressed colour.
  bg->setFillColor(pressedIndex(i) ? colors.over : colors.normal);
  bg->name = "rowBackground";
  if (!topt_.noLines) {
    auto line = newLine(*row, {{0, d.options.rowHeight}, {width, d.options.rowHeight}});
    line->setStrokeColor(d.options.lineColor.value_or(th.separator));
    line->strokeWidth = 1;
    line->name = "rowLine";
  }
  // Stored before the callback, which can then find the row by its index. d must not be used after
  // the callback, as inserting a row there may move the elements of rows_.
  d.group = row;
  if (topt_.onRowRender) {
    auto fn = topt_.onRowRender;
    RowRenderEvent ev{*row, row->index};
    fn(ev);
  }
}

bool TableView::pressedIndex(std::size_t i) const { return rowPressed_ && touchedRow_ == static_cast<int>(i) + 1; }

void TableView::drop(std::size_t i) {
  if (auto* g = rows_[i].group.get()) g->removeSelf();
  rows_[i].group = {};
}

void TableView::setRowPressed(std::size_t i, bool pressed) {
  // The flash timer may run after rows have been deleted.
  if (i >= rows_.size()) return;
  const Theme& th = theme();
  StateColors colors = rows_[i].options.rowColor.value_or(StateColors{th.rowNormal, th.rowOver});
  if (auto* g = rows_[i].group.get()) {
    for (auto& c : g->children())
      if (c->name == "rowBackground") {
        c->setFillColor(pressed ? colors.over : colors.normal);
        break;
      }
  }
}

// A bottom edge belongs to the next row: with rows of 40, a contentY of 40 is row 2. The result is
// 0 when no row is there.
int TableView::rowAt(double contentY) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (contentY >= rows_[i].top && contentY < rows_[i].top + rows_[i].options.rowHeight)
      return static_cast<int>(i) + 1;
  return 0;
}

void TableView::startRowPress() {
  // A row's press is a tap: it holds while the touch stays within the drag threshold, wherever it
  // lies, and the table itself takes a longer drag as a scroll.
  PressRules rules;
  rules.inside = [](const TouchEvent&) { return true; };
  rowPress_ = PressTracker(*this, rt_.input, std::move(rules));
}

void TableView::rowEvent(const std::string& phase, int index) {
  // The index is checked at each event because a handler for "press" may delete rows before
  // "release" is sent.
  if (!topt_.onRowTouch || index < 1 || index > getNumRows()) return;
  auto fn = topt_.onRowTouch;
  fn(RowTouchEvent{phase, index, rows_[static_cast<std::size_t>(index - 1)].group, handleAs<TableView>()});
}

bool TableView::onTouch(TouchEvent& e) {
  // Scroll and row handlers may remove the table; this keeps it until the method returns.
  auto keep = shared_from_this();
  Handle<TableView> self = handleAs<TableView>();
  ScrollView::onTouch(e);

  if (e.phase == engine::TouchPhase::Began) {
    // A new touch: the last one's row is let go, and the row under this one may be pressed.
    rowPress_.stop();
    if (pressTimer_) rt_.loop.cancel(pressTimer_);
    pressTimer_ = 0;
    if (touchedRow_ && rowPressed_) setRowPressed(static_cast<std::size_t>(touchedRow_ - 1), false);
    rowPressed_ = false;
    touchedRow_ = rowAt(content_->contentToLocal(e.x, e.y).y);
    if (!touchedRow_) return true;
    rowPress_.track(e);
    int idx = touchedRow_;
    // A still finger shows the row pressed after the row touch delay.
    pressTimer_ = rt_.loop.performWithDelay(
        topt_.rowTouchDelay,
        [self, idx] {
          TableView* t = self.get();
          if (!t || t->touchedRow_ != idx || t->rowPressed_) return;
          t->pressTimer_ = 0;
          t->rowPressed_ = true;
          t->setRowPressed(static_cast<std::size_t>(idx - 1), true);
          t->rowEvent("press", idx);
        },
        1, self);
    return true;
  }

  PressOutcome press = rowPress_.track(e);
  if (press.step != PressStep::Yielded && press.step != PressStep::Ended) return true;
  if (pressTimer_) rt_.loop.cancel(pressTimer_);
  pressTimer_ = 0;
  int idx = touchedRow_;
  bool was = rowPressed_;
  // Cleared before the row handlers run, so a row they cause to be rebuilt is not painted as
  // pressed.
  touchedRow_ = 0;
  rowPressed_ = false;
  if (!idx) return true;
  std::size_t i = static_cast<std::size_t>(idx - 1);
  if (!press.fired) {
    // A scroll or a cancel: the row was not pressed after all.
    setRowPressed(i, false);
    // A row whose delay had not run out never reported a press, so it has nothing to cancel.
    if (was) rowEvent("cancelled", idx);
    return true;
  }
  // A tap: the row flashes pressed, then reports its release.
  setRowPressed(i, true);
  rt_.loop.performWithDelay(
      kTapFlashMs,
      [self, i] {
        TableView* t = self.get();
        if (t && !(t->rowPressed_ && t->touchedRow_ == static_cast<int>(i) + 1)) t->setRowPressed(i, false);
      },
      1, self);
  // A tap shorter than the delay has not sent its press yet, so it goes out just before the
  // release.
  if (!was) rowEvent("press", idx);
  rowEvent("release", idx);
  return true;
}

void TableView::describe(std::string& out) const {
  ScrollView::describe(out);
  out += " rows=" + std::to_string(rows_.size());
}

}  // namespace engine::widget
