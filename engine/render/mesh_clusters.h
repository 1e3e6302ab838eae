// Internal to engine/render: big static meshes (a whole course's rails, say) split into
// pieces along their longest side, so a camera draws only the pieces it sees.
#pragma once

#include "engine/render/mesh.h"

#include <memory>
#include <vector>

namespace eng {

/// A mesh's triangles regrouped by place: a copy with the same vertices whose indices run
/// piece by piece, and the bounds and index range of every piece.
struct MeshClusters {
  struct Cluster {
    Bounds bounds;  // in the mesh's space
    Mesh::SubMesh range;
  };
  /// The pieces of sub-mesh i are clusters[subs[i].first .. + subs[i].count).
  struct Sub {
    uint32_t first = 0, count = 0;
  };
  uint64_t sourceVersion = 0;
  bool changing = false;  // the source changed after it was split: it is drawn whole
  std::shared_ptr<Mesh> reordered;
  std::vector<Cluster> clusters;
  std::vector<Sub> subs;
};

/// The pieces of `mesh`, made on first use; nullptr for small meshes and meshes that change
/// (their pieces would have to be made again every frame).
const MeshClusters* ClustersFor(const Mesh& mesh);

}  // namespace eng
