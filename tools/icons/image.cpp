// The RGB raster and its bitmap writer (see image.h).
#include "image.h"

#include <cassert>
#include <fstream>

namespace icons {

// Keeps a picture as one row-by-row vector of pixels and serialises it as a bitmap file. Reading
// and writing a pixel share the index y * width + x, so both rely on the size fixed here. The
// writer builds the whole file in memory before it opens the target, and reports failure as text.
Image::Image(int width, int height, Rgb background)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width * height), background) {
  assert(width > 0 && height > 0 && "an image needs a positive size");
}

Rgb Image::at(int x, int y) const {
  // Unlike set, a read has no fallback outside the raster; the assert vanishes under NDEBUG, so
  // callers must stay inside.
  assert(contains(x, y) && "pixel read outside the image");
  return pixels_[static_cast<std::size_t>(y * width_ + x)];
}

void Image::set(int x, int y, Rgb colour) {
  if (contains(x, y)) pixels_[static_cast<std::size_t>(y * width_ + x)] = colour;
}

namespace {

// Shifting gives the low byte first whatever the host's byte order: 3780 in 4 bytes becomes C4 0E
// 00 00.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::string WriteBmp(const Image& image, const std::filesystem::path& path) {
  constexpr std::uint32_t kHeaderBytes = 14 + 40;
  constexpr std::uint32_t kPixelsPerMetre = 3780;  // 96 dots per inch
  // Rounds up to a multiple of four: 5 pixels take 15 bytes, stored as 16.
  const auto row_bytes = static_cast<std::uint32_t>((image.width() * 3 + 3) / 4 * 4);
  const auto pixel_bytes = row_bytes * static_cast<std::uint32_t>(image.height());

  std::vector<std::uint8_t> out;
  out.reserve(kHeaderBytes + pixel_bytes);
  out.push_back('B');
  out.push_back('M');
  PutLe(out, kHeaderBytes + pixel_bytes, 4);
  PutLe(out, 0, 4);  // reserved
  PutLe(out, kHeaderBytes, 4);
  PutLe(out, 40, 4);  // BITMAPINFOHEADER
  PutLe(out, static_cast<std::uint32_t>(image.width()), 4);
  PutLe(out, static_cast<std::uint32_t>(image.height()), 4);  // positive: bottom-up rows
  PutLe(out, 1, 2);                                           // planes
  PutLe(out, 24, 2);                                          // bits per pixel
  PutLe(out, 0, 4);                                           // BI_RGB, no compression
  PutLe(out, pixel_bytes, 4);
  PutLe(out, kPixelsPerMetre, 4);
  PutLe(out, kPixelsPerMetre, 4);
  PutLe(out, 0, 4);  // colours used
  PutLe(out, 0, 4);  // important colours
  // The last row goes first, to match the positive height in the header; otherwise the picture
  // would appear upside down.
  for (int y = image.height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.width(); ++x) {
      const Rgb c = image.at(x, y);
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
    }
    for (auto pad = static_cast<std::uint32_t>(image.width() * 3); pad < row_bytes; ++pad)
      out.push_back(0);
  }

  // Binary mode keeps Windows from expanding a pixel byte 0A into 0D 0A.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return "cannot open " + path.string() + " for writing";
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // Closing flushes the buffer, so an error such as a full disk may show only in the test after
  // it.
  file.close();
  if (!file) return "cannot write " + path.string();
  return {};
}

}  // namespace icons
