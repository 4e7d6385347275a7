// glTF binary: metres, the drawing's Z turned into glTF's Y up; one node per solid under one root
// named after the file, named by its instance and carrying the solid's tag and bill-of-materials
// texts in its `extras`; one mesh per part, shared by its solids, of one primitive in its colour.
// The buffer holds three views, every part's positions, then every part's normals, then every
// part's indices; the JSON chunk, which comes first, is made from the parts' counts and bounds,
// and the binary chunk is then streamed into the file part by part.
#include "korvex/exchange/glb_writer.h"

#include <Quantity_Color.hxx>
#include <Standard_Failure.hxx>
#include <gp_Quaternion.hxx>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <tuple>

#include "korvex/exchange/gltf_triangles.h"
#include "korvex/host/document.h"
#include "korvex/host/palette_colour.h"
#include "korvex/io/file_write.h"

namespace korvex {
namespace {

using Json = nlohmann::ordered_json;
using exchange::GltfTriangles;

constexpr int kFloat = 5126, kUnsignedShort = 5123, kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;

// The shortest decimal that reads back as the float written, so that the bounds say what the
// buffer holds without a float's trailing digits.
double Written(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  double shortest = 0;
  std::from_chars(text, end, shortest);
  return shortest;
}

Json Bounds(const std::array<float, 3>& v) {
  return Json::array({Written(v[0]), Written(v[1]), Written(v[2])});
}

// A placement seen with glTF's Y up: the drawing's frame turned as the positions are (x, z, -y).
gp_Trsf YUp(const gp_Trsf& placement) {
  gp_Trsf toYUp;
  toYUp.SetValues(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0);
  return toYUp.Multiplied(placement).Multiplied(toYUp.Inverted());
}

// Rotation and translation, each left out where it does nothing.
void Place(Json& node, const gp_Trsf& placement) {
  const gp_Trsf trsf = YUp(placement);
  const auto number = [](double v) { return v + 0.0; };  // no negative zeros
  const gp_Quaternion q = trsf.GetRotation();
  if (q.X() != 0 || q.Y() != 0 || q.Z() != 0)
    node["rotation"] = Json::array({number(q.X()), number(q.Y()), number(q.Z()), number(q.W())});
  const gp_XYZ& t = trsf.TranslationPart();
  if (t.X() != 0 || t.Y() != 0 || t.Z() != 0)
    node["translation"] = Json::array({number(t.X()), number(t.Y()), number(t.Z())});
}

Json Extras(const AssemblyInstance& instance) {
  Json extras;
  extras["tag"] = instance.tag;
  if (instance.record) {
    Json texts = Json::object();
    for (const auto& [key, text] : instance.record->texts) texts[key] = text;
    extras[instance.record->className] = std::move(texts);
  }
  return extras;
}

// The palette's sRGB as glTF's linear factors, converted (and kept in floats) as OCCT's viewer and
// readers convert them.
Json BaseColour(int colour) {
  const Quantity_Color linear = PaletteColour(colour);
  return Json::array({linear.Red(), linear.Green(), linear.Blue(), 1.0});
}

std::size_t PaddedTo4(std::size_t bytes) {
  return (bytes + 3) / 4 * 4;
}

// The JSON chunk; `binLength` receives the buffer's length.
Json Document(const Assembly& assembly, const std::vector<GltfTriangles>& triangles,
              const std::string& rootName, std::size_t& binLength) {
  std::size_t vertexBytes = 0, indexBytes = 0;
  for (const GltfTriangles& t : triangles) {
    vertexBytes += t.VertexCount() * 12;
    indexBytes += PaddedTo4(t.IndexBytes());
  }
  binLength = 2 * vertexBytes + indexBytes;

  Json accessors = Json::array(), meshes = Json::array(), materials = Json::array();
  std::map<std::tuple<int, int, int>, std::size_t> materialOf;  // by sRGB: two indices may match
  std::vector<std::size_t> meshOf(assembly.parts.size(), std::numeric_limits<std::size_t>::max());
  std::size_t vertexOffset = 0, indexOffset = 0;
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const GltfTriangles& t = triangles[i];
    if (t.TriangleCount() == 0) continue;
    const Rgb rgb = PaletteRgb(assembly.parts[i].colour);
    const auto [m, added] = materialOf.emplace(std::tuple{rgb.r, rgb.g, rgb.b}, materials.size());
    if (added)
      materials.push_back(
          {{"name", "mat_" + std::to_string(m->second)},
           {"pbrMetallicRoughness", {{"baseColorFactor", BaseColour(assembly.parts[i].colour)}}},
           {"doubleSided", true}});
    const std::size_t first = accessors.size();
    accessors.push_back({{"bufferView", 0},
                         {"byteOffset", vertexOffset},
                         {"componentType", kFloat},
                         {"count", t.VertexCount()},
                         {"max", Bounds(t.Max())},
                         {"min", Bounds(t.Min())},
                         {"type", "VEC3"}});
    accessors.push_back({{"bufferView", 1},
                         {"byteOffset", vertexOffset},
                         {"componentType", kFloat},
                         {"count", t.VertexCount()},
                         {"type", "VEC3"}});
    accessors.push_back({{"bufferView", 2},
                         {"byteOffset", indexOffset},
                         {"componentType", t.ShortIndices() ? kUnsignedShort : kUnsignedInt},
                         {"count", t.TriangleCount() * 3},
                         {"type", "SCALAR"}});
    vertexOffset += t.VertexCount() * 12;
    indexOffset += PaddedTo4(t.IndexBytes());
    meshOf[i] = meshes.size();
    meshes.push_back(
        {{"name", assembly.parts[i].name},
         {"primitives", Json::array({{{"attributes", {{"NORMAL", first + 1}, {"POSITION", first}}},
                                      {"indices", first + 2},
                                      {"material", m->second},
                                      {"mode", 4}}})}});
  }

