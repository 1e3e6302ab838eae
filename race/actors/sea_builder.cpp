// The sea of one zone: the water (gentle faceted waves, a foam rim along the rails and the
// shores) and its floor, the shore slope up to the next zone, the striped ramps, the one-way
// wall, a few floating buoys, and a boat behind every gate with one model per colour for each
// of the three zones.
#include "race/actors/sea_builder.h"

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "race/actors/bob.h"
#include "race/actors/one_way_wall.h"
#include "race/actors/player_boat.h"
#include "race/actors/ramp.h"
#include "race/actors/sea_section.h"
#include "race/flow/course_parts.h"
#include "race/flow/player_visual_data.h"
#include "race/money/zone_toll.h"
#include "race/physics_layers.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace race {

namespace {

constexpr float kRampWidth = 4.0f, kRampLength = 6.0f, kRampHeight = 1.5f;
constexpr float kShoreLength = 4.0f;

const std::shared_ptr<eng::Material>& WaterMaterial() {
  // White: the water's colours are in its vertices (deep in the middle, foam at the rim).
  static const auto m = eng::Material::Lit(eng::Color(1, 1, 1, 1), "Water");
  return m;
}
const std::shared_ptr<eng::Material>& BuoyMaterial() {
  static const auto m = eng::Material::Lit(eng::Color(0.95f, 0.25f, 0.2f, 1), "Buoy");
  return m;
}
const std::shared_ptr<eng::Material>& SeatMaterial() {
  static const auto m = eng::Material::Lit(eng::Color(0.95f, 0.92f, 0.85f, 1), "BoatSeat");
  return m;
}

/// One lit material per colour and shade, shared by every boat of that colour.
std::shared_ptr<eng::Material> HullMaterial(const eng::Color& c, float shade) {
  static std::map<std::tuple<float, float, float, float>, std::shared_ptr<eng::Material>> cache;
  auto key = std::make_tuple(c.r, c.g, c.b, shade);
  auto& m = cache[key];
  if (!m) m = eng::Material::Lit(eng::Color(c.r * shade, c.g * shade, c.b * shade, 1), "BoatHull");
  return m;
}

/// A static collider of the triangles of `mesh` (ramps and slopes).
void MeshCollider(eng::GameObject* go, const eng::Mesh& mesh) {
  eng::TriangleMeshCollider::Mesh m;
  for (const auto& v : mesh.vertices) m.vertices.push_back(v.position);
  m.indices = mesh.indices;
  auto* c = go->AddComponent<eng::TriangleMeshCollider>();
  c->SetMesh(std::move(m));
  c->SetMaterial(eng::PhysicMaterial{0.0f, 0.0f});
}

// [SECTION] water

/// Moves the water's vertices in slow crossing swells; the flat-shaded facets catch the sun.
/// Only while the water was on screen in the last frame, so headless runs pay nothing.
class Waves final : public eng::Behaviour {
  ENGINE_COMPONENT(Waves)
 public:
  std::shared_ptr<eng::Mesh> mesh;
  /// The grid points at rest, and for each mesh vertex the grid point it sits on (a point is
  /// shared by up to six triangles: its swell is worked out once).
  std::vector<eng::Vec3> points;
  std::vector<uint32_t> pointOf;
  eng::ObjectRef<eng::MeshRenderer> renderer;

  void Update() override {
    if (!mesh || !renderer || !renderer->isVisible() || pointOf.size() != mesh->vertices.size()) return;
    const float t = eng::Time::time();
    moved_.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      const eng::Vec3& p = points[i];
      moved_[i] = p + eng::Vec3(0,
                                0.14f * std::sin(p.x * 0.55f + t * 1.3f) * std::cos(p.z * 0.35f - t * 0.9f) +
                                    0.06f * std::sin((p.x + p.z) * 1.1f + t * 2.1f),
                                0);
    }
    for (size_t i = 0; i + 2 < pointOf.size(); i += 3) {
      const eng::Vec3& a = moved_[pointOf[i]];
      const eng::Vec3& b = moved_[pointOf[i + 1]];
      const eng::Vec3& c = moved_[pointOf[i + 2]];
      const eng::Vec3 n = eng::Normalized(glm::cross(b - a, c - a));
      const eng::Vec3* corner[3] = {&a, &b, &c};
      for (int k = 0; k < 3; ++k) {
        mesh->vertices[i + k].position = *corner[k];
        mesh->vertices[i + k].normal = n;
      }
    }
    mesh->MarkChanged();
  }

