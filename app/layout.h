#pragma once
// The screens' layout kit: the palette, named text styles for its faces and sizes, a vertical flow
// and a row that place objects with gaps, a rounded badge holding a value, and rows whose height is
// measured once from a justified block.
#include <string>

#include "engine/display/handle.h"
#include "engine/display/object.h"
#include "engine/display/stage.h"
#include "engine/widget/widgets.h"

namespace engine {
class Runtime;
}

namespace app::layout {

// The palette's colours.
namespace palette {
inline constexpr engine::Color black{0, 0, 0, 1};
inline constexpr engine::Color white{1, 1, 1, 1};
inline constexpr engine::Color headerGold{1, 0xC1 / 255.0, 0, 1};                       // #FFC100
inline constexpr engine::Color orange{1, 0xB4 / 255.0, 0, 1};                           // #FFB400
inline constexpr engine::Color lineBlue{0x20 / 255.0, 0x95 / 255.0, 0xF2 / 255.0, 1};   // #2095F2
inline constexpr engine::Color linkRed{1, 0x33 / 255.0, 0x33 / 255.0, 1};               // #FF3333
}  // namespace palette

// The palette's faces, by the font files that the resources ship (the system face is the platform's).
namespace faces {
inline constexpr const char* title = "WC_Wunderbach_Mix.ttf";  // titles and names
inline constexpr const char* heading = "Oswald-SemiBold.ttf";  // headings, buttons and labels
inline constexpr const char* body = "subtitles.ttf";           // body text
inline constexpr const char* system = "";
inline constexpr const char* systemBold = "native.systemFontBold";
}  // namespace faces

// A face, a size and a colour (black unless said otherwise).
struct TextStyle {
  const char* face;
  double size;
  engine::Color color = palette::black;
  constexpr TextStyle in(engine::Color c) const { return TextStyle{face, size, c}; }
};

// The styles the screens use, named by face and size.
namespace style {
inline constexpr TextStyle title18{faces::title, 18};
inline constexpr TextStyle title20{faces::title, 20};
inline constexpr TextStyle title22{faces::title, 22};  // the header's title
inline constexpr TextStyle title24{faces::title, 24};
inline constexpr TextStyle heading15{faces::heading, 15};
inline constexpr TextStyle heading16{faces::heading, 16};
inline constexpr TextStyle heading18{faces::heading, 18};
inline constexpr TextStyle heading25{faces::heading, 25};
inline constexpr TextStyle heading30{faces::heading, 30};
inline constexpr TextStyle body16{faces::body, 16};
inline constexpr TextStyle body18{faces::body, 18};
inline constexpr TextStyle body20{faces::body, 20};
inline constexpr TextStyle system8{faces::system, 8};
inline constexpr TextStyle system12{faces::system, 12};
inline constexpr TextStyle system14{faces::system, 14};
inline constexpr TextStyle system18{faces::system, 18};
inline constexpr TextStyle systemBold18{faces::systemBold, 18};
}  // namespace style

// Sets the face and size of any options record with `font` and `fontSize` (text, button, colour
// push button, picker wheel, justified block); the colour stays the caller's, since widgets take
// one per state.
template <class Options>
void setFont(Options& o, const TextStyle& s) {
  o.font = s.face;
  o.fontSize = s.size;
}

// A text in the style: one line, or wrapped to `width` when it is above 0 (aligned by `align`).
// The caller places it (anchors and position as the engine's defaults until set).
engine::Handle<engine::Text> text(engine::Group& parent, const TextStyle& s, const std::string& content,
                                  double width = 0, const std::string& align = "left");

// Places objects one under another: each object's top edge `gap` below the previous one's bottom
// edge (the first at `top`). Only the vertical position is set; the caller places across.
class Column {
 public:
  explicit Column(double top, double gap = 0) : next_(top), gap_(gap) {}
  // Moves the object's top edge to the flow's place and moves the place under it.
  template <class T>
  const engine::Handle<T>& add(const engine::Handle<T>& object) {
    place(*object);
    return object;
  }
  void place(engine::DisplayObject& object);
  // The top edge for something `height` high placed by its own options (a widget), moving the
  // place under it as for an object.
  double take(double height);
  // Leaves room, or takes back some (negative), before the next object.
  void skip(double dy) { next_ += dy; }
  // Where the next object's top edge goes: the last object's bottom edge plus the gap.
  double next() const { return next_; }
  // The last object's bottom edge (the top, before any object).
  double bottom() const { return next_ - (placed_ ? gap_ : 0); }

 private:
  double next_, gap_;
  bool placed_ = false;
};

// Places objects side by side: each object's left edge `gap` right of the previous one's right
// edge (the first at `left`); with a middle line, each object's vertical centre on it.
class Row {
 public:
  Row(double left, double gap = 0) : next_(left), gap_(gap) {}
  Row(double left, double middle, double gap) : next_(left), gap_(gap), middle_(middle), centred_(true) {}
  template <class T>
  const engine::Handle<T>& add(const engine::Handle<T>& object) {
    place(*object);
    return object;
  }
  void place(engine::DisplayObject& object);
  // The left edge for something `width` wide placed by its own options (a widget), moving the
  // place right of it as for an object.
  double take(double width);
  void skip(double dx) { next_ += dx; }
  double next() const { return next_; }

 private:
  double next_, gap_;
  double middle_ = 0;
  bool centred_ = false;
};

// A rounded badge holding a value: a group whose origin is its top-left corner, with a rounded face
// and the value's text inside, left-aligned after the padding or centred.
struct BadgeLook {
  TextStyle style = style::heading15;
  double width = 0;  // 0: as wide as the first value and the padding on both sides
  double height = 0;
  double radius = 6;
  double padding = 8;
  bool centred = false;
  engine::Color fill = palette::white;
  engine::Color stroke{0, 0, 0, 0};
  double strokeWidth = 0;
};

struct Badge {
  engine::Handle<engine::Group> box;
  engine::Handle<engine::RoundedRect> face;
  engine::Handle<engine::Text> value;
  // Shows another value; the face keeps its size.
  void set(const std::string& v) const;
};

Badge badge(engine::Group& parent, const BadgeLook& look, const std::string& value, double left, double top);

// How a justified block is laid out: its style and its width.
struct Justified {
  TextStyle style;
  double width;
};

// The block of the text laid out justified (a group whose origin is the block's top-left corner).
engine::Handle<engine::Group> justified(engine::Runtime& rt, engine::Group& parent, const Justified& how,
                                        const std::string& text);
// The height of a block made by justified().
double blockHeight(const engine::Group& block);

// Rows of one height measured from one justified block: the sample text is laid out as every row
// lays out its own, kept hidden in `parent` for the screen's life, and every row is as high as the
// sample plus `extra`, whatever its own text.
class MeasuredRows {
 public:
  MeasuredRows(engine::Runtime& rt, engine::Group& parent, const Justified& how, const std::string& sample,
               double extra);
  double textHeight() const { return text_; }
  double rowHeight() const { return text_ + extra_; }
  const engine::Handle<engine::Group>& sample() const { return sample_; }
  const Justified& how() const { return how_; }

  // A row's own block, laid out as the sample was, its top-left corner at (left, top) in the row.
  engine::Handle<engine::Group> block(engine::Group& row, const std::string& text, double left, double top) const;
  // Appends `count` rows of the measured height to the table, each with the given look.
  void insertRows(engine::widget::TableView& table, int count, engine::widget::RowOptions look = {}) const;

 private:
  engine::Runtime& rt_;
  Justified how_;
  double extra_;
  engine::Handle<engine::Group> sample_;
  double text_ = 0;
};

}  // namespace app::layout
