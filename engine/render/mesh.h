// Meshes: vertices with normals, colours and uvs, sub-meshes (one per material), bounds,
// the procedural shapes of the game and a small builder for the course's own shapes.
#pragma once

#include "engine/core/math.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

/// Axis-aligned box given by centre and half size.
struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  void Encapsulate(const Vec3& p);
  bool Contains(const Vec3& p) const;
  bool Intersects(const Bounds& o) const;
  /// The world box around this box moved by `m` (still axis aligned, so it grows when rotated).
  Bounds Transformed(const Mat4& m) const;
};

/// One vertex of a mesh. Vertex colours multiply the material colour (white by default).
struct Vertex {
  Vec3 position{0};
  Vec3 normal{0, 1, 0};
  Color color{1};
  Vec2 uv{0};
};

struct MeshClusters;

/// Opaque GPU copy of a mesh or texture, owned by the CPU object and made by the GL backend.
struct GpuResource {
  virtual ~GpuResource() = default;
  uint64_t version = 0;
};

/// Triangle mesh with per-vertex normals, colours and uvs; shared by renderers.
class Mesh {
 public:
  struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
  };

  explicit Mesh(std::string name = "Mesh") : name(std::move(name)) {}

  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  /// Index ranges; empty means one sub-mesh of every index.
  std::vector<SubMesh> subMeshes;

  int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
  SubMesh GetSubMesh(int i) const;
  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  /// Call after editing vertices or indices so the GPU copy is refreshed.
  void MarkChanged();
  uint64_t version() const { return version_; }
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }

  mutable std::unique_ptr<GpuResource> gpu;
  /// The renderer's split of a big mesh into pieces it can cull one by one (made on first draw).
  mutable std::shared_ptr<MeshClusters> clusters;

 private:
  Bounds bounds_;
  uint64_t version_ = 1;
};

/// Builds meshes from quads, triangles and primitive pieces; faces wind so that the cross
/// product of (b - a) and (c - a) points out of the surface.
class MeshBuilder {
 public:
  MeshBuilder& SetColor(const Color& c) {
    color_ = c;
    return *this;
  }
  /// Places the following pieces (position, rotation and scale of the piece).
  MeshBuilder& SetTransform(const Mat4& m);
  MeshBuilder& ResetTransform() { return SetTransform(Mat4(1.0f)); }
  /// Starts a new sub-mesh (drawn with the next material of the renderer).
  MeshBuilder& BeginSubMesh();

  /// A flat triangle, a flat quad (a b c d around its edge).
  MeshBuilder& AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
  MeshBuilder& AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
  MeshBuilder& AddBox(const Vec3& center, const Vec3& size);
  /// A wedge rising along +z from height 0 to `height` (a ramp).
  MeshBuilder& AddRamp(const Vec3& center, float width, float length, float height);
  MeshBuilder& AddCylinder(const Vec3& base, float radius, float height, int segments = 12, bool smooth = true);
  MeshBuilder& AddCone(const Vec3& base, float radius, float height, int segments = 12);
  MeshBuilder& AddSphere(const Vec3& center, float radius, int segments = 12, int rings = 8);
  /// A capsule along y from `base` up by `height` (total, caps included).
  MeshBuilder& AddCapsule(const Vec3& base, float radius, float height, int segments = 10, int capRings = 4);
  MeshBuilder& AddMesh(const Mesh& mesh);

  std::shared_ptr<Mesh> Build(std::string name = "Mesh") const;
  bool empty() const { return vertices_.empty(); }

 private:
  uint32_t AddVertex(const Vec3& p, const Vec3& n, const Vec2& uv = Vec2(0));
  void CloseSubMesh();
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Mesh::SubMesh> subMeshes_;
  uint32_t subStart_ = 0;
  Color color_{1};
  Mat4 xf_{1.0f};
  Mat4 normalXf_{1.0f};
};

/// The procedural shapes, centred on the origin unless said otherwise. Each call builds a new,
/// editable mesh; renderers draw instanced only when they hold the same mesh, so callers that
/// place many equal pieces keep one copy and share it.
namespace Meshes {
std::shared_ptr<Mesh> Box(const Vec3& size = Vec3(1));
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
/// Height 2, radius 0.5 along y, like the usual capsule primitive.
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12);
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
/// A flat plane in x/z facing up.
std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1);
/// An octahedron "diamond", taller than wide, flat shaded.
std::shared_ptr<Mesh> Diamond(float radius = 0.35f, float height = 0.8f);
/// A cone standing on the origin, pointing up.
std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
/// A ramp rising along +z, base centred on the origin.
std::shared_ptr<Mesh> Ramp(float width = 4.0f, float length = 6.0f, float height = 1.5f);
/// A small boat hull (bow towards +z), keel at y = 0.
std::shared_ptr<Mesh> Boat(float width = 1.6f, float length = 3.2f, float height = 0.7f);
/// A unit quad in the x/y plane facing -z (sprites, video screens).
std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);
}  // namespace Meshes

}  // namespace eng
