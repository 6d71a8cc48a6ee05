#include "engine/render/png.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/images.h"

namespace engine {

namespace {

// Rows per band of the compressed stream. Fixed, so a file's bytes never depend on the threads.
constexpr int kBandRows = 64;

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v >> 24));
  out.push_back(static_cast<unsigned char>(v >> 16));
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

void putChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, std::size_t n) {
  put32(out, static_cast<std::uint32_t>(n));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + n);
  uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(n + 4));
  put32(out, static_cast<std::uint32_t>(crc));
}

// One band of rows, filtered "none" and packed as RGB, compressed as a piece of one deflate
// stream: each band ends on a byte boundary (a sync flush), the last one ends the stream.
struct Band {
  std::vector<unsigned char> deflated;
  uLong adler = 1;
  std::size_t rawBytes = 0;
  bool ok = false;
};

Band compressBand(const std::uint8_t* pixels, int width, int stride, int y0, int y1, bool last) {
  Band band;
  std::size_t rowBytes = static_cast<std::size_t>(width) * 3 + 1;
  std::vector<unsigned char> raw(rowBytes * static_cast<std::size_t>(y1 - y0));
  unsigned char* out = raw.data();
  for (int y = y0; y < y1; ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
    *out++ = 0;  // filter: none
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = src[x];
      out[0] = static_cast<unsigned char>(p >> 16);
      out[1] = static_cast<unsigned char>(p >> 8);
      out[2] = static_cast<unsigned char>(p);
      out += 3;
    }
  }
  band.rawBytes = raw.size();
  band.adler = adler32_z(1L, raw.data(), raw.size());
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return band;
  band.deflated.resize(deflateBound(&z, static_cast<uLong>(raw.size())) + 16);
  z.next_in = raw.data();
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = band.deflated.data();
  z.avail_out = static_cast<uInt>(band.deflated.size());
  int r = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  band.ok = last ? r == Z_STREAM_END : (r == Z_OK && z.avail_in == 0);
  band.deflated.resize(band.deflated.size() - z.avail_out);
  deflateEnd(&z);
  return band;
}

}  // namespace

bool writeFramePng(const std::string& path, const std::uint8_t* pixels, int width, int height, int stride,
                   std::string& error, WorkerPool* pool) {
  if (width <= 0 || height <= 0) {
    error = "an empty frame";
    return false;
  }
  // Bands are packed and compressed side by side, then joined into one zlib stream, as pigz does.
  int bands = (height + kBandRows - 1) / kBandRows;
  std::vector<Band> done(static_cast<std::size_t>(bands));
  std::vector<std::future<Band>> pending;
  for (int b = 0; b < bands; ++b) {
    int y0 = b * kBandRows, y1 = std::min(height, y0 + kBandRows);
    bool last = b == bands - 1;
    if (pool)
      pending.push_back(pool->submit([=] { return compressBand(pixels, width, stride, y0, y1, last); }));
    else
      done[static_cast<std::size_t>(b)] = compressBand(pixels, width, stride, y0, y1, last);
  }
  for (std::size_t b = 0; b < pending.size(); ++b) done[b] = pool->await(pending[b]);

  std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  unsigned char ihdr[13];
  for (int k = 0; k < 4; ++k) {
    ihdr[k] = static_cast<unsigned char>(static_cast<std::uint32_t>(width) >> (24 - 8 * k));
    ihdr[4 + k] = static_cast<unsigned char>(static_cast<std::uint32_t>(height) >> (24 - 8 * k));
  }
  ihdr[8] = 8;   // bits per channel
  ihdr[9] = 2;   // RGB
  ihdr[10] = 0;  // deflate
  ihdr[11] = 0;  // adaptive filtering (every row says "none")
  ihdr[12] = 0;  // not interlaced
  putChunk(file, "IHDR", ihdr, sizeof ihdr);
  std::vector<unsigned char> stream = {0x78, 0x01};  // zlib: deflate, 32 KiB window, fastest
  uLong adler = 1;
  for (auto& band : done) {
    if (!band.ok) {
      error = "the compressor failed";
      return false;
    }
    stream.insert(stream.end(), band.deflated.begin(), band.deflated.end());
    adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawBytes));
  }
  put32(stream, static_cast<std::uint32_t>(adler));
  constexpr std::size_t kChunk = 1u << 20;
  for (std::size_t at = 0; at < stream.size(); at += kChunk)
    putChunk(file, "IDAT", stream.data() + at, std::min(kChunk, stream.size() - at));
  putChunk(file, "IEND", nullptr, 0);

  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (!ok) error = std::strerror(errno);
  if (std::fclose(out) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) std::remove(path.c_str());
  return ok;
}

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Past this the file is left to Cairo's loader, which streams it instead of holding it whole.
constexpr long kMaxBytesInMemory = 64L << 20;

