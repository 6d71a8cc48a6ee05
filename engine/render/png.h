#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Writes a frame (premultiplied ARGB32, native endian) as an RGB PNG, as it shows on the opaque
// screen. Fast compression: screenshots are written often by scripts and tests, and a general
// purpose encoder takes several times longer than drawing the frame. False with the reason in
// `error` when the file cannot be written.
bool writeFramePng(const std::string& path, const std::uint8_t* pixels, int width, int height, int stride,
                   std::string& error);

}  // namespace engine
