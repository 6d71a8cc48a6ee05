#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>

namespace engine {

class WorkerPool;

// Writes a frame (premultiplied ARGB32, native endian) as an RGB PNG, as it shows on the opaque
// screen. Fast compression: screenshots are written often by scripts and tests, and a general
// purpose encoder takes several times longer than drawing the frame; with a pool, bands of rows
// are compressed side by side (the same bytes either way). False with the reason in `error` when
// the file cannot be written.
bool writeFramePng(const std::string& path, const std::uint8_t* pixels, int width, int height, int stride,
                   std::string& error, WorkerPool* pool = nullptr);

// The size a PNG file declares in its header (the signature, then the IHDR chunk), read without
// decoding the file; false when the file is missing, is not a PNG, or is larger than an image
// surface can be.
bool readPngSize(const std::string& path, int& width, int& height);

// Reads a PNG file into an image surface with the very pixels Cairo's own loader gives
// (premultiplied ARGB32; RGB24 for a file without alpha), or nullptr when the file is missing,
// truncated or damaged (a chunk, or the compressed image data, failing its checksum; here this
// reader is stricter than Cairo's, which takes a bad checksum of the image data). The common files (8-bit RGB or RGBA, not interlaced) are decoded here,
// several times faster than libpng manages; the rest are left to Cairo. Touches no shared state,
// so it may run on any thread.
cairo_surface_t* readPng(const std::string& path);

}  // namespace engine
