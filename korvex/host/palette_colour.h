// A palette colour (palette.h) as OCCT's colour, which keeps it in linear values: what the view,
// the picture, STEP's styles and glTF's materials are given.
#pragma once

#include <Quantity_Color.hxx>

#include "korvex/host/palette.h"

namespace korvex {

inline Quantity_Color PaletteColour(int colour) {
  const Rgb rgb = PaletteRgb(colour);
  return Quantity_Color(rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0, Quantity_TOC_sRGB);
}

}  // namespace korvex
