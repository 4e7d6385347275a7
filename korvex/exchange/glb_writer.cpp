// glTF binary: metres, the drawing's Z turned into glTF's Y up; one node per solid, named by its
// part and carrying the solid's tag and bill-of-materials texts in its `extras`.
#include <Message_ProgressRange.hxx>
#include <RWGltf_CafWriter.hxx>
#include <RWMesh_CoordinateSystem.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_IndexedDataMapOfStringString.hxx>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "korvex/exchange/xcaf_document.h"
#include "korvex/host/document.h"
#include "korvex/io/file_write.h"
#include "korvex/io/outputs.h"

namespace korvex {
namespace {

std::uint32_t ReadU32(const char* bytes) {
  std::uint32_t v = 0;
  std::memcpy(&v, bytes, 4);  // glTF is little-endian, as is every host we build for
  return v;
}

void WriteU32(std::ostream& out, std::uint32_t v) {
  out.write(reinterpret_cast<const char*>(&v), 4);
}

nlohmann::ordered_json Extras(const AssemblyInstance& instance) {
  nlohmann::ordered_json extras;
  extras["tag"] = instance.tag;
  if (instance.record) {
    nlohmann::ordered_json texts = nlohmann::ordered_json::object();
    for (const auto& [key, text] : instance.record->texts) texts[key] = text;
    extras[instance.record->className] = std::move(texts);
  }
  return extras;
}

// The writer knows nothing of extras: they go into its JSON chunk afterwards. The scene's one
// root is the assembly, whose children are its instances in order. Only the JSON chunk is held in
// memory; the binary chunk is copied across into a new file beside the writer's, which then takes
// its place.
void AddExtras(const std::filesystem::path& glb, const Assembly& assembly) {
  std::ifstream in(glb, std::ios::binary);
  char header[20];
  if (!in.read(header, sizeof header) || std::memcmp(header, "glTF", 4) != 0 ||
      std::memcmp(header + 16, "JSON", 4) != 0)
    throw std::logic_error(glb.string() + ": the glTF writer wrote no binary glTF");
  const std::uint32_t fileLength = ReadU32(header + 8);
  const std::uint32_t jsonLength = ReadU32(header + 12);
  if (fileLength < sizeof header + jsonLength)
    throw std::logic_error(glb.string() + ": the glTF writer's chunk lengths do not add up");
  std::string json(jsonLength, '\0');
  if (!in.read(json.data(), jsonLength))
    throw std::logic_error(glb.string() + ": the glTF writer's JSON chunk is cut short");
  {
    nlohmann::ordered_json gltf = nlohmann::ordered_json::parse(json);
    auto& nodes = gltf.at("nodes");
    const auto& roots = gltf.at("scenes").at(0).at("nodes");
    if (roots.size() != 1) throw std::logic_error(glb.string() + ": not one root node");
    const auto& children = nodes.at(roots.at(0).get<std::size_t>()).at("children");
    if (children.size() != assembly.instances.size())
      throw std::logic_error(glb.string() + ": the root has " + std::to_string(children.size()) +
                             " children for " + std::to_string(assembly.instances.size()) +
                             " solids");
    for (std::size_t i = 0; i < children.size(); ++i)
      nodes.at(children.at(i).get<std::size_t>())["extras"] = Extras(assembly.instances[i]);
    json = gltf.dump();
  }
  json.append((4 - json.size() % 4) % 4, ' ');
  const std::uint32_t restLength = fileLength - sizeof header - jsonLength;

  const std::filesystem::path withExtras = glb.string() + ".extras";
  std::ofstream out(withExtras, std::ios::binary | std::ios::trunc);
  out.write("glTF", 4);
  WriteU32(out, 2);
  WriteU32(out, static_cast<std::uint32_t>(sizeof header + json.size() + restLength));
  WriteU32(out, static_cast<std::uint32_t>(json.size()));
  out.write("JSON", 4);
  out.write(json.data(), static_cast<std::streamsize>(json.size()));
  char buffer[1 << 16];
  for (std::uint32_t left = restLength; left > 0;) {
    const std::uint32_t n = std::min<std::uint32_t>(left, sizeof buffer);
    if (!in.read(buffer, n))
      throw std::logic_error(glb.string() + ": the glTF writer's binary chunk is cut short");
    out.write(buffer, n);
    left -= n;
  }
  if (!out.flush()) throw std::runtime_error(glb.string() + ": cannot write the glTF file");
  out.close();
  in.close();
  std::filesystem::rename(withExtras, glb);
}

}  // namespace

void exchange::WriteGlb(const Assembly& assembly, const std::filesystem::path& file) {
  XcafDocumentCloser xdoc{MakeXcafDocument(assembly, file.stem().string())};
  try {
    ReplaceFileAtomically(file, [&](const std::filesystem::path& tmp) {
      RWGltf_CafWriter writer(tmp.string().c_str(), true);
      writer.ChangeCoordinateSystemConverter().SetInputLengthUnit(1.0);
      writer.ChangeCoordinateSystemConverter().SetInputCoordinateSystem(
          RWMesh_CoordinateSystem_Zup);
      TColStd_IndexedDataMapOfStringString info;
      info.Add("generator", "Korvex");
      if (!writer.Perform(xdoc.doc, info, Message_ProgressRange()))
        throw std::runtime_error(file.string() + ": cannot write the glTF file");
      AddExtras(tmp, assembly);
    });
  } catch (const Standard_Failure& e) {
    throw std::runtime_error(file.string() + ": glTF export failed: " + e.GetMessageString());
  }
}

}  // namespace korvex
