#include <cairo.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/display/stage.h"
#include "tests/support/temp_dir.h"
#include "engine/render/graphics.h"
#include "engine/render/images.h"
#include "engine/render/png.h"
#include "engine/system/console.h"

using namespace engine;

namespace {

using testsupport::TempDir;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::vector<char> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// How a test image is stored: libpng writes it with exactly these settings.
struct Encoding {
  const char* name;
  int colorType;
  int depth = 8;
  int filters = PNG_FILTER_PAETH;
  bool interlaced = false;
  std::size_t idatBytes = 8192;  // small values split the data over many chunks
  bool gamma = false;            // an ancillary chunk before the data
};

// A busy pattern: every channel varies, alpha runs through clear, opaque and in between.
void writePng(const std::string& path, int w, int h, const Encoding& e) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, e.filters);
  png_set_compression_buffer_size(png, e.idatBytes);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), e.depth, e.colorType,
               e.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  if (e.colorType == PNG_COLOR_TYPE_PALETTE) {
    for (int i = 0; i < 16; ++i)
      palette.push_back({static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 9), static_cast<png_byte>(i * 5)});
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  }
  if (e.gamma) png_set_gAMA(png, info, 0.45455);
  png_write_info(png, info);
  if (e.depth == 16) png_set_swap(png);  // rows below are filled little-endian
  int channels = e.colorType == PNG_COLOR_TYPE_RGBA ? 4 : e.colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
  int bytes = e.depth / 8;
  std::vector<png_byte> row(static_cast<std::size_t>(w * channels * bytes));
  const int alphas[] = {0, 255, 128, 1, 254, 77};
  int passes = e.interlaced ? png_set_interlace_handling(png) : 1;
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < channels; ++c) {
          // Rows of smooth runs, of a few values and of noise: between them they make every tie the
          // filters have to break.
          unsigned noise = (static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^
                            static_cast<unsigned>(c) * 83492791u) >> 7;
          int v = c == 3       ? alphas[(x + 2 * y) % 6]
                  : y % 3 == 0 ? (x * (37 + c * 12) + y * (11 + c * 7) + (x ^ y) * c * 13) & 255
                  : y % 3 == 1 ? static_cast<int>(noise % 5) * 3
                               : static_cast<int>(noise & 255);
          if (e.colorType == PNG_COLOR_TYPE_PALETTE) v = (x + y) % 16;
          for (int b = 0; b < bytes; ++b)
            row[static_cast<std::size_t>(((x * channels + c) * bytes) + b)] = static_cast<png_byte>(v ^ (b * 0x3C));
        }
      png_write_row(png, row.data());
    }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// Both decoders' answers for a file: both fail, or both give the same surface, byte for byte.
::testing::AssertionResult sameAsCairo(const std::string& path) {
  cairo_surface_t* ours = readPng(path);
  cairo_surface_t* theirs = cairo_image_surface_create_from_png(path.c_str());
  bool theirsOk = cairo_surface_status(theirs) == CAIRO_STATUS_SUCCESS;
  ::testing::AssertionResult r = ::testing::AssertionSuccess();
  if (!ours || !theirsOk) {
    if (static_cast<bool>(ours) != theirsOk)
      r = ::testing::AssertionFailure() << (ours ? "only ours decoded" : "only Cairo decoded");
  } else {
    int w = cairo_image_surface_get_width(ours), h = cairo_image_surface_get_height(ours);
    if (cairo_image_surface_get_format(ours) != cairo_image_surface_get_format(theirs) ||
        w != cairo_image_surface_get_width(theirs) || h != cairo_image_surface_get_height(theirs)) {
      r = ::testing::AssertionFailure() << "format or size differs";
    } else {
      for (int y = 0; y < h && r; ++y)
        if (std::memcmp(cairo_image_surface_get_data(ours) + y * cairo_image_surface_get_stride(ours),
                        cairo_image_surface_get_data(theirs) + y * cairo_image_surface_get_stride(theirs),
                        static_cast<std::size_t>(w) * 4) != 0)
          r = ::testing::AssertionFailure() << "row " << y << " differs";
    }
  }
  if (ours) cairo_surface_destroy(ours);
  cairo_surface_destroy(theirs);
  return r;
}

