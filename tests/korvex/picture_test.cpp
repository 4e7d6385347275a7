// The picture needs an X display (CI runs the tests under xvfb-run); without one it skips.
#include <Image_AlienPixMap.hxx>

#include <cstdlib>
#include <filesystem>

#include "host_fixture.h"
#include "korvex/io/outputs.h"

namespace korvex::test {
namespace {

// Draws one or two coloured solids, has WritePicture put them in a PNG under the temp directory,
// and loads that file back to look at single pixels. Both tests sample (160, 120), the centre of a
// 320 x 240 picture, and compare its red with its blue, so they do not depend on exact shades.
class PictureTest : public HostTest {};

TEST_F(PictureTest, ShowsTheSolidsOnWhite) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run";
  auto plate = Box(200, 150, 30, 0, 0, 0);
  plate->Fetch();
  plate->Style()->SetColour(4);  // red
  plate->Commit();
  // The process id keeps test processes that run side by side from overwriting each other's
  // picture.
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
  // White or grey has equal channels, so the 0.1 margin asks for a real red tint.
  EXPECT_GT(middle.Red(), middle.Blue() + 0.1);
  std::filesystem::remove(file);
}

// A plate drawn see-through shows the pin inside it; drawn opaque it hides it.
TEST_F(PictureTest, SeeThroughCodesShowWhatThePlateHolds) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run";
  auto plate = Box(200, 150, 60, 0, 0, 0);
  AttachCode(*plate, "K20/ 200 150/ 60");
  plate->Fetch();
  plate->Style()->SetColour(4);  // red
  plate->Commit();
  // Radius 40, from z 10 to 50 in a plate from z 0 to 60: enclosed on all sides, so an opaque
  // plate leaves no blue in view.
  auto pin = Cylinder(40, 40, 0, 0, 10);
  AttachCode(*pin, "Z00/ 40/ 20x 40");
  pin->Fetch();
  pin->Style()->SetColour(1);  // blue
  pin->Commit();

  // Both calls use the same file name, which works because each removes its file before returning.
  // The colour is returned by value and so outlives the image.
  auto middleOf = [&](const std::vector<std::string>& seeThrough) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("korvex-see-through-" + std::to_string(::getpid()) + ".png");
    PictureOptions options;
    options.width = 320;
    options.height = 240;
    options.seeThroughCodes = seeThrough;
    WritePicture(*doc, file, options);
    Image_AlienPixMap image;
    EXPECT_TRUE(image.Load(TCollection_AsciiString(file.string().c_str())));
    std::filesystem::remove(file);
    return image.PixelColor(160, 120).GetRGB();
  };
  const Quantity_Color opaque = middleOf({});
  EXPECT_GT(opaque.Red(), opaque.Blue() + 0.1);
  // The plate's code begins with K and the pin's with Z, so this names the plate alone.
  const Quantity_Color seeThrough = middleOf({"K"});
  EXPECT_GT(seeThrough.Blue(), seeThrough.Red());
}

}  // namespace
}  // namespace korvex::test
