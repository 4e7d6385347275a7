// glTF binary: metres, the drawing's Z turned into glTF's Y up.
#include <RWGltf_CafWriter.hxx>
#include <RWMesh_CoordinateSystem.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_IndexedDataMapOfStringString.hxx>
#include <XCAFApp_Application.hxx>

#include <stdexcept>

#include "korvex/io/file_write.h"
#include "korvex/io/outputs.h"
#include "korvex/io/xcaf_document.h"

namespace korvex {

void WriteGlb(const Document& doc, const std::filesystem::path& file) {
  Handle(TDocStd_Document) xdoc = MakeXcafDocument(doc, true);
  auto close = [&] { XCAFApp_Application::GetApplication()->Close(xdoc); };
  try {
    ReplaceFileAtomically(file, [&](const std::filesystem::path& tmp) {
      RWGltf_CafWriter writer(tmp.string().c_str(), true);
      writer.ChangeCoordinateSystemConverter().SetInputLengthUnit(1.0);
      writer.ChangeCoordinateSystemConverter().SetInputCoordinateSystem(
          RWMesh_CoordinateSystem_Zup);
      TColStd_IndexedDataMapOfStringString info;
      info.Add("generator", "Korvex");
      if (!writer.Perform(xdoc, info, Message_ProgressRange()))
        throw std::runtime_error(file.string() + ": cannot write the glTF file");
    });
  } catch (const Standard_Failure& e) {
    close();
    throw std::runtime_error(file.string() + ": glTF export failed: " + e.GetMessageString());
  } catch (...) {
    close();
    throw;
  }
  close();
}

}  // namespace korvex