bool sameBytes(cairo_surface_t* a, cairo_surface_t* b) {
  if (!a || !b) return false;
  int h = cairo_image_surface_get_height(a);
  if (cairo_image_surface_get_width(a) != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b))
    return false;
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  for (int y = 0; y < h; ++y)
    if (std::memcmp(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a),
                    cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b),
                    static_cast<std::size_t>(cairo_image_surface_get_width(a)) * 4) != 0)
      return false;
  return true;
}

}  // namespace

TEST(RenderImages, SizeIsReadFromTheHeaderAlone) {
  TempDir dir;
  writePng(dir / "whole.png", 37, 23, {"rgba", PNG_COLOR_TYPE_RGBA});
  std::vector<char> bytes = readBytes(dir / "whole.png");
  writeBytes(dir / "cut.png", {bytes.begin(), bytes.begin() + 40});  // the header and a little data
  std::vector<char> flipped = bytes;
  std::memcpy(flipped.data() + 12, "IHDX", 4);  // a signature, but no header chunk after it
  writeBytes(dir / "noheader.png", flipped);
  writeBytes(dir / "short.png", {bytes.begin(), bytes.begin() + 20});  // cut inside the header
  std::ofstream(dir / "text.png") << "this is not a picture at all, only some words";

  struct Case {
    const char* file;
    bool readable;
  };
  const Case cases[] = {{"whole.png", true},   {"cut.png", true},   {"noheader.png", false},
                        {"short.png", false},  {"text.png", false}, {"missing.png", false}};
  Console console;
  auto graphics = makeGraphics(dir.str(), 320, 480, console);
  for (const auto& c : cases) {
    auto size = graphics->imageSize(c.file);
    ASSERT_EQ(size.has_value(), c.readable) << c.file;
    if (size) {
      EXPECT_EQ(size->width, 37) << c.file;
      EXPECT_EQ(size->height, 23) << c.file;
    }
  }
}

TEST(RenderImages, ABodyThatDoesNotDecodeDrawsAPlaceholderAndSaysSoOnce) {
  TempDir dir;
  writePng(dir / "whole.png", 37, 23, {"rgba", PNG_COLOR_TYPE_RGBA});
  std::vector<char> bytes = readBytes(dir / "whole.png");
  writeBytes(dir / "cut.png", {bytes.begin(), bytes.begin() + 60});
  std::vector<char> damaged = bytes;
  damaged[damaged.size() / 2] ^= 0x55;  // inside the image data: its checksum no longer matches
  writeBytes(dir / "damaged.png", damaged);

  DeviceProfile d;
  d.pixelWidth = 320;
  d.pixelHeight = 480;
  Console console;
  auto graphics = makeGraphics(dir.str(), d.pixelWidth, d.pixelHeight, console);
  Stage stage(d, console);
  stage.measurer = graphics.get();
  stage.images = graphics.get();
  auto cut = newImage(stage.root(), "cut.png");  // sized by its header
  cut->x = 80;
  cut->y = 100;
  auto damagedImage = newImageRect(stage.root(), "damaged.png", 60, 60);
  damagedImage->x = 200;
  damagedImage->y = 300;
  EXPECT_EQ(cut->width, 37);
  EXPECT_TRUE(console.lines().empty());

  auto linesWith = [&](const std::string& fragment) {
    std::size_t n = 0;
    for (const auto& l : console.lines()) n += l.find(fragment) != std::string::npos;
    return n;
  };
  graphics->draw(stage);
  graphics->draw(stage);
  EXPECT_EQ(linesWith("cut.png"), 1u);
  EXPECT_EQ(linesWith("damaged.png"), 1u);
  EXPECT_EQ(console.lines().size(), 2u);
  // The placeholder's magenta or grey where each image stands (beside the centre, off its cross).
  for (auto [x, y] : {std::pair{70, 100}, {185, 300}}) {
    auto* row = reinterpret_cast<const std::uint32_t*>(graphics->pixels() + y * graphics->stride());
    unsigned r = row[x] >> 16 & 0xFF, g = row[x] >> 8 & 0xFF, b = row[x] & 0xFF;
    bool magenta = r > 200 && g < 60 && b > 200;
    bool grey = r > 100 && r == g && g == b;
    EXPECT_TRUE(magenta || grey) << x << "," << y;
  }
}