  // glTF takes no empty list of children.
  Json nodes = Json::array({Json::object()});
  if (!assembly.instances.empty()) nodes[0]["children"] = Json::array();
  nodes[0]["name"] = rootName;
  for (const AssemblyInstance& instance : assembly.instances) {
    Json node = Json::object();
    Place(node, instance.placement);
    if (meshOf.at(instance.part) < meshes.size()) node["mesh"] = meshOf[instance.part];
    node["name"] = instance.name;
    node["extras"] = Extras(instance);
    nodes[0]["children"].push_back(nodes.size());
    nodes.push_back(std::move(node));
  }

  // Keys in alphabetical order, as glTF files usually come.
  Json gltf;
  if (binLength > 0) gltf["accessors"] = std::move(accessors);
  gltf["asset"] = {{"generator", "Korvex"}, {"version", "2.0"}};
  if (binLength > 0) {
    gltf["bufferViews"] = Json::array({{{"buffer", 0},
                                        {"byteLength", vertexBytes},
                                        {"byteOffset", 0},
                                        {"byteStride", 12},
                                        {"target", kArrayBuffer}},
                                       {{"buffer", 0},
                                        {"byteLength", vertexBytes},
                                        {"byteOffset", vertexBytes},
                                        {"byteStride", 12},
                                        {"target", kArrayBuffer}},
                                       {{"buffer", 0},
                                        {"byteLength", indexBytes},
                                        {"byteOffset", 2 * vertexBytes},
                                        {"target", kElementArrayBuffer}}});
    gltf["buffers"] = Json::array({{{"byteLength", binLength}}});
    gltf["materials"] = std::move(materials);
    gltf["meshes"] = std::move(meshes);
  }
  gltf["nodes"] = std::move(nodes);
  gltf["scene"] = 0;
  gltf["scenes"] = Json::array({{{"nodes", Json::array({0})}}});
  return gltf;
}

void WriteU32(std::ostream& out, std::size_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  out.write(reinterpret_cast<const char*>(&v), 4);
}

void WriteFile(const Assembly& assembly, const std::filesystem::path& file,
               const std::filesystem::path& tmp) {
  std::vector<GltfTriangles> triangles;
  triangles.reserve(assembly.parts.size());
  for (const AssemblyPart& part : assembly.parts) triangles.emplace_back(part.shape);
  std::size_t binLength = 0;
  std::string json = Document(assembly, triangles, file.stem().string(), binLength).dump();
  json.append(PaddedTo4(json.size()) - json.size(), ' ');
  const std::size_t total = 12 + 8 + json.size() + (binLength > 0 ? 8 + binLength : 0);
  if (total > std::numeric_limits<std::uint32_t>::max())
    throw std::runtime_error(file.string() + ": the drawing's triangles do not fit in a glTF file");

  std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
  out.write("glTF", 4);
  WriteU32(out, 2);
  WriteU32(out, total);
  WriteU32(out, json.size());
  out.write("JSON", 4);
  out.write(json.data(), static_cast<std::streamsize>(json.size()));
  if (binLength > 0) {
    WriteU32(out, binLength);
    out.write("BIN\0", 4);
    for (const GltfTriangles& t : triangles) t.WritePositions(out);
    for (const GltfTriangles& t : triangles) t.WriteNormals(out);
    for (const GltfTriangles& t : triangles) {
      t.WriteIndices(out);
      out.write("\0\0\0", static_cast<std::streamsize>(PaddedTo4(t.IndexBytes()) - t.IndexBytes()));
    }
  }
  if (!out.flush()) throw std::runtime_error(file.string() + ": cannot write the glTF file");
}

}  // namespace

void exchange::WriteGlb(const Assembly& assembly, const std::filesystem::path& file) {
  try {
    ReplaceFileAtomically(
        file, [&](const std::filesystem::path& tmp) { WriteFile(assembly, file, tmp); });
  } catch (const Standard_Failure& e) {
    throw std::runtime_error(file.string() + ": glTF export failed: " + e.GetMessageString());
  }
}

}  // namespace korvex
