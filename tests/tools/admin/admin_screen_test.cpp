/*
 * Tests the admin tools laid over the game: a window of tabs, the floating button and the tap
 * pattern that open it, the read-outs and the log page. The fixture builds them on the loaded
 * template. Some tests call the screen directly, others queue mouse input and run frames to take
 * the player's path. Window and button take turns, one fading out as the other shows. Tests that
 * change the time scale set it back to 1 themselves, as it is shared by the whole engine.
 */
#include "template/template_test.h"

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/ui/log_page.h"
#include "engine/ui/ui.h"
#include "template/ui/core_ui_manager.h"
#include "template/ui/event_screen.h"
#include "tools/admin/admin_builder.h"
#include "tools/admin/admin_popup.h"
#include "tools/admin/admin_screen_manager.h"
#include "tools/debug/fps_counter.h"
#include "tools/debug/memory_usage.h"
#include "tools/tweakables/tweakable_manager.h"

using Admin::AdminPopup;
using Admin::AdminScreenManager;
using Admin::TabType;
using tpl::EnumGamestatTypeStd;

namespace {

class AdminScreenTest : public TemplateTest {
 protected:
  AdminScreenTest() { eng::Screen::SetSize(1080, 1920); }
  // The manager is held in a static, so without this reset it would outlive the test and be found
  // by the next one.
  ~AdminScreenTest() override { Core::TweakableManager::inst.reset(); }

  // Loaded comes first because the options carry core. The endLevel callback only notes the result
  // in ends, so no level is really ended. With allow set to false the tools are built but kept out
  // of sight.
  Admin::AdminTools Tools(bool allow = true) {
    Loaded();
    Admin::AdminToolsOptions o;
    o.core = core;
    o.allowPanelDisplay = allow;
    o.endLevel = [this](bool win) { ends.push_back(win); };
    tools = Admin::BuildAdminTools(o);
    screen = tools.screen;
    // Fixed here so that the pauses in the tests have a known meaning: 0.5 s keeps the pattern
    // going, 1.2 s ends it.
    screen->_maxTimeBetweenShortcutTaps = 1.0f;
    engine_->RunFrames(1);
    return tools;
  }
  /// A tap at a normalised position as the player makes it (press and release of the mouse).
  void Tap(eng::Vec2 p) {
    // Positions are fractions of the screen size set in the constructor: (0.05, 0.04) becomes
    // pixel (54, 76.8). Press and release get a frame each, so a tap takes two frames.
    eng::Input::QueueMouseMove({p.x * 1080, p.y * 1920});
    eng::Input::QueueMouseButton(0, true);
    engine_->RunFrames(1);
    eng::Input::QueueMouseButton(0, false);
    engine_->RunFrames(1);
  }
  // at throws when the pattern has no such point, and a negative index becomes a huge one and
  // throws as well.
  eng::Vec2 Point(int i) const { return screen->_shortcutTapPositions.at(static_cast<size_t>(i)); }

