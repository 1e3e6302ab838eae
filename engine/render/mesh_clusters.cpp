/*
 * Cuts large meshes into pieces of neighbouring triangles that can be culled one by one.
 * ClustersFor is the entry: on first use it lets Split build a reordered copy and stores it on the
 * mesh, and later calls return it as long as the version still matches. After a version change it
 * gives up on splitting that mesh and returns nullptr, which callers must take as drawing it
 * whole.
 */
#include "engine/render/mesh_clusters.h"

#include <algorithm>
#include <numeric>

namespace eng {
namespace {
// Below this a mesh is cheaper to draw whole than to test piece by piece.
constexpr size_t kMinTriangles = 1024;
constexpr size_t kClusterTriangles = 128;

void Split(const Mesh& src, MeshClusters& out) {
  auto m = std::make_shared<Mesh>(src.name + " (pieces)");
  m->vertices = src.vertices;
  m->indices.reserve(src.indices.size());
  const Vec3 size = src.bounds().size();
  const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
  out.clusters.clear();
  out.subs.clear();
  std::vector<uint32_t> order;
  std::vector<float> key;
  for (int s = 0; s < src.subMeshCount(); ++s) {
    Mesh::SubMesh range = src.GetSubMesh(s);
    const size_t tris = range.indexCount / 3;
    order.resize(tris);
    key.resize(tris);
    std::iota(order.begin(), order.end(), 0u);
    for (size_t t = 0; t < tris; ++t) {
      const uint32_t* i = &src.indices[range.indexStart + t * 3];
      // The sum of the three corners is three times the centroid's coordinate, which sorts the
      // same without dividing.
      key[t] = src.vertices[i[0]].position[axis] + src.vertices[i[1]].position[axis] + src.vertices[i[2]].position[axis];
    }
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key[a] < key[b]; });
    MeshClusters::Sub sub{static_cast<uint32_t>(out.clusters.size()), 0};
    // Each sub-mesh is cut separately so that no piece mixes materials. 1100 triangles give eight
    // pieces of 128 and one of 76.
    for (size_t first = 0; first < tris; first += kClusterTriangles) {
      const size_t last = std::min(tris, first + kClusterTriangles);
      MeshClusters::Cluster c;
      c.range.indexStart = static_cast<uint32_t>(m->indices.size());
      Vec3 lo(1e30f), hi(-1e30f);
      for (size_t k = first; k < last; ++k)
        for (int corner = 0; corner < 3; ++corner) {
          uint32_t v = src.indices[range.indexStart + order[k] * 3 + corner];
          m->indices.push_back(v);
          lo = glm::min(lo, src.vertices[v].position);
          hi = glm::max(hi, src.vertices[v].position);
        }
      c.range.indexCount = static_cast<uint32_t>(m->indices.size()) - c.range.indexStart;
      c.bounds = Bounds::FromMinMax(lo, hi);
      out.clusters.push_back(c);
      ++sub.count;
    }
    out.subs.push_back(sub);
  }
  m->RecalculateBounds();
  out.reordered = std::move(m);
  out.sourceVersion = src.version();
}
}  // namespace

const MeshClusters* ClustersFor(const Mesh& mesh) {
  if (mesh.clusters) {
    if (mesh.clusters->changing) return nullptr;
    if (mesh.clusters->sourceVersion == mesh.version()) return mesh.clusters.get();
    // Nothing here resets this flag: the pieces are freed, but the struct stays on the mesh as the
    // mark that stops another split.
    mesh.clusters->changing = true;
    mesh.clusters->reordered.reset();
    mesh.clusters->clusters.clear();
    return nullptr;
  }
  if (mesh.indices.size() / 3 < kMinTriangles || mesh.vertices.empty()) return nullptr;
  auto c = std::make_shared<MeshClusters>();
  Split(mesh, *c);
  mesh.clusters = std::move(c);
  return mesh.clusters.get();
}

}  // namespace eng