 private:
  std::vector<eng::Vec3> moved_;
};

/// The water of a sea: a grid of separate triangles (for the facets), narrow foam columns
/// along both rails and foam rows at the shores, in local space around its centre.
std::shared_ptr<eng::Mesh> WaterMesh(float width, float length) {
  const eng::Color deep(0.12f, 0.6f, 0.8f, 1), shallow(0.3f, 0.78f, 0.86f, 1), foam(0.9f, 0.97f, 1.0f, 1);
  const float foamWidth = 0.9f;
  std::vector<float> xs{-width * 0.5f, -width * 0.5f + foamWidth};
  const int inner = std::max(2, static_cast<int>(width / 3.0f));
  for (int i = 1; i < inner; ++i) xs.push_back(-width * 0.5f + foamWidth + (width - 2 * foamWidth) * i / inner);
  xs.push_back(width * 0.5f - foamWidth);
  xs.push_back(width * 0.5f);
  std::vector<float> zs{-length * 0.5f, -length * 0.5f + foamWidth};
  const int rows = std::max(2, static_cast<int>(length / 3.0f));
  for (int j = 1; j < rows; ++j) zs.push_back(-length * 0.5f + foamWidth + (length - 2 * foamWidth) * j / rows);
  zs.push_back(length * 0.5f - foamWidth);
  zs.push_back(length * 0.5f);
  auto colourAt = [&](size_t i, size_t j) {
    if (i == 0 || i + 1 == xs.size() || j == 0 || j + 1 == zs.size()) return foam;
    // A lighter band near the rails and shores, deep blue-green in the middle.
    const float edge = std::min({xs[i] - xs.front(), xs.back() - xs[i], zs[j] - zs.front(), zs.back() - zs[j]});
    const float k = std::clamp(edge / 6.0f, 0.0f, 1.0f);
    return eng::Color(shallow.r + (deep.r - shallow.r) * k, shallow.g + (deep.g - shallow.g) * k,
                      shallow.b + (deep.b - shallow.b) * k, 1);
  };
  auto m = std::make_shared<eng::Mesh>("Water");
  auto vertex = [&](size_t i, size_t j) {
    eng::Vertex v;
    v.position = eng::Vec3(xs[i], 0, zs[j]);
    v.color = colourAt(i, j);
    m->vertices.push_back(v);
    m->indices.push_back(static_cast<uint32_t>(m->vertices.size() - 1));
  };
  for (size_t j = 0; j + 1 < zs.size(); ++j)
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      // Up-facing: (i, j), (i, j + 1), (i + 1, j + 1) and (i, j), (i + 1, j + 1), (i + 1, j).
      vertex(i, j), vertex(i, j + 1), vertex(i + 1, j + 1);
      vertex(i, j), vertex(i + 1, j + 1), vertex(i + 1, j);
    }
  m->RecalculateBounds();
  m->MarkChanged();
  return m;
}

void BuildWater(const CourseLayout& course, const SeaLayout& sea, eng::Transform* parent) {
  const float length = sea.zEnd - sea.zStart;
  auto mesh = WaterMesh(course.width, length);
  auto* go = course::MeshObject("Water", parent, mesh, WaterMaterial(),
                                eng::Vec3(0, sea.waterY + 0.15f, (sea.zStart + sea.zEnd) * 0.5f));
  auto* waves = go->AddComponent<Waves>();
  waves->mesh = mesh;
  std::map<std::pair<float, float>, uint32_t> index;
  for (const auto& v : mesh->vertices) {
    auto [it, added] = index.try_emplace({v.position.x, v.position.z}, static_cast<uint32_t>(waves->points.size()));
    if (added) waves->points.push_back(v.position);
    waves->pointOf.push_back(it->second);
  }
  waves->renderer = go->GetComponent<eng::MeshRenderer>();
}

// [SECTION] boats

