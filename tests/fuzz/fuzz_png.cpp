// The engine's PNG reader against Cairo's: whatever both read, they read to the same pixels; what
// Cairo rejects, ours rejects too. (Ours may reject more: it checks the image data's checksum.)
#include <cairo.h>

#include <cstring>

#include "engine/render/png.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::put(fuzz::scratch() / "input.png", data, size);
  cairo_surface_t* ours = engine::readPng(path);
  // Only a file ours reads is put to Cairo: refusing more is allowed, and Cairo's loader can spend
  // seconds and gigabytes on a small damaged file (a chunk claiming a huge length) before refusing it.
  if (!ours) return 0;
  cairo_surface_t* theirs = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(theirs) != CAIRO_STATUS_SUCCESS) __builtin_trap();
  cairo_surface_flush(ours);
  cairo_surface_flush(theirs);
  int w = cairo_image_surface_get_width(ours), h = cairo_image_surface_get_height(ours);
  if (w != cairo_image_surface_get_width(theirs) || h != cairo_image_surface_get_height(theirs) ||
      cairo_image_surface_get_format(ours) != cairo_image_surface_get_format(theirs))
    __builtin_trap();
  int so = cairo_image_surface_get_stride(ours), st = cairo_image_surface_get_stride(theirs);
  const unsigned char* a = cairo_image_surface_get_data(ours);
  const unsigned char* b = cairo_image_surface_get_data(theirs);
  for (int y = 0; y < h; ++y)
    if (std::memcmp(a + y * so, b + y * st, static_cast<std::size_t>(w) * 4) != 0) __builtin_trap();
  cairo_surface_destroy(ours);
  cairo_surface_destroy(theirs);
  return 0;
}
