// The drawing's sixteen host colours (numbers 0..15) as sRGB, documented in docs/host-colours.md.
// A number outside the palette shows as colour 7.
#pragma once

#include <array>
#include <cstdint>

namespace korvex {

struct Rgb {
  std::uint8_t r, g, b;
};

inline constexpr int kPaletteSize = 16;
inline constexpr int kDefaultColour = 7;

inline constexpr std::array<Rgb, kPaletteSize> kPalette = {{
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0xAA},  // 1 blue
    {0x00, 0xAA, 0x00},  // 2 green
    {0x00, 0xAA, 0xAA},  // 3 cyan
    {0xAA, 0x00, 0x00},  // 4 red
    {0xAA, 0x00, 0xAA},  // 5 magenta
    {0xAA, 0x55, 0x00},  // 6 brown
    {0xAA, 0xAA, 0xAA},  // 7 light grey
    {0x55, 0x55, 0x55},  // 8 dark grey
    {0x55, 0x55, 0xFF},  // 9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
}};

inline Rgb PaletteRgb(int colour) {
  return kPalette[colour >= 0 && colour < kPaletteSize ? colour : kDefaultColour];
}

}  // namespace korvex