  Admin::AdminTools tools;
  AdminScreenManager* screen = nullptr;
  std::vector<bool> ends;
};

TEST_F(AdminScreenTest, InitClosesTheWindowShowsTheButtonAndWritesTheBuildTexts) {
  Tools();
  EXPECT_FALSE(screen->IsPanelOpen());
  EXPECT_EQ(screen->_window->alpha, 0.0f);
  // The closed window is made transparent, so it must also stop blocking raycasts or it would
  // swallow taps meant for what lies below.
  EXPECT_FALSE(screen->_window->blocksRaycasts);
  EXPECT_TRUE(tools.popup->gameObject().activeSelf());
  EXPECT_EQ(tools.popup->_fader->alpha, 1.0f);
  EXPECT_EQ(screen->_buildVersion->text, "Version : " + std::to_string(core->GameOptions()->SaveVersion));
  EXPECT_EQ(screen->_isReleaseText->text, "Is release ? No");
  EXPECT_FALSE(screen->_fpsText->activeSelf());
  EXPECT_FALSE(screen->_memoryText->activeSelf());
}

TEST_F(AdminScreenTest, TheTapPatternOpensTheWindow) {
  Tools();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(screen->IsPanelOpen()) << i;
    // Each tap misses its point by 0.05 on both axes, upwards for odd taps and downwards for even
    // ones, so the pattern has to accept a miss of about 0.07. The window is checked before each
    // tap, which shows that all four are needed.
    Tap(Point(i) + eng::Vec2(0.05f, 0.05f * (i % 2 ? 1 : -1)));
    engine_->RunFor(0.5);
  }
  EXPECT_TRUE(screen->IsPanelOpen());
  EXPECT_EQ(screen->_window->alpha, 1.0f);
  EXPECT_TRUE(screen->_window->blocksRaycasts);
  EXPECT_EQ(tools.popup->_fader->alpha, 0.0f);
  EXPECT_EQ(screen->_currentTab, TabType::AdminTab);
  EXPECT_EQ(screen->_shortcutTapIndex, 0);  // ready for the next time
}

TEST_F(AdminScreenTest, AFarTapOrALongPauseRestartsThePattern) {
  Tools();
  // A first tap far from the first point is ignored: the pattern keeps waiting.
  screen->OnShortcutTap({0.5f, 0.5f});
  EXPECT_TRUE(screen->_firstShortcutTap);
  screen->OnShortcutTap(Point(0));
  EXPECT_EQ(screen->_shortcutTapIndex, 1);
  // A far tap after the first restarts.
  screen->OnShortcutTap({0.5f, 0.9f});
  EXPECT_TRUE(screen->_firstShortcutTap);
  EXPECT_EQ(screen->_shortcutTapIndex, 0);

  // 1.2 s after the second tap the pattern is over.
  screen->OnShortcutTap(Point(0));
  engine_->RunFor(0.3);
  screen->OnShortcutTap(Point(1));
  EXPECT_EQ(screen->_shortcutTapIndex, 2);
  // No tap follows this pause, so the pattern has to start over by the passing of time alone. The
  // 0.3 s before the second tap was within the limit of 1 s.
  engine_->RunFor(1.2);
  EXPECT_TRUE(screen->_firstShortcutTap);
  EXPECT_EQ(screen->_shortcutTapIndex, 0);
  screen->OnShortcutTap(Point(1));
  EXPECT_FALSE(screen->IsPanelOpen());
  EXPECT_EQ(screen->_shortcutTapIndex, 0);  // the second point is not the first
}

TEST_F(AdminScreenTest, TheRacesCornerGestureNeverCompletesThePattern) {
  Tools();
  // Two taps bottom left, then two bottom right.
  for (eng::Vec2 p : {eng::Vec2(0.05f, 0.04f), eng::Vec2(0.05f, 0.04f), eng::Vec2(0.95f, 0.04f), eng::Vec2(0.95f, 0.04f)})
    Tap(p);
  // This gesture has as many taps as the pattern and the same short gaps, so only the places of
  // the taps keep the window shut.
  EXPECT_FALSE(screen->IsPanelOpen());
}

TEST_F(AdminScreenTest, ShowTabShowsOnlyItsPageAndColoursOnlyItsButton) {
  Tools();
  screen->ShowTab(TabType::TweakableTab);
  EXPECT_TRUE(screen->_tweakableTab->activeSelf());
  for (auto* page : {screen->_infoTab.get(), screen->_logTab.get(), screen->_customTab.get(), screen->_gameStatsTab.get()})
    EXPECT_FALSE(page->activeSelf()) << page->name();
  EXPECT_EQ(screen->_tweakableButton->color, screen->_selectedTabColor);
  for (auto* b : {screen->_infoButton.get(), screen->_logButton.get(), screen->_customButton.get(), screen->_gameStatsButton.get()})
    EXPECT_EQ(b->color, screen->_unselectedTabColor);
  EXPECT_EQ(screen->_currentTab, TabType::TweakableTab);
  screen->ShowTab(static_cast<TabType>(7));  // no such tab: nothing changes
  EXPECT_EQ(screen->_currentTab, TabType::TweakableTab);
  // An unknown tab must be refused before the current page is hidden, or the window would be left
  // with no page.
  EXPECT_TRUE(screen->_tweakableTab->activeSelf());
}

