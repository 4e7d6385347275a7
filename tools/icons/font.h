// A 5 × 7 pixel bitmap font for the short labels of the pictures (plate and component codes,
// dimension letters): capitals, digits and a few signs, one pixel between letters.
#pragma once

#include <string_view>

#include "image.h"

namespace icons {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Width in pixels of the text drawn at the given scale (no trailing gap).
int TextWidth(std::string_view text, int scale = 1);

// Draws the text with its top-left corner at (x, y); each font pixel becomes scale × scale pixels.
// A character the font lacks is a programmer error.
void DrawText(Image& image, int x, int y, std::string_view text, Rgb colour, int scale = 1);

}  // namespace icons
