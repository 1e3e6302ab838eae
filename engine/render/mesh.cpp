/*
 * Computes bounds and builds triangle meshes on the CPU. The builder's Add methods create their
 * vertices through AddVertex, which applies the current transform and colour, so both must be set
 * before the pieces they concern. BeginSubMesh cuts the index list into ranges, and Build copies
 * the result into a Mesh whose bounds MarkChanged computes. The Meshes functions are short recipes
 * on top of the builder. Flat pieces take their normals from their corner order, so swapping two
 * corners flips both the winding and the lighting.
 */
#include "engine/render/mesh.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <map>
#include <mutex>

namespace eng {

// [SECTION] bounds

void Bounds::Encapsulate(const Vec3& p) {
  // The old box stays part of the result: a box from -1 to 1 on x that takes in x = 3 becomes
  // centre 1, extent 2. A default Bounds therefore keeps the origin inside.
  Vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
  *this = FromMinMax(lo, hi);
}
bool Bounds::Contains(const Vec3& p) const {
  Vec3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}
bool Bounds::Intersects(const Bounds& o) const {
  Vec3 d = glm::abs(o.center - center);
  Vec3 e = extents + o.extents;
  return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}
Bounds Bounds::Transformed(const Mat4& m) const {
  Vec3 c = Vec3(m * Vec4(center, 1.0f));
  Vec3 e(0);
  // Half sizes add up with the absolute values of the matrix, so negative terms cannot shrink the
  // box. Half sizes of 1 turned by 45 degrees about y give 0.707 + 0.707 = 1.414 on x and z. glm
  // is column-major, hence m[j][i] for row i.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * extents[j];
  return {c, e};
}

// [SECTION] mesh

Mesh::SubMesh Mesh::GetSubMesh(int i) const {
  // Without sub-meshes i is ignored and the range covers all indices; otherwise at() throws for an
  // index out of range, a negative one included.
  if (subMeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
  return subMeshes.at(static_cast<size_t>(i));
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  Vec3 lo = vertices[0].position, hi = lo;
  for (auto& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::MarkChanged() {
  // ClustersFor compares this number with the one it split at, so an edit without this call goes
  // unnoticed there.
  ++version_;
  RecalculateBounds();
}

// [SECTION] builder

MeshBuilder& MeshBuilder::SetTransform(const Mat4& m) {
  xf_ = m;
  // The inverse transpose keeps normals perpendicular to their surfaces under uneven scaling,
  // where m itself would tilt them. It needs an invertible matrix, so no axis may be scaled to
  // zero.
  normalXf_ = glm::inverseTranspose(m);
  return *this;
}

uint32_t MeshBuilder::AddVertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
  Vertex v;
  v.position = Vec3(xf_ * Vec4(p, 1.0f));
  v.normal = Normalized(Vec3(normalXf_ * Vec4(n, 0.0f)));
  v.color = color_;
  v.uv = uv;
  vertices_.push_back(v);
  return static_cast<uint32_t>(vertices_.size() - 1);
}

MeshBuilder& MeshBuilder::BeginSubMesh() {
  CloseSubMesh();
  return *this;
}

void MeshBuilder::CloseSubMesh() {
  auto end = static_cast<uint32_t>(indices_.size());
  // Empty ranges are not recorded, so BeginSubMesh before the first piece or twice in a row adds
  // nothing.
  if (end > subStart_) subMeshes_.push_back({subStart_, end - subStart_});
  subStart_ = end;
}

MeshBuilder& MeshBuilder::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  Vec3 n = Normalized(glm::cross(b - a, c - a));
  uint32_t i0 = AddVertex(a, n, {0, 0}), i1 = AddVertex(b, n, {1, 0}), i2 = AddVertex(c, n, {0.5f, 1});
  indices_.insert(indices_.end(), {i0, i1, i2});
  return *this;
}

MeshBuilder& MeshBuilder::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  // The normal comes from a, b and c alone and serves both triangles, so d should lie in their
  // plane.
  Vec3 n = Normalized(glm::cross(b - a, c - a));
  uint32_t i0 = AddVertex(a, n, {0, 0}), i1 = AddVertex(b, n, {1, 0});
  uint32_t i2 = AddVertex(c, n, {1, 1}), i3 = AddVertex(d, n, {0, 1});
  indices_.insert(indices_.end(), {i0, i1, i2, i0, i2, i3});
  return *this;
}

MeshBuilder& MeshBuilder::AddBox(const Vec3& c, const Vec3& size) {
  Vec3 h = size * 0.5f;
  auto P = [&](float x, float y, float z) { return c + Vec3(x * h.x, y * h.y, z * h.z); };
  // Each face listed so that its cross product points outwards.
  AddQuad(P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1));  // -z
  AddQuad(P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1));      // +z
  AddQuad(P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1));  // -x
  AddQuad(P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1));      // +x
  AddQuad(P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1));      // +y
  AddQuad(P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1));  // -y
  return *this;
}

