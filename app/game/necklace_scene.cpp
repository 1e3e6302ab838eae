// "necklace": the bead-threading prototype. Drag a bead from the bowl onto the string; it snaps
// on and the string rebalances. Keys: T rebuild, B add a bead, N take one away, K walk to the
// neck, C clean up, J fit the clasps, arrows move the clasps, Return result, Backspace reset.
#include "app/game/scene_registry.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "race/flow/session_info.h"
#include "prototypes/demo_bots.h"
#include "prototypes/necklace/necklace.h"
#include "prototypes/necklace/necklace_builder.h"

using namespace eng;

namespace {

proto::Necklace* BuildNecklace() {
  // The player's saved haptics switch holds here too (the save is only read).
  race::SessionInfo::Instance().Load();
  RenderSettings& rs = Render::settings();
  rs.ambientLight = Color(0.55f, 0.55f, 0.6f, 1);
  rs.fog = false;
  auto* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().SetPosition(Vec3(0, 2.6f, -10.5f));
  camObj->transform().LookAt(Vec3(0, 1.5f, 0));
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 55.0f;
  cam->backgroundColor = Color(0.86f, 0.8f, 0.9f, 1);
  auto* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles(Vec3(40, 20, 0));
  sun->AddComponent<Light>()->intensity = 0.6f;
  return proto::BuildNecklacePrototype();
}

void BuildNecklaceScene(Scene&) { BuildNecklace(); }

// The same scene with a bot threading four beads.
void BuildNecklaceDemo(Scene&) {
  proto::Necklace* necklace = BuildNecklace();
  GameObject::Create("DemoBot")->AddComponent<proto::NecklaceDemoBot>()->Necklace = necklace;
}

const GameSceneRegistration kNecklace("necklace", &BuildNecklaceScene);
const GameSceneRegistration kNecklaceDemo("necklace-demo", &BuildNecklaceDemo);

}  // namespace
