/*
 * Paints the application icon with cairo into a new ARGB32 surface of `size` × `size` pixels. It
 * draws a teal tile with rounded corners, inset by a small margin, and a white cross centred on
 * it. The drawing context is destroyed before the surface is returned.
 */
#include "app_icon.hpp"

#include <numbers>

namespace vhms::host {

cairo_surface_t* draw_app_icon(int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    const double s = size;

    // Rounded teal tile.
    const double r = s * 0.18, m = s * 0.04;
    cairo_new_sub_path(cr);
    // Quarter arcs, one per corner, run clockwise from the top right, and cairo joins consecutive
    // arcs with straight sides. At size 32, r is 5.76 and m is 1.28.
    cairo_arc(cr, s - m - r, m + r, r, -std::numbers::pi / 2, 0);
    cairo_arc(cr, s - m - r, s - m - r, r, 0, std::numbers::pi / 2);
    cairo_arc(cr, m + r, s - m - r, r, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, m + r, m + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0x0f / 255.0, 0x76 / 255.0, 0x6e / 255.0);
    cairo_fill(cr);

    // White medical cross.
    const double arm = s * 0.2, reach = s * 0.62;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, (s - arm) / 2, (s - reach) / 2, arm, reach);
    cairo_rectangle(cr, (s - reach) / 2, (s - arm) / 2, reach, arm);
    cairo_fill(cr);

    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

}  // namespace vhms::host