TEST(RenderImages, PrefetchedAndBuiltSideBySideGiveTheSamePixelsAsDecodedOnTheSpot) {
  TempDir dir;
  writePng(dir / "rgba.png", 150, 90, {"rgba", PNG_COLOR_TYPE_RGBA});
  writePng(dir / "rgb.png", 61, 130, {"rgb", PNG_COLOR_TYPE_RGB, 8, PNG_ALL_FILTERS});
  struct Case {
    const char* file;
    ImageCache::Crop crop;
    int pw, ph;
    Color tint;
  };
  const Case cases[] = {
      {"rgba.png", {}, 411, 250, {1, 1, 1, 1}},          // up, over several bands
      {"rgba.png", {}, 47, 29, {1, 1, 1, 1}},            // down
      {"rgba.png", {}, 150, 90, {0.5, 0.8, 1, 0.7}},     // same size, tinted
      {"rgba.png", {30, 0, 30, 45}, 64, 129, {1, 1, 1, 1}},  // a sheet frame
      {"rgb.png", {}, 200, 128, {1, 0.3, 0.3, 1}},       // opaque, bands end on the last row
  };
  WorkerPool one(1), many(8);
  ImageCache onTheSpot(dir.str(), one), prefetched(dir.str(), many);
  for (const auto& c : cases) prefetched.size(c.file);
  std::vector<std::string> files;
  for (const auto& c : cases) files.push_back(c.file);
  std::vector<ImageCache::Want> wants;
  for (std::size_t i = 0; i < files.size(); ++i)
    wants.push_back({&files[i], cases[i].crop, cases[i].pw, cases[i].ph, cases[i].tint});
  prefetched.prepare(wants);
  EXPECT_EQ(prefetched.scaledCount(), std::size(cases));
  for (const auto& c : cases) {
    cairo_surface_t* a = onTheSpot.scaled(c.file, c.crop, c.pw, c.ph, c.tint);
    cairo_surface_t* b = prefetched.scaled(c.file, c.crop, c.pw, c.ph, c.tint);
    EXPECT_TRUE(sameBytes(a, b)) << c.file << " " << c.pw << "x" << c.ph;
  }
  EXPECT_EQ(prefetched.scaledCount(), std::size(cases));  // all of them were built ahead
  EXPECT_EQ(prefetched.decodeCount(), 2u);

  // A cache dropped while its decodes are still under way leaves nothing behind.
  ImageCache dropped(dir.str(), many);
  dropped.size("rgba.png");
  dropped.size("rgb.png");
}

TEST(RenderImages, DecoderGivesCairosPixelsForEveryLayout) {
  TempDir dir;
  const Encoding encodings[] = {
      {"rgba none", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_NONE},
      {"rgba sub", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_SUB},
      {"rgba up", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_UP},
      {"rgba avg", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_AVG},
      {"rgba paeth, many chunks", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_PAETH, false, 61},
      {"rgb sub", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_SUB},
      {"rgb avg", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_AVG},
      {"rgb paeth, gamma", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_PAETH, false, 8192, true},
      {"rgb mixed, many chunks", PNG_COLOR_TYPE_RGB, 8, PNG_ALL_FILTERS, false, 61},
      // Left to Cairo's loader.
      {"rgba interlaced", PNG_COLOR_TYPE_RGBA, 8, PNG_ALL_FILTERS, true},
      {"rgba 16 bits", PNG_COLOR_TYPE_RGBA, 16},
      {"grey", PNG_COLOR_TYPE_GRAY},
      {"palette", PNG_COLOR_TYPE_PALETTE},
  };
  for (const auto& e : encodings) {
    for (auto [w, h] : {std::pair{1, 1}, {29, 17}, {130, 3}}) {
      std::string path = dir / "image.png";
      writePng(path, w, h, e);
      EXPECT_TRUE(sameAsCairo(path)) << e.name << " " << w << "x" << h;
    }
  }
}

TEST(RenderImages, DamagedFilesFailLikeCairosAndNeverReadOutOfBounds) {
  TempDir dir;
  writePng(dir / "good.png", 9, 7, {"rgba", PNG_COLOR_TYPE_RGBA, 8, PNG_ALL_FILTERS, false, 40, true});
  std::vector<char> good = readBytes(dir / "good.png");
  std::string path = dir / "bad.png";
  for (std::size_t n = 0; n < good.size(); ++n) {
    writeBytes(path, {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)});
    cairo_surface_t* s = readPng(path);
    EXPECT_EQ(s, nullptr) << "cut at " << n;
    if (s) cairo_surface_destroy(s);
  }
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::vector<char> bad = good;
    bad[i] ^= 0x5A;
    writeBytes(path, bad);
    EXPECT_TRUE(sameAsCairo(path)) << "byte " << i << " changed";
  }
}

