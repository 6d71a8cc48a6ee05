/*
 * Draws stages with the real Graphics and checks text measures, warnings, pixels, saved PNGs and
 * how much of a frame is redrawn. Scene ties one Graphics to one Stage and one Console: the stage
 * uses the graphics as its measurer and image source, draw turns the stage into pixels, and
 * problems arrive as console lines that the tests count. Pixels are read back by device
 * coordinates or by content units. Test images are small files written into temporary folders,
 * while fonts come from kResources.
 */
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/display/stage.h"
#include "engine/render/fonts.h"
#include "tests/support/temp_dir.h"
#include "engine/render/graphics.h"
#include "engine/system/console.h"

using namespace engine;

namespace {

const char* const kResources = MORAVIQUE_RESOURCES_DIR;

using testsupport::TempDir;

DeviceProfile device(int w, int h) {
  DeviceProfile d;
  d.pixelWidth = w;
  d.pixelHeight = h;
  return d;
}

// A stage wired to its own graphics, as a run wires them.
struct Scene {
  Scene(const std::string& resources, const DeviceProfile& d)
      : graphics(makeGraphics(resources, d.pixelWidth, d.pixelHeight, console)), stage(d, console) {
    stage.measurer = graphics.get();
    stage.images = graphics.get();
  }
  // The order matters: graphics is made with the console, and the stage holds plain pointers to
  // graphics, so the stage is declared last and destroyed first.
  Console console;
  std::unique_ptr<Graphics> graphics;
  Stage stage;

  struct Pixel {
    int a, r, g, b;
  };
  // Each pixel is one 32-bit word with alpha in the top byte, then red, green and blue: 0xFF0000FF
  // gives a 255, r 0, g 0, b 255. The stride is applied before the cast, in the units of pixels(),
  // not in words. px and py must lie inside the surface.
  Pixel at(int px, int py) const {
    auto* row = reinterpret_cast<const std::uint32_t*>(graphics->pixels() + static_cast<std::ptrdiff_t>(py) * graphics->stride());
    std::uint32_t p = row[px];
    return {static_cast<int>(p >> 24), static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
            static_cast<int>(p & 0xFF)};
  }
  // The pixel at the centre of a content-unit point.
  Pixel atContent(double cx, double cy) const {
    const auto& m = stage.metrics();
    // This assumes centred content. On a 320 x 600 screen at scale 1, oy is (600 - 480) / 2 = 60,
    // so content (80, 140) is pixel (80, 200).
    double ox = (graphics->pixelWidth() - m.contentWidth * m.scale) / 2;
    double oy = (graphics->pixelHeight() - m.contentHeight * m.scale) / 2;
    return at(static_cast<int>(ox + cx * m.scale), static_cast<int>(oy + cy * m.scale));
  }
  std::size_t linesWith(const std::string& fragment) const {
    std::size_t n = 0;
    for (const auto& l : console.lines())
      if (l.find(fragment) != std::string::npos) ++n;
    return n;
  }
};

// Writes a sheet of two 10 x 10 frames side by side: red, then green.
void writeTwoFrameSheet(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 10);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 0, 10, 10);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 1, 0);
  cairo_rectangle(cr, 10, 0, 10, 10);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

}  // namespace

TEST(Render, TextMeasuresTheSameAtEveryScreenScale) {
  Scene big(kResources, device(1080, 1920));
  Scene small(kResources, device(640, 960));
  Scene odd(kResources, device(333, 777));
  struct Case {
    std::string text;
    TextStyle style;
  };
  std::vector<Case> cases = {
      {"Ação, coração e pão!", {"WC_Wunderbach_Mix.ttf", 22}},
      {"¿Qué tal, señor?", {"Oswald-SemiBold.ttf", 13.5}},
      {"9,99 €", {"subtitles.ttf", 9}},
      {"Português: a missão começa ao amanhecer; a equipe não pode falhar. Coração, ação e paixão.",
       {"subtitles.ttf", 12, 143}},
  };
  for (const auto& c : cases) {
    Size a = big.graphics->measureText(c.text, c.style);
    EXPECT_GT(a.width, 0) << c.text;
    // Equality is exact here: measures must not depend on the screen's scale, or the same
    // paragraph could wrap differently on another device.
    for (Scene* other : {&small, &odd}) {
      Size b = other->graphics->measureText(c.text, c.style);
      EXPECT_EQ(a.width, b.width) << c.text;
      EXPECT_EQ(a.height, b.height) << c.text;
    }
  }
  // Drawing at a device's scale never changes what a text measures afterwards.
  auto t = newText(small.stage.root(), {cases[3].text, 100, 100, 143, 0, "subtitles.ttf", 12, "left"});
  double h = t->height;
  small.graphics->draw(small.stage);
  EXPECT_EQ(small.graphics->measureText(cases[3].text, cases[3].style).height, h);
  EXPECT_EQ(big.graphics->measureText(cases[3].text, cases[3].style).height, h);
  // The paragraph wraps: taller than one line of it.
  EXPECT_GT(h, 2 * big.graphics->measureText("Português", cases[3].style).height);
}

