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

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

namespace race {

namespace {

constexpr float kDoorHeight = 3.0f;

/// One lit material per racer colour for the doors' top beams (shared by every door).
std::shared_ptr<eng::Material> BeamMaterial(const eng::Color& c) {
  static std::map<std::tuple<float, float, float>, std::shared_ptr<eng::Material>> cache;
  auto& m = cache[std::make_tuple(c.r, c.g, c.b)];
  if (!m) m = eng::Material::Lit(eng::Color(c.r, c.g, c.b, 1), "DoorBeam");
  return m;
}

/// The finish arch over the winning line: striped pillars on the rails, a banner with
/// "FINISH" on it and a checkered band under it.
void BuildFinishArch(float z, float width, eng::Transform* parent) {
  const float half = width * 0.5f, x = half + 0.4f, height = 7.0f;
  eng::MeshBuilder b;
  const eng::Color red(0.9f, 0.22f, 0.22f, 1), white(0.98f, 0.98f, 0.98f, 1), dark(0.13f, 0.13f, 0.16f, 1);
  for (float side : {-1.0f, 1.0f})
    for (int i = 0; i < 7; ++i) {
      b.SetColor(i % 2 == 0 ? red : white);
      b.AddBox(eng::Vec3(side * x, height * (static_cast<float>(i) + 0.5f) / 7.0f, z), eng::Vec3(1.0f, height / 7.0f, 1.0f));
    }
  b.SetColor(eng::Color(0.16f, 0.36f, 0.85f, 1));
  b.AddBox(eng::Vec3(0, height - 0.7f, z), eng::Vec3(2.0f * x + 1.2f, 1.6f, 0.5f));
  const int squares = 2 * static_cast<int>(x);
  const float w = 2.0f * x / static_cast<float>(squares);
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < squares; ++i) {
      b.SetColor((i + r) % 2 == 0 ? dark : white);
      b.AddBox(eng::Vec3(-x + w * (static_cast<float>(i) + 0.5f), height - 1.75f - 0.25f * r, z), eng::Vec3(w, 0.25f, 0.4f));
    }
  course::PaintedObject("FinishArch", parent, b.Build("FinishArch"));
  auto* label = eng::GameObject::Create("FinishLabel", parent);
  label->transform().SetPosition(eng::Vec3(0, height - 0.7f, z - 0.3f));
  auto* text = label->AddComponent<eng::WorldText>();
  text->text = "FINISH";
  text->characterSize = 1.5f;
  text->color = eng::Color(1, 1, 1, 1);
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
    course::MeshObject("Post", &go->transform(), course::SharedBox(eng::Vec3(0.4f, kDoorHeight, 0.4f)), look.post,
                       eng::Vec3(x + side * (open * 0.5f + 0.2f), kDoorHeight * 0.5f, z));
    // Hinged at the post, the arm reaches across half the opening and swings forward to open.
    auto* pivot = eng::GameObject::Create(side < 0 ? "PivotLeft" : "PivotRight", &go->transform());
    pivot->transform().SetPosition(eng::Vec3(x + side * open * 0.5f, 1.0f, z));
    auto* arm = eng::GameObject::Create("Arm", &pivot->transform());
    arm->transform().SetLocalPosition(eng::Vec3(-side * open * 0.25f, 0, 0));
    arm->AddComponent<eng::MeshRenderer>(course::BarrierArmMesh(open * 0.5f), look.painted);
    door->Pivots.push_back(pivot);
    door->_closedStates.push_back(eng::Vec3(0));
    door->_openStates.push_back(eng::Vec3(0, side < 0 ? -90.0f : 90.0f, 0));
  }
  for (size_t c = 0; c < ctx.colours.size(); ++c) {
    const eng::Color colour = ctx.colours[c] ? ctx.colours[c]->UiColor : eng::Color(1);
    auto* beam = course::MeshObject("Look" + std::to_string(c), &go->transform(),
                                    course::SharedBox(eng::Vec3(open + 0.8f, 0.4f, 0.5f)), BeamMaterial(colour),
                                    eng::Vec3(x, kDoorHeight + 0.2f, z));
    beam->SetActive(false);
    door->TollModelsPerPlayer.push_back(beam);
  }
  door->FilterCollider = course::SolidBox("Blocker", &go->transform(), eng::Vec3((left + right) * 0.5f, 1.5f, z),
                                          eng::Vec3(right - left, kDoorHeight, 0.4f), nullptr);

