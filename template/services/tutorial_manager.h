// The tutorial popup service: a tutorial record (picture, description, priority) and the
// manager that shows and hides the popup, playing a sound and pausing the game while it is up.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "template/services/asset_path_link.h"
#include "template/services/sound_infos.h"
#include "template/services/type_refs.h"

#include <vector>

namespace eng {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace eng

namespace tpl {

class CoreGameManager;

/// One tutorial popup; ordered by ascending PriorityHelp.
struct InfoTutorial {
  AssetPathLink assetPopup;
  TypeOfText textDesc;
  bool isTextFullScreen = false;
  eng::ObjectRef<eng::GameObject> objToShowOutsidePopup;
  int PriorityHelp = 0;
  bool isDone = false;

  /// This priority minus the other's.
  int CompareTo(const InfoTutorial& other) const { return PriorityHelp - other.PriorityHelp; }
  bool operator<(const InfoTutorial& other) const { return CompareTo(other) < 0; }
};

class TutorialManager : public eng::Behaviour {
  ENGINE_COMPONENT(TutorialManager)
 public:
  // The popup's parts, held for the canvas manager's tutorial display.
  eng::ObjectRef<eng::ui::Text> txtProTutoDesc;
  eng::ObjectRef<eng::GameObject> objCloseTutoPopup;
  eng::ObjectRef<eng::ui::Image> imgTutoBlackBG;
  eng::ObjectRef<eng::ui::Image> imgTutoPopupContent;
  eng::ObjectRef<eng::ui::Image> imgTutoCountBG;
  eng::ObjectRef<eng::ui::Text> txtProTutoCount;
  eng::ObjectRef<eng::GameObject> animTutoShow;
  eng::ObjectRef<eng::GameObject> animTutoHide;
  SoundSettings soundOnShow;

  bool IsShowingTutorialPopup() const { return _isShowingTutorialPopup; }
  std::vector<InfoTutorial> allTutoOrderedForHelp;

  void Init(CoreGameManager* game_);
  void DoUpdate() {}
  /// Plays the show sound, marks the popup up and pauses the game (the time scale stays).
  void ShowTutoPopup();
  /// Marks the popup down and resumes the game.
  void OnHideCurrentTutoPopup();
  /// After `delaySecs` of game time: unloads the tutorial's picture, clears the popup picture
  /// and hides the shown tutorial's extra object.
  eng::Routine crtn_DelayedRessourceRelease(float delaySecs, InfoTutorial* iTutoToUnload_);

  InfoTutorial* _iTutoShowingPopup = nullptr;
  InfoTutorial* _iTutoLastShown = nullptr;
  bool _isMustChainToOtherTutorials = false;

 private:
  bool _isShowingTutorialPopup = false;
  eng::ObjectRef<CoreGameManager> _game;
};

}  // namespace tpl