// Chunks in places libpng judges for itself: a second header or a chunk no reader knows after the
// image data, a palette twice or empty. Each chunk is whole, its checksum right.
TEST(RenderImages, ChunksOutOfPlaceAreJudgedLikeCairos) {
  TempDir dir;
  writePng(dir / "good.png", 5, 4, {"rgb", PNG_COLOR_TYPE_RGB});
  std::vector<char> good = readBytes(dir / "good.png");
  auto chunk = [](const char* type, const std::string& data) {
    std::string c(4, '\0');
    for (int k = 0; k < 4; ++k) c[static_cast<std::size_t>(k)] = static_cast<char>(data.size() >> (24 - 8 * k));
    c += std::string(type, 4) + data;
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(c.data() + 4), static_cast<uInt>(data.size() + 4));
    for (int k = 0; k < 4; ++k) c += static_cast<char>(crc >> (24 - 8 * k));
    return c;
  };
  // The header ends at byte 33, the image data (one chunk) 12 bytes before the end.
  const std::string header(good.begin(), good.begin() + 33), end(good.end() - 12, good.end());
  const std::string data(good.begin() + 33, good.end() - 12);
  const std::string ihdr(good.begin() + 8, good.begin() + 33), plte = chunk("PLTE", "abcdefghi");
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"a second header after the data", header + data + ihdr + end},
      {"an unknown critical chunk after the data", header + data + chunk("QXYZ", "12") + end},
      {"a palette before and after the data", header + plte + data + plte + end},
      {"a palette after the data", header + data + plte + end},
      {"two palettes", header + plte + plte + data + end},
      {"an empty palette", header + chunk("PLTE", "") + data + end},
      {"a palette of a bad length, twice", header + chunk("PLTE", "ab") + chunk("PLTE", "ab") + data + end},
      {"more image data after text", header + data + chunk("tEXt", "a") + chunk("IDAT", "") + end},
  };
  const std::string path = dir / "case.png";
  for (const auto& c : cases) {
    writeBytes(path, {c.file.begin(), c.file.end()});
    EXPECT_TRUE(sameAsCairo(path)) << c.name;
  }
}

// A file that libpng would read only to find it ends inside a chunk is refused before libpng sees
// it: libpng first makes room for the length the chunk claims. (Measured in a child process of its
// own; the sanitizers' allocator hides the cost, so there it only checks the refusal.)
TEST(RenderImages, AChunkLongerThanItsFileIsRefusedWithoutReadingIt) {
  TempDir dir;
  writePng(dir / "grey.png", 3, 3, {"grey", PNG_COLOR_TYPE_GRAY});  // a kind libpng reads for us
  std::vector<char> good = readBytes(dir / "grey.png");
  // After the header (33 bytes): a text chunk claiming 1.7 GB, then the file's own end.
  std::string file(good.begin(), good.begin() + 33);
  file += std::string("\x67\x00\x00\x25zTXt", 8) + "Comment" + std::string(good.end() - 12, good.end());
  const std::string path = dir / "claims.png";
  writeBytes(path, {file.begin(), file.end()});

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    cairo_surface_t* s = engine::readPng(path);
    getrusage(RUSAGE_SELF, &after);
    const long grewKb = after.ru_maxrss - before.ru_maxrss;
    _exit(s != nullptr ? 2 : (grewKb > 256 * 1024 && !kSanitized) ? 3 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 2) << "read a file that ends inside a chunk";
  EXPECT_NE(WEXITSTATUS(status), 3) << "made room for the chunk's claimed length";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

namespace {

// Screenshots: what libpng reads back is the frame, as it shows on the opaque screen, whether the
// bands were compressed side by side or one after another, and at heights that leave a short band.
TEST(Png, AFrameWrittenReadsBackAsTheSamePixels) {
  TempDir dir;
  WorkerPool pool(4);
  for (int height : {1, 64, 200}) {
    const int width = 37;
    const int stride = width * 4 + 12;
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(stride) * height);
    std::uint32_t seed = 7;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        seed = seed * 1103515245u + 12345u;
        // Mostly runs of one colour with noise between, as screens are.
        std::uint32_t rgb = (x / 8 + y / 5) % 3 == 0 ? (seed >> 8) & 0xFFFFFF : 0x204060u;
        std::uint32_t p = 0xFF000000u | rgb;
        std::memcpy(&frame[static_cast<std::size_t>(y) * stride + x * 4], &p, 4);
      }
    for (WorkerPool* p : {&pool, static_cast<WorkerPool*>(nullptr)}) {
      std::string path = dir / ("f" + std::to_string(height) + (p ? "p" : "s") + ".png");
      std::string error;
      ASSERT_TRUE(writeFramePng(path, frame.data(), width, height, stride, error, p)) << error;
      cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
      ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS) << path;
      ASSERT_EQ(cairo_image_surface_get_width(back), width);
      ASSERT_EQ(cairo_image_surface_get_height(back), height);
      const std::uint8_t* data = cairo_image_surface_get_data(back);
      int bstride = cairo_image_surface_get_stride(back);
      int differ = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          std::uint32_t a, b;
          std::memcpy(&a, &frame[static_cast<std::size_t>(y) * stride + x * 4], 4);
          std::memcpy(&b, data + static_cast<std::ptrdiff_t>(y) * bstride + x * 4, 4);
          differ += (a & 0xFFFFFF) != (b & 0xFFFFFF);
        }
      EXPECT_EQ(differ, 0) << path;
      cairo_surface_destroy(back);
    }
    EXPECT_EQ(readBytes(dir / ("f" + std::to_string(height) + "p.png")),
              readBytes(dir / ("f" + std::to_string(height) + "s.png")));
  }
}

}  // namespace