TEST_F(AdminScreenTest, OverrideRowsSetTheirStatisticAndOnlyLevelStartsAGame) {
  Tools();
  screen->ShowAdminWindow();
  screen->ShowGameStatsTab();
  const auto& rows = screen->gameStatRows();
  // The row order is relied on below: 0 is Score, 4 Level, 10 SoftCurrency and 11 HardCurrency. A
  // new row in between shifts these numbers.
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0]->GetComponentInChildren<eng::ui::Button>(true)->GetComponentInChildren<eng::ui::Text>(true)->text,
            "Override Score");
  EXPECT_EQ(rows[11]->GetComponentInChildren<eng::ui::Button>(true)->GetComponentInChildren<eng::ui::Text>(true)->text,
            "Override HardCurrency");
  // Types into the row's own field, presses the row's own button and lets three frames pass before
  // the result is read.
  auto press = [&](int row, const std::string& text) {
    rows[static_cast<size_t>(row)]->GetComponentInChildren<eng::ui::InputField>(true)->SetText(text);
    rows[static_cast<size_t>(row)]->GetComponentInChildren<eng::ui::Button>(true)->Press();
    engine_->RunFrames(3);
  };
  const int gamesBefore = game->newGames;
  press(10, "250");  // SoftCurrency
  EXPECT_EQ(tpl::InfoGamestat::GetValueCurrentPersistent(EnumGamestatTypeStd::SoftCurrency), 250.0f);
  press(10, "lots");
  // Text that is no number counts as 0 and overwrites the 250; the old value is not kept.
  EXPECT_EQ(tpl::InfoGamestat::GetValueCurrentPersistent(EnumGamestatTypeStd::SoftCurrency), 0.0f);
  EXPECT_EQ(game->newGames, gamesBefore);
  press(4, "7");  // Level
  EXPECT_EQ(tpl::InfoGamestat::GetValueCurrentPersistent(EnumGamestatTypeStd::Level), 7.0f);
  // Exactly one more game: the two currency presses had started none.
  EXPECT_EQ(game->newGames, gamesBefore + 1);
}

TEST_F(AdminScreenTest, OverrideLevelRefusesTextAndTimeScaleFallsBackToZero) {
  Tools();
  auto* field = eng::GameObject::Create("F")->AddComponent<eng::ui::InputField>();
  tpl::InfoGamestat::SetNewValuePersistent(EnumGamestatTypeStd::Level, 3);
  field->SetText("abc");
  // Unlike the rows above, this one throws on text, and it does so before writing, so the level
  // stays 3.
  EXPECT_THROW(screen->OverrideLevel(*field), std::invalid_argument);
  EXPECT_EQ(tpl::InfoGamestat::GetValueCurrentPersistent(EnumGamestatTypeStd::Level), 3.0f);
  field->SetText("0.5");
  screen->SetTimeScale(*field);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.5f);
  field->SetText("fast");
  screen->SetTimeScale(*field);
  // Here unreadable text gives 0, which stops game time. The scale is put back below so that later
  // tests don't run with time standing still.
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
  eng::Time::SetTimeScale(1);
}

TEST_F(AdminScreenTest, WinAndFailEndTheLevelThroughTheGamesResult) {
  Tools();
  screen->OnWinButtonClicked();
  screen->OnFailButtonClicked();
  // The callback adds one entry for each call, so this list shows that each button reported once,
  // in the order of the clicks.
  EXPECT_EQ(ends, (std::vector<bool>{true, false}));
}

