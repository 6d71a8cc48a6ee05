// The least a program can do to show what the app's first screenshot shows: one line laid out
// with Pango on a 1080 x 1920 Cairo image, written as PNG by the same encoder the app uses. The
// start-up benchmark times it beside the app, as the floor of a process start to a screenshot.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <string>

#include "engine/render/png.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
    return 2;
  }
  const int w = 1080, h = 1920;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 40");
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, "Ação, coração e pão", -1);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, 100, 900);
  pango_cairo_show_layout(cr, layout);
  cairo_surface_flush(surface);
  std::string error;
  bool ok = engine::writeFramePng(argv[1], cairo_image_surface_get_data(surface), w, h,
                                  cairo_image_surface_get_stride(surface), error);
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
  return ok ? 0 : 1;
}
