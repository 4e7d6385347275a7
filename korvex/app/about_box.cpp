// The About box (see about_box.h).
#include "korvex/app/about_box.h"

#include <QMessageBox>

#include "korvex/io/bom_catalogue.h"
#include "platform/dao/catalogue_folder.h"

namespace korvex::app {
namespace {

QString Escaped(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped();
}

}  // namespace

QString AboutText() {
  const CatalogueInUse use = FindCatalogueInUse();
  QString text = QObject::tr(
      "<p><b>Korvex</b>, a solid modeller hosting plug-ins such as the "
      "mould-base plug-in Fendrel.</p>");
  text += QObject::tr("<p><b>Part catalogue</b><br>");
  if (!use.problem.empty()) {
    text += QObject::tr("Not usable: %1").arg(Escaped(use.problem));
  } else if (use.file.empty()) {
    text += QObject::tr("None found: the plug-in is not registered and no folder is chosen.");
  } else {
    const BomCatalogue catalogue = ReadBomCatalogue(use.file);
    text += Escaped((catalogue.file.empty() ? use.file.string() : catalogue.file)) + "<br>";
    text += use.chosenBy.empty() ? QObject::tr("The plug-in's own DB folder (the default).")
                                 : QObject::tr("Chosen by %1.").arg(Escaped(use.chosenBy));
    text += "<br>" + Escaped(catalogue.Description());
  }
  text += "</p>";
  text +=
      QObject::tr(
          "<p>Another folder is chosen by the environment variable %1, or by a line "
          "\"catalogue = FOLDER\" in %2.</p>")
          .arg(QString::fromLatin1(dao::kCatalogueVariable), Escaped(dao::SettingsFile().string()));
  return text;
}

void ShowAbout(QWidget* parent) {
  QMessageBox box(parent);
  box.setWindowTitle(QObject::tr("About Korvex"));
  box.setTextFormat(Qt::RichText);
  box.setText(AboutText());
  box.exec();
}

}  // namespace korvex::app
