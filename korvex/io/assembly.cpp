// Parts and instances of a drawing. A solid's frame comes from how the modeller made it (its first
// primitive, moved as the solid was), else from the centre of its box; two solids of one CODE
// share a part only when, seen from their frames, they have the same faces, edges and vertices.
// The check keeps a wrong placement out of the file whatever the frames say.
#include "korvex/io/assembly.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

#include "korvex/host/document.h"
#include "korvex/io/shape_signature.h"

namespace korvex {
namespace {

// The solid's geometry in its frame, with no location and nothing shared with the drawing, so
// that meshing it never touches what the drawing's other writers read.
TopoDS_Shape LocalCopy(const SolidEntity& solid, const gp_Trsf& frame) {
  const TopoDS_Shape& shape = solid.shape;
  gp_Trsf toFrame = frame.Inverted();
  toFrame.Multiply(shape.Location().Transformation());
  try {
    return BRepBuilderAPI_Transform(shape.Located(TopLoc_Location()), toFrame, true).Shape();
  } catch (const Standard_Failure& e) {
    throw std::runtime_error("solid " + std::to_string(solid.tag) +
                             ": cannot place it as a part: " + e.GetMessageString());
  }
}

}  // namespace

Assembly MakeAssembly(const Document& doc) {
  Assembly assembly;
  // Candidates for sharing: same texts, layer and colour; each with the signatures of its parts.
  using Key = std::tuple<std::vector<std::pair<std::string, std::string>>, std::int16_t, int>;
  std::map<Key, std::vector<std::pair<std::size_t, ShapeSignature>>> candidates;
  for (const SolidPtr& s : doc.Solids()) {
    const AttributeData* record = s->MouldRecord();
    const gp_Trsf frame = SolidFrame(*s, s->shape);
    AssemblyInstance instance{0, frame, {}, s->tag, record};
    std::vector<std::pair<std::size_t, ShapeSignature>>* sharing = nullptr;
    ShapeSignature sig;
    if (s->Code()) {
      sharing = &candidates[Key{record->texts, s->layer, s->colour}];
      sig = SignatureOf(s->shape, frame);
      auto same = std::find_if(sharing->begin(), sharing->end(),
                               [&](const auto& c) { return SameShape(c.second, sig); });
      if (same != sharing->end()) {
        instance.part = same->first;
        assembly.instances.push_back(instance);
        continue;
      }
    }
    AssemblyPart part;
    part.shape = LocalCopy(*s, frame);
    part.name = PartName(*s);
    if (record)
      if (const std::string* description = record->Text("DESCRIPTION"))
        part.description = *description;
    part.colour = s->colour;
    part.layer = doc.LayerName(s->layer);
    instance.part = assembly.parts.size();
    assembly.parts.push_back(std::move(part));
    assembly.instances.push_back(instance);
    if (sharing) sharing->emplace_back(instance.part, std::move(sig));
  }
  std::map<std::string, int> solidsNamed, numbered;
  for (const AssemblyInstance& i : assembly.instances) ++solidsNamed[assembly.parts[i.part].name];
  for (AssemblyInstance& i : assembly.instances) {
    i.name = assembly.parts[i.part].name;
    if (solidsNamed[i.name] > 1) i.name += " (" + std::to_string(++numbered[i.name]) + ")";
  }
  return assembly;
}

std::string PartName(const SolidEntity& solid) {
  if (const std::string* code = solid.Code()) return *code;
  return "solid " + std::to_string(solid.tag);
}

}  // namespace korvex