std::uint32_t be32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Cairo makes no image surface past this many pixels a side.
constexpr std::uint32_t kMaxSide = 32767;

struct Chunk {
  std::uint32_t length = 0;
  char type[4] = {};
  const unsigned char* data = nullptr;
  bool crcOk = false;
  bool is(const char* t) const { return std::memcmp(type, t, 4) == 0; }
  bool named() const {
    for (char ch : type)
      if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))) return false;
    return true;
  }
  bool critical() const { return (type[0] & 0x20) == 0; }
};

// The chunk at `pos`, moving past it; false when the file ends inside it or the chunk has no
// proper name (its type is four letters), as libpng judges.
bool nextChunk(const std::vector<unsigned char>& f, std::size_t& pos, Chunk& c) {
  if (f.size() - pos < 12) return false;
  c.length = be32(&f[pos]);
  if (c.length > 0x7FFFFFFFu || f.size() - pos - 12 < c.length) return false;
  std::memcpy(c.type, &f[pos + 4], 4);
  if (!c.named()) return false;
  c.data = &f[pos + 8];
  uLong crc = crc32(0L, &f[pos + 4], static_cast<uInt>(c.length) + 4);
  c.crcOk = crc == be32(&f[pos + 8 + c.length]);
  pos += 12 + static_cast<std::size_t>(c.length);
  return true;
}

