// The simulated rewarded ad on screen: the clip in the middle, the seconds left at the top
// right, a close button one second after the countdown ends, and the advertised game's card
// whose "INSTALL" button opens a store page. Closing reports what a real rewarded ad would.
#pragma once

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "template/ui/window.h"

#include <functional>
#include <string>

namespace eng {
class VideoPlayer;
namespace ui {
class Button;
class RawImage;
class Text;
}  // namespace ui
}  // namespace eng

namespace tpl {

class FakeAdWindow : public Window {
  ENGINE_COMPONENT(FakeAdWindow)
 public:
  /// The seconds left; hidden once the close button shows.
  eng::ObjectRef<eng::ui::Text> timerText;
  /// Opens `storeUrl`.
  eng::ObjectRef<eng::ui::Button> redirectionButton;
  /// Shown and hidden through its parent object.
  eng::ObjectRef<eng::ui::Button> closeButton;
  /// Shows the player's current frame.
  eng::ObjectRef<eng::ui::RawImage> videoImage;
  eng::ObjectRef<eng::VideoPlayer> player;
  /// Run once the ad has been watched and closed.
  std::function<void()> callback;
  /// The page the redirection button opens (the builder puts DefaultStoreUrl() here).
  std::string storeUrl;

  /// Plays the clip on `videoPlayer` with its countdown and binds the buttons.
  void Init(eng::VideoPlayer* videoPlayer, std::function<void()> completion);
  void RedirectToStore();
  /// Reports the watched ad, stops the clip, runs the completion action and removes the window.
  /// Only the first call counts.
  void Close();
  /// The countdown: the clip's whole seconds left, then the close button a second after 0.
  eng::Routine ctrn_PlayVideo();

  /// The number on the timer now.
  int RemainingSeconds() const { return _remaining; }
  bool IsCloseOffered() const;

  void SetReferences() override { Window::SetReferences(); }
  void SetListeners() override { Window::SetListeners(); }
  void CancelListeners() override {}
  void SetWindow() override {}
  void TweenWindowOut() override;
  void TweenWindowIn() override;
  /// Keeps the clip as large as the room between the top bar and the game's card allows.
  void LateUpdate() override;

 private:
  void ShowRemaining();
  void OfferClose(bool offered);

  int _remaining = 0;
  bool _closed = false;
};

/// This game's own store page: the advertised game is made up.
std::string DefaultStoreUrl();

/// The window's template: an inactive full-screen overlay canvas under `parent` (drawn above
/// the template's interface, taking every touch), with the clip, timer, close button and card.
FakeAdWindow* BuildFakeAdWindowTemplate(eng::Transform* parent);

}  // namespace tpl