/// The three hulls of the zones: a dinghy, a longer speedboat with a windscreen, a racer with fins.
std::shared_ptr<eng::Mesh> HullMesh(int zoneIndex) {
  static std::shared_ptr<eng::Mesh> meshes[3];
  auto& m = meshes[zoneIndex];
  if (m) return m;
  eng::MeshBuilder b;
  if (zoneIndex == 0) {
    b.AddMesh(*eng::Meshes::Boat(1.6f, 3.2f, 0.7f));
  } else if (zoneIndex == 1) {
    b.AddMesh(*eng::Meshes::Boat(1.7f, 3.8f, 0.75f));
    b.AddBox(eng::Vec3(0, 0.95f, 0.7f), eng::Vec3(1.2f, 0.35f, 0.08f));
  } else {
    b.AddMesh(*eng::Meshes::Boat(1.8f, 4.2f, 0.8f));
    b.AddBox(eng::Vec3(-0.95f, 0.45f, -1.6f), eng::Vec3(0.12f, 0.6f, 0.8f));
    b.AddBox(eng::Vec3(0.95f, 0.45f, -1.6f), eng::Vec3(0.12f, 0.6f, 0.8f));
  }
  m = b.Build("Hull" + std::to_string(zoneIndex + 1));
  return m;
}

/// The cream deck inside a coloured gunwale, and the seat, of a zone's hull (one mesh, so
/// every boat of the zone draws its deck in one instanced call).
std::shared_ptr<eng::Mesh> DeckMesh(int zoneIndex) {
  static std::shared_ptr<eng::Mesh> meshes[3];
  auto& m = meshes[zoneIndex];
  if (m) return m;
  const float widths[3] = {1.6f, 1.7f, 1.8f}, lengths[3] = {3.2f, 3.8f, 4.2f}, heights[3] = {0.7f, 0.75f, 0.8f};
  const float hw = widths[zoneIndex] * 0.5f - 0.16f, hl = lengths[zoneIndex] * 0.5f - 0.16f;
  const float y = heights[zoneIndex] + 0.02f;
  eng::MeshBuilder b;
  const eng::Vec3 d[5] = {{-hw, y, -hl}, {-hw, y, hl * 0.4f}, {0, y, hl * 0.92f}, {hw, y, hl * 0.4f}, {hw, y, -hl}};
  b.AddQuad(d[0], d[1], d[3], d[4]);
  b.AddTriangle(d[1], d[2], d[3]);
  b.AddBox(eng::Vec3(0, y + 0.12f, -0.4f), eng::Vec3(1.1f, 0.22f, 0.7f));
  m = b.Build("Deck" + std::to_string(zoneIndex + 1));
  return m;
}

eng::GameObject* BoatModel(int zoneIndex, int colourIndex, const eng::Color& colour, eng::Transform* parent) {
  auto* model = eng::GameObject::Create("Zone" + std::to_string(zoneIndex + 1) + "Boat" + std::to_string(colourIndex),
                                        parent);
  auto* hull = eng::GameObject::Create("Hull", &model->transform());
  hull->AddComponent<eng::MeshRenderer>(HullMesh(zoneIndex), HullMaterial(colour, 1.0f - 0.12f * zoneIndex));
  auto* deck = eng::GameObject::Create("Deck", &model->transform());
  deck->AddComponent<eng::MeshRenderer>(DeckMesh(zoneIndex), SeatMaterial());
  model->SetActive(false);
  return model;
}

