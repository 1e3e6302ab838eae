// "hair": the growing-hair prototype. Walk the racer (arrows, WASD, or hold the mouse) through
// the golden tufts: each one grows the hair; past five units it sheds at the floor and lays a
// trail behind. Keys: = grow, - shed, R rebuild, T trail mode, Y/U slower/faster, . breadcrumb,
// Return result, Backspace reset.
#include "app/game/scene_registry.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "race/flow/session_info.h"
#include "prototypes/demo_bots.h"
#include "prototypes/hair/hair.h"
#include "prototypes/hair/hair_builder.h"
#include "race/actors/person_manager.h"

using namespace eng;

namespace {

proto::Hair* BuildHair() {
  // The player's saved haptics switch holds here too (the save is only read).
  race::SessionInfo::Instance().Load();
  RenderSettings& rs = Render::settings();
  rs.ambientLight = Color(0.5f, 0.53f, 0.6f, 1);
  rs.fog = true;
  rs.fogColor = Color(0.62f, 0.84f, 0.97f, 1);
  rs.fogStartDistance = 25.0f;
  rs.fogEndDistance = 60.0f;
  auto* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 55.0f;
  cam->backgroundColor = rs.fogColor;
  camObj->AddComponent<CameraBrain>();
  auto* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles(Vec3(50, 30, 0));
  sun->AddComponent<Light>()->intensity = 0.6f;

  proto::Hair* hair = proto::BuildHairPrototype();
  Transform* body = hair->Owner ? hair->Owner->transform().Find("Body") : nullptr;
  auto* shot = GameObject::Create("FollowCamera");
  auto* vcam = shot->AddComponent<VirtualCamera>();
  vcam->follow = body;
  vcam->lookAt = body;
  vcam->followOffset = Vec3(3.5f, 7.0f, -8.0f);
  vcam->followDamping = 0.3f;
  vcam->fieldOfView = 50.0f;
  return hair;
}

void BuildHairScene(Scene&) { BuildHair(); }

// The same scene with a bot running from tuft to tuft.
void BuildHairDemo(Scene&) {
  proto::Hair* hair = BuildHair();
  GameObject::Create("DemoBot")->AddComponent<proto::HairDemoBot>()->Hair = hair;
}

const GameSceneRegistration kHair("hair", &BuildHairScene);
const GameSceneRegistration kHairDemo("hair-demo", &BuildHairDemo);

}  // namespace