TEST_F(AdminScreenTest, SwitchesFlipTheReadOutsAndTheShortcut) {
  Tools();
  screen->ToggleFps();
  EXPECT_TRUE(screen->_fpsText->activeSelf());
  EXPECT_TRUE(screen->_fpsToggle->State);
  screen->ToggleMemory();
  EXPECT_TRUE(screen->_memoryText->activeSelf());
  // The read-outs need some frames on show before their first text. At 60 frames a second, 25
  // frames are about 0.42 s.
  engine_->RunFrames(25);
  EXPECT_NE(tools.fps->txt->text, "--");  // the counter hears the frame-rate manager once shown
  EXPECT_NE(tools.memory->_txt->text.find('%'), std::string::npos);
  screen->ToggleShortcut();
  EXPECT_FALSE(screen->_enableShortcut);
  // The full, correct pattern, so only the switch turned off above keeps the window closed.
  for (int i = 0; i < 4; ++i) screen->OnShortcutTap(Point(i));
  EXPECT_FALSE(screen->IsPanelOpen());
  screen->ToggleAdminButtonVisibility();
  EXPECT_FALSE(tools.popup->gameObject().activeSelf());
}

TEST_F(AdminScreenTest, WithoutPanelDisplayTheScreenIsInactiveAndTapsDoNothing) {
  Tools(false);
  EXPECT_FALSE(screen->gameObject().activeSelf());
  EXPECT_FALSE(screen->_enableShortcut);
  EXPECT_FALSE(tools.popup->gameObject().activeSelf());
  // Real input at the right points: with the display not allowed, even the complete pattern has no
  // effect.
  for (int i = 0; i < 4; ++i) Tap(Point(i));
  EXPECT_FALSE(screen->IsPanelOpen());
}

TEST_F(AdminScreenTest, TheLogPageCountsEachLevel) {
  Tools();
  // Drops the lines counted while the tools were built, so each level starts from zero.
  tools.logPage->ResetCounts();
  eng::Log::Info("one");
  eng::Log::Warning("two");
  eng::Log::Error("three <b>");
  // The counts are read after a frame has passed, not straight after logging.
  engine_->RunFrames(1);
  EXPECT_EQ(tools.logPage->console()->infoCount(), 1);
  EXPECT_EQ(tools.logPage->console()->warningCount(), 1);
  EXPECT_EQ(tools.logPage->console()->errorCount(), 1);
  const std::string lines = tools.logPage->LinesText();
  EXPECT_NE(lines.find("one"), std::string::npos);
  EXPECT_NE(lines.find("three [b>"), std::string::npos);  // a line's own '<' is not mark-up
}

// [SECTION] floating button

struct SnapCase {
  const char* name;
  // Where the middle of the button is let go, and below it where it must come to rest, in pixels
  // from the bottom left.
  eng::Vec2 drop;
  eng::Vec2 snapped;
};

TEST(AdminPopupSnap, GoesToTheNearestEdge) {
  // With these half sizes the middle of the button may lie between 50 and 950 across and between
  // 40 and 1960 up. A drop at (120, 900) is nearest to the left, so x becomes 50 and y stays. In
  // the two corner cases both values end at a limit, so the result is the same whichever edge
  // counts as nearest.
  const eng::Vec2 half(50, 40), screen(1000, 2000);
  const SnapCase cases[] = {
      {"left", {120, 900}, {50, 900}},
      {"left, height kept inside", {10, 1990}, {50, 1960}},
      {"right", {930, 500}, {950, 500}},
      {"bottom", {500, 30}, {500, 40}},
      {"top, width kept inside", {990, 1999}, {950, 1960}},
  };
  for (const SnapCase& c : cases) {
    const eng::Vec2 p = AdminPopup::SnapToEdge(c.drop, half, screen);
    EXPECT_FLOAT_EQ(p.x, c.snapped.x) << c.name;
    EXPECT_FLOAT_EQ(p.y, c.snapped.y) << c.name;
  }
}