#if defined(__SSE2__)
// A pixel's channels as 16-bit lanes. Three-byte pixels are put together in registers: going
// through memory costs a stalled store-to-load forward on every pixel.
template <int Bpp>
__m128i load(const unsigned char* p) {
  std::uint32_t v;
  if constexpr (Bpp == 4)
    std::memcpy(&v, p, 4);
  else
    v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16;
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128());
}
template <int Bpp>
void store(unsigned char* p, __m128i x) {
  auto v = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(x, x)));
  if constexpr (Bpp == 4) {
    std::memcpy(p, &v, 4);
  } else {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
  }
}
__m128i abs16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }
__m128i pick(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

template <int Bpp>
void unpaethPixels(unsigned char* cur, const unsigned char* prev, std::size_t n) {
  const __m128i low = _mm_set1_epi16(0xFF);
  __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
  for (std::size_t i = 0; i + Bpp <= n; i += Bpp) {
    __m128i b = load<Bpp>(prev + i);
    __m128i pa = _mm_sub_epi16(b, c), pb = _mm_sub_epi16(a, c);
    __m128i pc = abs16(_mm_add_epi16(pa, pb));
    pa = abs16(pa);
    pb = abs16(pb);
    __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
    __m128i nearest = pick(_mm_cmpeq_epi16(smallest, pa), a, pick(_mm_cmpeq_epi16(smallest, pb), b, c));
    a = _mm_and_si128(_mm_add_epi16(load<Bpp>(cur + i), nearest), low);
    store<Bpp>(cur + i, a);
    c = b;
  }
}
#endif

// Undoes the Paeth filter: each byte is predicted from its left, upper and upper-left neighbours,
// ties going to the left, then the upper one. The pixels depend on each other from left to right,
// so a pixel's channels are worked on side by side.
void unpaeth(unsigned char* cur, const unsigned char* prev, std::size_t n, int bpp) {
#if defined(__SSE2__)
  if (bpp == 4) return unpaethPixels<4>(cur, prev, n);
  if (bpp == 3) return unpaethPixels<3>(cur, prev, n);
#endif
  auto bp = static_cast<std::size_t>(bpp);
  for (std::size_t i = 0; i < n; ++i) {
    int a = i >= bp ? cur[i - bp] : 0, b = prev[i], c = i >= bp ? prev[i - bp] : 0;
    int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    cur[i] = static_cast<unsigned char>(cur[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
  }
}

// Undoes a row's filter in place; false for a filter that does not exist.
bool unfilter(unsigned char type, unsigned char* cur, const unsigned char* prev, std::size_t n, int bpp) {
  auto bp = static_cast<std::size_t>(bpp);
  switch (type) {
    case 0: return true;
    case 1:
      for (std::size_t i = bp; i < n; ++i) cur[i] = static_cast<unsigned char>(cur[i] + cur[i - bp]);
      return true;
    case 2:
      for (std::size_t i = 0; i < n; ++i) cur[i] = static_cast<unsigned char>(cur[i] + prev[i]);
      return true;
    case 3:
      for (std::size_t i = 0; i < bp && i < n; ++i) cur[i] = static_cast<unsigned char>(cur[i] + (prev[i] >> 1));
      for (std::size_t i = bp; i < n; ++i) cur[i] = static_cast<unsigned char>(cur[i] + ((cur[i - bp] + prev[i]) >> 1));
      return true;
    case 4: unpaeth(cur, prev, n, bpp); return true;
    default: return false;
  }
}

// Cairo's rounding of a channel multiplied by alpha, so the pixels match its loader's.
unsigned premultiply(unsigned alpha, unsigned color) {
  unsigned t = alpha * color + 0x80;
  return ((t >> 8) + t) >> 8;
}

void convertRow(const unsigned char* src, std::uint32_t* out, int width, bool alpha) {
  if (alpha) {
    for (int x = 0; x < width; ++x, src += 4) {
      unsigned a = src[3], r = src[0], g = src[1], b = src[2];
      if (a == 0) {
        out[x] = 0;
        continue;
      }
      if (a != 0xFF) {
        r = premultiply(a, r);
        g = premultiply(a, g);
        b = premultiply(a, b);
      }
      out[x] = a << 24 | r << 16 | g << 8 | b;
    }
  } else {
    for (int x = 0; x < width; ++x, src += 3)
      out[x] = 0xFF000000u | static_cast<std::uint32_t>(src[0]) << 16 | static_cast<std::uint32_t>(src[1]) << 8 |
               src[2];
  }
}

enum class Decoded { Done, Failed, NotHandled };

// Feeds the image data, chunk after chunk, to zlib, one row at a time.
class ImageData {
 public:
  ImageData(const std::vector<unsigned char>& f, std::size_t& pos, const Chunk& first) : f_(f), pos_(pos) {
    stream_.next_in = const_cast<Bytef*>(first.data);
    stream_.avail_in = first.length;
    crcOk_ = first.crcOk;
    // zlib checks the stream's own checksum at its end: a damaged stream is refused, as libpng does.
    ok_ = inflateInit(&stream_) == Z_OK;
  }
  ~ImageData() { inflateEnd(&stream_); }
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  bool read(unsigned char* out, std::size_t n) {
    stream_.next_out = out;
    stream_.avail_out = static_cast<uInt>(n);
    while (ok_ && crcOk_ && stream_.avail_out > 0) {
      if (stream_.avail_in == 0 && !nextData()) return false;
      int r = inflate(&stream_, Z_NO_FLUSH);
      if (r == Z_STREAM_END) {
        ended_ = true;
        return stream_.avail_out == 0;
      }
      if (r != Z_OK && !(r == Z_BUF_ERROR && stream_.avail_in == 0)) return false;
    }
    return ok_ && crcOk_;
  }

  // After the last row: the stream must end here, with its checksum right.
  bool finish() {
    if (ended_) return true;
    unsigned char spare[64];
    while (ok_ && crcOk_) {
      stream_.next_out = spare;
      stream_.avail_out = sizeof spare;
      if (stream_.avail_in == 0 && (!nextData() || !crcOk_)) return false;
      int r = inflate(&stream_, Z_NO_FLUSH);
      if (r == Z_STREAM_END) return true;
      if (r != Z_OK && !(r == Z_BUF_ERROR && stream_.avail_in == 0)) return false;
    }
    return false;
  }

  // Moves past what is left of the image data; false when the file ends or breaks inside it.
  bool skipRest() {
    while (inData_) {
      Chunk c;
      std::size_t at = pos_;
      if (!nextChunk(f_, pos_, c)) return false;
      if (!c.is("IDAT")) {
        pos_ = at;
        inData_ = false;
      } else if (!c.crcOk) {
        return false;
      }
    }
    return true;
  }

 private:
  bool nextData() {
    Chunk c;
    if (!inData_ || !nextChunk(f_, pos_, c) || !c.is("IDAT")) return false;
    crcOk_ = c.crcOk;
    stream_.next_in = const_cast<Bytef*>(c.data);
    stream_.avail_in = c.length;
    return true;
  }

  const std::vector<unsigned char>& f_;
  std::size_t& pos_;
  z_stream stream_{};
  bool ok_ = false, crcOk_ = false, inData_ = true, ended_ = false;
};

Decoded decode(const std::vector<unsigned char>& f, cairo_surface_t** result) {
  if (f.size() < 8 || std::memcmp(f.data(), kSignature, 8) != 0) return Decoded::Failed;
  std::size_t pos = 8;
  Chunk c;
  if (!nextChunk(f, pos, c) || !c.is("IHDR") || c.length != 13 || !c.crcOk) return Decoded::Failed;
  std::uint32_t w = be32(c.data), h = be32(c.data + 4);
  unsigned depth = c.data[8], colorType = c.data[9], compression = c.data[10], filter = c.data[11],
           interlace = c.data[12];
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return Decoded::Failed;
  if (depth != 8 || (colorType != 2 && colorType != 6) || compression != 0 || filter != 0 || interlace != 0)
    return Decoded::NotHandled;
  bool alpha = colorType == 6;
  int bpp = alpha ? 4 : 3;

  bool palette = false;
  for (;;) {
    if (!nextChunk(f, pos, c) || c.is("IEND")) return Decoded::Failed;
    if (c.is("IDAT")) break;
    // A transparent colour, a critical chunk this reader does not know, or a palette that is
    // empty or comes twice (libpng refuses some of these): libpng's to judge.
    if (c.is("tRNS") || (c.critical() && !c.is("PLTE"))) return Decoded::NotHandled;
    if (c.critical() && !c.crcOk) return Decoded::Failed;
    if (c.is("PLTE")) {
      if (palette || c.length == 0) return Decoded::NotHandled;
      palette = true;
    }
  }

  int width = static_cast<int>(w), height = static_cast<int>(h);
  std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(bpp);
  std::vector<unsigned char> rows(2 * (rowBytes + 1), 0);
  unsigned char* cur = rows.data();
  unsigned char* prev = rows.data() + rowBytes + 1;  // the row above the first is all zeros

  cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return Decoded::Failed;
  }
  unsigned char* pixels = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  bool ok;
  {
    ImageData data(f, pos, c);
    ok = true;
    for (int y = 0; ok && y < height; ++y) {
      ok = data.read(cur, rowBytes + 1) && unfilter(cur[0], cur + 1, prev + 1, rowBytes, bpp);
      if (ok)
        convertRow(cur + 1, reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride), width,
                   alpha);
      std::swap(cur, prev);
    }
    ok = ok && data.finish() && data.skipRest();
  }
  // What follows the image must be whole, up to its end. A critical chunk there other than more
  // image data (a second header, a palette, one this reader does not know) is libpng's to judge:
  // it refuses some of them.
  bool unusual = false;
  while (ok) {
    ok = nextChunk(f, pos, c) && !(c.critical() && !c.crcOk);
    if (ok && c.is("IEND")) break;
    if (ok && c.critical() && !c.is("IDAT")) {
      unusual = true;
      break;
    }
  }
  if (!ok || unusual) {
    cairo_surface_destroy(s);
    return unusual ? Decoded::NotHandled : Decoded::Failed;
  }
  cairo_surface_mark_dirty(s);
  *result = s;
  return Decoded::Done;
}

bool readWhole(const std::string& path, std::vector<unsigned char>& out, bool& tooBig) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(file) : -1;
  ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  tooBig = size > kMaxBytesInMemory;
  if (ok && !tooBig) {
    out.resize(static_cast<std::size_t>(size));
    ok = std::fread(out.data(), 1, out.size(), file) == out.size();
  }
  std::fclose(file);
  return ok && !tooBig;
}

