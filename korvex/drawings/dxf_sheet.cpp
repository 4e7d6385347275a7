// The DXF sections in the order dxflib's writer expects: header, tables (viewport, line types,
// layers, text style, view, UCS, application, dimension style, block records), blocks, entities,
// objects.
#include "korvex/drawings/dxf_sheet.h"

#include <dxflib/dl_dxf.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace korvex::drawings {
namespace {

// DXF R2000 text is not UTF-8: Ø and ° as the codes every reader knows (%%c, %%d), any other
// character beyond ASCII as \U+XXXX.
std::string DxfText(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // How many bytes follow the lead byte: 0xC3 has one, 0xE2 two, 0xF0 three.
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c < 0x80) {
      // Control characters are dropped: DXF is read line by line, so a line break inside a text
      // would end its value early.
      if (c >= 0x20) out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's own bits, and each following byte adds six. Ø is C3 98: 3
    // shifted by six is 0xC0, and 0x18 makes it 0xD8.
    unsigned code = c & (0x3F >> extra);
    std::size_t j = i + 1;
    // The first bound stops a character cut off at the end of the text from reading past it.
    for (; j < utf8.size() && j <= i + static_cast<std::size_t>(extra); ++j)
      code = (code << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
    i = j;
    if (code == 0xD8) {
      out += "%%c";
    } else if (code == 0xB0) {
      out += "%%d";
    } else {
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\U+%04X", code);
      out += escape;
    }
  }
  return out;
}

// AutoCAD colour numbers: 7 is black or white against the background, 8 grey, 1 red, 3 green.
int Colour(Pen pen) {
  switch (pen) {
    case Pen::Visible:
      return 7;
    case Pen::Hidden:
      return 8;
    case Pen::Centre:
      return 1;
    case Pen::Dimension:
      return 3;
    case Pen::Text:
      return 7;
    case Pen::Frame:
      return 7;
  }
  return 7;
}

// These names must be among the line types WriteDxfSheet puts in its table, or a layer would refer
// to one that is not defined.
const char* LineType(Pen pen) {
  switch (pen) {
    case Pen::Hidden:
      return "DASHED";
    case Pen::Centre:
      return "CENTER";
    default:
      return "CONTINUOUS";
  }
}

}  // namespace