/// The boat of one gate: on the water behind the gate, its trigger reaching back to the gate's
/// far side (where the opponents head and where the catch-up puts them).
PlayerBoat* BuildBoat(const SeaBuildContext& ctx, ZoneToll* toll) {
  const SeaLayout& sea = ctx.zone->sea;
  const eng::Vec3 gate = toll->transform().position();
  eng::Vec3 farSide = toll->OtherSide ? toll->OtherSide->transform().position() : gate + eng::Vec3(0, 0, 3);
  const float boatZ = std::max(farSide.z, sea.zStart + 2.5f);
  const eng::Vec3 at(farSide.x, sea.waterY, boatZ);

  auto* go = eng::GameObject::CreateInactive("Boat", &toll->transform());
  go->transform().SetPosition(at);
  go->SetLayer(Layers::Triggers);
  auto* boat = go->AddComponent<PlayerBoat>();
  // From a little behind the far side to the bow, and from the water up past a standing racer.
  const float back = std::min(farSide.z - 0.75f, boatZ - 2.0f);
  const float front = boatZ + 2.0f;
  auto* trigger = go->AddComponent<eng::BoxCollider>();
  trigger->SetIsTrigger(true);
  trigger->SetSize(eng::Vec3(3.0f, 4.0f, front - back));
  trigger->SetCenter(eng::Vec3(0, 1.5f, (front + back) * 0.5f - boatZ));

  auto* bobbing = eng::GameObject::Create("Bobbing", &go->transform());
  boat->BobbingTransform = bobbing;
  std::vector<eng::ObjectRef<eng::GameObject>>* lists[] = {&boat->Zone1Boats, &boat->Zone2Boats, &boat->Zone3Boats};
  for (int z = 0; z < 3; ++z)
    for (size_t c = 0; c < ctx.colours.size(); ++c) {
      const eng::Color colour = ctx.colours[c] ? ctx.colours[c]->UiColor : eng::Color(1);
      lists[z]->push_back(BoatModel(z, static_cast<int>(c), colour, &bobbing->transform()));
    }

  auto* wakeObj = eng::GameObject::Create("Wake", &go->transform());  // the boat is still inactive
  wakeObj->transform().SetLocalPosition(eng::Vec3(0, 0.2f, -1.8f));
  wakeObj->transform().SetLocalEulerAngles(eng::Vec3(-160, 0, 0));
  auto* wake = wakeObj->AddComponent<eng::ParticleSystem>();
  wake->playOnAwake = false;
  wake->startColor = eng::Color(1, 1, 1, 0.8f);
  wake->startSize = eng::MinMax(0.25f, 0.5f);
  wake->startLifetime = eng::MinMax(0.4f, 0.8f);
  wake->startSpeed = eng::MinMax(1.0f, 2.5f);
  wake->rateOverTime = 30.0f;
  wake->simulationSpace = eng::ParticleSystemSimulationSpace::World;
  wake->SetSharedMaterial(eng::Material::Transparent(eng::Color(1, 1, 1, 0.8f), "Wake"));
  boat->TrailParticleSystem = wake;

  go->SetActive(true);
  toll->PlayerBoat = boat;
  return boat;
}

// [SECTION] sea

/// An orange ramp with white bands across its slope, so its rise reads from above.
std::shared_ptr<eng::Mesh> RampLook() {
  static std::shared_ptr<eng::Mesh> m;
  if (m) return m;
  eng::MeshBuilder b;
  b.SetColor(eng::Color(0.98f, 0.55f, 0.15f, 1));
  b.AddRamp(eng::Vec3(0), kRampWidth, kRampLength, kRampHeight);
  const float w = kRampWidth * 0.5f, l = kRampLength * 0.5f;
  const eng::Vec3 n = eng::Normalized(eng::Vec3(0, 2.0f * l, -kRampHeight)) * 0.03f;
  auto at = [&](float x, float t) { return eng::Vec3(x, kRampHeight * t, -l + 2.0f * l * t) + n; };
  b.SetColor(eng::Color(1, 1, 1, 1));
  for (float t0 : {0.15f, 0.45f, 0.75f}) {
    const float t1 = t0 + 0.12f;
    b.AddQuad(at(-w, t0), at(-w, t1), at(w, t1), at(w, t0));
  }
  m = b.Build("RampLook");
  return m;
}

Ramp* BuildRamp(float z, const SeaLayout& sea, eng::Transform* parent) {
  auto* go = eng::GameObject::Create("Ramp", parent);
  go->transform().SetPosition(eng::Vec3(0, sea.waterY, z));
  go->AddComponent<eng::MeshRenderer>(RampLook(), course::Look::Get().painted);
  go->SetLayer(Layers::SolidLayer());
  MeshCollider(go, *eng::Meshes::Ramp(kRampWidth, kRampLength, kRampHeight));
  return go->AddComponent<Ramp>();
}

