// Writes the PNG reader's fuzz seeds: a few dozen tiny images, one of each kind a PNG file can be
// (every colour type and bit depth, with and without a transparent colour, interlaced or not, odd
// widths that leave rows padded), and 8-bit RGB and RGBA ones in each row filter, in many small
// image data chunks and among ancillary chunks, as those are the files the engine decodes itself.
// Small seeds keep the fuzzer mutating instead of replaying large images.
// Usage: make_png_seeds FOLDER
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Seed {
  const char* name;
  int width, height, depth, colorType;
  bool interlaced = false;
  bool transparent = false;  // a tRNS chunk
  int filter = PNG_ALL_FILTERS;
  bool smallChunks = false;  // the image data split over many IDAT chunks
  bool extras = false;       // ancillary chunks before and after the image data
};

int channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;  // grey, palette
  }
}

// A sample that varies with the pixel and the channel and reaches both ends of its range; alpha
// takes 0, the full value and values between, so premultiplying is exercised.
unsigned sample(const Seed& s, int x, int y, int c) {
  unsigned max = (1u << s.depth) - 1;
  if (s.colorType == PNG_COLOR_TYPE_PALETTE) max = std::min(max, 15u);  // the palette's entries
  unsigned v = static_cast<unsigned>(x * 37 + y * 91 + c * 53 + x * y * 11);
  bool alpha = (s.colorType & PNG_COLOR_MASK_ALPHA) && c == channels(s.colorType) - 1;
  if (alpha) {
    static const unsigned kAlpha[] = {0, 255, 128, 1, 254, 64};
    unsigned a = kAlpha[(x + 2 * y) % 6];
    return s.depth == 16 ? a * 257 + (x & 1) : a;
  }
  if (max == 1) return (x + y + c) & 1;
  if (s.depth == 16) return (v * 1031u) & 0xFFFF;
  return v % (max + 1);
}

std::vector<unsigned char> row(const Seed& s, int y) {
  int n = channels(s.colorType);
  std::size_t bits = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(n * s.depth);
  std::vector<unsigned char> out((bits + 7) / 8, 0);
  std::size_t at = 0;
  for (int x = 0; x < s.width; ++x)
    for (int c = 0; c < n; ++c) {
      unsigned v = sample(s, x, y, c);
      if (s.depth == 16) {
        out[at / 8] = static_cast<unsigned char>(v >> 8);
        out[at / 8 + 1] = static_cast<unsigned char>(v);
      } else if (s.depth == 8) {
        out[at / 8] = static_cast<unsigned char>(v);
      } else {  // packed from the high bits down
        out[at / 8] |= static_cast<unsigned char>(v << (8 - s.depth - at % 8));
      }
      at += static_cast<std::size_t>(s.depth);
    }
  return out;
}

