/*
 * Supplies the materials, meshes and simple objects that the course is put together from, and
 * builds its side walls with them. Ground slabs and checkers are appended as coloured quads to a
 * caller's MeshBuilder in world coordinates, then shown through PaintedObject with one shared
 * white material. The Shared functions hand out one cached mesh per size, while MeshObject,
 * SolidBox and TriggerBox create children at world positions. Materials and cached meshes live in
 * function statics, so they outlast any one level.
 */
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "race/flow/course_parts.h"
#include "race/physics_layers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace race::course {

// Every caller gets the same material pointers, so changing one of these materials changes
// everything drawn with it.
const Look& Look::Get() {
  // Built once per process: materials hold no scene state.
  static const Look look = [] {
    Look l;
    l.ground = eng::Material::Lit(eng::Color(0.55f, 0.8f, 0.45f, 1), "Ground");
    l.groundAlt = eng::Material::Lit(eng::Color(0.5f, 0.74f, 0.42f, 1), "GroundAlt");
    l.wall = eng::Material::Lit(eng::Color(0.93f, 0.93f, 0.9f, 1), "Wall");
    l.post = eng::Material::Lit(eng::Color(0.35f, 0.35f, 0.4f, 1), "Post");
    l.arm = eng::Material::Lit(eng::Color(0.97f, 0.97f, 0.97f, 1), "Arm");
    l.white = eng::Material::Lit(eng::Color(1, 1, 1, 1), "White");
    l.neutralDiamond = eng::Material::Lit(eng::Color(0.85f, 0.95f, 1.0f, 1), "NeutralDiamond");
    l.bag = eng::Material::Lit(eng::Color(0.95f, 0.75f, 0.2f, 1), "MoneyBag");
    l.crown = eng::Material::Lit(eng::Color(1.0f, 0.84f, 0.1f, 1), "Crown");
    l.cape = eng::Material::Lit(eng::Color(0.85f, 0.1f, 0.2f, 1), "Cape");
    l.sand = eng::Material::Lit(eng::Color(0.96f, 0.87f, 0.62f, 1), "Sand");
    l.painted = eng::Material::Lit(eng::Color(1, 1, 1, 1), "Painted");
    // Deeper and darker than the seas inside the course, fading into the sky with the fog.
    l.outerSea = eng::Material::Lit(eng::Color(0.13f, 0.5f, 0.68f, 1), "OpenSea");
    return l;
  }();
  return look;
}

// Indices without a case of their own take the default, so zone 0 and zones 3 and up share one
// palette. The two greens of a palette differ only slightly, which gives the mown look.
GroundPalette GroundPalette::For(int zoneIndex) {
  const eng::Color line(0.97f, 0.97f, 0.94f, 1), soil(0.66f, 0.48f, 0.32f, 1);
  switch (zoneIndex) {
    case -1: return {eng::Color(0.99f, 0.76f, 0.53f, 1), eng::Color(0.97f, 0.7f, 0.48f, 1), line, soil};
    case 1: return {eng::Color(0.42f, 0.76f, 0.47f, 1), eng::Color(0.47f, 0.81f, 0.52f, 1), line, soil};
    case 2: return {eng::Color(0.56f, 0.79f, 0.36f, 1), eng::Color(0.61f, 0.84f, 0.41f, 1), line, soil};
    default: return {eng::Color(0.47f, 0.77f, 0.37f, 1), eng::Color(0.52f, 0.82f, 0.42f, 1), line, soil};
  }
}

