/*
 * Turns one class's weapon file into a scrolling column of blocks. A build reads the labels and
 * the weapons first, because the blocks are laid out from those stored members, and then stacks
 * the blocks by passing each one's returned bottom edge on as the next one's top. Bad data never
 * stops a build: parts that can't be used are noted and shown in a fallback look. The statistic
 * and slot tables set the order of the parsed values, the labels and the grid cells, so an index
 * means the same thing everywhere.
 */
#include "app/scenes/gunsDetailed.h"

#include <algorithm>
#include <cmath>

#include "app/common.h"
#include "app/context.h"
#include "app/layout.h"
#include "app/loadsave.h"
#include "engine/runtime.h"
#include "engine/widget/widgets.h"

namespace app::scenes {

namespace {

using engine::Color;
using nlohmann::json;
namespace palette = layout::palette;
namespace style = layout::style;

// Scenes and their factories keep references to these rows, so the table must live as long as the
// program.
const std::array<GunsDetailedRow, 9> kRows = {{
    {"scenes.gunsDetailed1", 1, "l"},
    {"scenes.gunsDetailed2", 2, "lmg"},
    {"scenes.gunsDetailed3", 3, "smg"},
    {"scenes.gunsDetailed4", 4, "m"},
    {"scenes.gunsDetailed5", 5, "ar"},
    {"scenes.gunsDetailed6", 6, "p"},
    {"scenes.gunsDetailed7", 7, "sg"},
    {"scenes.gunsDetailed8", 8, "bow"},
    {"scenes.gunsDetailed9", 9, "sr"},
}};

// Both lists are indexed by band minus 1, so a bar and its badge agree only while the two stay in
// the same order.
const char* const kBarSheets[] = {"progress.png", "progress2.png", "progress3.png"};
const char* const kBadgeColours[] = {"#1C8056", "#FCC302", "#FA6B19"};
const char* const kNoValue = "-";

// The screen's own greys: the card's and an unavailable slot's outline.
const char* const kOutline = "#C9D0D8";

// Layout of a block, in content units from its top.
constexpr double kSide = 10;          // margin of the name line and the picture
constexpr double kNameLine = 36;      // the name line's height
constexpr double kPictureAspect = 0.4;  // height per width of the weapon pictures
constexpr double kCardGap = 8;        // between the picture and the card
constexpr double kCardPad = 10;
constexpr double kColumnGap = 14;
constexpr double kRowPitch = 40;      // label line, bar and gap
constexpr double kLabelLine = 24;
constexpr double kBarWidth = 200;     // the bar's own width, shown scaled to its column
constexpr double kBarShown = 36;      // the bar's shown height: its track lies in the lower part
constexpr double kBadgeHeight = 17;
constexpr double kSlotSize = 40;
constexpr double kSlotIcon = 34;
constexpr double kSlotGap = 10;
constexpr double kSlotRowGap = 6;
constexpr double kBlockGap = 24;
constexpr double kBottomRoom = 36;    // below the last block: clear of the blue line and a taller banner

// A missing key, a value that is not a text and a parent that is not an object all give an empty
// string. The lookup uses find because operator[] on a const object must not be given an absent
// key.
std::string field(const json& object, const char* key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Position matters here: even entries fall in the left column and odd ones in the right, and
// buildBlock takes entry 5 as the magazine size for the name line.
const std::array<GunsDetailed::Statistic, 6> GunsDetailed::kStatistics = {{
    {"dano", "Dano", 100},
    {"veldis", "VelDisparo", 100},
    {"punt", "Punteria", 100},
    {"velcar", "VelCarga", 100},
    {"rango", "Rango", 100},
    {"cartucho", "Cartucho", 1200},
}};

// The order must match the places array in buildBlock: the first three go in the upper row, the
// last two below.
const std::array<GunsDetailed::Slot, 5> GunsDetailed::kSlots = {{
    {"silenciador", "assets/images/silencer.png", "assets/images/silencerOff.png"},
    {"Boca", "assets/images/muzzle.png", "assets/images/muzzleOff.png"},
    {"Astil", "assets/images/grip.png", "assets/images/gripOff.png"},
    {"Cargador", "assets/images/mag.png", "assets/images/magOff.png"},
    {"Mira", "assets/images/scope.png", "assets/images/scopeOff.png"},
}};

const std::array<GunsDetailedRow, 9>& gunsDetailedRows() { return kRows; }

// All six statistics share these limits, the magazine size included: 30 rounds fall in band 1 and
// 100 in band 3. A fraction between whole numbers goes up, so 74.5 is band 2.
int GunsDetailed::band(double value, double topBound) {
  (void)topBound;  // above the top bound the value keeps band 3's look
  if (value <= 74) return 1;
  if (value <= 90) return 2;
  return 3;
}

// Clamping keeps the index inside the table for a band out of range: 0 gives the first sheet, 7
// the last.
const char* GunsDetailed::barSheet(int band) { return kBarSheets[std::clamp(band, 1, 3) - 1]; }

engine::Color GunsDetailed::badgeColour(int band) {
  return engine::ui::hexColor(kBadgeColours[std::clamp(band, 1, 3) - 1]);
}

// Both 1 and 1.0 pass. A JSON true or the text "1" is not a number and leaves the slot greyed.
bool GunsDetailed::available(const json& flag) { return flag.is_number() && flag.get<double>() == 1; }

// Starts from an empty weapon and fills in only what is usable, so the result can be shown
// whatever the input. The index serves only to name the weapon in the notes.
GunsDetailed::Weapon GunsDetailed::readWeapon(const json& object, int index, content::Faults* faults) {
  Weapon w;
  const std::string which = "weapon " + std::to_string(index);
  // Callers that want no report pass null; the parsing is the same either way.
  auto note = [&](const std::string& what) {
    if (faults) faults->note(what);
  };
  if (!object.is_object()) {
    note(which + " is not an object");
    return w;
  }
  w.name = field(object, "name");
  // The contains test must come first, since operator[] on a const object requires the key to
  // exist.
  if (!object.contains("name") || !object["name"].is_string()) note(which + "'s \"name\" is not a text");
  for (std::size_t k = 0; k < kStatistics.size(); ++k) {
    const char* key = kStatistics[k].value;
    auto it = object.find(key);
    const std::string what = which + "'s \"" + key + "\"";
    if (it == object.end()) {
      note(which + " has no \"" + key + "\"");
    } else if (!it->is_number()) {
      note(what + " is not a number");
    } else if (!std::isfinite(it->get<double>())) {
      note(what + " is infinite");  // shown as no value: "inf" is no statistic
    } else {
      w.values[k] = it->get<double>();
      // The value is stored before this test, so a negative one is reported and still kept.
      if (*w.values[k] < 0) note(what + " is below 0");  // shown, in band 1
    }
  }
  for (std::size_t k = 0; k < kSlots.size(); ++k) {
    auto it = object.find(kSlots[k].flag);
    // The slot is decided apart from the notes below: a flag of 0 or 2 is greyed silently, while a
    // text is greyed and noted.
    w.slots[k] = it != object.end() && available(*it);
    if (it == object.end()) {
      note(which + " has no \"" + kSlots[k].flag + "\"");
    } else if (!it->is_number()) {
      note(which + "'s \"" + kSlots[k].flag + "\" is not a number");
    }
  }
  return w;
}

std::string GunsDetailed::classFile(int classNumber) { return "data/gunData" + std::to_string(classNumber) + ".json"; }

// The row is held by reference, so it must outlive the scene.
GunsDetailed::GunsDetailed(AppContext& ctx, const GunsDetailedRow& row) : FramedScene(ctx, row.scene), row_(row) {}

// Tells the language lookup which labels are needed, then copies them in table order. A label
// absent from the returned block becomes an empty string, so its cell still has a badge and a bar.
void GunsDetailed::readLabels(lang::Language language) {
  lang::BlockNeeds needs;
  for (const Statistic& st : kStatistics) needs.members.push_back(st.label);
  needs.instead = "those statistics show no label";
  const json labels = lang::block(ctx_, lang::files::gunLabels, language, needs);
  for (std::size_t k = 0; k < kStatistics.size(); ++k) labels_[k] = field(labels, kStatistics[k].label);
}

void GunsDetailed::readWeapons(int classNumber) {
  // Cleared before loading, so a failed load leaves an empty list and not the previous class's
  // weapons.
  weapons_.clear();
  const std::string file = classFile(classNumber);
  auto table = content::load(ctx_, file);
  if (!table || !table->is_array()) {
    ctx_.rt.console.print(file + ": holds no list of weapons; the screen shows none");
    return;
  }
  content::Faults faults(file);
  // The size is read before the append, so numbering starts at 1. An entry that is not an object
  // still takes its place; skipping it would shift the picture numbers of all later weapons.
  for (const json& object : *table) weapons_.push_back(readWeapon(object, static_cast<int>(weapons_.size()) + 1, &faults));
  faults.say(ctx_, "each shows as far as it can (\"-\" for a statistic that is no number, a greyed slot)");
}

// The class number is read afresh at each build, so the same scene shows another file once the
// index has changed.
void GunsDetailed::content(const FrameContent& c) {
  readLabels(c.language);
  readWeapons(ctx_.IndexControlG1);
  double top = 0;
  for (std::size_t i = 0; i < weapons_.size(); ++i)
    top = buildBlock(c.group, static_cast<int>(i) + 1, weapons_[i], top, c.metrics) + kBlockGap;
  // An unseen spacer that starts where the last block ends. Its y is a centre, hence the gap taken
  // back off and half its height added.
  auto room = engine::newRect(c.group, c.metrics.width / 2, top - kBlockGap + kBottomRoom / 2, 1, kBottomRoom);
  room->isVisible = false;
  room->name = "bottomRoom";
}

// Lays out one weapon inside its own group. Positions are relative to the block's top, each
// section starting from the bottom of the one before, and only the return value is in the parent's
// units.
double GunsDetailed::buildBlock(engine::Group& parent, int index, const Weapon& weapon, double top,
                                const FrameMetrics& m) {
  engine::Runtime& rt = ctx_.rt;
  const std::string id = "weapon" + std::to_string(index);
  auto block = engine::newGroup(parent);
  block->name = id;
  block->y = top;
  engine::Group& g = *block;
  const double area = rt.metrics().contentWidth;  // the scroll area's width
  const double cx = area / 2;
  const double right = common::load(ctx_)->right;

  // 1. Name line: the name from the left; the bullets and the magazine size at the right edge.
  auto name = layout::text(g, style::title24, weapon.name);
  name->anchorX = 0;
  name->x = kSide;
  name->y = kNameLine / 2;
  name->name = id + ".name";
  // Index 5 is "cartucho" in kStatistics; the same value appears again in the grid's last cell.
  const std::optional<double>& magazine = weapon.values[5];
  auto count = layout::text(g, style::heading15, magazine ? engine::numberToText(*magazine) : kNoValue);
  count->anchorX = 1;
  count->x = right - kSide;
  count->y = kNameLine / 2;
  count->name = id + ".magazine";
  auto bullets = engine::newImageRect(g, "assets/images/bullets.png", 20, 20);
  bullets->anchorX = 1;
  // Needs the finished count text: its width sets the icon's place, so a longer number pushes the
  // icon left.
  bullets->x = count->x - count->width - 3;
  bullets->y = kNameLine / 2;
  bullets->name = id + ".bullets";

  // 2. Picture, nearly as wide as the visible area.
  const double picW = m.width - 2 * kSide;
  // A visible width of 320 gives a picture of 300 by 120.
  const double picH = picW * kPictureAspect;
  const std::string file = "assets/images/guns/" + std::string(row_.picturePrefix) + std::to_string(index) + "-min.png";
  auto picture = engine::newImageRect(g, file, picW, picH);
  picture->anchorY = 0;
  picture->x = cx;
  picture->y = kNameLine;
  picture->name = id + ".picture";

  // 3. The card behind the grid.
  const double cardTop = kNameLine + picH + kCardGap;
  const double cardW = picW;
  // Three rows need only two pitches, as the last ends half a bar below its label's middle: 20 +
  // 80 + 12 + 18 = 130.
  const double cardH = 2 * kCardPad + 2 * kRowPitch + kLabelLine / 2 + kBarShown / 2;
  auto card = engine::newRoundedRect(g, cx, cardTop + cardH / 2, cardW, cardH, 10);
  card->setFillColor(Color{palette::white.r, palette::white.g, palette::white.b, 0.82});
  card->setStrokeColor(engine::ui::hexColor(kOutline));
  card->strokeWidth = 1;
  card->name = id + ".card";

  // 4. The grid: label and badge on one line, the bar under the label; badges first, bars after.
  const double colW = (cardW - 2 * kCardPad - kColumnGap) / 2;
  // For a card 300 wide, each column is (300 - 20 - 14) / 2 = 133 and the grid starts 140 left of
  // the centre.
  const double gridLeft = cx - cardW / 2 + kCardPad;
  struct Cell {
    double left, labelY;
  };
  // Filled by the first loop and read by the second, so that each bar lines up with its own label.
  std::array<Cell, 6> cells{};
  for (std::size_t k = 0; k < kStatistics.size(); ++k) {
    // Remainder picks the column and whole division the row: k = 3 is the right column of the
    // second row. The division must happen before the cast, or rows would fall at half pitches.
    double left = gridLeft + static_cast<double>(k % 2) * (colW + kColumnGap);
    double lineTop = cardTop + kCardPad + static_cast<double>(k / 2) * kRowPitch;
    cells[k] = {left, lineTop + kLabelLine / 2};
    const Statistic& s = kStatistics[k];
    auto label = layout::text(g, style::heading16, labels_[k]);
    label->anchorX = 0;
    label->x = left;
    label->y = cells[k].labelY;
    label->name = id + ".label." + s.value;

    const std::optional<double>& v = weapon.values[k];
    layout::BadgeLook look;
    look.style = style::heading15.in(palette::white);
    look.height = kBadgeHeight;
    look.radius = 5;
    look.padding = 7;
    look.centred = true;
    // A missing value borrows band 1's colour and shows a dash.
    look.fill = badgeColour(v ? band(*v, s.topBound) : 1);
    // Made at the origin and moved afterwards, because its width depends on the text in it.
    layout::Badge badge = layout::badge(g, look, v ? engine::numberToText(*v) : kNoValue, 0, 0);
    badge.box->x = left + colW - badge.face->width;  // its right end at the bar's
    badge.box->y = cells[k].labelY - kBadgeHeight / 2;
    badge.box->name = id + ".badge." + s.value;
    badge.value->name = id + ".value." + s.value;
  }
  for (std::size_t k = 0; k < kStatistics.size(); ++k) {
    const Statistic& s = kStatistics[k];
    const std::optional<double>& v = weapon.values[k];
    engine::widget::ProgressViewOptions o;
    o.id = id + ".bar." + s.value;
    o.sheet = engine::newImageSheet(barSheet(v ? band(*v, s.topBound) : 1), 64, 64, 6);
    o.width = kBarWidth;
    // The bar is made at its own width and shrunk evenly to the column. The height is divided by
    // the scale first to cancel that: at a column of 133 the scale is 0.665, and a height of about
    // 54 shows as 36.
    const double scale = colW / kBarWidth;
    o.height = kBarShown / scale;
    auto bar = engine::widget::newProgressView(rt, g, o);
    bar->xScale = bar->yScale = scale;
    bar->x = cells[k].left + colW / 2;
    bar->y = cells[k].labelY;  // at the badge's height; the track shows under the label
    // The fill moves to its value: a magazine of 30 fills 0.3; more than the whole shows full.
    bar->setProgress(v ? *v / 100 : 0);
  }

  // 5. The attachment slots under the card.
  const double slotsTop = cardTop + cardH + kSlotGap;
  const double pitch = kSlotSize + kSlotGap;
  // Centres, in kSlots order. The pitch is 50, so the upper row sits at -50, 0 and +50 from the
  // middle and the lower row at -25 and +25, 46 units further down.
  const engine::Point places[] = {
      {cx - pitch, slotsTop + kSlotSize / 2},
      {cx, slotsTop + kSlotSize / 2},
      {cx + pitch, slotsTop + kSlotSize / 2},
      {cx - pitch / 2, slotsTop + 1.5 * kSlotSize + kSlotRowGap},
      {cx + pitch / 2, slotsTop + 1.5 * kSlotSize + kSlotRowGap},
  };
  for (std::size_t k = 0; k < kSlots.size(); ++k) {
    auto frame = engine::newRoundedRect(g, places[k].x, places[k].y, kSlotSize, kSlotSize, 6);
    frame->setFillColor(Color{palette::white.r, palette::white.g, palette::white.b, 0.9});
    frame->setStrokeColor(weapon.slots[k] ? palette::orange : engine::ui::hexColor(kOutline));
    frame->strokeWidth = 1.5;
    frame->name = id + ".slot." + kSlots[k].flag;
    auto icon = engine::newImageRect(g, weapon.slots[k] ? kSlots[k].lit : kSlots[k].greyed, kSlotIcon, kSlotIcon);
    icon->x = places[k].x;
    icon->y = places[k].y;
    icon->name = id + ".icon." + kSlots[k].flag;
  }
  // The slots' top is relative to the block, so the block's own top is added to give the parent's
  // units. At a visible width of 320 a block is 390 high.
  return top + slotsTop + 2 * kSlotSize + kSlotRowGap;
}

// Each factory runs later than this loop, so it captures the context pointer by value and a
// reference to the table's row, not to anything local.
void registerGunsDetailed(AppContext& ctx) {
  AppContext* c = &ctx;
  for (const GunsDetailedRow& row : kRows)
    ctx.rt.scenes.registerScene(row.scene, [c, &row] { return std::make_unique<GunsDetailed>(*c, row); });
}

}  // namespace app::scenes