  auto* till = eng::GameObject::Create("Till", &go->transform());
  till->transform().SetPosition(eng::Vec3(x, kDoorHeight + 1.3f, z));
  auto* tollTill = till->AddComponent<TollTill>();
  auto* board = eng::GameObject::Create("Background", &till->transform());
  board->AddComponent<eng::MeshRenderer>(course::SharedBox(eng::Vec3(4.4f, 1.7f, 0.12f)), course::Look::Get().white);
  auto* price = eng::GameObject::Create("Price", &till->transform());
  // As on the zone gates: the price in the owner's colour on a white panel in front of the
  // coloured board, flat on it (a billboard would tilt into the board under the high shots).
  auto* panel = eng::GameObject::Create("Panel", &till->transform());
  panel->transform().SetLocalPosition(eng::Vec3(0, 0, -0.08f));
  panel->AddComponent<eng::MeshRenderer>(course::SharedBox(eng::Vec3(4.0f, 1.35f, 0.04f)), course::PriceBoardPanel());
  price->transform().SetLocalPosition(eng::Vec3(0, 0, -0.12f));
  auto* text = price->AddComponent<eng::WorldText>();
  course::StylePriceText(*text, 1.2f);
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

eng::VirtualCamera* NewShot(const char* name, eng::Transform* parent) {
  auto* go = eng::GameObject::Create(name, parent);
  auto* cam = go->AddComponent<eng::VirtualCamera>();
  cam->SetPriority(0);
  cam->fieldOfView = 55.0f;
  return cam;
}

/// A shot riding along with `follow` at a fixed tilt: no look-at, so the racer sits where the
/// framing puts it (low on a portrait screen, the road ahead above it) and turns never swing it.
eng::VirtualCamera* RideShot(const char* name, eng::Transform* parent, eng::Transform* follow, const eng::Vec3& offset,
                             float pitch, float fov, float damping, const eng::Vec3& fallbackAt) {
  auto* cam = NewShot(name, parent);
  cam->fieldOfView = fov;
  cam->followOffset = offset;
  cam->followDamping = damping;
  cam->follow = follow;
  cam->transform().SetPosition((follow ? follow->position() : fallbackAt) + offset);
  cam->transform().SetEulerAngles(eng::Vec3(pitch, 0, 0));
  return cam;
}

/// A shot that keeps `target` in the middle of the picture (the end moments, about one racer).
eng::VirtualCamera* LookShot(const char* name, eng::Transform* parent, eng::Transform* target, const eng::Vec3& offset,
                             float fov, float damping, const eng::Vec3& fallbackAt) {
  auto* cam = NewShot(name, parent);
  cam->fieldOfView = fov;
  if (target) {
    cam->follow = target;
    cam->lookAt = target;
    cam->followOffset = offset;
    cam->followDamping = damping;
    cam->transform().SetPosition(target->position() + offset);
  } else {
    cam->transform().SetPosition(fallbackAt + offset);
    cam->transform().LookAt(fallbackAt);
  }
  return cam;
}

/// A point on the human's axis at chest height: close shots look at the racer, not its feet.
eng::Transform* Chest(eng::Transform* body) {
  if (!body) return nullptr;
  auto* go = eng::GameObject::Create("CameraTarget", body);
  go->transform().SetLocalPosition(eng::Vec3(0, 1.0f, 0));
  return &go->transform();
}

/// The middle of the racers' start places (or `fallback` without racers).
eng::Vec3 LineupCentre(const CourseLayout& course, const eng::Vec3& fallback) {
  if (course.racers.empty()) return fallback;
  eng::Vec3 sum(0.0f);
  for (const RacerLayout& r : course.racers) sum += r.start;
  return sum / static_cast<float>(course.racers.size());
}

/// The six shots, framed for a portrait phone screen (55 degrees of height, 9:16).
CameraSwitcher* BuildCameras(const WinZoneBuildContext& ctx, eng::Transform* parent) {
  const WinZoneLayout& w = ctx.course->winZone;
  eng::Transform* h = ctx.humanBody;
  eng::Transform* chest = Chest(h);
  const eng::Vec3 start = h ? h->position() : eng::Vec3(0);
  auto* go = eng::GameObject::CreateInactive("CameraSwitcher", parent);
  auto* s = go->AddComponent<CameraSwitcher>();
  eng::Transform* t = &go->transform();
  // The line-up: still, over the middle of the start places (the racers swap them after every
  // race, so following the human would push the outer lanes off the screen), close enough that
  // the stickmen read, with the road and the first gates above them.
  auto* lineup = NewShot("StartCamera", t);
  lineup->fieldOfView = 62.0f;
  lineup->transform().SetPosition(LineupCentre(*ctx.course, start) + eng::Vec3(0, 16.5f, -19.6f));
  lineup->transform().SetEulerAngles(eng::Vec3(32.0f, 0, 0));
  s->StartCamera = lineup;
  // The race: the human low in the picture, its neighbours beside it and the road ahead.
  s->PlayingCamera = RideShot("PlayingCamera", t, h, eng::Vec3(0, 19, -17), 37.0f, 55.0f, 0.35f, start);
  // Over the winner's shoulder, towards the doors it now runs into; high enough to look over
  // the finish banner while the winner is still under it.
  const eng::Vec3 line(0, 1, w.winningLineZ);
  s->EndLevelCamera = LookShot("EndLevelCamera", t, chest, eng::Vec3(4, 11, -10), 55.0f, 0.3f, line);
  // The full win: from past the doors back onto the winner behind them, the confetti around.
  auto* win = NewShot("WinCamera", t);
  win->transform().SetPosition(eng::Vec3(0, 7, w.behindDoorsZ + 10));
  win->transform().LookAt(eng::Vec3(0, 1.2f, w.behindDoorsZ - 2));
  s->WinCamera = win;
  // The win pose faces back down the course, so the half win looks at the racer's front.
  s->HalfWinCamera = LookShot("HalfWinCamera", t, chest, eng::Vec3(2.0f, 3.0f, -7.5f), 50.0f, 0.3f,
                              eng::Vec3(0, 1, w.doorRowZ - 1.5f));
  // The loser on its losing spot, seen from a little above so the winner shows behind.
  const eng::Vec3 loseSpot = w.losePositions.empty() ? eng::Vec3(0, 0, w.winningLineZ) : w.losePositions.front();
  s->LoseCamera = LookShot("LoseCamera", t, chest, eng::Vec3(0, 4.5f, -8), 50.0f, 0.3f, loseSpot + eng::Vec3(0, 1, 0));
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
                   nullptr);
  eng::MeshBuilder ground;
  course::AddGroundSlab(ground, course::GroundPalette::For(-1), -half, half, w.zStart, w.zEnd, 0.0f, 2.0f, 4.0f);
  course::AddCheckers(ground, -half, half, w.winningLineZ - 0.75f, w.winningLineZ + 0.75f, 0.02f, 3);
  course::PaintedObject("FinishGround", t, ground.Build("FinishGround"));
  BuildFinishArch(w.winningLineZ, width, t);
  course::SolidBox("EndWall", t, eng::Vec3(0, 1.5f, w.zEnd + 0.5f), eng::Vec3(width, 3.0f, 1.0f), nullptr);
  eng::MeshBuilder wall;
  const int blocks = std::max(2, static_cast<int>(width / 2.0f));
  for (int i = 0; i < blocks; ++i) {
    wall.SetColor(i % 2 == 0 ? eng::Color(0.9f, 0.26f, 0.24f, 1) : eng::Color(0.97f, 0.96f, 0.93f, 1));
    const float bw = width / static_cast<float>(blocks);
    wall.AddBox(eng::Vec3(-half + bw * (static_cast<float>(i) + 0.5f), 0.6f, w.zEnd + 0.5f), eng::Vec3(bw, 3.2f, 1.0f));
  }
  course::PaintedObject("EndWallLook", t, wall.Build("EndWall"));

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
