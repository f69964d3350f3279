#pragma once
#include <cairo.h>

namespace vhms::host {

// The application icon drawn at `size` × `size` pixels: one drawing for the window icon and the
// icon files, so they never drift apart. The caller destroys the surface.
cairo_surface_t* draw_app_icon(int size);

}  // namespace vhms::host
