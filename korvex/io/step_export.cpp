// STEP AP214 with colours, layers and names, in millimetres.
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_StepModelType.hxx>
#include <Standard_Failure.hxx>

#include <mutex>
#include <stdexcept>

#include "korvex/io/file_write.h"
#include "korvex/io/outputs.h"
#include "korvex/io/xcaf_document.h"

namespace korvex {
namespace {
// The translators' settings are process-wide.
std::mutex stepMutex;
}  // namespace

void WriteStepDocument(const Handle(TDocStd_Document) & xdoc, const std::filesystem::path& file) {
  // Held until the file is written, so another export cannot change the settings between
  // translation and writing.
  std::lock_guard lock(stepMutex);
  try {
    // Constructing the writer registers the STEP parameters, so it comes before the SetCVal calls,
    // and these come before Transfer reads them.
    STEPCAFControl_Writer writer;
    Interface_Static::SetCVal("write.step.schema", "AP214IS");
    Interface_Static::SetCVal("write.step.unit", "MM");
    // The model is in metres and the file in millimetres: a length of 0.025 is written as 25.
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    writer.SetColorMode(true);
    writer.SetLayerMode(true);
    writer.SetNameMode(true);
    if (!writer.Transfer(xdoc, STEPControl_AsIs))
      throw std::runtime_error(file.string() + ": the drawing could not be translated to STEP");
    ReplaceFileAtomically(file, [&](const std::filesystem::path& tmp) {
      if (writer.Write(tmp.string().c_str()) != IFSelect_RetDone)
        throw std::runtime_error(file.string() + ": cannot write the STEP file");
    });
  } catch (const Standard_Failure& e) {
    throw std::runtime_error(file.string() + ": STEP export failed: " + e.GetMessageString());
  }
}

void WriteStep(const Document& doc, const std::filesystem::path& file) {
  // Built without a mesh, before the lock is taken; the closer releases the document even when
  // writing throws.
  XcafDocumentCloser xdoc{MakeXcafDocument(doc, false)};
  WriteStepDocument(xdoc.doc, file);
}

}  // namespace korvex
