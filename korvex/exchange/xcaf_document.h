// The drawing's product structure (io/assembly.h) as an OCCT XCAF document, the input of the
// exchange module's STEP writer: one assembly holding every solid as a placed instance of its
// part, each part label named by its CODE (else "solid <tag>"), with its palette colour and its
// layer.
#pragma once

#include <TDocStd_Document.hxx>

#include <filesystem>
#include <functional>
#include <string>

#include "korvex/host/document.h"
#include "korvex/io/assembly.h"

namespace korvex {

// Quiets the translators' banners on the kernel's default messenger (once per process).
void QuietKernelMessages();

// Shapes are in metres; the document's length unit says so. `name` names the assembly;
// `labelOf(i)` names part i's label (the parts' own names when empty). The document only refers
// to the assembly's shapes.
Handle(TDocStd_Document)
    MakeXcafDocument(const Assembly& assembly, const std::string& name,
                     const std::function<std::string(std::size_t)>& labelOf = {});
// Closes the document when it goes out of scope.
struct XcafDocumentCloser {
  Handle(TDocStd_Document) doc;
  ~XcafDocumentCloser();
};

// The writer proper (io/assembly_writers.h says how it may run beside the glTF writer).
namespace exchange {
void WriteStep(const Assembly& assembly, const std::filesystem::path& file);
}  // namespace exchange

}  // namespace korvex
