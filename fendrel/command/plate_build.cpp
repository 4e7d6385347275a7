// The plate solids of the stack: thickness choices read from a plate's link table, the plate of a
// step built and rebuilt on every pick, the marker cylinders of the size preview, and the closing
// step of a build.
#include "fendrel/command/plate_build.h"

#include "cad/check.h"
#include "fendrel/catalogue/catalogue.h"
#include "fendrel/command/frm_mould.h"
#include "fendrel/command/plate_layout.h"
#include "fendrel/core/message_numbers.h"
#include "fendrel/core/messages.h"
#include "fendrel/core/transcript_note.h"
#include "platform/forms/model/backend.h"

namespace fendrel {

// Turns catalogue thicknesses into plate solids in the drawing. LoadThicknessChoices reads those
// of the selected size, and BuildPlate replaces the current step's solids with new boxes, taking
// sizes and levels from records that LayoutPlates must have filled before. Boxes and preview
// markers share PlateOrigin, DirX and DirZ in the command state, which are changed in place before
// a solid is created. Every modeller call is followed by ModellerOk, and a failure ends the work
// there. FinishMould closes the catalogue once building is over.
void LoadThicknessChoices(CommandState& s, const std::string& linkTable) {
  std::fill(s.ThicknessChoices.begin(), s.ThicknessChoices.end(), 0.0);
  KX_CHECK(s.CatalogueDatabase, "OpenCatalogue runs before a plate's thickness choices are read");
  s.LinkRecordset = s.CatalogueDatabase->OpenRecordset(linkTable, dao::kSnapshot);
  dao::Recordset& rs = *s.LinkRecordset;
  if (rs.RecordCount() < 1) {
    forms::Beep();
    forms::MessageBox(Msg(s, msg::kEmptyTable) + " " + linkTable);
    s.ThicknessCount = 0;
    return;
  }
  const dao::Rows rows = ReadAllRows(rs);
  const int n = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  std::vector<double> found;
  // Rows are indexed by column first: column 0 holds the size and column 1 the thickness.
  for (int i = 0; i < n; ++i)
    if (RowText(rs, rows, 0, i) == s.SelectedSize) found.push_back(RowLength(rs, rows, 1, i));
  ExchangeSort(found);
  // Slot 0 stays unused so that choices count from 1: thicknesses 46, 27 and 36 give four slots,
  // 0, 27, 36, 46, and a ThicknessCount of 3.
  s.ThicknessChoices.assign(found.size() + 1, 0.0);
  std::copy(found.begin(), found.end(), s.ThicknessChoices.begin() + 1);
  s.ThicknessCount = static_cast<short>(found.size());
  if (found.empty())
    NoteForTranscript(linkTable + " " + Msg(s, msg::kNoThickness) + " " + s.SelectedSize);
}

namespace {

bool IsDrawn(const std::shared_ptr<cad::Solid>& solid) {
  return solid && solid->Tag() != 0;
}

}  // namespace

void BuildPlate(CommandState& s, double thickness) {
  const PlateStep step = StepRecords(s.StepNumber);
  if (step.Records.empty()) return;
  // The thickness goes into the records first, because the box depth below and the next
  // LayoutPlates both read it from there.
  for (int n : step.Records) s.PlateRecords[n].Thickness = thickness;

  cad::SolidModeller& modeller = Use(s.SolidModeller);
  cad::CadSystem& cad = Use(s.CadSystem);
  bool deleted = false;
  // Each plate of the step that is drawn goes first; a side block whose build failed earlier has
  // nothing to delete.
  for (int n : step.Records) {
    if (!IsDrawn(s.PlateRecords[n].Solid)) continue;
    modeller.Delete(*s.PlateRecords[n].Solid);
    // Stopping here keeps a new box from being created on top of an old one that could not be
    // deleted.
    if (!ModellerOk(s)) return;
    deleted = true;
  }
  if (deleted) cad.Redraw();

  // Every plate of a step shares the first record's sizes and level; only X differs.
  const PlateRecord& first = s.PlateRecords[step.Records.front()];
  const double sizeX = InModelUnits(s, first.SizeX), sizeY = InModelUnits(s, first.SizeY),
               depth = InModelUnits(s, first.Thickness), y = InModelUnits(s, first.Y),
               z = InModelUnits(s, first.Z);
  cad.BeginGeometry();
  for (int n : step.Records) {
    SetPlateOrigin(s, InModelUnits(s, s.PlateRecords[n].X), y, z);
    SetPlateDirections(s, step.DirZ);
    modeller.CreateBox(sizeX, sizeY, depth, *s.PlateOrigin, *s.DirX, *s.DirZ);
    if (!ModellerOk(s)) {
      // The geometry bracket opened above has to be closed on this way out too.
      cad.EndGeometry();
      return;
    }
    s.PlateRecords[n].Solid = modeller.LastSolid();
  }
  cad.EndGeometry();
  cad.Redraw();
}

bool BuildPreviewMarkers(CommandState& s, const MarkerSet& A, const MarkerSet& B) {
  cad::SolidModeller& modeller = Use(s.SolidModeller);
  cad::CadSystem& cad = Use(s.CadSystem);
  const double b1 = InModelUnits(s, s.BaseDims[dim::kAxisX]),
               b2 = InModelUnits(s, s.BaseDims[dim::kAxisY]),
               b3 = InModelUnits(s, s.BaseDims[dim::kPartingLevel]);
  const double height = InModelUnits(s, ThicknessChoice(s, 1));
  int marker = 1;
  for (const MarkerSet* set : {&A, &B}) {
    const double px = InModelUnits(s, set->PitchX), py = InModelUnits(s, set->PitchY),
                 level = InModelUnits(s, set->Level), radius = InModelUnits(s, set->Diameter) / 2;
    // The four markers sit half a pitch either side of the axis: with the axis at 0, 0 and pitches
    // of 180 and 140 they land at (90, 70), (-90, 70), (90, -70) and (-90, -70).
    for (const auto& [sx, sy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}) {
      SetPlateOrigin(s, b1 + sx * px / 2, b2 + sy * py / 2, b3 + level / 2);
      modeller.CreateCylinder(radius, height, *s.PlateOrigin, Use(s.DirX), Use(s.DirZ));
      if (!ModellerOk(s)) {
        // This ends the bracket the caller opened, so the caller must not end it again after
        // false; after true it is still open.
        cad.EndGeometry();
        return false;
      }
      s.PreviewMarkers[marker++] = modeller.LastSolid();
    }
  }
  // The markers have moved the shared PlateOrigin eight times, so it is set back for whatever the
  // caller builds next.
  const PlateRecord& preview = s.PlateRecords[plate::kInjectionMould];
  SetPlateOrigin(s, InModelUnits(s, preview.X), InModelUnits(s, preview.Y),
                 InModelUnits(s, preview.Z));
  return true;
}

// Both vectors are changed in place and keep their values for later solids. A dirZ of -1 makes a
// plate extend downwards from its Z, 1 upwards.
void SetPlateDirections(CommandState& s, double dirZ) {
  cad::CadVector& x = Use(s.DirX);
  x.SetX(1);
  x.SetY(0);
  x.SetZ(0);
  cad::CadVector& z = Use(s.DirZ);
  z.SetX(0);
  z.SetY(0);
  z.SetZ(dirZ);
}

void FinishMould(CommandState& s) {
  Use(s.CadSystem).Redraw();
  CloseCatalogue(s);
  TheFrmMould(s).Unload();
}

}  // namespace fendrel