TEST_F(AdminScreenTest, ADroppedButtonSlidesToTheEdgeInAQuarterSecondOfRealTime) {
  Tools();
  AdminPopup* popup = tools.popup;
  eng::ui::PointerEventData e;
  popup->OnBeginDrag(e);
  // From (300, 800) the left edge is nearest: 300 px away, against 780 to the right, 800 to the
  // bottom and 1120 to the top. The slide therefore changes x only, and y stays at 800.
  e.position = {300, 800};
  popup->OnDrag(e);
  EXPECT_NEAR(popup->ScreenPosition().x, 300, 0.5f);
  popup->OnEndDrag(e);
  EXPECT_FALSE(popup->_isPopupBeingDragged);
  eng::Time::SetTimeScale(0);  // real time drives the slide, so a paused game does not stop it
  engine_->RunFrames(7);       // 7/60 s: about half way
  EXPECT_TRUE(popup->isMoving());
  // Half way through, the button must lie strictly between its goal and the drop point, which
  // rules out a jump.
  EXPECT_GT(popup->ScreenPosition().x, popup->_halfSize.x);
  EXPECT_LT(popup->ScreenPosition().x, 300);
  // Seven and nine frames make 16/60 s, about 0.267 s, just over the length of the slide.
  engine_->RunFrames(9);  // past 0.25 s
  EXPECT_FALSE(popup->isMoving());
  EXPECT_NEAR(popup->ScreenPosition().x, popup->_halfSize.x, 0.5f);
  EXPECT_NEAR(popup->ScreenPosition().y, 800, 0.5f);
  eng::Time::SetTimeScale(1);
}

TEST_F(AdminScreenTest, AClickOnTheButtonOpensTheWindowButADragDoesNot) {
  Tools();
  eng::ui::PointerEventData e;
  tools.popup->OnBeginDrag(e);
  // The click is sent before OnEndDrag, which clears the dragging flag. While the flag is up the
  // click is ignored; the same click after the drag opens the window.
  tools.popup->OnPointerClick(e);
  EXPECT_FALSE(screen->IsPanelOpen());
  tools.popup->OnEndDrag(e);
  tools.popup->OnPointerClick(e);
  EXPECT_TRUE(screen->IsPanelOpen());
  screen->ShowPopup();
  EXPECT_FALSE(screen->IsPanelOpen());
  EXPECT_EQ(tools.popup->_fader->alpha, 1.0f);
}

}  // namespace

namespace {

TEST_F(AdminScreenTest, ThePlayerDragsTheButtonToTheLeftAndClicksItOpen) {
  Tools();
  engine_->RunFor(0.5);  // the first snap has settled
  const eng::Vec2 start = tools.popup->ScreenPosition();
  eng::Input::QueueMouseMove(start);
  eng::Input::QueueMouseButton(0, true);
  engine_->RunFrames(1);
  for (int i = 1; i <= 10; ++i) {
    // Ten equal steps with a frame each, so the drag is seen as a movement. The last step, 10/10,
    // lands exactly on (200, 800).
    eng::Input::QueueMouseMove(start + (eng::Vec2(200, 800) - start) * (static_cast<float>(i) / 10.0f));
    engine_->RunFrames(1);
  }
  EXPECT_TRUE(tools.popup->_isPopupBeingDragged);
  EXPECT_NEAR(tools.popup->ScreenPosition().x, 200, 1.0f);
  eng::Input::QueueMouseButton(0, false);
  engine_->RunFrames(1);
  EXPECT_FALSE(screen->IsPanelOpen());  // a drag never ends in a click
  // Longer than the quarter second of the slide, so the button is at rest at the left edge.
  engine_->RunFor(0.3);
  EXPECT_NEAR(tools.popup->ScreenPosition().x, tools.popup->_halfSize.x, 0.5f);
  EXPECT_NEAR(tools.popup->ScreenPosition().y, 800, 1.0f);

  // Read again because the button has moved. Press and release at the same spot make a click and
  // not a drag.
  const eng::Vec2 at = tools.popup->ScreenPosition();
  eng::Input::QueueMouseMove(at);
  eng::Input::QueueMouseButton(0, true);
  engine_->RunFrames(1);
  eng::Input::QueueMouseButton(0, false);
  engine_->RunFrames(1);
  EXPECT_TRUE(screen->IsPanelOpen());
}

}  // namespace

