// glTF binary: metres, the drawing's Z turned into glTF's Y up; one node per solid, named by its
// part and carrying the solid's tag and bill-of-materials texts in its `extras`.
#include <Message_ProgressRange.hxx>
#include <RWGltf_CafWriter.hxx>
#include <RWMesh_CoordinateSystem.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_IndexedDataMapOfStringString.hxx>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "korvex/exchange/xcaf_document.h"
#include "korvex/host/document.h"
#include "korvex/io/file_write.h"
#include "korvex/io/outputs.h"

namespace korvex {
namespace {

std::uint32_t ReadU32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);  // glTF is little-endian, as is every host we build for
  return v;
}

void AppendU32(std::string& bytes, std::uint32_t v) {
  bytes.append(reinterpret_cast<const char*>(&v), 4);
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
// root is the assembly, whose children are its instances in order.
void AddExtras(const std::filesystem::path& glb, const Assembly& assembly) {
  std::string bytes;
  {
    std::ifstream in(glb, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (bytes.size() < 20 || bytes.compare(0, 4, "glTF") != 0 || bytes.compare(16, 4, "JSON") != 0)
    throw std::logic_error(glb.string() + ": the glTF writer wrote no binary glTF");
  const std::uint32_t jsonLength = ReadU32(bytes, 12);
  nlohmann::ordered_json gltf = nlohmann::ordered_json::parse(bytes.substr(20, jsonLength));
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
  std::string json = gltf.dump();
  json.append((4 - json.size() % 4) % 4, ' ');
  const std::string rest = bytes.substr(20 + jsonLength);
  std::string out = "glTF";
  AppendU32(out, 2);
  AppendU32(out, static_cast<std::uint32_t>(12 + 8 + json.size() + rest.size()));
  AppendU32(out, static_cast<std::uint32_t>(json.size()));
  out += "JSON";
  out += json;
  out += rest;
  std::ofstream file(glb, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!file.flush()) throw std::runtime_error(glb.string() + ": cannot write the glTF file");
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
