// The finish: its ground, the shore / winning-line / behind-the-doors triggers, the row of end
// doors (gates with arms, a price board and a pay trigger, blocking the whole width), the
// losing spots, the win confetti and the camera switcher with its six shots.
#include "race/actors/win_zone_builder.h"

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "race/actors/camera_switcher.h"
#include "race/actors/end_door.h"
#include "race/actors/win_zone.h"
#include "race/actors/win_zone_trigger.h"
#include "race/flow/course_parts.h"
#include "race/flow/player_visual_data.h"
#include "race/money/toll_till.h"
#include "race/money/toll_trigger.h"
#include "race/physics_layers.h"

#include <string>

namespace race {

namespace {

constexpr float kDoorHeight = 3.0f;

const std::shared_ptr<eng::Material>& FinishMaterial() {
  static const auto m = eng::Material::Lit(eng::Color(0.95f, 0.85f, 0.4f, 1), "Finish");
  return m;
}
const std::shared_ptr<eng::Material>& LineMaterial() {
  static const auto m = eng::Material::Lit(eng::Color(0.97f, 0.97f, 0.97f, 1), "WinningLine");
  return m;
}

/// One end door across [left, right] of x (its blocking volume and pay area cover all of it).
EndDoor* BuildDoor(const WinZoneBuildContext& ctx, int index, float x, float left, float right, eng::Transform* parent) {
  const course::Look& look = course::Look::Get();
  const float z = ctx.course->winZone.doorRowZ;
  const float open = 4.0f;
  auto* go = eng::GameObject::CreateInactive("EndDoor" + std::to_string(index), parent);
  go->transform().SetPosition(eng::Vec3(x, 0, z));
  auto* door = go->AddComponent<EndDoor>();

  for (float side : {-1.0f, 1.0f}) {
    course::MeshObject("Post", &go->transform(), eng::Meshes::Box(eng::Vec3(0.4f, kDoorHeight, 0.4f)), look.post,
                       eng::Vec3(x + side * (open * 0.5f + 0.2f), kDoorHeight * 0.5f, z));
    // Hinged at the post, the arm reaches across half the opening and swings forward to open.
    auto* pivot = eng::GameObject::Create(side < 0 ? "PivotLeft" : "PivotRight", &go->transform());
    pivot->transform().SetPosition(eng::Vec3(x + side * open * 0.5f, 1.0f, z));
    auto* arm = eng::GameObject::Create("Arm", &pivot->transform());
    arm->transform().SetLocalPosition(eng::Vec3(-side * open * 0.25f, 0, 0));
    arm->AddComponent<eng::MeshRenderer>(eng::Meshes::Box(eng::Vec3(open * 0.5f, 0.25f, 0.15f)), look.arm);
    door->Pivots.push_back(pivot);
    door->_closedStates.push_back(eng::Vec3(0));
    door->_openStates.push_back(eng::Vec3(0, side < 0 ? -90.0f : 90.0f, 0));
  }
  for (size_t c = 0; c < ctx.colours.size(); ++c) {
    const eng::Color colour = ctx.colours[c] ? ctx.colours[c]->UiColor : eng::Color(1);
    auto* beam = course::MeshObject("Look" + std::to_string(c), &go->transform(),
                                    eng::Meshes::Box(eng::Vec3(open + 0.8f, 0.4f, 0.5f)),
                                    eng::Material::Lit(colour, "DoorBeam"), eng::Vec3(x, kDoorHeight + 0.2f, z));
    beam->SetActive(false);
    door->TollModelsPerPlayer.push_back(beam);
  }
  door->FilterCollider = course::SolidBox("Blocker", &go->transform(), eng::Vec3((left + right) * 0.5f, 1.5f, z),
                                          eng::Vec3(right - left, kDoorHeight, 0.4f), nullptr);

  auto* till = eng::GameObject::Create("Till", &go->transform());
  till->transform().SetPosition(eng::Vec3(x, kDoorHeight + 1.1f, z));
  auto* tollTill = till->AddComponent<TollTill>();
  auto* board = eng::GameObject::Create("Background", &till->transform());
  board->AddComponent<eng::MeshRenderer>(eng::Meshes::Box(eng::Vec3(2.4f, 1.0f, 0.1f)), eng::Material::Lit(eng::Color(1), "Till"));
  auto* price = eng::GameObject::Create("Price", &till->transform());
  price->transform().SetLocalPosition(eng::Vec3(0, 0, -0.1f));
  auto* text = price->AddComponent<eng::WorldText>();
  text->characterSize = 0.7f;
  text->billboard = true;
  tollTill->Background = board;
  tollTill->TollPriceText = price;
  door->TollTill = tollTill;

  auto* ai = eng::GameObject::Create("AiTarget", &go->transform());
  ai->transform().SetPosition(eng::Vec3(x, 0, z - 1.5f));
  auto* far = eng::GameObject::Create("OtherSide", &go->transform());
  far->transform().SetPosition(eng::Vec3(x, 0, z + 2.5f));
  door->AiTarget = ai;
  door->OtherSide = far;

  // The pay area starts in front of the door and reaches into it, so a racer pushing on the
  // closed door stays inside while it pays.
  auto* pay = course::TriggerBox("PayArea", &go->transform(), eng::Vec3((left + right) * 0.5f, 1.5f, z - 0.75f),
                                 eng::Vec3(right - left, kDoorHeight, 2.0f));
  pay->AddComponent<TollTrigger>()->Toll = door;
  auto* beside = course::TriggerBox("DoorSide", &go->transform(), eng::Vec3(x, 1.5f, z + 1.0f),
                                    eng::Vec3(open, kDoorHeight, 1.0f));
  beside->AddComponent<EndDoorTrigger>()->EndDoor = door;
  go->SetActive(true);
  return door;
}

WinZoneTrigger* BuildTrigger(const char* name, float z, float width, eng::Transform* parent) {
  auto* go = course::TriggerBox(name, parent, eng::Vec3(0, 2.0f, z), eng::Vec3(width, 6.0f, 1.0f));
  return go->AddComponent<WinZoneTrigger>();
}

eng::ParticleSystem* BuildConfetti(const eng::Vec3& at, eng::Transform* parent) {
  // Made inactive so the effect does not play as it wakes.
  auto* go = eng::GameObject::CreateInactive("WinFX", parent);
  go->transform().SetPosition(at);
  go->transform().SetEulerAngles(eng::Vec3(-90, 0, 0));
  auto* fx = go->AddComponent<eng::ParticleSystem>();
  fx->playOnAwake = false;
  fx->loop = false;
  fx->duration = 2.0f;
  fx->rateOverTime = 0.0f;
  fx->bursts.push_back({0.0f, 60});
  fx->bursts.push_back({0.6f, 40});
  fx->startSpeed = eng::MinMax(6.0f, 11.0f);
  fx->startLifetime = eng::MinMax(1.5f, 2.5f);
  fx->startSize = eng::MinMax(0.15f, 0.3f);
  fx->startColor = eng::Color(1.0f, 0.85f, 0.2f, 1);
  fx->startColorMax = eng::Color(0.3f, 0.7f, 1.0f, 1);
  fx->gravityModifier = 1.0f;
  fx->shapeAngle = 30.0f;
  fx->simulationSpace = eng::ParticleSystemSimulationSpace::World;
  fx->SetSharedMaterial(eng::Material::Transparent(eng::Color(1), "Confetti"));
  go->SetActive(true);
  return fx;
}

eng::VirtualCamera* Shot(const char* name, eng::Transform* parent, eng::Transform* follow, const eng::Vec3& offset,
                         const eng::Vec3& fixedAt, const eng::Vec3& lookAtFixed, float damping) {
  auto* go = eng::GameObject::Create(name, parent);
  auto* cam = go->AddComponent<eng::VirtualCamera>();
  cam->SetPriority(0);
  cam->fieldOfView = 55.0f;
  if (follow) {
    cam->follow = follow;
    cam->lookAt = follow;
    cam->followOffset = offset;
    cam->followDamping = damping;
    go->transform().SetPosition(follow->position() + offset);
  } else {
    go->transform().SetPosition(fixedAt);
    go->transform().LookAt(lookAtFixed);
  }
  return cam;
}

/// The six shots; they follow the human where it has a body, else look at fixed spots.
CameraSwitcher* BuildCameras(const WinZoneBuildContext& ctx, eng::Transform* parent) {
  const WinZoneLayout& w = ctx.course->winZone;
  eng::Transform* h = ctx.humanBody;
  const eng::Vec3 start = h ? h->position() : eng::Vec3(0);
  auto* go = eng::GameObject::CreateInactive("CameraSwitcher", parent);
  auto* s = go->AddComponent<CameraSwitcher>();
  eng::Transform* t = &go->transform();
  s->StartCamera = Shot("StartCamera", t, h, eng::Vec3(0, 11, -10), start + eng::Vec3(0, 11, -10), start, 0.0f);
  s->PlayingCamera = Shot("PlayingCamera", t, h, eng::Vec3(0, 12, -13), start + eng::Vec3(0, 12, -13), start, 0.15f);
  s->EndLevelCamera = Shot("EndLevelCamera", t, h, eng::Vec3(6, 6, -9), eng::Vec3(6, 6, w.winningLineZ - 9),
                           eng::Vec3(0, 1, w.doorRowZ), 0.2f);
  // The full win: a fixed shot from past the doors, back onto the spot behind them.
  s->WinCamera = Shot("WinCamera", t, nullptr, eng::Vec3(0), eng::Vec3(0, 5, w.behindDoorsZ + 9),
                      eng::Vec3(0, 1, w.behindDoorsZ - 1), 0.0f);
  // The win pose faces back down the course, so the half win looks at the racer's front.
  s->HalfWinCamera = Shot("HalfWinCamera", t, h, eng::Vec3(0, 2.5f, -5.5f), eng::Vec3(0, 2.5f, w.doorRowZ - 7),
                          eng::Vec3(0, 1, w.doorRowZ - 1.5f), 0.3f);
  const eng::Vec3 loseSpot = w.losePositions.empty() ? eng::Vec3(0, 0, w.winningLineZ) : w.losePositions.front();
  s->LoseCamera = Shot("LoseCamera", t, h, eng::Vec3(0, 4, -7), loseSpot + eng::Vec3(0, 4, -7), loseSpot, 0.3f);
  s->Brain = eng::FindObjectOfType<eng::CameraBrain>();
  go->SetActive(true);
  return s;
}

}  // namespace

WinZone* BuildWinZone(const WinZoneBuildContext& ctx) {
  if (!ctx.course) {
    eng::Log::Error("BuildWinZone: no course given");
    return nullptr;
  }
  const WinZoneLayout& w = ctx.course->winZone;
  const float width = ctx.course->width;
  const float half = width * 0.5f;
  auto* go = eng::GameObject::CreateInactive("WinZone", ctx.parent);
  go->transform().SetPosition(eng::Vec3(0, 0, w.zStart));
  auto* zone = go->AddComponent<WinZone>();
  eng::Transform* t = &go->transform();

  course::SolidBox("Ground", t, eng::Vec3(0, -0.5f, (w.zStart + w.zEnd) * 0.5f), eng::Vec3(width, 1.0f, w.zEnd - w.zStart),
                   FinishMaterial());
  course::MeshObject("WinningLine", t, eng::Meshes::Box(eng::Vec3(width, 0.04f, 1.0f)), LineMaterial(),
                     eng::Vec3(0, 0.02f, w.winningLineZ));
  course::SolidBox("EndWall", t, eng::Vec3(0, 1.5f, w.zEnd + 0.5f), eng::Vec3(width, 3.0f, 1.0f),
                   course::Look::Get().wall);

  zone->WinZoneTriggers.push_back(BuildTrigger("ShoreTrigger", w.shoreTriggerZ, width, t));
  zone->WinZoneTriggers.push_back(BuildTrigger("WinningLineTrigger", w.winningLineZ, width, t));
  zone->WinZoneTriggers.push_back(BuildTrigger("BehindDoorsTrigger", w.behindDoorsZ, width, t));

  // The doors share the whole width between them: nobody gets stuck on a wall between doors.
  const int n = std::max(1, w.doorCount);
  for (int i = 0; i < n; ++i) {
    const float x = (static_cast<float>(i) - (n - 1) * 0.5f) * w.doorSpacing;
    const float left = i == 0 ? -half : x - w.doorSpacing * 0.5f;
    const float right = i == n - 1 ? half : x + w.doorSpacing * 0.5f;
    zone->EndDoors.push_back(BuildDoor(ctx, i, x, left, right, t));
  }
  for (size_t i = 0; i < w.losePositions.size(); ++i) {
    auto* spot = eng::GameObject::Create("LosePosition" + std::to_string(i), t);
    spot->transform().SetPosition(w.losePositions[i]);
    zone->LosePositions.push_back(spot);
  }
  zone->WinFX.push_back(BuildConfetti(eng::Vec3(-half + 3, 0.5f, w.behindDoorsZ), t));
  zone->WinFX.push_back(BuildConfetti(eng::Vec3(half - 3, 0.5f, w.behindDoorsZ), t));
  BuildCameras(ctx, t);
  go->SetActive(true);
  return zone;
}

}  // namespace race
