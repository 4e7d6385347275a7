// The bill-of-materials attribute record that every plate and component solid carries: class
// "MOULD" with DESCRIPTION, DIMENSION, MATERIAL, TREATMENT, SUPPLIER ("HASCO") and CODE, written
// through the one reused record object BomRecord.
#pragma once

#include <string_view>

#include "fendrel/core/command_state.h"

namespace fendrel {

struct BomTexts {
  std::string_view Description;
  std::string_view Dimension;
  std::string_view Material;
  std::string_view Treatment;
  std::string_view Code;
};

// Class, the six keys in order, then AttachTo(tag).
void WriteBomRecord(CommandState& s, int tag, const BomTexts& texts);

// DIMENSION and CODE of a plate record with the given material text:
// " 246 x 296 x 27" and "K20/ 246  296/ 27/<material>".
std::string PlateDimension(const PlateRecord& plate);
std::string PlateCode(const PlateRecord& plate, std::string_view material);

}  // namespace fendrel
