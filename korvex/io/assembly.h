// The drawing as a product structure for the exchange formats: the distinct parts, each once in a
// frame of its own, and every solid as a placed instance of one of them. Solids share a part when
// they carry the same bill-of-materials texts, layer and colour and are the same shape moved (the
// pins, bushes and screws of one order code); everything else, every plate among it, is a part of
// its own. Layers stay on parts because the STEP writer keeps them only there.
#pragma once

#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include <cstdint>
#include <string>
#include <vector>

namespace korvex {

class Document;
struct AttributeData;
struct SolidEntity;

struct AssemblyPart {
  TopoDS_Shape shape;       // in the part's own frame, a copy that shares nothing with the drawing
  std::string name;         // the CODE, else "solid <tag>" of its first solid
  std::string description;  // the DESCRIPTION text, else empty
  int colour = 7;
  std::string layer;  // the layer's name, empty when the drawing has none of that index
};

struct AssemblyInstance {
  std::size_t part = 0;  // index into Assembly::parts
  gp_Trsf placement;     // from the part's frame into the drawing (rigid, never mirrored)
  // The part's name, numbered " (1)", " (2)" ... in tag order where solids share it, so that
  // readers need not number the copies themselves.
  std::string name;
  int tag = 0;
  const AttributeData* record = nullptr;  // the solid's bill-of-materials record, or null
};

struct Assembly {
  std::vector<AssemblyPart> parts;          // in the order of their first solid's tag
  std::vector<AssemblyInstance> instances;  // one per solid, in tag order
};

// The drawing's shapes must be finished (no cut waiting); the instances point into the drawing's
// records, so the drawing must outlive the assembly.
Assembly MakeAssembly(const Document& doc);

// A part's name: the solid's CODE, else "solid <tag>".
std::string PartName(const SolidEntity& solid);

}  // namespace korvex
