// A part's triangles as glTF takes them: the meshed faces of its shape (BRep_Tool::Triangulation,
// each face in its own location) in one list of vertices, glTF's Y up made of the drawing's Z up,
// each triangle wound counter-clockwise seen from outside the solid and each vertex with the
// surface's outward normal. Read in three passes (positions, normals, indices) so that the file's
// binary chunk can be streamed in the order of its buffer views without holding it.
#pragma once

#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <array>
#include <cstddef>
#include <ostream>
#include <vector>

namespace korvex::exchange {

class GltfTriangles {
 public:
  // The faces without a triangulation (or with no triangle) are left out.
  explicit GltfTriangles(const TopoDS_Shape& shape);

  std::size_t VertexCount() const { return vertices_; }
  std::size_t TriangleCount() const { return triangles_; }
  // Indices fit in 16 bits (below glTF's restart value 65535).
  bool ShortIndices() const { return vertices_ < 65535; }
  // The bounds of the positions as written (floats).
  const std::array<float, 3>& Min() const { return min_; }
  const std::array<float, 3>& Max() const { return max_; }

  // Little-endian floats, 12 bytes a vertex.
  void WritePositions(std::ostream& out) const;
  void WriteNormals(std::ostream& out) const;
  // Three indices a triangle, 16 or 32 bits as ShortIndices() says.
  std::size_t IndexBytes() const { return triangles_ * 3 * (ShortIndices() ? 2 : 4); }
  void WriteIndices(std::ostream& out) const;

 private:
  struct Face {
    TopoDS_Face face;
    bool flipped = false;  // reversed (or mirrored by its location): its triangles turn round
  };

  std::vector<Face> faces_;
  std::size_t vertices_ = 0, triangles_ = 0;
  std::array<float, 3> min_{}, max_{};
};

}  // namespace korvex::exchange
