// The About box (see about_box.h).
#include "korvex/app/about_box.h"

#include <QObject>
#include <Standard_Version.hxx>

#include "korvex/io/bom_catalogue.h"
#include "platform/dao/catalogue_folder.h"
#include "platform/version.h"

namespace korvex::app {
namespace {

// The box is HTML, so names, paths and messages from outside go through here; a "<" or "&" in a
// folder name would otherwise be read as markup.
QString Escaped(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped();
}

}  // namespace

QString AboutText(const std::vector<LoadedPlugin>& plugins) {
  // Each arg call fills the lowest-numbered marker still left, so the calls must keep the order
  // version, build date, Qt, Open CASCADE.
  QString text = QObject::tr(
                     "<h3>Korvex %1</h3><p>The CAD host of Fendrel, the mould-base builder.</p>"
                     "<p>Built %2 with Qt %3 and Open CASCADE %4.</p>")
                     .arg(QString::fromLatin1(fendrel_version::kVersion))
                     .arg(QStringLiteral(__DATE__))
                     .arg(QStringLiteral(QT_VERSION_STR))
                     .arg(QStringLiteral(OCC_VERSION_COMPLETE));
  for (const LoadedPlugin& plugin : plugins)
    text += QObject::tr("<p>Plug-in <b>%1</b>: %2</p>")
                .arg(Escaped(plugin.progId))
                .arg(plugin.library ? Escaped(*plugin.library) : QObject::tr("not registered"));

  const CatalogueInUse use = FindCatalogueInUse();
  text += QObject::tr("<p><b>Part catalogue</b><br>");
  // A reported problem wins even if a file is named too, and the catalogue is read only once a
  // file is known to be there.
  if (!use.problem.empty()) {
    text += QObject::tr("Not usable: %1").arg(Escaped(use.problem));
  } else if (use.file.empty()) {
    text += QObject::tr("None found: the plug-in is not registered and no folder is chosen.");
  } else {
    const BomCatalogue catalogue = ReadBomCatalogue(use.file);
    // The path the catalogue gives for itself comes first; the path that was looked up stands in
    // when that is empty.
    text += Escaped((catalogue.file.empty() ? use.file.string() : catalogue.file)) + "<br>";
    text += use.chosenBy.empty() ? QObject::tr("The plug-in's own DB folder (the default).")
                                 : QObject::tr("Chosen by %1.").arg(Escaped(use.chosenBy));
    text += "<br>" + Escaped(catalogue.Description());
  }
  text += "</p>";
  // Both values go in with a single arg call, so a "%1" or "%2" inside the settings path stays as
  // it is instead of being taken for a marker.
  text +=
      QObject::tr(
          "<p>Another folder is chosen by the environment variable %1, or by a line "
          "\"catalogue = FOLDER\" in %2.</p>")
          .arg(QString::fromLatin1(dao::kCatalogueVariable), Escaped(dao::SettingsFile().string()));
  return text;
}

}  // namespace korvex::app