// Needs x0 < x1, z0 < z1 and a band above 0, or the loop over z would not advance. There is no
// bottom face. The builder's colour is left at soil, so a caller adding more must set its own.
void AddGroundSlab(eng::MeshBuilder& b, const GroundPalette& p, float x0, float x1, float z0, float z1, float y,
                   float depth, float band) {
  auto top = [&](float xa, float xb, float za, float zb) {
    b.AddQuad(eng::Vec3(xa, y, za), eng::Vec3(xa, y, zb), eng::Vec3(xb, y, zb), eng::Vec3(xb, y, za));
  };
  // Strips across x: grass, line, grass, line, grass (no overlap, so no flicker far away).
  const float inset = 1.0f, lineWidth = 0.4f;
  // Each edge takes 1.4 units (inset plus line), so the lines are drawn only on slabs wider than
  // 5.6; on narrower ones the middle strip would shrink away or turn inside out.
  const bool lines = x1 - x0 > 4.0f * (inset + lineWidth);
  // For a slab from -17 to 17 the edges are -17, -16, -15.6, 15.6, 16 and 17, so the odd strips (1
  // and 3) are the two lines.
  const float xs[6] = {x0, x0 + inset, x0 + inset + lineWidth, x1 - inset - lineWidth, x1 - inset, x1};
  int n = 0;
  // The small margin keeps rounding in the repeated additions from leaving a sliver of a band at
  // the end. With z from 0 to 10 and a band of 4 the strips are 0..4, 4..8 and a shortened 8..10.
  for (float z = z0; z < z1 - 1e-3f; z += band, ++n) {
    const float zb = std::min(z + band, z1);
    const eng::Color grass = n % 2 == 0 ? p.bandA : p.bandB;
    if (!lines) {
      b.SetColor(grass);
      top(x0, x1, z, zb);
      continue;
    }
    for (int i = 0; i < 5; ++i) {
      b.SetColor(i % 2 == 1 ? p.line : grass);
      top(xs[i], xs[i + 1], z, zb);
    }
  }
  const float yb = y - depth;
  b.SetColor(p.soil);
  // The corner order sets which way a face looks. These four run so that front, back, left and
  // right face outwards, as the top faces up; swapping two corners would turn a face inwards.
  b.AddQuad(eng::Vec3(x0, yb, z0), eng::Vec3(x0, y, z0), eng::Vec3(x1, y, z0), eng::Vec3(x1, yb, z0));
  b.AddQuad(eng::Vec3(x1, yb, z1), eng::Vec3(x1, y, z1), eng::Vec3(x0, y, z1), eng::Vec3(x0, yb, z1));
  b.AddQuad(eng::Vec3(x0, yb, z1), eng::Vec3(x0, y, z1), eng::Vec3(x0, y, z0), eng::Vec3(x0, yb, z0));
  b.AddQuad(eng::Vec3(x1, yb, z0), eng::Vec3(x1, y, z0), eng::Vec3(x1, y, z1), eng::Vec3(x1, yb, z1));
}

void AddCheckers(eng::MeshBuilder& b, float x0, float x1, float z0, float z1, float y, int rows) {
  const eng::Color dark(0.13f, 0.13f, 0.16f, 1), light(0.98f, 0.98f, 0.98f, 1);
  // Guards the division below against zero rows.
  rows = std::max(1, rows);
  const float depth = (z1 - z0) / static_cast<float>(rows);
  // Picks the column count that makes the cells nearly square, then stretches them to fill the
  // width exactly. A strip 10 wide with rows 3 deep gets lround(3.33) = 3 columns of 3.33 each; at
  // least 2 columns keep the pattern visible.
  const int cols = std::max(2, static_cast<int>(std::lround((x1 - x0) / depth)));
  const float w = (x1 - x0) / static_cast<float>(cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      b.SetColor((r + c) % 2 == 0 ? dark : light);
      const float xa = x0 + w * c, xb = xa + w, za = z0 + depth * r, zb = za + depth;
      b.AddQuad(eng::Vec3(xa, y, za), eng::Vec3(xa, y, zb), eng::Vec3(xb, y, zb), eng::Vec3(xb, y, za));
    }
}

// The key is the exact float size, so sizes that differ only by rounding get separate meshes. The
// cache keeps its meshes for the whole process, and since callers share them, a mesh from here
// must not be edited for one object.
std::shared_ptr<eng::Mesh> SharedBox(const eng::Vec3& size) {
  static std::map<std::tuple<float, float, float>, std::shared_ptr<eng::Mesh>> cache;
  auto& m = cache[std::make_tuple(size.x, size.y, size.z)];
  if (!m) m = eng::Meshes::Box(size);
  return m;
}

std::shared_ptr<eng::Mesh> SharedCylinder(float radius, float height, int segments) {
  static std::map<std::tuple<float, float, int>, std::shared_ptr<eng::Mesh>> cache;
  auto& m = cache[std::make_tuple(radius, height, segments)];
  if (!m) m = eng::Meshes::Cylinder(radius, height, segments);
  return m;
}

std::shared_ptr<eng::Mesh> SharedPlane(float width, float depth) {
  static std::map<std::pair<float, float>, std::shared_ptr<eng::Mesh>> cache;
  auto& m = cache[std::make_pair(width, depth)];
  if (!m) m = eng::Meshes::Plane(width, depth);
  return m;
}

// Only the position is set back to the world origin, so the parent must be neither turned nor
// scaled, or the world-space vertices would shift.
eng::GameObject* PaintedObject(const std::string& name, eng::Transform* parent, std::shared_ptr<eng::Mesh> mesh) {
  auto* go = eng::GameObject::Create(name, parent);
  go->transform().SetPosition(eng::Vec3(0));  // the vertices are in world space
  go->AddComponent<eng::MeshRenderer>(std::move(mesh), Look::Get().painted);
  return go;
}

eng::GameObject* MeshObject(const std::string& name, eng::Transform* parent, std::shared_ptr<eng::Mesh> mesh,
                            std::shared_ptr<eng::Material> material, const eng::Vec3& worldPosition) {
  auto* go = eng::GameObject::Create(name, parent);
  go->transform().SetPosition(worldPosition);
  go->AddComponent<eng::MeshRenderer>(std::move(mesh), std::move(material));
  return go;
}

