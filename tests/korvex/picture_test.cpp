// The picture needs an X display (CI runs the tests under xvfb-run); without one it skips.
#include <Image_AlienPixMap.hxx>

#include <cstdlib>
#include <filesystem>

#include "host_fixture.h"
#include "korvex/io/outputs.h"

namespace korvex::test {
namespace {

class PictureTest : public HostTest {};

TEST_F(PictureTest, ShowsTheSolidsOnWhite) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run";
  auto plate = Box(200, 150, 30, 0, 0, 0);
  plate->Fetch();
  plate->Style()->SetColour(4);  // red
  plate->Commit();
  const auto file = std::filesystem::temp_directory_path() /
                    ("korvex-picture-" + std::to_string(::getpid()) + ".png");
  WritePicture(*doc, file, 320, 240);
  Image_AlienPixMap image;
  ASSERT_TRUE(image.Load(TCollection_AsciiString(file.string().c_str())));
  EXPECT_EQ(image.SizeX(), 320u);
  EXPECT_EQ(image.SizeY(), 240u);
  const Quantity_ColorRGBA corner = image.PixelColor(0, 0);
  EXPECT_GT(corner.GetRGB().Red(), 0.9);
  // Somewhere in the middle the plate shows reddish.
  const Quantity_Color middle = image.PixelColor(160, 120).GetRGB();
  EXPECT_GT(middle.Red(), middle.Blue() + 0.1);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace korvex::test
