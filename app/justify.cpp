/*
 * Lays out a text as justified lines with one text object per word, and turns component lists into
 * colours. justifyFull fills in missing options, then works in two passes: the first measures the
 * words and groups them into lines, the second places them, since a line's gap is known only once
 * its last word is.
 */
#include "app/justify.h"

#include "engine/runtime.h"

namespace app::justify {

using engine::Group;
using engine::Handle;
using engine::Text;

// An empty list gives opaque white, and components after the fourth are ignored.
engine::Color colorFromComponents(const std::vector<double>& c) {
  switch (c.size()) {
    case 0: return engine::Color{1, 1, 1, 1};
    case 1: return engine::Color::gray(c[0]);
    case 2: return engine::Color::gray(c[0], c[1]);
    case 3: return engine::Color{c[0], c[1], c[2], 1};
    default: return engine::Color{c[0], c[1], c[2], c[3]};
  }
}

namespace {

// Only these six ASCII characters part words, so a UTF-8 no-break space keeps its neighbours
// together.
bool isSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string cur;
  for (char ch : text) {
    if (isSpace(ch)) {
      if (!cur.empty()) words.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) words.push_back(std::move(cur));
  return words;
}

struct Line {
  std::vector<Handle<Text>> words;
  std::vector<double> widths;
  // The sum of the word widths alone, without spaces, so that the second pass can share out what
  // is left.
  double length = 0;
  bool full = false;
};

}  // namespace

Handle<Group> justifyFull(engine::Runtime& rt, Group& parent, Options& o) {
  // Checked before anything is created, so a failed call leaves no empty group in the parent.
  if (!o.text) throw NoTextError();
  if (!o.maxWidth) o.maxWidth = rt.metrics().contentWidth;
  if (!o.font) o.font = std::string();
  if (!o.fontSize) o.fontSize = 12;
  if (!o.fillColor) o.fillColor = std::vector<double>{1};

  const double maxWidth = *o.maxWidth;
  const bool rtl = o.rtl.value_or(false);
  const engine::Color color = colorFromComponents(*o.fillColor);

  Handle<Group> block = engine::newGroup(parent);
  Group& g = *block;

  engine::TextOptions style;
  style.font = *o.font;
  style.fontSize = *o.fontSize;

  // One measuring object: a space first, then each word in turn; it never shows.
  engine::TextOptions probeStyle = style;
  probeStyle.text = std::string(1, ' ');
  Handle<Text> probe = engine::newText(g, probeStyle);
  probe->isVisible = false;
  const double space = probe->width;

  std::vector<Line> lines;
  double running = 99999999;  // the first word always opens the first line
  for (const std::string& word : splitWords(*o.text)) {
    probe->setText(word);
    const double w = probe->width;
    // With a limit of 100, a space of 4 and words of 40, 40 and 30, running goes 44, 88; then 88 +
    // 30 exceeds 100 and the third word opens a new line. A word wider than the limit gets a line
    // to itself.
    if (running + w > maxWidth) {
      if (!lines.empty()) lines.back().full = true;
      lines.emplace_back();
      running = 0;
    }
    engine::TextOptions wordStyle = style;
    wordStyle.text = word;
    Handle<Text> t = engine::newText(g, wordStyle);
    t->setFillColor(color);
    t->anchorX = rtl ? 1 : 0;
    t->anchorY = 0.5;
    Line& line = lines.back();
    line.words.push_back(t);
    line.widths.push_back(w);
    line.length += w;
    running += w + space;
  }
  probe->removeSelf();
  if (lines.empty()) return block;

  // The words were made line after line, word after word: the group already holds them in order.
  const double lineHeight = lines.front().words.front()->height;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    Line& line = lines[k];
    const double cy = lineHeight / 2 + static_cast<double>(k) * lineHeight;
    // Two words of 40 in a full line of 100 get a gap of 20. A line of one word keeps the plain
    // space, which also avoids dividing by zero.
    double gap = space;
    if (line.full && line.words.size() > 1)
      gap = (maxWidth - line.length) / static_cast<double>(line.words.size() - 1);
    double x = rtl ? maxWidth : 0;
    for (std::size_t i = 0; i < line.words.size(); ++i) {
      Text& t = *line.words[i];
      t.x = x;
      t.y = cy;
      const double step = line.widths[i] + gap;
      x += rtl ? -step : step;
    }
  }
  return block;
}

}  // namespace app::justify
