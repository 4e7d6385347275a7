// The bill-of-materials record and the plate's DIMENSION and CODE texts.
#include "fendrel/core/bom_record.h"

#include "fendrel/core/number_text.h"

namespace fendrel {

// Fills the one shared record with a part's texts and ties it to the solid's tag, after two
// helpers have put a plate's sizes into text. Each call writes every key again because the record
// object is reused.
void WriteBomRecord(CommandState& s, int tag, const BomTexts& texts) {
  cad::AttributeRecord& r = Use(s.BomRecord);
  r.SetClass("MOULD");
  r.SetText("DESCRIPTION", texts.Description);
  r.SetText("DIMENSION", texts.Dimension);
  r.SetText("MATERIAL", texts.Material);
  r.SetText("TREATMENT", texts.Treatment);
  r.SetText("SUPPLIER", "HASCO");
  r.SetText("CODE", texts.Code);
  r.AttachTo(tag);
}

std::string PlateDimension(const PlateRecord& plate) {
  // NumberText brings the blank before each size, hence no blank after the x.
  return NumberText(plate.SizeX) + " x" + NumberText(plate.SizeY) + " x" +
         NumberText(plate.Thickness);
}

std::string PlateCode(const PlateRecord& plate, std::string_view material) {
  return plate.Code + "/" + NumberText(plate.SizeX) + " " + NumberText(plate.SizeY) + "/" +
         NumberText(plate.Thickness) + "/" + std::string(material);
}

}  // namespace fendrel