// The chunk checksums are right, but the compressed data's own (the last four bytes of the zlib
// stream) is not: the data is damaged.
TEST(RenderImages, ImageDataThatFailsItsOwnChecksumIsRefused) {
  TempDir dir;
  writePng(dir / "good.png", 9, 7, {"rgba", PNG_COLOR_TYPE_RGBA, 8, PNG_ALL_FILTERS, false, 40, true});
  std::vector<char> f = readBytes(dir / "good.png");
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t(std::uint8_t(f[at])) << 24) | (std::uint32_t(std::uint8_t(f[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(f[at + 2])) << 8) | std::uint32_t(std::uint8_t(f[at + 3]));
  };
  std::size_t pos = 8, idat = 0, idatLength = 0;
  while (pos + 12 <= f.size()) {
    std::uint32_t length = be32(pos);
    if (std::memcmp(&f[pos + 4], "IDAT", 4) == 0) idat = pos, idatLength = length;
    pos += 12 + length;
  }
  ASSERT_GT(idatLength, 0u);
  f[idat + 8 + idatLength - 1] ^= 0x01;  // the zlib stream's checksum, in the last IDAT
  uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(&f[idat + 4]), static_cast<uInt>(idatLength + 4));
  for (int i = 0; i < 4; ++i) f[idat + 8 + idatLength + i] = static_cast<char>(crc >> (24 - 8 * i));
  const std::string path = dir / "bad.png";
  writeBytes(path, f);
  cairo_surface_t* s = readPng(path);
  EXPECT_EQ(s, nullptr);
  if (s) cairo_surface_destroy(s);
}

namespace {
// A w x h image: its left half one colour, its right half another (opaque ARGB32).
void writeHalves(const std::string& path, int w, int h, std::uint32_t left, std::uint32_t right) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    for (int x = 0; x < w; ++x) row[x] = x < w / 2 ? left : right;
  }
  cairo_surface_mark_dirty(s);
  ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
}

std::vector<std::string> suffixes(const std::vector<ImageVariant>& vs) {
  std::vector<std::string> out;
  for (const auto& v : vs) out.push_back(v.suffix);
  return out;
}

const std::vector<ImageVariant> kSuffixes = {{"@2x", 2}, {"@4x", 4}};
}  // namespace

// The variant tried first is the smallest whose factor reaches the screen's scale, so no image is
// drawn larger than its pixels; the smaller ones follow as fall-backs, then the base file.
TEST(ImageVariants, TheSmallestFactorReachingTheScaleComesFirstThenTheSmallerOnes) {
  struct Case {
    double scale;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {0.5, {}},  {1, {}},  {1.01, {"@2x"}}, {2, {"@2x"}}, {2.01, {"@4x", "@2x"}}, {3.375, {"@4x", "@2x"}},
      {4, {"@4x", "@2x"}}, {6, {"@4x", "@2x"}},  // beyond the largest: the largest, scaled up
  };
  for (const auto& c : cases) {
    EXPECT_EQ(suffixes(variantsFor(kSuffixes, c.scale)), c.order) << c.scale;
    EXPECT_EQ(suffixes(variantsFor({kSuffixes[1], kSuffixes[0]}, c.scale)), c.order) << c.scale << " (listed the other way)";
  }
  EXPECT_TRUE(variantsFor({}, 3).empty());
  EXPECT_EQ(variantFile("assets/images/home.png", "@2x"), "assets/images/home@2x.png");
  EXPECT_EQ(variantFile("a.b/noext", "@4x"), "a.b/noext@4x");
}