// The collider and the mesh take the same size, given as full lengths. A null material leaves a
// bare collider, which is how BuildSideWalls gets walls that stop racers but are not seen.
eng::GameObject* SolidBox(const std::string& name, eng::Transform* parent, const eng::Vec3& worldCentre,
                          const eng::Vec3& size, std::shared_ptr<eng::Material> material) {
  auto* go = material ? MeshObject(name, parent, eng::Meshes::Box(size), std::move(material), worldCentre)
                      : eng::GameObject::Create(name, parent);
  if (!material) go->transform().SetPosition(worldCentre);
  go->SetLayer(Layers::SolidLayer());
  auto* box = go->AddComponent<eng::BoxCollider>();
  box->SetSize(size);
  box->SetMaterial(eng::PhysicMaterial{0.0f, 0.0f});
  return go;
}

eng::GameObject* TriggerBox(const std::string& name, eng::Transform* parent, const eng::Vec3& worldCentre,
                            const eng::Vec3& size) {
  auto* go = eng::GameObject::Create(name, parent);
  go->transform().SetPosition(worldCentre);
  go->SetLayer(Layers::Triggers);
  auto* box = go->AddComponent<eng::BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(true);
  return go;
}

void BuildSideWalls(const CourseLayout& layout, eng::Transform* parent) {
  constexpr float kWallPiece = 20.0f;
  const float half = layout.width * 0.5f;
  // A layout without zones still gets walls, starting at z = -10.
  const float start = layout.zones.empty() ? -10.0f : layout.zones[0].zStart;
  // layout.length is taken as the world z of the course's end, and the walls run 10 units past it.
  // With length 400 and a start at 0 they cover 0..410.
  const float length = layout.length + 10.0f - start;
  // The walls that hold the racers in stay tall; what shows is a low red and white kerb rail
  // reaching down into the water of the seas.
  // In pieces of at most kWallPiece: against one box hundreds of units long Bullet loses the
  // contact with a racer's two-capsule body now and then, so it sinks into the wall and jerks
  // along it instead of sliding.
  const int pieces = std::max(1, static_cast<int>(std::ceil(length / kWallPiece)));
  // Rounding the count up and dividing again gives equal pieces without gaps: 410 units make 21
  // pieces of about 19.5.
  const float piece = length / static_cast<float>(pieces);
  // Each wall is 1 thick and centred half a unit outside the edge, so its inner face lies exactly
  // at half the course width, flush with the rail.
  for (float side : {-1.0f, 1.0f})
    for (int i = 0; i < pieces; ++i)
      SolidBox(side < 0 ? "WallLeft" : "WallRight", parent,
               eng::Vec3(side * (half + 0.5f), 0.0f, start + piece * (static_cast<float>(i) + 0.5f)),
               eng::Vec3(1.0f, 3.0f, piece), nullptr);
  const eng::Color red(0.9f, 0.26f, 0.24f, 1), white(0.97f, 0.96f, 0.93f, 1);
  const float block = 2.0f, railTop = 0.9f, railBottom = -1.8f, thick = 0.8f;
  eng::MeshBuilder rails;
  int n = 0;
  // Blocks of 2 units alternate red and white on both sides at once, with the last one cut at the
  // walls' end. All of them go into a single mesh, and they have no colliders because the hidden
  // walls do the blocking.
  for (float z = start; z < start + length - 1e-3f; z += block, ++n) {
    const float zb = std::min(z + block, start + length);
    rails.SetColor(n % 2 == 0 ? red : white);
    for (float side : {-1.0f, 1.0f})
      rails.AddBox(eng::Vec3(side * (half + thick * 0.5f), (railTop + railBottom) * 0.5f, (z + zb) * 0.5f),
                   eng::Vec3(thick, railTop - railBottom, zb - z));
  }
  PaintedObject("Rails", parent, rails.Build("Rails"));

  // Open water all around, under the course's own seas.
  const float far = 400.0f;
  // At -1.7 the plane lies just above the rails' bottom at -1.8, so no gap shows beneath them.
  MeshObject("OpenSea", parent, eng::Meshes::Plane(layout.width + 2.0f * far, length + 2.0f * far), Look::Get().outerSea,
             eng::Vec3(0, -1.7f, start + length * 0.5f));

  // Behind the start: unseen, so the start camera looks over it.
  float back = 0.0f;
  // Finds the rearmost start, but never ahead of z = 0, so the wall stands behind every racer.
  // With starts at -2 and -4 it is centred at -7 and its near face is at -6.5.
  for (const RacerLayout& r : layout.racers) back = std::min(back, r.start.z);
  back -= 3.0f;
  SolidBox("WallBack", parent, eng::Vec3(0, 0.5f, back), eng::Vec3(layout.width, 3.0f, 1.0f), nullptr);
}

}  // namespace race::course
