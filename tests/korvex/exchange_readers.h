// The real readers the exchange files are read back with: OCCT's STEP reader into an XCAF
// document, FreeCAD's importer (freecad_tree.py) and the Khronos glTF validator
// (gltf_validate.js), and the JSON chunk and the placed triangles of a binary glTF file.
#pragma once

#include <Interface_Static.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_LayerTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/common/file_bytes.h"

namespace korvex::test {

inline std::string LabelName(const TDF_Label& label) {
  Handle(TDataStd_Name) name;
  if (!label.FindAttribute(TDataStd_Name::GetID(), name)) return "";
  return TCollection_AsciiString(name->Get(), '?').ToCString();
}

// A STEP file read as an application reads it, in metres, names, colours and layers kept; closed
// with the object.
class StepRead {
 public:
  explicit StepRead(const std::filesystem::path& file) {
    STEPCAFControl_Reader reader;
    // The translators' settings exist only once a reader or writer has been made: set after it.
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    reader.SetNameMode(true);
    reader.SetColorMode(true);
    reader.SetLayerMode(true);
    if (reader.ReadFile(file.string().c_str()) != IFSelect_RetDone)
      throw std::runtime_error(file.string() + ": OCCT cannot read it");
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc_);
    if (!reader.Transfer(doc_))
      throw std::runtime_error(file.string() + ": OCCT cannot transfer it");
    shapes = XCAFDoc_DocumentTool::ShapeTool(doc_->Main());
    colours = XCAFDoc_DocumentTool::ColorTool(doc_->Main());
    layers = XCAFDoc_DocumentTool::LayerTool(doc_->Main());
    shapes->GetFreeShapes(roots);
  }
  ~StepRead() { XCAFApp_Application::GetApplication()->Close(doc_); }
  StepRead(const StepRead&) = delete;
  StepRead& operator=(const StepRead&) = delete;

  Handle(XCAFDoc_ShapeTool) shapes;
  Handle(XCAFDoc_ColorTool) colours;
  Handle(XCAFDoc_LayerTool) layers;
  TDF_LabelSequence roots;  // the file's free shapes (its assembly)

  TDF_LabelSequence Components(const TDF_Label& assembly) const {
    TDF_LabelSequence components;
    shapes->GetComponents(assembly, components);
    return components;
  }

 private:
  Handle(TDocStd_Document) doc_;
};

// Runs `command`, its output into `output`, and parses one JSON value from each of its lines.
inline std::vector<nlohmann::json> JsonLinesOf(const std::string& command,
                                               const std::filesystem::path& output) {
  const std::string line = command + " > '" + output.string() + "'";
  if (std::system(line.c_str()) != 0)
    throw std::runtime_error(line + " failed (scripts/setup installs the readers)");
  std::vector<nlohmann::json> values;
  std::ifstream in(output);
  for (std::string text; std::getline(in, text);)
    if (!text.empty()) values.push_back(nlohmann::json::parse(text));
  return values;
}

// FreeCAD's view of each STEP file, in order: see freecad_tree.py. `scratch` takes the listing.
inline std::vector<nlohmann::json> FreecadTrees(const std::vector<std::filesystem::path>& files,
                                                const std::filesystem::path& scratch) {
  std::string command = std::string("python3 ") + FREECAD_TREE_SCRIPT;
  for (const auto& file : files) command += " '" + file.string() + "'";
  auto trees = JsonLinesOf(command, scratch);
  if (trees.size() != files.size()) throw std::runtime_error(command + ": a listing is missing");
  return trees;
}

// The validator's issues of one binary glTF file: {"errors", "warnings", "messages"}.
inline nlohmann::json GltfIssues(const std::filesystem::path& file,
                                 const std::filesystem::path& scratch) {
  const std::string command = std::string("NODE_PATH='") + GLTF_VALIDATOR_MODULES + "' node " +
                              GLTF_VALIDATE_SCRIPT + " '" + file.string() + "'";
  auto reports = JsonLinesOf(command, scratch);
  if (reports.size() != 1) throw std::runtime_error(command + ": no report");
  return reports.front();
}

