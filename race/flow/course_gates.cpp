// A zone's row of gates: each gate has two arms that swing forward, a post pair in every colour
// (only the owner's shows), a blocking volume in its opening, a price board and a pay trigger;
// solid wall pieces close the row between and beside the gates.
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "race/flow/course_parts.h"
#include "race/money/toll_till.h"
#include "race/money/toll_trigger.h"
#include "race/money/tolls.h"
#include "race/money/zone_toll.h"
#include "race/physics_layers.h"

#include <cmath>
#include <map>

namespace race::course {

namespace {

constexpr float kArmHeight = 1.1f;
constexpr float kBoardHeight = 4.3f;
constexpr float kPostHeight = 2.6f;

/// The bright lit material of a racer colour (and its pale tint for the gate's pay pad).
std::shared_ptr<eng::Material> ColourMaterial(const eng::Color& c, float towardsWhite) {
  static std::map<std::tuple<float, float, float, float>, std::shared_ptr<eng::Material>> cache;
  auto& m = cache[std::make_tuple(c.r, c.g, c.b, towardsWhite)];
  if (!m) {
    const float k = towardsWhite;
    m = eng::Material::Lit(eng::Color(c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, 1), "GateColour");
  }
  return m;
}

void BuildArms(Toll* toll, float opening) {
  const Look& look = Look::Get();
  const float half = opening * 0.5f;
  for (int side = 0; side < 2; ++side) {
    const float sign = side == 0 ? -1.0f : 1.0f;
    auto* pivot = eng::GameObject::Create(side == 0 ? "ArmLeft" : "ArmRight", &toll->transform());
    pivot->transform().SetLocalPosition(eng::Vec3(sign * half, kArmHeight, 0));
    auto* bar = eng::GameObject::Create("Bar", &pivot->transform());
    bar->transform().SetLocalPosition(eng::Vec3(-sign * half * 0.5f, 0, 0));
    bar->AddComponent<eng::MeshRenderer>(BarrierArmMesh(half), look.painted);
    toll->Pivots.push_back(pivot);
    toll->_closedStates.push_back(eng::Vec3(0));
    // Both arms swing forward (+z), away from the racer that pays.
    toll->_openStates.push_back(eng::Vec3(0, side == 0 ? -90.0f : 90.0f, 0));
  }
}

void BuildModels(Toll* toll, const CourseAssets& assets, float opening) {
  const float half = opening * 0.5f + 0.25f;
  for (size_t c = 0; c < assets.colours.size(); ++c) {
    // The owner's gate: an arch of its colour and a pale pad of it where the racer pays.
    auto* model = eng::GameObject::Create("Model" + std::to_string(c), &toll->transform());
    const eng::Color colour = assets.colours[c] ? assets.colours[c]->UiColor : eng::Color(0.5f, 0.5f, 0.55f, 1);
    auto mat = ColourMaterial(colour, 0.0f);
    for (float sign : {-1.0f, 1.0f}) {
      auto* post = eng::GameObject::Create("Post", &model->transform());
      post->transform().SetLocalPosition(eng::Vec3(sign * half, kPostHeight * 0.5f, 0));
      post->AddComponent<eng::MeshRenderer>(SharedCylinder(0.25f, kPostHeight, 10), mat);
    }
    auto* beam = eng::GameObject::Create("Beam", &model->transform());
    beam->transform().SetLocalPosition(eng::Vec3(0, kPostHeight, 0));
    beam->AddComponent<eng::MeshRenderer>(SharedBox(eng::Vec3(half * 2.0f + 0.6f, 0.35f, 0.45f)), mat);
    auto* pad = eng::GameObject::Create("Pad", &model->transform());
    pad->transform().SetLocalPosition(eng::Vec3(0, 0.025f, -1.6f));
    pad->AddComponent<eng::MeshRenderer>(SharedPlane(opening, 2.6f), ColourMaterial(colour, 0.45f));
    toll->TollModelsPerPlayer.push_back(model);
  }
}

void BuildTill(Toll* toll) {
  auto* tillObj = eng::GameObject::Create("TollTill", &toll->transform());
  tillObj->transform().SetLocalPosition(eng::Vec3(0, kBoardHeight, 0));
  auto* till = tillObj->AddComponent<TollTill>();
  // The coloured frame is the background; the price is written in the same colour, rimmed in
  // dark, on an unlit white panel in front of it, so it reads whatever the colour (yellow too)
  // and from the start line: the board is nearly as wide as the gate.
  auto* frame = eng::GameObject::Create("Background", &tillObj->transform());
  frame->AddComponent<eng::MeshRenderer>(SharedBox(eng::Vec3(5.0f, 2.1f, 0.14f)), Look::Get().white);
  auto* panel = eng::GameObject::Create("Panel", &tillObj->transform());
  panel->transform().SetLocalPosition(eng::Vec3(0, 0, -0.09f));
  panel->AddComponent<eng::MeshRenderer>(SharedBox(eng::Vec3(4.5f, 1.65f, 0.04f)), PriceBoardPanel());
  auto* textObj = eng::GameObject::Create("TollPriceText", &tillObj->transform());
  textObj->transform().SetLocalPosition(eng::Vec3(0, 0, -0.13f));
  auto* text = textObj->AddComponent<eng::WorldText>();
  StylePriceText(*text, 1.45f);
  till->Background = frame;
  till->TollPriceText = textObj;
  toll->TollTill = till;
}

ZoneToll* BuildGate(const CourseAssets& assets, const GateRowLayout& row, int index, eng::Transform* parent) {
  const float x = (static_cast<float>(index) - (row.count - 1) * 0.5f) * row.spacing;
  auto* go = eng::GameObject::Create("ZoneToll" + std::to_string(index), parent);
  go->transform().SetPosition(eng::Vec3(x, 0, row.z));
  auto* toll = go->AddComponent<ZoneToll>();
  BuildArms(toll, row.openingWidth);
  BuildModels(toll, assets, row.openingWidth);
  // The blocking volume fills the opening; Toll::Setup puts it on "Solid".
  auto* blocker = SolidBox("FilterCollider", &go->transform(), eng::Vec3(x, 1.5f, row.z),
                           eng::Vec3(row.openingWidth, 3.0f, 0.5f), nullptr);
  toll->FilterCollider = blocker;
  auto* pay = TriggerBox("TollTrigger", &go->transform(), eng::Vec3(x, 1.0f, row.z - 1.6f),
                         eng::Vec3(row.openingWidth, 2.0f, 2.6f));
  pay->AddComponent<TollTrigger>()->Toll = toll;
  auto* aiTarget = eng::GameObject::Create("AiTarget", &go->transform());
  aiTarget->transform().SetLocalPosition(eng::Vec3(0, 0, -1.5f));
  auto* otherSide = eng::GameObject::Create("OtherSide", &go->transform());
  otherSide->transform().SetLocalPosition(eng::Vec3(0, 0, 5.0f));
  toll->AiTarget = aiTarget;
  toll->OtherSide = otherSide;
  BuildTill(toll);
  return toll;
}

}  // namespace

std::shared_ptr<eng::Material> PriceBoardPanel() {
  static const auto m = eng::Material::Unlit(eng::Color(1, 1, 1, 1), "PriceBoardPanel");
  return m;
}

void StylePriceText(eng::WorldText& text, float size) {
  text.characterSize = size;
  text.font = eng::Font::DefaultBold();
  text.outlineColor = eng::Color(0.1f, 0.1f, 0.16f, 1);
  text.outlineWidth = 0.045f;
}

std::shared_ptr<eng::Mesh> BarrierArmMesh(float length) {
  static std::map<float, std::shared_ptr<eng::Mesh>> cache;
  auto& m = cache[length];
  if (m) return m;
  eng::MeshBuilder b;
  const int bands = std::max(2, static_cast<int>(std::lround(length / 0.5f)));
  const float w = length / static_cast<float>(bands);
  for (int i = 0; i < bands; ++i) {
    b.SetColor(i % 2 == 0 ? eng::Color(0.92f, 0.2f, 0.2f, 1) : eng::Color(0.98f, 0.98f, 0.98f, 1));
    b.AddBox(eng::Vec3(-length * 0.5f + w * (static_cast<float>(i) + 0.5f), 0, 0), eng::Vec3(w, 0.22f, 0.22f));
  }
  m = b.Build("BarrierArm");
  return m;
}

Tolls* BuildGateRow(const CourseAssets& assets, const GateRowLayout& row, int, eng::Transform* parent) {
  auto* go = eng::GameObject::Create("Tolls", parent);
  auto* tolls = go->AddComponent<Tolls>();
  for (int i = 0; i < row.count; ++i) tolls->TollList.push_back(BuildGate(assets, row, i, &go->transform()));
  // Wall pieces between the openings and out to the side walls.
  const float half = assets.layout.width * 0.5f;
  float from = -half;
  eng::MeshBuilder walls;
  for (int i = 0; i <= row.count; ++i) {
    const float to = i < row.count ? (static_cast<float>(i) - (row.count - 1) * 0.5f) * row.spacing - row.openingWidth * 0.5f
                                   : half;
    if (to - from > 0.01f) {
      SolidBox("RowWall", &go->transform(), eng::Vec3((from + to) * 0.5f, 1.0f, row.z), eng::Vec3(to - from, 2.0f, 0.6f),
               nullptr);
      // Seen as a low cream wall with a red coping, lower than it blocks.
      walls.SetColor(eng::Color(0.96f, 0.93f, 0.86f, 1));
      walls.AddBox(eng::Vec3((from + to) * 0.5f, 0.6f, row.z), eng::Vec3(to - from, 1.2f, 0.6f));
      walls.SetColor(eng::Color(0.9f, 0.26f, 0.24f, 1));
      walls.AddBox(eng::Vec3((from + to) * 0.5f, 1.3f, row.z), eng::Vec3(to - from + 0.1f, 0.2f, 0.7f));
    }
    if (i < row.count) from = to + row.openingWidth;
  }
  if (!walls.empty()) PaintedObject("RowWalls", &go->transform(), walls.Build("RowWalls"));
  return tolls;
}

}  // namespace race::course