TEST(Render, FontsComeFromTheirFilesAndAMissingOneFallsBackOnce) {
  Scene s(kResources, device(640, 960));
  const std::string text = "Ação, coração";
  Size def = s.graphics->measureText(text, {"", 20});
  Size wunder = s.graphics->measureText(text, {"WC_Wunderbach_Mix.ttf", 20});
  Size oswald = s.graphics->measureText(text, {"Oswald-SemiBold.ttf", 20});
  EXPECT_NE(def.width, wunder.width);
  EXPECT_NE(def.width, oswald.width);
  EXPECT_NE(wunder.width, oswald.width);
  EXPECT_TRUE(s.console.lines().empty());

  Size missing = s.graphics->measureText(text, {"NoSuchFont.ttf", 20});
  EXPECT_EQ(missing.width, def.width);
  // Another text and size with the same missing name adds no second line, and neither does
  // drawing; the warning is kept per name.
  s.graphics->measureText("another text", {"NoSuchFont.ttf", 31});
  auto t = newText(s.stage.root(), {"drawn too", 160, 240, 0, 0, "NoSuchFont.ttf", 14, "left"});
  s.graphics->draw(s.stage);
  EXPECT_EQ(s.linesWith("NoSuchFont.ttf"), 1u);
  EXPECT_EQ(s.console.lines().size(), 1u);
  s.graphics->measureText(text, {"Other-Missing.ttf", 20});
  EXPECT_EQ(s.linesWith("Other-Missing.ttf"), 1u);
}

// The bold system font is a face of its own (wider strokes, wider text), found without a warning.
TEST(Render, TheBoldSystemFontIsTheSystemFontsBoldFace) {
  Scene s(kResources, device(640, 960));
  const std::string text = "(DOUBLE-TAP TO CLOSE)";
  Size regular = s.graphics->measureText(text, {kSystemFont, 28});
  Size bold = s.graphics->measureText(text, {kSystemFontBold, 28});
  EXPECT_GT(bold.width, regular.width * 1.05);
  EXPECT_NEAR(bold.height, regular.height, regular.height * 0.1);
  // The message is only evaluated when the check fails, and then there is a line for front() to
  // return.
  EXPECT_TRUE(s.console.lines().empty()) << s.console.lines().front();
}