// Every device profile draws from pixels at least as dense as its screen (up to the largest
// variant); the phone's 3.375 gets the 4x files, denser than the 3 it had before.
TEST(ImageVariants, EachDeviceProfileGetsAVariantAtLeastAsDenseAsItsScreen) {
  ContentConfig content;
  content.imageSuffix = kSuffixes;
  for (const std::string& name : DeviceProfile::names()) {
    SCOPED_TRACE(name);
    const double s = ContentMetrics::forDevice(*DeviceProfile::named(name), content).scale;
    auto order = variantsFor(content.imageSuffix, s);
    const double factor = order.empty() ? 1 : order.front().factor;
    EXPECT_GE(factor, std::min(s, 4.0));
    EXPECT_LT(factor / 2, std::max(s, 1.0));  // never the next one up for nothing
    if (name == "phone") {
      EXPECT_EQ(suffixes(order), (std::vector<std::string>{"@4x", "@2x"}));
    }
  }
}

// A missing variant falls back to the next one down, then to the base file; sizes stay the base
// file's, and a sheet's frames are cut from the variant's pixels.
TEST(ImageVariants, AMissingVariantFallsBackToTheNextOneDownAndSizesStayTheBases) {
  TempDir dir;
  const std::uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF00FF00u;
  writeHalves(dir / "both.png", 4, 2, green, green);  // a different colour: shows which file is drawn
  writeHalves(dir / "both@2x.png", 8, 4, green, green);
  writeHalves(dir / "both@4x.png", 16, 8, red, blue);
  writeHalves(dir / "two.png", 4, 2, green, green);
  writeHalves(dir / "two@2x.png", 8, 4, red, blue);
  writeHalves(dir / "base.png", 4, 2, red, blue);
  writeHalves(dir / "nobase@2x.png", 8, 4, red, blue);
  WorkerPool pool(2);
  ImageCache cache(dir.str(), pool, variantsFor(kSuffixes, 3.375));
  struct Case {
    const char* file;
    const char* drawn;
  };
  for (const Case& c : {Case{"both.png", "both@4x.png"}, Case{"two.png", "two@2x.png"}, Case{"base.png", "base.png"},
                        Case{"nobase.png", "nobase@2x.png"}}) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(cache.drawnPath(c.file), dir / c.drawn);
    auto size = cache.size(c.file);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 4);
    EXPECT_EQ(size->height, 2);
    // The second 2 x 2 frame, in base pixels, is the blue half of whichever file is drawn.
    for (int pass = 0; pass < 2; ++pass) {
      std::string file = c.file;
      cairo_surface_t* frame = nullptr;
      if (pass == 0) {
        frame = cache.scaled(file, {2, 0, 2, 2}, 6, 6, {1, 1, 1, 1});
      } else {
        ImageCache fresh(dir.str(), pool, variantsFor(kSuffixes, 3.375));
        fresh.prepare({{&file, {2, 0, 2, 2}, 6, 6, {1, 1, 1, 1}}});
        EXPECT_EQ(fresh.scaledCount(), 1u);
        frame = fresh.scaled(file, {2, 0, 2, 2}, 6, 6, {1, 1, 1, 1});
        ASSERT_TRUE(frame);
        cairo_surface_reference(frame);
      }
      ASSERT_TRUE(frame);
      cairo_surface_flush(frame);
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
          auto p = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(frame) +
                                                          y * cairo_image_surface_get_stride(frame))[x];
          EXPECT_EQ(p | 0xFF000000u, blue) << "pass " << pass << " at " << x << "," << y;
        }
      if (pass == 1) cairo_surface_destroy(frame);
    }
  }
  EXPECT_FALSE(cache.size("none.png"));
  EXPECT_EQ(cache.drawnPath("none.png"), "");

  // Without variants the base file is drawn even where a variant lies beside it.
  ImageCache plain(dir.str(), pool);
  EXPECT_EQ(plain.drawnPath("both.png"), dir / "both.png");
}
