// One painting routine for both devices: paper millimetres times the device's units per
// millimetre, Y turned downwards; pens by line kind, texts by their capital height.
#include "korvex/sheets_qt/painter_sheet.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace korvex::sheets {
namespace {

using drawings::Align;
using drawings::Pen;
using drawings::Sheet;

// A Qt application for the fonts, on the offscreen platform, when the program has none.
void EnsureApplication() {
  // call_once covers several threads writing their first sheet together. An application the
  // program already has is used as it is.
  static std::once_flag once;
  std::call_once(once, [] {
    if (QCoreApplication::instance()) return;
    // QGuiApplication keeps referring to argc and argv for its whole life, so they are static, and
    // the application itself is never deleted.
    static int argc = 3;
    static char arg0[] = "korvex", arg1[] = "-platform", arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
  });
}

// k is the device's units per millimetre, so widths are given in paper millimetres for both
// devices: the 0.5 mm visible line is 5 units wide at k = 10.
QPen PenFor(Pen pen, double k) {
  QPen p(Qt::black);
  p.setCapStyle(Qt::FlatCap);
  switch (pen) {
    case Pen::Visible:
      p.setWidthF(0.5 * k);
      break;
    case Pen::Hidden:
      p.setWidthF(0.25 * k);
      p.setDashPattern({12, 6});  // in pen widths: 3 mm dashes, 1.5 mm gaps
      break;
    case Pen::Centre:
      p.setWidthF(0.18 * k);
      // Qt counts dashes in pen widths, so at 0.18 mm this is a 7.2 mm dash, a 1.44 mm gap, a 1.08
      // mm dash and another 1.44 mm gap.
      p.setDashPattern({40, 8, 6, 8});
      p.setColor(QColor(160, 0, 0));
      break;
    case Pen::Dimension:
      p.setWidthF(0.18 * k);
      break;
    case Pen::Text:
      p.setWidthF(0.25 * k);
      break;
    case Pen::Frame:
      p.setWidthF(0.35 * k);
      break;
  }
  return p;
}

void Paint(QPainter& painter, const Sheet& sheet, double k) {
  painter.setRenderHint(QPainter::Antialiasing);
  const auto X = [&](double x) { return x * k; };
  // Sheets measure Y upwards from the bottom edge. On a sheet 297 mm high at k = 10, y = 0 lands
  // at 2970 and y = 297 at 0.
  const auto Y = [&](double y) { return (sheet.height - y) * k; };
  for (const auto& l : sheet.lines) {
    painter.setPen(PenFor(l.pen, k));
    painter.drawLine(QPointF(X(l.x0), Y(l.y0)), QPointF(X(l.x1), Y(l.y1)));
  }
  painter.setBrush(Qt::NoBrush);
  for (const auto& c : sheet.circles) {
    painter.setPen(PenFor(c.pen, k));
    painter.drawEllipse(QPointF(X(c.cx), Y(c.cy)), c.r * k, c.r * k);
  }
  for (const auto& a : sheet.arcs) {
    painter.setPen(PenFor(a.pen, k));
    // An arc may cross zero degrees: from 350 to 10 the difference is -340, which becomes 20.
    // Equal angles give 0 and so a full turn of 360.
    double span = a.a1 - a.a0;
    while (span <= 0) span += 360;
    // The box starts at its top left corner, which is cy + r because Y is turned over.
    const QRectF box(X(a.cx - a.r), Y(a.cy + a.r), 2 * a.r * k, 2 * a.r * k);
    // drawArc counts in sixteenths of a degree, counter-clockwise, so a span of 90 is passed as
    // 1440.
    painter.drawArc(box, static_cast<int>(a.a0 * 16), static_cast<int>(span * 16));
  }
  painter.setPen(QPen(Qt::black));
  for (const auto& t : sheet.texts) {
    // Text 3.5 mm high at k = 10 gives 35 / 0.72 + 0.5, cut to 49 pixels. The lower bound of 1 is
    // there because Qt does not accept a pixel size of zero.
    QFont font("DejaVu Sans");
    // Capitals are about 0.72 of the font's pixel size.
    font.setPixelSize(std::max(1, static_cast<int>(t.height * k / 0.72 + 0.5)));
    painter.setFont(font);
    const QString text = QString::fromStdString(t.text);
    const double width = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
    double x = X(t.x);
    if (t.align == Align::Centre) x -= width / 2;
    if (t.align == Align::Right) x -= width;
    painter.drawText(QPointF(x, Y(t.y)), text);
  }
}

}  // namespace

void WritePdfSheet(const Sheet& sheet, const std::filesystem::path& file) {
  EnsureApplication();
  {
    QPdfWriter pdf(QString::fromStdString(file.string()));
    pdf.setPageSize(QPageSize(QSizeF(sheet.width, sheet.height), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(1200);
    pdf.setTitle(QString::fromStdString("Plate drawing " + sheet.paper));
    pdf.setCreator("korvex");
    QPainter painter;
    if (!painter.begin(&pdf)) throw std::runtime_error("cannot write " + file.string());
    // At 1200 dots per inch a millimetre is about 47.24 units. This factor and the resolution set
    // above must change together.
    Paint(painter, sheet, 1200 / 25.4);
    painter.end();
  }
}

void WriteSvgSheet(const Sheet& sheet, const std::filesystem::path& file) {
  EnsureApplication();
  constexpr double k = 10;  // tenths of a millimetre
  {
    QSvgGenerator svg;
    svg.setFileName(QString::fromStdString(file.string()));
    svg.setSize(QSize(static_cast<int>(sheet.width * k), static_cast<int>(sheet.height * k)));
    svg.setViewBox(QRectF(0, 0, sheet.width * k, sheet.height * k));
    svg.setResolution(254);  // 10 units a millimetre
    svg.setTitle(QString::fromStdString("Plate drawing " + sheet.paper));
    QPainter painter;
    if (!painter.begin(&svg)) throw std::runtime_error("cannot write " + file.string());
    // An SVG has no background of its own, so the paper is painted white before the lines.
    painter.fillRect(QRectF(0, 0, sheet.width * k, sheet.height * k), Qt::white);
    Paint(painter, sheet, k);
    painter.end();
  }
}

drawings::SheetFormat PdfFormat() {
  return {"pdf", &WritePdfSheet};
}
drawings::SheetFormat SvgFormat() {
  return {"svg", &WriteSvgSheet};
}

}  // namespace korvex::sheets