TEST(Render, MissingOrBrokenImageDrawsAPlaceholderOfTheAskedSize) {
  TempDir dir;
  // The file starts like a PNG but holds no image, so it is found and then fails to decode, unlike
  // nothere.png, which does not exist.
  std::ofstream(dir / "broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\n truncated";
  Scene s(dir.str(), device(320, 480));
  // These queries have to stay quiet, since the line counts at the end leave room for the three
  // objects only.
  EXPECT_FALSE(s.graphics->imageSize("nothere.png"));
  EXPECT_FALSE(s.graphics->imageSize("broken.png"));

  auto a = newImageRect(s.stage.root(), "nothere.png", 100, 60);
  a->x = 80;
  a->y = 100;
  auto b = newImageRect(s.stage.root(), "broken.png", 40, 40);
  b->x = 200;
  b->y = 300;
  auto sheet = newImageSheet("nothere.png", 8, 8, 3);
  auto c = newImageRect(s.stage.root(), sheet, 2, 30, 30);
  c->x = 250;
  c->y = 100;
  s.graphics->draw(s.stage);
  EXPECT_EQ(s.graphics->framesDrawn(), 1u);

  // Inside each box (off its cross): the placeholder's magenta or grey, never the black background.
  auto isPlaceholder = [](Scene::Pixel p) {
    bool magenta = p.r > 200 && p.g < 60 && p.b > 200;
    bool grey = std::abs(p.r - 140) < 20 && p.r == p.g && p.g == p.b;
    return magenta || grey;
  };
  // The points lie near the left or right sides: a covers x 30..130, b 180..220 and c 235..265.
  // Only the first pair names its type, and the others take it from there.
  for (auto [x, y] : {std::pair{40.0, 100.0}, {120.0, 100.0}, {184.0, 300.0}, {238.0, 100.0}})
    EXPECT_TRUE(isPlaceholder(s.atContent(x, y))) << x << "," << y;
  // Outside, the background.
  EXPECT_EQ(s.atContent(80, 140).r, 0);
  EXPECT_EQ(s.atContent(80, 140).a, 255);
  EXPECT_EQ(s.linesWith("nothere.png"), 2u);  // one line per object made, none at draw time
  EXPECT_EQ(s.linesWith("broken.png"), 1u);
}

TEST(Render, ImagesTintsFramesAlphaClipAndLetterbox) {
  TempDir dir;
  writeTwoFrameSheet(dir / "sheet.png");
  // A tall screen: the content area is letterboxed at its top and bottom.
  Scene s(dir.str(), device(320, 600));
  // 320 / 320 = 1 is smaller than 600 / 480 = 1.25. The pixel checks below depend on this scale of
  // 1, as they add only the 60 pixel offset.
  ASSERT_EQ(s.stage.metrics().scale, 1);
  s.stage.background = {0, 0, 1, 1};
  auto sheet = newImageSheet("sheet.png", 10, 10, 2);
  // Frame numbers start at 1, so 1 is the red frame and 2 the green.
  auto red = newImageRect(s.stage.root(), sheet, 1, 40, 40);
  red->x = 30;
  red->y = 30;
  auto green = newImageRect(s.stage.root(), sheet, 2, 40, 40);
  green->x = 90;
  green->y = 30;
  auto tinted = newImageRect(s.stage.root(), sheet, 2, 40, 40);
  tinted->x = 150;
  tinted->y = 30;
  tinted->setFillColor({0.5, 0.5, 0.5, 1});  // the tint of an image
  auto filled = newRect(s.stage.root(), 210, 30, 40, 40);
  filled->setFillImage("sheet.png");  // the whole sheet: red left half, green right half

  auto half = newGroup(s.stage.root());
  half->alpha = 0.5;
  auto white = newRect(*half, 30, 100, 40, 40);
  white->setFillColor({1, 1, 1, 1});
  white->alpha = 0.5;  // multiplied down the tree: a quarter

  auto clipped = newGroup(s.stage.root());
  clipped->x = 100;
  clipped->y = 100;
  // The clip is in the group's own coordinates, so it covers 90..110 of content space, while the
  // rect reaches 70..130.
  clipped->clip = Bounds{-10, -10, 10, 10};
  auto wide = newRect(*clipped, 0, 0, 60, 60);
  wide->setFillColor({1, 1, 0, 1});

  s.graphics->draw(s.stage);
  // The content origin sits 60 pixels down: (600 - 480) / 2.
  auto p = s.at(30, 60 + 30);
  EXPECT_EQ(p.r, 255);
  EXPECT_EQ(p.g, 0);
  p = s.at(90, 60 + 30);
  EXPECT_EQ(p.g, 255);
  EXPECT_EQ(p.r, 0);
  p = s.at(150, 60 + 30);
  EXPECT_NEAR(p.g, 128, 2);
  EXPECT_EQ(s.at(200, 60 + 30).r, 255);
  EXPECT_EQ(s.at(220, 60 + 30).g, 255);
  EXPECT_EQ(s.at(5, 30).b, 255);  // the letterbox shows the background

  p = s.at(30, 60 + 100);  // white at a quarter over blue
  // Red is 255 * 0.25, about 64. Blue stays at 255 because a quarter of white's blue and three
  // quarters of the background's add up to it.
  EXPECT_NEAR(p.r, 64, 2);
  EXPECT_NEAR(p.b, 255, 1);
  EXPECT_EQ(s.at(100, 60 + 100).r, 255);  // inside the clip
  EXPECT_EQ(s.at(100 + 20, 60 + 100).r, 0);  // cut off by it
}

TEST(Render, PngIsWrittenAtTheDevicePixelSizeIntoNewFolders) {
  TempDir dir;
  Scene s(kResources, device(360, 640));
  newRect(s.stage.root(), 160, 240, 100, 100)->setFillColor({1, 0, 0, 1});
  std::string path = dir / "a/b/shot.png";
  ASSERT_TRUE(s.graphics->writePng(s.stage, path));
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 360);
  EXPECT_EQ(cairo_image_surface_get_height(png), 640);
  cairo_surface_destroy(png);
  // writePng drew the stage itself, as the test made no call to draw.
  EXPECT_EQ(s.graphics->framesDrawn(), 1u);

  // A plain file stands where a folder would be needed, so the path cannot be made, and the
  // failure shows in the return value and one console line.
  std::ofstream(dir / "file") << "x";
  EXPECT_FALSE(s.graphics->writePng(s.stage, dir / "file/shot.png"));
  EXPECT_EQ(s.linesWith("could not write the screenshot"), 1u);
}

