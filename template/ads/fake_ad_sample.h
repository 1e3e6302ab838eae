// The simulated ad as a sample: added to any object of a scene with the template's frame, it
// brings what it needs (an ad manager when the scene has none, a "Watch ad" button on its own
// canvas, and the A key) and logs each request and each ad seen.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

namespace eng::ui {
class Button;
class Text;
}  // namespace eng::ui

namespace tpl {

class FakeAdSample : public eng::Behaviour {
  ENGINE_COMPONENT(FakeAdSample)
 public:
  /// Asks for an ad too (a play-testing key).
  eng::KeyCode key = eng::KeyCode::A;
  /// Where the button sits on its canvas (1080 x 1920 units): a corner or edge to hang from and
  /// the offset from it.
  eng::Vec2 buttonAnchor{0.5f, 0.0f};
  eng::Vec2 buttonPosition{0.0f, 260.0f};
  eng::ObjectRef<eng::ui::Button> watchButton;
  /// "Rewards: N" under the button.
  eng::ObjectRef<eng::ui::Text> rewardText;
  /// Ads watched to the end since the sample started.
  int adsSeen = 0;

  /// Asks the ad manager for an ad, AdSeen as its reward; logs "Ad request".
  void RequestAd();
  /// Logs "Ad seen" and counts the reward.
  void AdSeen();

  void Awake() override;
  /// Tells the frame's input that the button is interface (the scene has set it up by now).
  void Start() override;
  void Update() override;
};

}  // namespace tpl
