// Checks the dialog pictures as the plug-in finds them: every picture it names is a readable
// 150 × 150 24-bit bitmap with a real drawing in it, the plate-step pictures of one mould family
// tell their steps apart, and the icon tool refuses a file list that has drifted from its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kMouldTypes = {"M12241.bmp", "M2241S.bmp", "M2241L.bmp"};
const std::vector<std::string> kType1Steps = {"12241K2F.bmp", "12241K1F.bmp", "12241K2M.bmp",
                                              "12241K4M.bmp", "12241K1M.bmp", "12241K7M.bmp",
                                              "12241K6M.bmp"};
const std::vector<std::string> kType23Steps = {"2241SK2F.bmp", "2241SK2M.bmp", "2241SK4M.bmp",
                                               "2241SK1M.bmp", "2241SK7M.bmp", "2241SK6M.bmp"};
const std::string kPlateSketch = "12241SP.bmp";

std::vector<std::string> AllNames() {
  std::vector<std::string> all = kMouldTypes;
  all.insert(all.end(), kType1Steps.begin(), kType1Steps.end());
  all.insert(all.end(), kType23Steps.begin(), kType23Steps.end());
  all.push_back(kPlateSketch);
  return all;
}

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

// A bitmap read back by its headers alone; `problem` says what is wrong with the file, if anything.
struct Bitmap {
  std::string problem;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
};

Bitmap ReadBmp(const fs::path& path) {
  Bitmap bmp;
  std::ifstream file(path, std::ios::binary);
  if (!file) return {"missing", {}};
  const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(file)), {});
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return {"not a bitmap file", {}};
  const std::uint32_t offset = Le(b, 10, 4);
  const auto width = static_cast<std::int32_t>(Le(b, 18, 4));
  const auto height = static_cast<std::int32_t>(Le(b, 22, 4));
  if (Le(b, 14, 4) != 40) return {"header is not BITMAPINFOHEADER", {}};
  if (width != 150 || height != 150) return {"size is not 150 x 150", {}};
  if (Le(b, 26, 2) != 1 || Le(b, 28, 2) != 24) return {"not 24 bits per pixel", {}};
  if (Le(b, 30, 4) != 0) return {"compressed", {}};
  const std::size_t row = (150 * 3 + 3) / 4 * 4;
  if (Le(b, 2, 4) != b.size()) return {"file size field does not match the file", {}};
  if (offset < 54 || offset + row * 150 > b.size()) return {"pixel data truncated", {}};
  for (std::size_t y = 0; y < 150; ++y)
    for (std::size_t x = 0; x < 150; ++x) {
      const std::size_t at = offset + y * row + x * 3;
      bmp.pixels.push_back(static_cast<std::uint32_t>(b[at + 2] << 16 | b[at + 1] << 8 | b[at]));
    }
  return bmp;
}

Bitmap ReadIcon(const std::string& name) {
  return ReadBmp(fs::path(ICON_DIR) / name);
}

TEST(DialogPictures, EveryNamedPictureIsA150PixelTrueColourBitmapWithADrawing) {
  for (const std::string& name : AllNames()) {
    SCOPED_TRACE(name);
    const Bitmap bmp = ReadIcon(name);
    ASSERT_EQ(bmp.problem, "");
    const std::set<std::uint32_t> colours(bmp.pixels.begin(), bmp.pixels.end());
    EXPECT_GE(colours.size(), 5u) << "looks blank or nearly so";
  }
}

TEST(DialogPictures, EachPictureOfAFamilyShowsSomethingOfItsOwn) {
  // Within each family no two pictures may be the same: every plate step highlights its own plate,
  // and the two types that share their plate steps still differ in their guide pin.
  for (const std::vector<std::string>& family : {kType1Steps, kType23Steps, kMouldTypes}) {
    std::vector<Bitmap> bitmaps;
    for (const std::string& name : family) bitmaps.push_back(ReadIcon(name));
    for (std::size_t i = 0; i < family.size(); ++i)
      for (std::size_t j = i + 1; j < family.size(); ++j) {
        ASSERT_EQ(bitmaps[i].problem, "") << family[i];
        EXPECT_NE(bitmaps[i].pixels, bitmaps[j].pixels) << family[i] << " and " << family[j];
      }
  }
}

TEST(IconTool, RefusesAFileListThatDisagreesWithItsPictures) {
  const fs::path out = fs::path(testing::TempDir()) / "icons_drift";
  std::vector<std::string> missing_one = AllNames();
  missing_one.pop_back();
  std::vector<std::string> unknown_extra = AllNames();
  unknown_extra.push_back("M9999.bmp");
  for (const auto& [what, names] : {std::tuple{"one picture left out", missing_one},
                                    std::tuple{"an unknown picture asked for", unknown_extra}}) {
    SCOPED_TRACE(what);
    fs::remove_all(out);
    std::string command = std::string("\"") + ICON_TOOL + "\" \"" + out.string() + "\"";
    for (const std::string& n : names) command += " " + n;
    command += " 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_FALSE(fs::exists(out / kMouldTypes.front())) << "wrote pictures despite the mismatch";
  }
  fs::remove_all(out);
}

}  // namespace
