// A small RGB raster and its writer to 24-bit uncompressed Windows bitmap files: the only image
// format the dialog pictures need, written by hand so that the icon tool has no dependencies.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace icons {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Pixels are addressed from the top-left corner; writes outside the raster are dropped, so drawing
// code may clip against the border without checking.
class Image {
 public:
  Image(int width, int height, Rgb background);

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  Rgb at(int x, int y) const;
  void set(int x, int y, Rgb colour);

 private:
  int width_;
  int height_;
  std::vector<Rgb> pixels_;
};

// Writes the image as a BITMAPINFOHEADER bitmap, bottom-up rows, BGR order, rows padded to four
// bytes. Returns an empty text on success, otherwise what went wrong with which file.
std::string WriteBmp(const Image& image, const std::filesystem::path& path);

}  // namespace icons