namespace {

long long area(const std::vector<PixelBox>& boxes) {
  long long a = 0;
  for (auto& b : boxes) a += b.area();
  return a;
}

// Each kind of change draws again only around what changed (its old and new place), a frame
// without a change draws nothing, and the kept frame always equals a full redraw.
TEST(Render, AFrameDrawsOnlyWhatChanged) {
  Scene s(kResources, device(320, 480));
  auto back = newRect(s.stage.root(), 160, 240, 320, 480);
  back->setFillColor({0.2, 0.3, 0.4, 1});
  auto box = newRect(s.stage.root(), 50, 50, 20, 20);
  box->setFillColor({1, 0, 0, 1});
  auto other = newRect(s.stage.root(), 60, 60, 20, 20);
  // Half transparent and overlapping the box, so a partial redraw has to rebuild what lies beneath
  // it in the right order to match a full one.
  other->setFillColor({0, 1, 0, 0.5});
  auto group = newGroup(s.stage.root());
  auto label = newText(*group, {.text = "Ação", .x = 200, .y = 300, .fontSize = 20});
  s.graphics->draw(s.stage);
  EXPECT_EQ(area(s.graphics->drawnBoxes()), 320 * 480) << "the first frame draws everything";
  std::uint64_t frames = s.graphics->framesDrawn();
  s.graphics->draw(s.stage);
  EXPECT_TRUE(s.graphics->drawnBoxes().empty());
  EXPECT_EQ(s.graphics->framesDrawn(), frames) << "nothing changed, nothing drawn";

  struct Step {
    const char* what;
    std::function<void()> change;
    long long most;  // pixels it may draw at most
  };
  // The limits allow a 3 pixel margin on each side: a 20 unit square becomes 26 x 26, doubled
  // where an old and a new place may both be redrawn. The text steps use a roomy 80 x 40. The
  // steps build on one another: shown needs hidden, and after removed the handle box is dead, so
  // no later step may use it.
  std::vector<Step> steps = {
      {"a move", [&] { box->x += 30; }, 2 * 26 * 26},
      {"a colour", [&] { box->setFillColor({0, 0, 1, 1}); }, 26 * 26},
      {"an order", [&] { box->toFront(); }, 2 * 26 * 26},
      {"hidden", [&] { other->isVisible = false; }, 26 * 26},
      {"shown", [&] { other->isVisible = true; }, 26 * 26},
      {"a text", [&] { label->setText("Pão"); }, 2 * 80 * 40},
      {"a group's alpha", [&] { group->alpha = 0.5; }, 80 * 40},
      {"a group moved", [&] { group->y -= 40; }, 2 * 80 * 40},
      {"removed", [&] { box->removeSelf(); }, 26 * 26},
      {"added", [&] { newRect(s.stage.root(), 250, 50, 10, 10)->setFillColor({1, 1, 0, 1}); }, 16 * 16},
  };
  for (auto& step : steps) {
    step.change();
    s.graphics->draw(s.stage);
    long long drawn = area(s.graphics->drawnBoxes());
    // Drawing nothing would miss the change, drawing too much breaks the limit, and the comparison
    // catches a redraw that covered the wrong place.
    EXPECT_GT(drawn, 0) << step.what;
    EXPECT_LE(drawn, step.most) << step.what;
    EXPECT_EQ(s.graphics->compareWithFullRedraw(s.stage), "") << step.what;
  }
  s.stage.background = {1, 1, 1, 1};
  s.graphics->draw(s.stage);
  EXPECT_EQ(area(s.graphics->drawnBoxes()), 320 * 480) << "a new background is everywhere";
}

}  // namespace