bool write(const Seed& s, const std::string& folder) {
  std::string path = folder + "/" + s.name + ".png";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::perror(path.c_str());
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    std::fprintf(stderr, "%s: libpng failed\n", path.c_str());
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), s.depth,
               s.colorType, s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, s.filter);
  if (s.smallChunks) png_set_compression_buffer_size(png, 8);

  std::vector<png_color> palette;
  if (s.colorType == PNG_COLOR_TYPE_PALETTE) {
    int entries = std::min(16, 1 << s.depth);
    for (int k = 0; k < entries; ++k)
      palette.push_back({static_cast<png_byte>(k * 17), static_cast<png_byte>(255 - k * 13),
                         static_cast<png_byte>(k * 71 % 256)});
    png_set_PLTE(png, info, palette.data(), entries);
  }
  if (s.transparent) {
    if (s.colorType == PNG_COLOR_TYPE_PALETTE) {
      // Fewer entries than the palette: the rest stay opaque.
      png_byte alpha[] = {0, 128, 255, 40, 0, 200};
      png_set_tRNS(png, info, alpha, std::min(6, static_cast<int>(palette.size())), nullptr);
    } else {
      // The colour of pixel (1, 0), so some pixels are transparent.
      png_color_16 colour{};
      colour.gray = static_cast<png_uint_16>(sample(s, 1 % s.width, 0, 0));
      colour.red = colour.gray;
      colour.green = static_cast<png_uint_16>(sample(s, 1 % s.width, 0, 1));
      colour.blue = static_cast<png_uint_16>(sample(s, 1 % s.width, 0, 2));
      png_set_tRNS(png, info, nullptr, 0, &colour);
    }
  }
  png_text before{}, after{};
  if (s.extras) {
    png_set_gAMA_fixed(png, info, 45455);
    before.compression = PNG_TEXT_COMPRESSION_NONE;
    before.key = const_cast<char*>("Title");
    before.text = const_cast<char*>("seed");
    png_set_text(png, info, &before, 1);
    if (s.colorType == PNG_COLOR_TYPE_RGB) {
      // A suggested palette, which a truecolour file may carry.
      png_color suggested[] = {{0, 0, 0}, {255, 255, 255}, {200, 10, 90}};
      png_set_PLTE(png, info, suggested, 3);
    }
  }
  png_write_info(png, info);

  std::vector<std::vector<unsigned char>> rows;
  std::vector<png_bytep> pointers;
  for (int y = 0; y < s.height; ++y) rows.push_back(row(s, y));
  for (auto& r : rows) pointers.push_back(r.data());
  png_write_image(png, pointers.data());

  if (s.extras) {
    after.compression = PNG_TEXT_COMPRESSION_zTXt;
    after.key = const_cast<char*>("Comment");
    after.text = const_cast<char*>("after the image data");
    png_set_text(png, info, &after, 1);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) {
    std::perror(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_png_seeds FOLDER\n");
    return 2;
  }
  constexpr int G = PNG_COLOR_TYPE_GRAY, GA = PNG_COLOR_TYPE_GRAY_ALPHA, RGB = PNG_COLOR_TYPE_RGB,
                RGBA = PNG_COLOR_TYPE_RGB_ALPHA, P = PNG_COLOR_TYPE_PALETTE;
  // name, width, height, bit depth, colour type, interlaced, transparent colour, filter, small
  // chunks, extras
  const Seed seeds[] = {
      {"grey1", 7, 3, 1, G},
      {"grey2", 5, 2, 2, G},
      {"grey4", 3, 3, 4, G},
      {"grey8", 1, 1, 8, G},
      {"grey16", 3, 2, 16, G},
      {"grey1_trns", 5, 5, 1, G, false, true},
      {"grey8_trns", 4, 3, 8, G, false, true},
      {"grey16_trns", 2, 2, 16, G, false, true},
      {"grey_alpha8", 3, 4, 8, GA},
      {"grey_alpha16", 2, 3, 16, GA},
      {"rgb8", 5, 3, 8, RGB},
      {"rgb16", 3, 3, 16, RGB},
      {"rgb8_trns", 4, 4, 8, RGB, false, true},
      {"rgb16_trns", 3, 2, 16, RGB, false, true},
      {"rgba8", 1, 1, 8, RGBA},
      {"rgba16", 3, 4, 16, RGBA},
      {"palette1", 7, 2, 1, P},
      {"palette2", 5, 3, 2, P},
      {"palette4", 3, 5, 4, P},
      {"palette8", 4, 4, 8, P},
      {"palette1_trns", 6, 3, 1, P, false, true},
      {"palette2_trns", 7, 5, 2, P, false, true},
      {"palette4_trns", 5, 2, 4, P, false, true},
      {"palette8_trns", 2, 5, 8, P, false, true},
      {"grey1_adam7", 7, 5, 1, G, true},
      {"grey16_adam7", 5, 5, 16, G, true},
      {"grey_alpha8_adam7", 6, 5, 8, GA, true},
      {"rgb8_adam7", 7, 5, 8, RGB, true},
      {"rgba8_adam7", 5, 4, 8, RGBA, true},
      {"rgba16_adam7", 3, 3, 16, RGBA, true},
      {"palette4_trns_adam7", 7, 5, 4, P, true, true},
      {"rgb8_trns_adam7", 4, 5, 8, RGB, true, true},
      // The engine's own path: 8-bit RGB and RGBA, not interlaced, every filter.
      {"rgb8_none", 5, 4, 8, RGB, false, false, PNG_FILTER_NONE},
      {"rgb8_sub", 5, 4, 8, RGB, false, false, PNG_FILTER_SUB},
      {"rgb8_up", 5, 4, 8, RGB, false, false, PNG_FILTER_UP},
      {"rgb8_average", 5, 4, 8, RGB, false, false, PNG_FILTER_AVG},
      {"rgb8_paeth", 5, 4, 8, RGB, false, false, PNG_FILTER_PAETH},
      {"rgba8_none", 6, 4, 8, RGBA, false, false, PNG_FILTER_NONE},
      {"rgba8_sub", 6, 4, 8, RGBA, false, false, PNG_FILTER_SUB},
      {"rgba8_up", 6, 4, 8, RGBA, false, false, PNG_FILTER_UP},
      {"rgba8_average", 6, 4, 8, RGBA, false, false, PNG_FILTER_AVG},
      {"rgba8_paeth", 6, 4, 8, RGBA, false, false, PNG_FILTER_PAETH},
      {"rgba8_chunks", 7, 5, 8, RGBA, false, false, PNG_ALL_FILTERS, true},
      {"rgb8_extras", 3, 3, 8, RGB, false, false, PNG_ALL_FILTERS, false, true},
      {"rgba8_extras", 4, 2, 8, RGBA, false, false, PNG_ALL_FILTERS, true, true},
  };
  for (const Seed& s : seeds)
    if (!write(s, argv[1])) return 1;
  return 0;
}
