/*
 * Exercises three interface parts: a screen's visibility states, a toggle's picture and labels,
 * and a window from its set-up to its destruction. The screen tests share one recorder, filled by
 * a subscription made as the screen is created, so the state changes can be compared as one
 * ordered list. The toggle is wired and switched by hand. The window test overrides the base
 * window's steps to log them and reads the log after a frame has run.
 */
#include "template/ui/base_screen.h"
#include "template/ui/toggle_button.h"
#include "template/ui/window.h"

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include "../template_test.h"

#include <stdexcept>

using tpl::ScreenVisibilityState;

namespace {

class KitScreensTest : public TemplateTest {
 protected:
  tpl::BaseScreen* NewScreen() {
    auto* screen = eng::ui::CreateUiObject("Screen")->gameObject().AddComponent<tpl::BaseScreen>();
    // Subscribed before Init, so a change announced by Init itself would be recorded too.
    screen->ScreenVisibilityChanged.Subscribe([this](ScreenVisibilityState s) { seen.push_back(s); });
    return screen;
  }
  std::vector<ScreenVisibilityState> seen;
};

TEST_F(KitScreensTest, AScreenUsedBeforeInitFailsWithItsMessage) {
  auto* screen = NewScreen();
  // The catch block is needed to read the message: EXPECT_THROW would check only the type.
  try {
    screen->DisplayScreen();
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Init screen before calling DisplayScreen()");
  }
  try {
    screen->HideScreen();
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Init screen before calling HideScreen()");
  }
  // A refused call must throw before it announces any state.
  EXPECT_TRUE(seen.empty());
}

TEST_F(KitScreensTest, AScreenGoesThroughItsStatesOnlyFromTheRightOnes) {
  auto* screen = NewScreen();
  screen->Init();
  EXPECT_FALSE(screen->gameObject().activeSelf());
  EXPECT_EQ(screen->GetVisibilityState(), ScreenVisibilityState::Hidden);
  screen->HideScreen();  // hidden already: nothing
  EXPECT_TRUE(seen.empty());
  screen->DisplayScreen();
  EXPECT_TRUE(screen->gameObject().activeSelf());
  screen->DisplayScreen();  // displayed already: nothing
  // The second DisplayScreen adds nothing, so two calls leave one pair. No frame has run, so both
  // states are passed within the call.
  EXPECT_EQ(seen, (std::vector{ScreenVisibilityState::Displaying, ScreenVisibilityState::Displayed}));
  screen->HideScreen();
  EXPECT_FALSE(screen->gameObject().activeSelf());
  EXPECT_EQ(screen->GetVisibilityState(), ScreenVisibilityState::Hidden);
  EXPECT_EQ(seen, (std::vector{ScreenVisibilityState::Displaying, ScreenVisibilityState::Displayed,
                               ScreenVisibilityState::Hiding, ScreenVisibilityState::Hidden}));
}

TEST_F(KitScreensTest, AToggleShowsItsStateOnTheImageAndTheLabels) {
  auto* root = eng::ui::CreateUiObject("Toggle");
  auto* button = root->gameObject().AddComponent<tpl::ToggleButton>();
  button->_buttonImage = root->gameObject().AddComponent<eng::ui::Image>();
  button->_toggleOn = std::make_shared<eng::ui::Sprite>();
  button->_toggleOff = std::make_shared<eng::ui::Sprite>();
  button->_textOn = eng::ui::CreateUiObject("On", root)->gameObject().AddComponent<eng::ui::Text>();
  button->_textOff = eng::ui::CreateUiObject("Off", root)->gameObject().AddComponent<eng::ui::Text>();
  auto shows = [&](bool on) {
    // The two blank sprites are separate objects, so comparing the pointers is enough to tell on
    // from off.
    EXPECT_EQ(button->_buttonImage->sprite, on ? button->_toggleOn : button->_toggleOff);
    if (!button->_useText) return;
    EXPECT_EQ(button->_textOn->gameObject().activeSelf(), on);
    EXPECT_EQ(button->_textOff->gameObject().activeSelf(), !on);
  };
  // Set before InitToggle, which has to draw the state it finds and not reset it.
  button->State = true;
  button->InitToggle();
  shows(true);
  // Without texts the labels are left as they are.
  button->_textOff->gameObject().SetActive(false);
  button->Toggle();
  shows(false);
  // With texts in use, an off state would switch this label on. Its staying inactive shows that
  // Toggle left it alone.
  EXPECT_FALSE(button->_textOff->gameObject().activeSelf());
  button->_useText = true;
  button->Toggle();
  shows(true);
  button->Toggle();
  EXPECT_FALSE(button->State);
  shows(false);
}

/// Records the calls the base makes, in order.
class RecordingWindow : public tpl::Window {
  ENGINE_COMPONENT(RecordingWindow)
 public:
  void SetReferences() override { calls.push_back("SetReferences"); }
  void CancelListeners() override { calls.push_back("CancelListeners"); }
  void SetWindow() override { calls.push_back("SetWindow"); }
  // Replaces the base animation: it raises tweenPlaying and goes straight on to SetListeners. The
  // test expects the flag to be down again after the frame.
  void TweenWindowOut() override {
    calls.push_back("TweenWindowOut");
    tweenPlaying = true;
    SetListeners();
  }
  // Keeps the base step, then destroys the window at once with no animation in between.
  void TweenWindowIn() override {
    Window::TweenWindowIn();
    DestroyWindow();
  }
  std::vector<std::string> calls;
};

TEST_F(KitScreensTest, AWindowSetsItselfUpShowsAndGoesAway) {
  auto* go = eng::GameObject::Create("Window");
  auto* window = go->AddComponent<RecordingWindow>();
  engine_->RunFrames(1);
  EXPECT_EQ(window->calls, (std::vector<std::string>{"SetReferences", "SetWindow", "TweenWindowOut"}));
  EXPECT_FALSE(window->tweenPlaying);
  // The reference turns false once the object is destroyed. After the next frame the plain
  // pointers go and window must no longer be used, so the log is read before it.
  eng::ObjectRef<eng::GameObject> ref(go);
  window->TweenWindowIn();
  EXPECT_EQ(window->calls.back(), "CancelListeners");
  engine_->RunFrames(1);
  EXPECT_FALSE(ref);
}

}  // namespace
