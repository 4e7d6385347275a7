// The drawing's product structure (assembly.h) as an OCCT XCAF document, the common input of the
// STEP and glTF writers: one assembly holding every solid as a placed instance of its part, each
// part label named by its CODE (else "solid <tag>"), with its palette colour and its layer.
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

std::string PartName(const SolidEntity& solid);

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

// The triangles of the glTF file, on one part's shape (a part at a time may be meshed in
// parallel with the others; nothing may read that part meanwhile).
void MeshPart(const AssemblyPart& part);

// The writers proper. They only read the assembly and its shapes, so the two may run at the same
// time in different threads (never beside a meshing of the same parts); the glTF file needs every
// part meshed first.
void WriteStepAssembly(const Assembly& assembly, const std::filesystem::path& file);
void WriteGlbAssembly(const Assembly& assembly, const std::filesystem::path& file);

}  // namespace korvex