MeshBuilder& MeshBuilder::AddRamp(const Vec3& c, float width, float length, float height) {
  float w = width * 0.5f, l = length * 0.5f;
  Vec3 a = c + Vec3(-w, 0, -l), b = c + Vec3(w, 0, -l);
  Vec3 d = c + Vec3(-w, 0, l), e = c + Vec3(w, 0, l);
  Vec3 dt = d + Vec3(0, height, 0), et = e + Vec3(0, height, 0);
  AddQuad(a, dt, et, b);            // slope
  AddQuad(e, et, dt, d);            // back wall
  AddQuad(a, b, e, d);              // bottom
  AddTriangle(a, d, dt);            // -x side
  AddTriangle(b, et, e);            // +x side
  return *this;
}

MeshBuilder& MeshBuilder::AddCylinder(const Vec3& base, float r, float height, int seg, bool smooth) {
  seg = std::max(3, seg);
  auto ring = [&](int i, float y) {
    float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(seg);
    return base + Vec3(std::sin(a) * r, y, std::cos(a) * r);
  };
  for (int i = 0; i < seg; ++i) {
    Vec3 p0 = ring(i, 0), p1 = ring(i + 1, 0), p2 = ring(i + 1, height), p3 = ring(i, height);
    if (smooth) {
      // Radial normals depend only on the angle, so neighbouring segments agree along their shared
      // edge and the side looks round although each segment has its own vertices.
      Vec3 n0 = Normalized(Vec3(p0.x - base.x, 0, p0.z - base.z)), n1 = Normalized(Vec3(p1.x - base.x, 0, p1.z - base.z));
      uint32_t a = AddVertex(p0, n0), b = AddVertex(p1, n1), cc = AddVertex(p2, n1), d = AddVertex(p3, n0);
      indices_.insert(indices_.end(), {a, b, cc, a, cc, d});
    } else {
      AddQuad(p0, p1, p2, p3);
    }
    Vec3 top = base + Vec3(0, height, 0);
    AddTriangle(top, p3, p2);
    AddTriangle(base, p1, p0);
  }
  return *this;
}

MeshBuilder& MeshBuilder::AddCone(const Vec3& base, float r, float height, int seg) {
  seg = std::max(3, seg);
  Vec3 tip = base + Vec3(0, height, 0);
  for (int i = 0; i < seg; ++i) {
    float a0 = 2.0f * Mathf::PI * i / seg, a1 = 2.0f * Mathf::PI * (i + 1) / seg;
    Vec3 p0 = base + Vec3(std::sin(a0) * r, 0, std::cos(a0) * r);
    Vec3 p1 = base + Vec3(std::sin(a1) * r, 0, std::cos(a1) * r);
    AddTriangle(p0, p1, tip);
    AddTriangle(base, p1, p0);
  }
  return *this;
}

