// The dialog pictures: the table of file names and what each shows, and the drawing of each kind
// (a mould type's section, a plate step with its plate highlighted, the plate-thickness sketch).
#pragma once

#include <string_view>
#include <vector>

#include "image.h"

namespace icons {

inline constexpr int kPictureSize = 150;

enum class PictureKind { kMouldType, kPlateStep, kPlateSketch };

struct Picture {
  std::string_view file;
  PictureKind kind;
  int mould_type;  // the stack drawn; types 2 and 3 share their plate-step pictures
  int step;        // plate step highlighted (kPlateStep only)
};

const std::vector<Picture>& AllPictures();

Image Draw(const Picture& picture);

}  // namespace icons
