#include "app/game/autoplay_moments.h"

#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "race/actors/person_manager.h"
#include "race/actors/player_arrow.h"
#include "race/actors/stickman_controller.h"
#include "race/actors/win_zone.h"
#include "race/actors/win_zone_trigger.h"
#include "race/flow/player_tracker.h"
#include "race/flow/zone.h"
#include "race/money/toll.h"
#include "race/money/toll_till.h"
#include "race/money/tolls.h"
#include "race/money/zone_toll.h"
#include "race/screens/result_panels.h"

#include <cmath>

using State = race::StickmanController::State;

namespace {
// Settling times, at 60 frames a second: the boat well out on the sea, a panel's button popped in.
constexpr long long kSeaFrames = 150;
constexpr long long kPanelFrames = 40;
// The zone picture is taken once the player has been under way a while, not at the start line.
constexpr long long kZoneFrames = 300;
// How close to the winning line (metres along the course) counts as near the finish.
constexpr float kFinishMetres = 6.0f;

bool InView(const eng::Vec3& world, float margin) {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return false;
  const eng::Vec3 v = cam->WorldToViewportPoint(world);
  return v.z > 0 && v.x > margin && v.x < 1 - margin && v.y > margin && v.y < 1 - margin;
}

eng::Vec3 PriceAt(race::Toll& toll) {
  if (toll.TollTill && toll.TollTill->TollPriceText) return toll.TollTill->TollPriceText->transform().position();
  return toll.transform().position();
}

race::Zone* ZoneOf(race::PersonManager& human) {
  if (auto* tracker = race::PlayerTracker::Instance())
    for (auto& [who, zone] : tracker->PlayerZoneGps())
      if (who.get() == &human) return zone.get();
  return nullptr;
}

// Walking in the first zone with its own gate's price and most of the others' in view.
bool ZoneInView(race::PersonManager& human) {
  race::Zone* zone = ZoneOf(human);
  if (!zone || zone->ZoneIndex != 0 || !zone->Tolls) return false;
  race::Toll* own = zone->Tolls->GetTollFromFilterId(human.FilterId);
  if (!own || own->IsOpen() || !InView(PriceAt(*own), 0.05f)) return false;
  int gates = 0, seen = 0;
  for (auto& toll : zone->Tolls->TollList) {
    if (!toll) continue;
    ++gates;
    seen += InView(PriceAt(*toll), 0.05f) ? 1 : 0;
  }
  return gates > 0 && seen * 2 > gates;
}

// The arrow fully grown on the human while its gate is out of the picture.
bool ArrowTowardsHiddenGate(race::PersonManager& human) {
  race::PlayerArrow* arrow = human.PlayerArrow.get();
  if (!arrow || !arrow->showing() || !arrow->toll() || arrow->toll()->IsOpen()) return false;
  if (arrow->transform().localScale().x < 0.99f) return false;
  return InView(arrow->transform().position(), 0.05f) && !InView(arrow->toll()->transform().position(), 0.0f) &&
         !InView(PriceAt(*arrow->toll()), 0.0f);
}

bool NearFinish(race::PersonManager& human) {
  auto* winZone = eng::FindObjectOfType<race::WinZone>();
  if (!winZone || winZone->WinZoneTriggers.size() < 2 || !winZone->WinZoneTriggers[1]) return false;
  const float ahead = winZone->WinZoneTriggers[1]->transform().position().z - human.PlayerPosition().z;
  return ahead > 0 && ahead < kFinishMetres;
}

// A result panel is worth a picture once its button has popped in and can be tapped.
bool Usable(const eng::ui::Button* b) { return b && b->IsInteractable() && b->gameObject().activeInHierarchy(); }

bool PanelShown(bool success) {
  if (success) {
    auto* p = eng::FindObjectOfType<race::SuccessPanel>(true);
    return p && p->shown() && Usable(p->PlayAgainButton.get());
  }
  auto* p = eng::FindObjectOfType<race::FailPanel>(true);
  return p && p->shown() && Usable(p->PlayAgainFailButton.get());
}

// Counts frames a condition has held; returns true in the frame it has held `frames` frames.
bool HeldFor(bool holds, long long frame, long long& since, long long frames) {
  if (!holds) {
    since = -1;
    return false;
  }
  if (since < 0) since = frame;
  return frame - since == frames;
}
}  // namespace

std::string AutoplayMoments::Observe(long long frame, race::PersonManager& human) {
  race::StickmanController* c = human.StickmanController.get();
  if (!c) return "";
  const State s = c->PlayerState;
  std::array<bool, kNames.size()> now{};
  if (played_ && playedAt_ < 0) playedAt_ = frame;
  now[0] = played_;
  // The scene-wide searches run only while their moment is still wanted.
  now[1] = !Found(1) && played_ && frame - playedAt_ >= kZoneFrames && s == State::Walking && ZoneInView(human);
  now[2] = !Found(2) && s == State::Walking && ArrowTowardsHiddenGate(human);
  now[3] = !Found(3) && HeldFor(s == State::Boat, frame, boatSince_, kSeaFrames);
  now[4] = !Found(4) && played_ && s != State::Boat && NearFinish(human);
  now[5] = !Found(5) && HeldFor(PanelShown(true), frame, successSince_, kPanelFrames);
  now[6] = !Found(6) && HeldFor(PanelShown(false), frame, failSince_, kPanelFrames);
  std::string names;
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (Found(i) || !now[i]) continue;
    frames_[i] = frame;
    if (!names.empty()) names += ' ';
    names += kNames[i];
  }
  return names;
}

bool AutoplayMoments::allFound() const {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (!Found(i)) return false;
  return true;
}

std::string AutoplayMoments::missing() const {
  std::string names;
  for (size_t i = 0; i < kNames.size(); ++i)
    if (!Found(i)) names += (names.empty() ? "" : ", ") + std::string(kNames[i]);
  return names;
}