MeshBuilder& MeshBuilder::AddSphere(const Vec3& c, float r, int seg, int rings) {
  seg = std::max(3, seg);
  rings = std::max(2, rings);
  auto first = static_cast<uint32_t>(vertices_.size());
  for (int j = 0; j <= rings; ++j) {
    float v = static_cast<float>(j) / rings, phi = v * Mathf::PI;
    // Column i = seg repeats the position of i = 0 with u = 1 instead of 0, so the texture does
    // not run backwards across the seam. 16 segments and 10 rings give 17 * 11 = 187 vertices.
    for (int i = 0; i <= seg; ++i) {
      float u = static_cast<float>(i) / seg, th = u * 2.0f * Mathf::PI;
      Vec3 n(std::sin(phi) * std::sin(th), std::cos(phi), std::sin(phi) * std::cos(th));
      AddVertex(c + n * r, n, {u, 1.0f - v});
    }
  }
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < seg; ++i) {
      uint32_t a = first + j * (seg + 1) + i, b = a + 1, d = a + (seg + 1), e = d + 1;
      // Rows go top to bottom and columns from +z towards +x.
      indices_.insert(indices_.end(), {a, d, b, b, d, e});
    }
  return *this;
}

MeshBuilder& MeshBuilder::AddCapsule(const Vec3& base, float r, float height, int seg, int capRings) {
  seg = std::max(3, seg);
  capRings = std::max(1, capRings);
  // The height includes both caps: height 2 and radius 0.5 leave a wall of 1, with cap centres 1.5
  // and 0.5 above base. A height under 2 * r leaves no wall, and the result is a sphere 2 * r
  // tall.
  float cyl = std::max(0.0f, height - 2.0f * r);
  auto first = static_cast<uint32_t>(vertices_.size());
  // Rows from the top pole to the bottom pole: top cap, then the bottom cap shifted down.
  int rows = 0;
  auto addRow = [&](float phi, float yCentre) {
    for (int i = 0; i <= seg; ++i) {
      float th = 2.0f * Mathf::PI * i / seg;
      Vec3 n(std::sin(phi) * std::sin(th), std::cos(phi), std::sin(phi) * std::cos(th));
      AddVertex(base + Vec3(0, yCentre, 0) + n * r, n);
    }
    ++rows;
  };
  float topC = r + cyl, botC = r;
  for (int j = 0; j <= capRings; ++j) addRow(0.5f * Mathf::PI * j / capRings, topC);
  // The equator appears in both caps, and the strip between those two rows is the cylinder wall.
  // With capRings 4 there are 10 rows and 9 strips.
  for (int j = 0; j <= capRings; ++j) addRow(0.5f * Mathf::PI + 0.5f * Mathf::PI * j / capRings, botC);
  for (int j = 0; j + 1 < rows; ++j)
    for (int i = 0; i < seg; ++i) {
      uint32_t a = first + j * (seg + 1) + i, b = a + 1, d = a + (seg + 1), e = d + 1;
      indices_.insert(indices_.end(), {a, d, b, b, d, e});
    }
  return *this;
}

MeshBuilder& MeshBuilder::AddMesh(const Mesh& m) {
  auto first = static_cast<uint32_t>(vertices_.size());
  for (auto& v : m.vertices) {
    Color saved = color_;
    // AddVertex reads color_, so it is changed for each vertex and put back afterwards. The
    // sub-mesh ranges of m are not taken over; its indices all join the open range.
    color_ = v.color * saved;
    AddVertex(v.position, v.normal, v.uv);
    color_ = saved;
  }
  for (uint32_t i : m.indices) indices_.push_back(first + i);
  return *this;
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
  auto m = std::make_shared<Mesh>(std::move(name));
  m->vertices = vertices_;
  m->indices = indices_;
  // Closing the open range on a copy leaves the builder unchanged, so more pieces can be added and
  // Build called again.
  auto subs = subMeshes_;
  auto end = static_cast<uint32_t>(indices_.size());
  if (end > subStart_) subs.push_back({subStart_, end - subStart_});
  if (subs.size() > 1) m->subMeshes = std::move(subs);
  m->MarkChanged();
  return m;
}

// [SECTION] procedural shapes