void BuildShore(const CourseLayout& course, const SeaLayout& sea, eng::Transform* parent) {
  // A slope from the water up to the next ground, so boats run ashore instead of into a step.
  const float half = course.width * 0.5f;
  const float z0 = sea.zEnd - kShoreLength, z1 = sea.zEnd + 0.5f;
  eng::MeshBuilder b;
  b.AddQuad(eng::Vec3(-half, sea.waterY, z0), eng::Vec3(-half, 0.0f, z1), eng::Vec3(half, 0.0f, z1),
            eng::Vec3(half, sea.waterY, z0));
  auto mesh = b.Build("Shore");
  auto* go = eng::GameObject::Create("Shore", parent);
  go->AddComponent<eng::MeshRenderer>(mesh, course::Look::Get().sand);
  go->SetLayer(Layers::SolidLayer());
  MeshCollider(go, *mesh);
}

OneWayWall* BuildOneWayWall(const SeaBuildContext& ctx, eng::Transform* parent) {
  const SeaLayout& sea = ctx.zone->sea;
  const float width = ctx.course->width;
  auto* go = course::TriggerBox("OneWayWall", parent, eng::Vec3(0, sea.waterY + 1.5f, sea.oneWayWallZ),
                                eng::Vec3(width, 4.0f, 1.0f));
  go->SetActive(false);
  auto* wall = go->AddComponent<OneWayWall>();
  for (size_t c = 0; c < ctx.colours.size(); ++c) {
    if (!ctx.colours[c]) continue;
    // Invisible: each racer only feels its own wall behind it.
    auto* w = course::SolidBox("BackWall" + std::to_string(c), &go->transform(),
                               eng::Vec3(0, sea.waterY + 1.5f, sea.oneWayWallZ - 2.0f), eng::Vec3(width, 5.0f, 0.5f),
                               nullptr);
    w->SetLayer(ctx.colours[c]->BlockerLayer);
    wall->BackWallBlockers.push_back(w);
  }
  go->SetActive(true);
  return wall;
}

void BuildBuoys(const CourseLayout& course, const SeaLayout& sea, eng::Transform* parent) {
  const float half = course.width * 0.5f - 1.5f;
  int n = 0;
  for (float z = sea.zStart + 6.0f; z < sea.zEnd - kShoreLength - 2.0f; z += 12.0f, ++n) {
    const float x = (n % 2 == 0 ? -half : half);
    static const auto sphere = eng::Meshes::Sphere(0.45f, 10, 6);
    auto* buoy = course::MeshObject("Buoy", parent, sphere, BuoyMaterial(),
                                    eng::Vec3(x, sea.waterY + 0.3f, z));
    buoy->AddComponent<Bob>();
  }
}

}  // namespace

SeaSection* BuildSeaSection(const SeaBuildContext& ctx) {
  if (!ctx.course || !ctx.zone) {
    eng::Log::Error("BuildSeaSection: no course or zone given");
    return nullptr;
  }
  const SeaLayout& sea = ctx.zone->sea;
  if (sea.zEnd <= sea.zStart) {
    eng::Log::Error("BuildSeaSection: zone {0} has an empty sea ({1} to {2})", ctx.zone->zoneIndex, sea.zStart,
                    sea.zEnd);
    return nullptr;
  }
  const float length = sea.zEnd - sea.zStart;
  const float mid = (sea.zStart + sea.zEnd) * 0.5f;
  auto* root = eng::GameObject::CreateInactive("Sea" + std::to_string(ctx.zone->zoneIndex), ctx.parent);
  root->transform().SetPosition(eng::Vec3(0, sea.waterY, mid));
  auto* section = root->AddComponent<SeaSection>();

  // The floor the boats ride on is the water's surface; the water drawn a little above the keels.
  course::SolidBox("SeaFloor", &root->transform(), eng::Vec3(0, sea.waterY - 0.5f, mid),
                   eng::Vec3(ctx.course->width, 1.0f, length), nullptr);
  BuildWater(*ctx.course, sea, &root->transform());
  BuildShore(*ctx.course, sea, &root->transform());
  for (float z : sea.rampZ) section->Ramps.push_back(BuildRamp(z, sea, &root->transform()));
  if (sea.oneWayWallZ > sea.zStart) BuildOneWayWall(ctx, &root->transform());
  BuildBuoys(*ctx.course, sea, &root->transform());
  for (ZoneToll* toll : ctx.tolls)
    if (toll) BuildBoat(ctx, toll);
  root->SetActive(true);
  return section;
}

}  // namespace race
