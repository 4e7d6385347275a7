// The start and the end of a command's state: fresh plate records before a mould command, and the
// reset that every menu command ends with, so that nothing of one command reaches the next.
#include "fendrel/shell/command_reset.h"

#include <algorithm>

namespace fendrel {

void InitPiastre(CommandState& s) {
  for (int i = 1; i <= kPlateCount; ++i) {
    PlateRecord& r = s.PlateRecords[i];
    r.Solid = NewHost<cad::Solid>();
    r.SizeX = r.SizeY = r.Thickness = 0;
    r.X = r.Y = r.Z = 0;
  }
}

void PulisciLeVariabili(CommandState& s) {
  for (std::string* text : {&s.CatalogueDbPath, &s.MouldTable, &s.SelectedSize, &s.PartTable,
                            &s.PartLinkTable, &s.RuleDbPath, &s.RuleTable})
    text->clear();
  for (std::string& picture : s.MouldTypePictures) picture.clear();
  for (std::string& picture : s.PlatePictures) picture.clear();

  s.MouldType = 0;
  s.BaseDims.fill(0);

  // Entry 0 of both lists keeps its value.
  std::fill(s.ThicknessChoices.begin() + 1, s.ThicknessChoices.end(), 0.0);
  std::fill(s.CrossedThicknessModel.begin() + 1, s.CrossedThicknessModel.end(), 0.0);

  s.ThicknessCount = 0;
  s.ExtraDepthModel = 0;
  s.ExtraDepthMm = 0;
  s.TargetThicknessMm = 0;
  s.PositionCount = 0;
  s.PlateIndex = 0;
  s.ColourNumber = 0;
  s.LayerIndex = 0;

  for (double* value :
       {&s.StepNumber,   &s.FirstLength,     &s.CatalogueLength, &s.FixedLength,  &s.K10SizeX,
        &s.SideBlockGap, &s.InnerPlateSizeX, &s.Z00PitchX,       &s.Z00PitchY,    &s.Z00Size,
        &s.K10Z31PitchX, &s.K10Z31PitchY,    &s.K10Z31Size,      &s.K70Z31PitchX, &s.K70Z31PitchY,
        &s.K70Z31Size,   &s.Z551PitchX,      &s.Z551PitchY,      &s.Z41Size,      &s.Z551Size,
        &s.ChosenLength, &s.RequiredLength,  &s.Z551Height})
    *value = 0;
  s.Component.Reset();
  s.BuildCompleted = false;
  s.SkippedParts.clear();
  s.BackToChooser = false;

  s.OriginPoint = NewHost<cad::CadPoint>();
  s.PlateOrigin = NewHost<cad::CadPoint>();
  s.CadSystem = NewHost<cad::CadSystem>();
  s.SolidModeller = NewHost<cad::SolidModeller>();
  s.DirX = NewHost<cad::CadVector>();
  s.DirZ = NewHost<cad::CadVector>();
  s.PositionList = NewHost<cad::CadList>();
  s.ComponentAxis = NewHost<cad::WorkPlane>();
  s.ToolList = NewHost<cad::CadList>();
  s.ComponentSolid = NewHost<cad::Solid>();
}

}  // namespace fendrel