std::shared_ptr<Mesh> Meshes::Box(const Vec3& size) { return MeshBuilder().AddBox(Vec3(0), size).Build("Box"); }
std::shared_ptr<Mesh> Meshes::Sphere(float r, int seg, int rings) {
  return MeshBuilder().AddSphere(Vec3(0), r, seg, rings).Build("Sphere");
}
std::shared_ptr<Mesh> Meshes::Capsule(float r, float h, int seg) {
  return MeshBuilder().AddCapsule(Vec3(0, -h * 0.5f, 0), r, h, seg).Build("Capsule");
}
std::shared_ptr<Mesh> Meshes::Cylinder(float r, float h, int seg) {
  return MeshBuilder().AddCylinder(Vec3(0, -h * 0.5f, 0), r, h, seg).Build("Cylinder");
}
std::shared_ptr<Mesh> Meshes::Plane(float w, float d, int sub) {
  sub = std::max(1, sub);
  MeshBuilder b;
  for (int j = 0; j < sub; ++j)
    for (int i = 0; i < sub; ++i) {
      // Both edges come from the cell number rather than an added step, so neighbouring cells get
      // identical borders: width 10 with 2 cells gives -5..0 and 0..5. Each cell has its own uvs
      // from 0 to 1, so a texture repeats per cell.
      float x0 = -w * 0.5f + w * i / sub, x1 = -w * 0.5f + w * (i + 1) / sub;
      float z0 = -d * 0.5f + d * j / sub, z1 = -d * 0.5f + d * (j + 1) / sub;
      b.AddQuad({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0});
    }
  return b.Build("Plane");
}
std::shared_ptr<Mesh> Meshes::Diamond(float r, float h) {
  MeshBuilder b;
  Vec3 top(0, h * 0.5f, 0), bot(0, -h * 0.5f, 0);
  Vec3 ring[4] = {{0, 0, r}, {r, 0, 0}, {0, 0, -r}, {-r, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    const Vec3& a = ring[i];
    const Vec3& c = ring[(i + 1) % 4];
    b.AddTriangle(a, c, top);
    b.AddTriangle(a, bot, c);
  }
  return b.Build("Diamond");
}
std::shared_ptr<Mesh> Meshes::Cone(float r, float h, int seg) { return MeshBuilder().AddCone(Vec3(0), r, h, seg).Build("Cone"); }
std::shared_ptr<Mesh> Meshes::Ramp(float w, float l, float h) { return MeshBuilder().AddRamp(Vec3(0), w, l, h).Build("Ramp"); }
std::shared_ptr<Mesh> Meshes::Boat(float w, float l, float h) {
  MeshBuilder b;
  float hw = w * 0.5f, hl = l * 0.5f, bw = hw * 0.6f;
  // Deck outline (bow pointed) and a narrower keel outline below it.
  Vec3 d[5] = {{-hw, h, -hl}, {-hw, h, hl * 0.4f}, {0, h, hl}, {hw, h, hl * 0.4f}, {hw, h, -hl}};
  Vec3 k[5] = {{-bw, 0, -hl * 0.9f}, {-bw, 0, hl * 0.3f}, {0, 0, hl * 0.8f}, {bw, 0, hl * 0.3f}, {bw, 0, -hl * 0.9f}};
  // Four panels run from one stern corner round the bow to the other; the gap between corners 4
  // and 0 is closed by the stern quad.
  for (int i = 0; i < 4; ++i) b.AddQuad(k[i + 1], d[i + 1], d[i], k[i]);
  b.AddQuad(k[0], d[0], d[4], k[4]);  // stern
  b.AddQuad(d[0], d[1], d[3], d[4]);  // deck
  b.AddTriangle(d[1], d[2], d[3]);
  b.AddQuad(k[0], k[4], k[3], k[1]);  // keel
  b.AddTriangle(k[1], k[3], k[2]);
  return b.Build("Boat");
}
std::shared_ptr<Mesh> Meshes::Quad(float w, float h) {
  MeshBuilder b;
  float x = w * 0.5f, y = h * 0.5f;
  b.AddQuad({-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0});
  return b.Build("Quad");
}

}  // namespace eng