void WriteDxfSheet(const Sheet& sheet, const std::filesystem::path& file) {
  // Every position and length below is multiplied by this: with a scale of 5, a point 40 mm along
  // the paper is written at 200.
  const double k = sheet.scale;  // paper mm to true mm
  DL_Dxf dxf;
  std::unique_ptr<DL_WriterA> dw(dxf.out(file.c_str(), DL_Codes::AC1015));
  if (!dw) throw std::runtime_error("cannot write " + file.string());

  dxf.writeHeader(*dw);
  dw->dxfString(9, "$INSUNITS");
  dw->dxfInt(70, 4);  // millimetres
  dw->dxfString(9, "$MEASUREMENT");
  dw->dxfInt(70, 1);
  dw->dxfString(9, "$LTSCALE");
  // Dash lengths grow with the sheet: at scale 5 a 6 mm dash is 30 mm long in the drawing and 6 mm
  // again when plotted at 1:5.
  dw->dxfReal(40, k);
  dw->dxfString(9, "$EXTMIN");
  dw->dxfReal(10, 0), dw->dxfReal(20, 0), dw->dxfReal(30, 0);
  dw->dxfString(9, "$EXTMAX");
  dw->dxfReal(10, sheet.width * k), dw->dxfReal(20, sheet.height * k), dw->dxfReal(30, 0);
  dw->sectionEnd();

  dw->sectionTables();
  dxf.writeVPort(*dw);
  // Positive numbers are dashes, negative ones gaps. The pattern length given with each below is
  // their sum without signs: 6 + 3 = 9 and 12 + 3 + 2 + 3 = 20.
  double dashed[] = {6.0, -3.0};
  double centre[] = {12.0, -3.0, 2.0, -3.0};
  // The count is written ahead of the entries, so it has to change with the number of
  // writeLinetype calls below.
  dw->tableLinetypes(5);
  dxf.writeLinetype(*dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0));
  dxf.writeLinetype(*dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0));
  dxf.writeLinetype(*dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0));
  dxf.writeLinetype(*dw, DL_LinetypeData("DASHED", "Dashed __ __ __", 0, 2, 9.0, dashed));
  dxf.writeLinetype(*dw, DL_LinetypeData("CENTER", "Center ____ _ ____", 0, 4, 20.0, centre));
  dw->tableEnd();
  // One more than the pens, for layer "0", which is written first.
  dw->tableLayers(static_cast<int>(std::size(kPens)) + 1);
  dxf.writeLayer(*dw, DL_LayerData("0", 0), DL_Attributes("", 7, 0, "CONTINUOUS", 1.0));
  // Line weights are in hundredths of a millimetre: 0.5 mm for visible edges, 0.25 mm for the
  // other pens.
  for (Pen pen : kPens)
    dxf.writeLayer(
        *dw, DL_LayerData(LayerName(pen), 0),
        DL_Attributes("", Colour(pen), pen == Pen::Visible ? 50 : 25, LineType(pen), 1.0));
  dw->tableEnd();
  dw->tableStyle(1);
  dxf.writeStyle(*dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
  dw->tableEnd();
  dxf.writeView(*dw);
  dxf.writeUcs(*dw);
  dw->tableAppid(1);
  dxf.writeAppid(*dw, "ACAD");
  dw->tableEnd();
  // Arrow size, extension line overshoot and offset, text gap and text height, scaled like the
  // rest to keep their size on paper.
  dxf.writeDimStyle(*dw, 2.5 * k, 1.25 * k, 0.625 * k, 0.625 * k, 3.5 * k);
  dxf.writeBlockRecord(*dw);
  // writeBlockRecord opens its table but leaves closing it to the caller.
  dw->tableEnd();
  dw->sectionEnd();

  dw->sectionBlocks();
  // The same three names that writeBlockRecord enters in its table; each block is empty, as the
  // geometry goes into the entities section.
  for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
    dxf.writeBlock(*dw, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(*dw, name);
  }
  dw->sectionEnd();

  dw->sectionEntities();
  // Colour 256 and width -1 mean "by layer", so an entity takes its whole look from its pen's
  // layer, and changing the layer in a CAD program changes them together.
  const auto attributes = [](Pen pen) {
    return DL_Attributes(LayerName(pen), 256, -1, "BYLAYER", 1.0);
  };
  for (const SheetLine& l : sheet.lines)
    dxf.writeLine(*dw, DL_LineData(l.x0 * k, l.y0 * k, 0, l.x1 * k, l.y1 * k, 0),
                  attributes(l.pen));
  for (const SheetCircle& c : sheet.circles)
    dxf.writeCircle(*dw, DL_CircleData(c.cx * k, c.cy * k, 0, c.r * k), attributes(c.pen));
  // Angles are passed on as they are, in degrees; only the centre and radius scale.
  for (const SheetArc& a : sheet.arcs)
    dxf.writeArc(*dw, DL_ArcData(a.cx * k, a.cy * k, 0, a.r * k, a.a0, a.a1), attributes(a.pen));
  for (const SheetText& t : sheet.texts) {
    // Horizontal justification 0 left, 1 centre, 2 right, on the baseline; the alignment point
    // is what counts for the last two.
    const int h = t.align == Align::Left ? 0 : t.align == Align::Centre ? 1 : 2;
    // The point is given twice, as insertion and as alignment point, so the text has one anchor
    // whichever of them its justification uses.
    dxf.writeText(*dw,
                  DL_TextData(t.x * k, t.y * k, 0, t.x * k, t.y * k, 0, t.height * k, 1.0, 0, h, 0,
                              DxfText(t.text), "Standard", 0.0),
                  attributes(t.pen));
  }
  dw->sectionEnd();
  dxf.writeObjects(*dw);
  dxf.writeObjectsEnd(*dw);
  dw->dxfEOF();
  dw->close();
}

}  // namespace korvex::drawings
