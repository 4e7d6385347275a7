// The drawing as an OCCT XCAF document, the common input of the STEP and glTF writers: one part
// label per solid, named by its CODE (else "solid <tag>"), with its palette colour and its layer.
#pragma once

#include <TDocStd_Document.hxx>

#include <filesystem>
#include <string>

#include "korvex/host/document.h"

namespace korvex {

// Quiets the translators' banners on the kernel's default messenger (once per process).
void QuietKernelMessages();

std::string PartName(const SolidEntity& solid);

// Shapes are in metres; the document's length unit says so. With `meshed`, every solid gets a
// triangulation first (glTF needs one).
Handle(TDocStd_Document) MakeXcafDocument(const Document& doc, bool meshed);
// Closes the document when it goes out of scope.
struct XcafDocumentCloser {
  Handle(TDocStd_Document) doc;
  ~XcafDocumentCloser();
};

// The writers proper, on a document made above: they only read it and its shapes, so the two may
// run at the same time in different threads (never beside a meshing of the same shapes).
void WriteStepDocument(const Handle(TDocStd_Document) & xdoc, const std::filesystem::path& file);
void WriteGlbDocument(const Handle(TDocStd_Document) & xdoc, const std::filesystem::path& file);

}  // namespace korvex
