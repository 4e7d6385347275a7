// The real readers the exchange files are read back with: OCCT's STEP reader into an XCAF
// document, FreeCAD's importer (freecad_tree.py) and the Khronos glTF validator
// (gltf_validate.js), and the JSON chunk of a binary glTF file.
#pragma once

#include <Interface_Static.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvex::test {

inline std::string LabelName(const TDF_Label& label) {
  Handle(TDataStd_Name) name;
  if (!label.FindAttribute(TDataStd_Name::GetID(), name)) return "";
  return TCollection_AsciiString(name->Get(), '?').ToCString();
}

// A STEP file read as an application reads it, in metres, names kept; closed with the object.
class StepRead {
 public:
  explicit StepRead(const std::filesystem::path& file) {
    STEPCAFControl_Reader reader;
    // The translators' settings exist only once a reader or writer has been made: set after it.
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    reader.SetNameMode(true);
    if (reader.ReadFile(file.string().c_str()) != IFSelect_RetDone)
      throw std::runtime_error(file.string() + ": OCCT cannot read it");
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc_);
    if (!reader.Transfer(doc_))
      throw std::runtime_error(file.string() + ": OCCT cannot transfer it");
    shapes = XCAFDoc_DocumentTool::ShapeTool(doc_->Main());
  }
  ~StepRead() { XCAFApp_Application::GetApplication()->Close(doc_); }
  StepRead(const StepRead&) = delete;
  StepRead& operator=(const StepRead&) = delete;

  Handle(XCAFDoc_ShapeTool) shapes;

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

inline std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace korvex::test