// The JSON chunk of a binary glTF file's bytes (the header is the caller's to check).
inline nlohmann::json GlbJson(const std::string& bytes) {
  std::uint32_t jsonLength = 0;
  if (bytes.size() < 20) throw std::runtime_error("not a binary glTF file");
  std::memcpy(&jsonLength, bytes.data() + 12, 4);
  return nlohmann::json::parse(bytes.substr(20, jsonLength));
}

// One node's mesh as the file places it, in the file's frame (Y up): three corners a triangle,
// each with its vertex's normal.
struct GlbTriangles {
  std::vector<std::array<double, 3>> corners, normals;
};

// The meshes of the children of the scene's one root (which must not move them), each child
// moved by its translation and rotation, in the order of the children. `bytes` is the whole
// file, `gltf` its JSON chunk.
inline std::vector<GlbTriangles> GlbChildTriangles(const std::string& bytes,
                                                   const nlohmann::json& gltf) {
  std::uint32_t jsonLength = 0;
  std::memcpy(&jsonLength, bytes.data() + 12, 4);
  const std::size_t bin = 20 + jsonLength + 8;
  const auto values = [&](int index) {
    const auto& accessor = gltf.at("accessors").at(index);
    const auto& view = gltf.at("bufferViews").at(accessor.at("bufferView").get<int>());
    const std::size_t start = bin + view.value("byteOffset", 0u) + accessor.value("byteOffset", 0u);
    const std::size_t count =
        accessor.at("count").get<std::size_t>() * (accessor.at("type") == "VEC3" ? 3 : 1);
    std::vector<double> out;
    for (std::size_t i = 0; i < count; ++i) {
      const int type = accessor.at("componentType");
      if (type == 5126) {
        float v = 0;
        std::memcpy(&v, bytes.data() + start + 4 * i, 4);
        out.push_back(v);
      } else if (type == 5125) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + start + 4 * i, 4);
        out.push_back(v);
      } else {
        std::uint16_t v = 0;
        std::memcpy(&v, bytes.data() + start + 2 * i, 2);
        out.push_back(v);
      }
    }
    return out;
  };
  const auto& root = gltf.at("nodes").at(gltf.at("scenes").at(0).at("nodes").at(0).get<int>());
  if (root.contains("matrix") || root.contains("rotation") || root.contains("translation"))
    throw std::runtime_error("the root node moves its children");
  std::vector<GlbTriangles> meshes;
  for (const auto& child : root.at("children")) {
    const auto& node = gltf.at("nodes").at(child.get<int>());
    const std::vector<double> q = node.value("rotation", std::vector<double>{0, 0, 0, 1});
    const std::vector<double> t = node.value("translation", std::vector<double>{0, 0, 0});
    // v' = v + 2w (u x v) + 2 u x (u x v), u = (x, y, z) of the unit quaternion.
    const auto rotate = [&](const double* v) {
      const double c[3] = {q[1] * v[2] - q[2] * v[1], q[2] * v[0] - q[0] * v[2],
                           q[0] * v[1] - q[1] * v[0]};
      const double cc[3] = {q[1] * c[2] - q[2] * c[1], q[2] * c[0] - q[0] * c[2],
                            q[0] * c[1] - q[1] * c[0]};
      return std::array<double, 3>{v[0] + 2 * (q[3] * c[0] + cc[0]),
                                   v[1] + 2 * (q[3] * c[1] + cc[1]),
                                   v[2] + 2 * (q[3] * c[2] + cc[2])};
    };
    GlbTriangles placed;
    for (const auto& primitive :
         gltf.at("meshes").at(node.at("mesh").get<int>()).at("primitives")) {
      const auto positions = values(primitive.at("attributes").at("POSITION"));
      const auto normals = values(primitive.at("attributes").at("NORMAL"));
      for (double index : values(primitive.at("indices"))) {
        const auto i = static_cast<std::size_t>(index) * 3;
        auto p = rotate(&positions.at(i));
        for (int k = 0; k < 3; ++k) p[k] += t[k];
        placed.corners.push_back(p);
        placed.normals.push_back(rotate(&normals.at(i)));
      }
    }
    meshes.push_back(std::move(placed));
  }
  return meshes;
}

}  // namespace korvex::test