namespace {

TEST_F(AdminScreenTest, TheCoreInterfaceKnowsWhenTheWindowIsOpen) {
  // Tools isn't used here because the interface manager must be on core before the tools are
  // built: building them is what links the admin screen to it.
  Loaded();
  auto* ui = eng::GameObject::Create("CoreUI")->AddComponent<tpl::CoreUIManager>();
  core->UIManager = ui;
  Admin::AdminToolsOptions o;
  o.core = core;
  tools = Admin::BuildAdminTools(o);
  EXPECT_EQ(ui->AdminPanel.get(), tools.screen);
  EXPECT_FALSE(ui->IsAdminPanelOpen());
  tools.screen->ShowAdminWindow();
  EXPECT_TRUE(ui->IsAdminPanelOpen());
  tools.screen->ShowPopup();
  EXPECT_FALSE(ui->IsAdminPanelOpen());
}

}  // namespace

namespace {

TEST_F(AdminScreenTest, TheEventScreenOpensFromTheAdminTabAndGoesBackToIt) {
  Tools();
  // Taps the middle of the target. The layout is brought up to date first, or the corners could be
  // stale. Corners 0 and 2 are opposite, so their average is the centre: (100, 200) and (300, 260)
  // give (200, 230). The failed assertion leaves only this lambda, not the test.
  auto tap = [&](eng::Transform* target) {
    ASSERT_NE(target, nullptr);
    auto* rt = target->gameObject().GetComponent<eng::ui::RectTransform>();
    eng::ui::LayoutChain(*rt);
    eng::Vec3 corners[4];
    rt->GetWorldCorners(corners);  // an overlay canvas: world units are screen pixels
    eng::Input::QueueMouseMove(eng::Vec2(corners[0] + corners[2]) * 0.5f);
    eng::Input::QueueMouseButton(0, true);
    engine_->RunFrames(1);
    eng::Input::QueueMouseButton(0, false);
    engine_->RunFrames(1);
  };
  EXPECT_FALSE(screen->IsEventScreenShown());
  screen->ShowAdminWindow();
  tap(screen->_infoTab->transform().Find("Events"));
  ASSERT_TRUE(screen->IsEventScreenShown());
  auto* events = screen->_eventScreen->GetComponent<tpl::EventScreen>();
  EXPECT_TRUE(events->IsBound()) << "shown for the first time, it checks and binds";
  // The event screen works on the same core that was passed in the options.
  EXPECT_EQ(events->_coreGameManager.get(), core);

  tap(screen->_eventScreen->transform().Find("Back"));
  EXPECT_FALSE(screen->IsEventScreenShown());
  EXPECT_TRUE(screen->IsPanelOpen()) << "back goes to the tabs, the window stays";
  EXPECT_EQ(screen->_currentTab, TabType::AdminTab);
  EXPECT_TRUE(screen->_infoTab->activeSelf());

  screen->ShowPopup();
  screen->ShowEventScreen();  // from a closed window: it opens first
  EXPECT_TRUE(screen->IsPanelOpen());
  EXPECT_TRUE(screen->IsEventScreenShown());
  screen->ShowPopup();
  EXPECT_FALSE(screen->IsEventScreenShown()) << "closing the window takes the screen with it";
  screen->ShowAdminWindow();
  // Opening the window again starts from the tabs; the event screen that was up when it closed
  // does not come back.
  EXPECT_FALSE(screen->IsEventScreenShown());
}

}  // namespace
