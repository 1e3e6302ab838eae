// "race": the course from assets/race/course.json with the human on the mouse or a touch, the
// four opponents, the camera behind the human, the sun, and the UI canvas of the joystick and
// the tutorial hand.
#include "app/game/race_scene.h"
#include "app/game/scene_registry.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "race/actors/hand_drag.h"
#include "race/actors/joystick_visual.h"
#include "race/actors/person_manager.h"
#include "race/actors/stickman_controller.h"
#include "race/flow/course_builder.h"
#include "race/flow/race_game_manager.h"
#include "race/screens/game_screens_builder.h"
#include "race/screens/game_sounds_audio.h"

using namespace eng;

namespace {

// The main camera; the race's virtual cameras (or, until they exist, the fallback follow shot)
// drive it through the brain.
// The sky and the far water share one colour, so the course fades into the horizon.
const Color kSky(0.62f, 0.84f, 0.97f, 1.0f);

VirtualCamera* BuildCamera() {
  auto* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().SetPosition(Vec3(0, 19, -15));
  camObj->transform().SetEulerAngles(Vec3(37, 0, 0));
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 55.0f;
  cam->nearClipPlane = 0.5f;
  cam->farClipPlane = 320.0f;
  cam->backgroundColor = kSky;
  camObj->AddComponent<CameraBrain>();

  auto* follow = GameObject::Create("FollowCamera");
  auto* vcam = follow->AddComponent<VirtualCamera>();
  // Below every camera of the switcher: it only shows when no other shot is live.
  vcam->SetPriority(-1);
  vcam->followOffset = Vec3(0, 19, -17);
  vcam->followDamping = 0.35f;
  vcam->fieldOfView = 55.0f;
  follow->transform().SetEulerAngles(Vec3(37, 0, 0));

  // A warm sun from behind the left shoulder; ambient and sun add up to about one on the
  // ground, so the colours stay as picked instead of washing out to white.
  auto* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles(Vec3(55, 35, 0));
  auto* light = sun->AddComponent<Light>();
  light->color = Color(1.0f, 0.96f, 0.88f, 1);
  light->intensity = 0.6f;
  RenderSettings& rs = Render::settings();
  rs.ambientLight = Color(0.5f, 0.53f, 0.6f, 1.0f);
  rs.fog = true;
  rs.fogColor = kSky;
  rs.fogStartDistance = 70.0f;
  rs.fogEndDistance = 230.0f;
  return vcam;
}

ui::Image* UiImage(const char* name, ui::RectTransform* parent, const std::string& sprite, Vec2 size, Color color) {
  ui::RectTransform* rt = ui::CreateUiObject(name, parent);
  rt->sizeDelta = size;
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  img->sprite = ui::LoadSprite(sprite);
  img->color = color;
  img->raycastTarget = false;
  return img;
}

// The floating joystick and the tutorial hand, on a screen canvas that takes no touches itself.
void BuildCanvas() {
  ui::Canvas* canvas = ui::CreateCanvas("GameCanvas");
  ui::RectTransform* root = canvas->rectTransform();

  auto* joyObj = ui::CreateUiObject("Joystick", root);
  joyObj->FillParent();
  auto* joystick = joyObj->gameObject().AddComponent<race::JoystickVisual>();
  joystick->CircleWidth = 300.0f;
  joystick->Circle = &UiImage("Circle", joyObj, "race/ui/joystick_ring.png", Vec2(300, 300), Color(1, 1, 1, 0.8f))->gameObject();
  joystick->Stick = &UiImage("Stick", joyObj, "race/ui/joystick_knob.png", Vec2(130, 130), Color(1, 1, 1, 0.9f))->gameObject();

  auto* handRoot = ui::CreateUiObject("HandDrag", root);
  handRoot->anchoredPosition = Vec2(0, -420);
  auto* hand = handRoot->gameObject().AddComponent<race::HandDrag>();
  ui::Image* handImg = UiImage("Hand", handRoot, "race/ui/hand.png", Vec2(150, 150), Color(1, 1, 1, 1));
  hand->HandTransform = &handImg->gameObject();
  hand->FadeGroup = handImg->gameObject().AddComponent<ui::CanvasGroup>();
  auto* trailObj = GameObject::Create("HandTrail");
  auto* trail = trailObj->AddComponent<TrailRenderer>();
  trail->time = 0.35f;
  trail->startWidth = 0.02f;
  trail->endWidth = 0.0f;
  trail->SetSharedMaterial(Material::Transparent(Color(1, 1, 1, 0.7f), "HandTrail"));
  hand->HandTransformWorld = trailObj;
  hand->TrailRenderer = trail;
}

void BuildRace(Scene&) {
  // The camera first: the course's camera switcher takes its brain.
  VirtualCamera* fallback = BuildCamera();
  BuildCanvas();
  auto assets = race::LoadCourse("race/course.json");
  if (!assets) {
    Log::Error("race: the course could not be loaded; nothing to play");
    return;
  }
  race::BuiltCourse course = race::BuildCourse(*assets);
  // The template's frame under the race: statistics, options and, when the executable asks for
  // it, the event kit.
  const RaceEventKit& events = CurrentRaceEventKit();
  tpl::EventKitParts kit;
  kit.startSessionPinger = events.enabled;
  if (!events.eventsUrl.empty()) kit.eventsUrl = events.eventsUrl;
  race::BuildRaceTemplateFrame(std::move(kit), events.enabled);
  race::BuildGameScreens({.canvas = nullptr, .sounds = race::AudioSourceSoundPlayer()});
  if (course.human && course.human->StickmanController) {
    fallback->follow = &course.human->StickmanController->transform();
  }
}

const GameSceneRegistration kRace("race", &BuildRace);

RaceEventKit& RaceEventKitSetting() {
  static RaceEventKit kit;
  return kit;
}

}  // namespace

void SetRaceEventKit(RaceEventKit kit) { RaceEventKitSetting() = std::move(kit); }
const RaceEventKit& CurrentRaceEventKit() { return RaceEventKitSetting(); }