// Every chunk up to the end one lies within the file. libpng takes a chunk's length at its word
// and makes room for it before finding the file ends: 157 bytes claiming a 1.7 GB text chunk
// cost it 1.7 GB and seconds to refuse.
bool chunksFit(const std::vector<unsigned char>& f) {
  std::size_t pos = 8;
  Chunk c;
  while (nextChunk(f, pos, c))
    if (c.is("IEND")) return true;
  return false;
}

cairo_surface_t* cairoRead(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
  cairo_surface_destroy(s);
  return nullptr;
}

}  // namespace

bool readPngSize(const std::string& path, int& width, int& height) {
  unsigned char h[24];  // the signature, then IHDR's length, type, width and height
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::size_t n = std::fread(h, 1, sizeof h, f);
  std::fclose(f);
  if (n != sizeof h || std::memcmp(h, kSignature, 8) != 0 || be32(h + 8) != 13 || std::memcmp(h + 12, "IHDR", 4) != 0)
    return false;
  std::uint32_t w = be32(h + 16), ht = be32(h + 20);
  if (w == 0 || ht == 0 || w > kMaxSide || ht > kMaxSide) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(ht);
  return true;
}

cairo_surface_t* readPng(const std::string& path) {
  std::vector<unsigned char> bytes;
  bool tooBig = false;
  if (!readWhole(path, bytes, tooBig)) return tooBig ? cairoRead(path) : nullptr;
  cairo_surface_t* s = nullptr;
  switch (decode(bytes, &s)) {
    case Decoded::Done: return s;
    case Decoded::Failed: return nullptr;
    case Decoded::NotHandled: break;
  }
  return chunksFit(bytes) ? cairoRead(path) : nullptr;
}

}  // namespace engine
