#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "race/flow/course_parts.h"
#include "race/physics_layers.h"

#include <algorithm>

namespace race::course {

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
    l.sand = eng::Material::Lit(eng::Color(0.93f, 0.85f, 0.6f, 1), "Sand");
    return l;
  }();
  return look;
}

eng::GameObject* MeshObject(const std::string& name, eng::Transform* parent, std::shared_ptr<eng::Mesh> mesh,
                            std::shared_ptr<eng::Material> material, const eng::Vec3& worldPosition) {
  auto* go = eng::GameObject::Create(name, parent);
  go->transform().SetPosition(worldPosition);
  go->AddComponent<eng::MeshRenderer>(std::move(mesh), std::move(material));
  return go;
}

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
  const Look& look = Look::Get();
  const float half = layout.width * 0.5f;
  const float start = layout.zones.empty() ? -10.0f : layout.zones[0].zStart;
  const float length = layout.length + 10.0f - start;
  for (float side : {-1.0f, 1.0f})
    SolidBox(side < 0 ? "WallLeft" : "WallRight", parent, eng::Vec3(side * (half + 0.5f), 0.0f, start + length * 0.5f),
             eng::Vec3(1.0f, 3.0f, length), look.wall);
  // Behind the start: unseen, so the start camera looks over it.
  float back = 0.0f;
  for (const RacerLayout& r : layout.racers) back = std::min(back, r.start.z);
  back -= 3.0f;
  SolidBox("WallBack", parent, eng::Vec3(0, 0.5f, back), eng::Vec3(layout.width, 3.0f, 1.0f), nullptr);
}

}  // namespace race::course
