/*
 * Drives the UI with queued touches, mouse and keys and checks which element reacts. The fixture
 * puts a 300 by 120 button in the middle of a 1080 by 1920 screen and counts its clicks; further
 * elements are placed by their offset from the centre, so one at {0, 400} is touched at y 960 +
 * 400 = 1360. Queued input is handled when the engine runs a frame, so a test queues, runs frames
 * and then checks. Siblings made later lie above earlier ones, which decides who gets a touch
 * where they overlap.
 */
#include "ui_fixture.h"

namespace eng::ui::testing {
namespace {

// Records what the event system sends to its object.
class Recorder final : public Behaviour,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
  ENGINE_COMPONENT(Recorder)
 public:
  int down = 0, up = 0, click = 0, begin = 0, drag = 0, end = 0;
  // Sum of the deltas passed to OnDrag, to compare with the distance the finger moved.
  Vec2 dragged{0};
  void OnPointerDown(PointerEventData&) override { ++down; }
  void OnPointerUp(PointerEventData&) override { ++up; }
  void OnPointerClick(PointerEventData&) override { ++click; }
  void OnBeginDrag(PointerEventData&) override { ++begin; }
  void OnDrag(PointerEventData& d) override {
    ++drag;
    dragged += d.delta;
  }
  void OnEndDrag(PointerEventData&) override { ++end; }
};

class EventSystemTest : public UiFixture {
 protected:
  // The button covers x 390 to 690 and y 900 to 1020. It needs the Image because an element
  // without a graphic is not hit.
  void SetUp() override {
    UiFixture::SetUp();
    RectTransform* b = Element("Button", root, {0, 0}, {300, 120});
    With<Image>(b);
    button = With<Button>(b);
    button->onClick.Subscribe([this] { ++clicks; });
  }
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(EventSystemTest, TouchOnButtonClicksOnceAndOutsideDoesNot) {
  Touch(Centre());
  EXPECT_EQ(clicks, 1);
  Touch({540 + 200, 960});  // beside the button
  EXPECT_EQ(clicks, 1);
  // Pressed on the button, released outside: no click.
  Touch(Centre(), {{540, 1300}});
  // The release at y 1300 is above the button's top edge at 1020.
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, MouseClickWorksLikeATouch) {
  Input::QueueMouseMove(Centre());
  Input::QueueMouseButton(0, true);
  engine->RunFrames(1);
  // The release goes into a frame of its own, so that the press has been handled before it.
  Input::QueueMouseButton(0, false);
  engine->RunFrames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, NotInteractableButtonIgnoresTouches) {
  button->interactable = false;
  Touch(Centre());
  EXPECT_EQ(clicks, 0);
}

// One set-up of fade groups and the clicks it should let through. blocksRaycasts goes to whichever
// group the case creates, while interactable is read only when groupOnButton is set.
struct GroupCase {
  const char* name;
  bool blocksRaycasts;
  bool overlayImage;
  bool groupOnButton;
  bool interactable;
  int expectedClicks;
};

class FadeGroupTest : public EventSystemTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(FadeGroupTest, FadeGroupGatesTouches) {
  const GroupCase& c = GetParam();
  if (c.overlayImage) {
    // A full-screen faded overlay drawn above the button.
    RectTransform* overlay = CreateUiObject("Overlay", root);
    overlay->FillParent();
    With<Image>(overlay)->color = {0, 0, 0, 0.5f};
    // The overlay is see-through in both colour and group alpha, yet the first case still expects
    // it to stop the touch: blocksRaycasts decides, not how faded it looks.
    auto* g = With<CanvasGroup>(overlay);
    g->blocksRaycasts = c.blocksRaycasts;
    g->alpha = 0.3f;
  }
  if (c.groupOnButton) {
    auto* g = button->gameObject().AddComponent<CanvasGroup>();
    g->interactable = c.interactable;
    g->blocksRaycasts = c.blocksRaycasts;
  }
  Touch(Centre());
  EXPECT_EQ(clicks, c.expectedClicks);
}

// The two groups on the button both give 0 clicks, for different reasons: one is hit but not
// interactable, the other is interactable but lets the touch pass through it. The names become
// part of the test names, where GoogleTest allows no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, FadeGroupTest,
                         ::testing::Values(GroupCase{"OverlayBlocks", true, true, false, true, 0},
                                           GroupCase{"OverlayLetsThrough", false, true, false, true, 1},
                                           GroupCase{"GroupNotInteractable", true, false, true, false, 0},
                                           GroupCase{"GroupIgnoresTouches", false, false, true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A control's tint is worked out every frame from the fade groups above it, which come, go,
// move and change between frames.
TEST_F(EventSystemTest, TintFollowsTheFadeGroupsAboveAsTheyChange) {
  Image* image = button->GetComponent<Image>();
  // Runs the frames first, because the tint still shows the state of the last frame until then.
  auto greyedOut = [&](int frames = 1) {
    engine->RunFrames(frames);
    return image->tint() == button->disabledColor;
  };
  EXPECT_FALSE(greyedOut());
  RectTransform* panel = Element("Panel", root, {0, 0}, {600, 600});
  auto* group = With<CanvasGroup>(panel);
  group->interactable = false;
  EXPECT_FALSE(greyedOut()) << "the group is not above the button yet";
  button->transform().SetParent(&panel->transform());
  EXPECT_TRUE(greyedOut());
  group->interactable = true;
  EXPECT_FALSE(greyedOut());
  group->interactable = false;
  group->SetEnabled(false);
  EXPECT_FALSE(greyedOut()) << "a switched-off group gates nothing";
  group->SetEnabled(true);
  auto* own = button->gameObject().AddComponent<CanvasGroup>();
  // The panel's group is still not interactable here, so only this flag can bring the normal tint
  // back.
  own->ignoreParentGroups = true;
  EXPECT_FALSE(greyedOut()) << "the button's own group ignores the panel's";
  Destroy(own);
  EXPECT_TRUE(greyedOut(2)) << "its own group is gone";
  // The panel's group still greys out what lies below it; the tint clears because the button has
  // left it.
  button->transform().SetParent(&root->transform());
  EXPECT_FALSE(greyedOut());
}

TEST_F(EventSystemTest, DragSendsBeginDragEndAndNoClick) {
  RectTransform* pad = Element("Pad", root, {0, -500}, {400, 400});
  With<Image>(pad);
  auto* rec = With<Recorder>(pad);
  // The middle of the pad: 960 - 500 = 460.
  Vec2 start{540, 460};
  // The steps in x are 5, 15 and 40 px. The first is too short to start a drag, so the deltas
  // passed on add up to 15 + 40 = 55.
  Touch(start, {{545, 460}, {560, 470}, {600, 480}});
  EXPECT_EQ(rec->down, 1);
  EXPECT_EQ(rec->up, 1);
  EXPECT_EQ(rec->begin, 1);
  EXPECT_GE(rec->drag, 2);
  EXPECT_EQ(rec->end, 1);
  EXPECT_EQ(rec->click, 0);  // a drag never ends in a click
  EXPECT_FLOAT_EQ(rec->dragged.x + 5.0f, 60.0f);  // the 5 px below the threshold start no drag
  // A small wobble stays a click.
  Touch(start, {{543, 462}});
  // The wobble of about 3.6 px is below the drag threshold, and begin stays at 1 from the first
  // touch.
  EXPECT_EQ(rec->click, 1);
  EXPECT_EQ(rec->begin, 1);
}

TEST_F(EventSystemTest, TopMostSiblingGetsTheTouch) {
  // Lies over the middle of the button and is made after it, so it starts out on top.
  RectTransform* front = Element("Front", root, {0, 0}, {100, 100});
  With<Image>(front);
  auto* rec = With<Recorder>(front);
  Touch(Centre());
  EXPECT_EQ(rec->click, 1);
  EXPECT_EQ(clicks, 0);
  front->transform().SetAsFirstSibling();  // now drawn below the button
  Touch(Centre());
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, TouchOnChildBubblesToParentHandler) {
  // The label has a graphic but no handler of its own. It covers the centre, so it takes the hit
  // and the click has to travel up to the button.
  RectTransform* label = Element("Label", button->GetComponent<RectTransform>(), {0, 0}, {100, 40});
  With<Text>(label)->text = "OK";
  Touch(Centre());
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PointerOverUiForTouchesAndMouse) {
  Input::QueueTouch(3, TouchPhase::Began, Centre());
  // This finger is at a corner, away from the button, so the two touches must be told apart by
  // their ids.
  Input::QueueTouch(4, TouchPhase::Began, {100, 100});
  engine->RunFrames(1);
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(3));
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(4));
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(9));  // no such finger
  // Both fingers are lifted before the mouse part, so that no touch is left to affect it.
  Input::QueueTouch(3, TouchPhase::Ended, Centre());
  Input::QueueTouch(4, TouchPhase::Ended, {100, 100});
  engine->RunFrames(2);

  Input::QueueMouseMove(Centre());
  engine->RunFrames(1);
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  Input::QueueMouseMove({10, 10});
  engine->RunFrames(1);
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
  // A hidden element is not in the way.
  Input::QueueMouseMove(Centre());
  engine->RunFrames(1);
  button->gameObject().SetActive(false);
  // No frame runs between hiding the button and this query, so the answer has to come from the
  // current state and not from the last frame's hits.
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

// The walks keep what each object holds between frames: a graphic or group added or removed
// after the first frames counts from the next frame on.
TEST_F(EventSystemTest, ComponentsAddedOrRemovedLaterChangeWhatIsHit) {
  RectTransform* panel = Element("Panel", root, {0, 0}, {400, 400});
  // The panel has no graphic until later in the test, so up to then it cannot be hit.
  panel->transform().SetAsFirstSibling();  // below the button
  RectTransform* patch = Element("Patch", root, {0, 300}, {100, 100});
  // These frames let the event system see the patch while it is still empty. Without them, the
  // change made afterwards would not test what is held between frames.
  engine->RunFrames(2);
  // The hits are ordered from the top down, so the front one is what a touch would reach; null
  // stands for no hit.
  auto topAt = [](Vec2 p) {
    auto hits = EventSystem::current().RaycastAll(p);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
  };
  // At y 1260, clear of the panel, whose top edge is at 1160, so that only the patch can answer
  // here.
  const Vec2 patchCentre = Centre() + Vec2(0, 300);
  EXPECT_EQ(topAt(patchCentre), nullptr) << "no graphic yet";
  Image* image = With<Image>(patch);
  EXPECT_EQ(topAt(patchCentre), &patch->gameObject());
  Destroy(image);
  // The removal is given a frame to take effect, while the added graphic above was found without
  // one.
  engine->RunFrames(1);
  EXPECT_EQ(topAt(patchCentre), nullptr) << "its graphic is gone";
  // A group that stops raycasts, added to the button, lets the touch through to what lies below.
  With<Image>(panel);
  auto* group = With<CanvasGroup>(button->GetComponent<RectTransform>());
  group->blocksRaycasts = false;
  // The button still has its Image, but its group takes it out of the raycast, and the panel is
  // next below.
  EXPECT_EQ(topAt(Centre()), &panel->gameObject());
}

TEST_F(EventSystemTest, ToggleFlipsAndNotifies) {
  RectTransform* t = Element("Toggle", root, {0, 400}, {100, 100});
  With<Image>(t);
  RectTransform* check = Element("Check", t, {0, 0}, {60, 60});
  auto* mark = With<Image>(check);
  // Keeps the mark out of the raycast, so the touch lands on the toggle's own Image.
  mark->raycastTarget = false;
  auto* toggle = With<Toggle>(t);
  toggle->graphic = mark;
  std::vector<bool> seen;
  toggle->onValueChanged.Subscribe([&](bool on) { seen.push_back(on); });
  engine->RunFrames(1);
  // The toggle starts off and shows that by switching its mark off; it does not deactivate the
  // object.
  EXPECT_FALSE(mark->enabled());
  Touch({540, 1360});
  Touch({540, 1360});
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  // The setter updates the mark but raises no event, so seen keeps its two entries.
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(mark->enabled());
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(EventSystemTest, InputFieldTakesKeyboardEntryByContentType) {
  RectTransform* f = Element("Field", root, {0, 400}, {400, 100});
  With<Image>(f);
  RectTransform* textRt = Element("Text", f, {0, 0}, {380, 90});
  auto* text = With<Text>(textRt);
  text->raycastTarget = false;
  RectTransform* phRt = Element("Placeholder", f, {0, 0}, {380, 90});
  auto* ph = With<Text>(phRt);
  ph->text = "Level";
  ph->raycastTarget = false;
  auto* field = With<InputField>(f);
  field->textComponent = text;
  field->placeholder = ph;
  // Typed characters are filtered one by one: from "-12a3." the letter and the point are dropped
  // and "-123" remains.
  field->contentType = ContentType::IntegerNumber;
  std::vector<std::string> ended;
  field->onEndEdit.Subscribe([&](const std::string& s) { ended.push_back(s); });
  engine->RunFrames(1);
  // The placeholder shows while the field is empty and hides once it holds text.
  EXPECT_TRUE(ph->enabled());

  Touch({540, 1360});
  ASSERT_TRUE(field->isFocused());
  Input::QueueText("-12a3.");
  engine->RunFrames(1);
  EXPECT_EQ(field->text(), "-123");
  EXPECT_FALSE(ph->enabled());
  Input::TapKey(KeyCode::Backspace);
  engine->RunFrames(2);
  EXPECT_EQ(field->text(), "-12");
  Input::TapKey(KeyCode::Return);
  engine->RunFrames(2);
  EXPECT_FALSE(field->isFocused());
  // Ending the edit reports the final text once; the keystrokes before it raised nothing here.
  EXPECT_EQ(ended, (std::vector<std::string>{"-12"}));
  EXPECT_EQ(text->text, "-12");

  // Typing while not focused changes nothing; a touch elsewhere ends an edit.
  Input::QueueText("9");
  engine->RunFrames(1);
  EXPECT_EQ(field->text(), "-12");
  Touch({540, 1360});
  // Focus moves away, which ends the second edit. It is reported too, although the text did not
  // change.
  Touch({100, 100});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended.size(), 2u);
}

// Records the game's keys as a game script reads them.
class KeyReader final : public Behaviour {
  ENGINE_COMPONENT(KeyReader)
 public:
  // Frames in which each key was seen going down.
  int c = 0, space = 0, escape = 0;
  void Update() override {
    c += Input::GetKeyDown(KeyCode::C) ? 1 : 0;
    space += Input::GetKeyDown(KeyCode::Space) ? 1 : 0;
    escape += Input::GetKeyDown(KeyCode::Escape) ? 1 : 0;
  }
};

TEST_F(EventSystemTest, KeysTypedIntoAFieldDoNotAlsoPressTheGamesKeys) {
  RectTransform* f = Element("Field", root, {0, 400}, {400, 100});
  With<Image>(f);
  auto* text = With<Text>(Element("Text", f, {0, 0}, {380, 90}));
  text->raycastTarget = false;
  auto* field = With<InputField>(f);
  field->textComponent = text;
  auto* keys = GameObject::Create("Keys")->AddComponent<KeyReader>();
  engine->RunFrames(1);
  // Key and character arrive in the same frame, as from a real keyboard. The release gets the next
  // frame, so that a later press of the same key counts as new.
  auto type = [&](KeyCode k, const char* typed) {
    Input::QueueKey(k, true);
    if (typed) Input::QueueText(typed);
    engine->RunFrames(1);
    Input::QueueKey(k, false);
    engine->RunFrames(1);
  };

  // Shows that the reader works at all; otherwise the unchanged counts further down would prove
  // nothing.
  type(KeyCode::C, nullptr);
  EXPECT_EQ(keys->c, 1) << "no field has the keyboard";

  Touch({540, 1360});
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(Input::textEntryActive());
  type(KeyCode::C, "c");
  type(KeyCode::Space, " ");
  type(KeyCode::Escape, nullptr);
  type(KeyCode::Backspace, nullptr);
  // "c", then a space, then Backspace takes the space away again. Escape came before the
  // Backspace, so it did not end the edit.
  EXPECT_EQ(field->text(), "c");
  EXPECT_EQ(keys->c, 1);
  EXPECT_EQ(keys->space, 0);
  EXPECT_EQ(keys->escape, 1) << "a key that does not type still reaches the game";

  // Return ends the edit and gives the keys back; so does hiding the field while typing.
  type(KeyCode::Return, nullptr);
  EXPECT_FALSE(field->isFocused());
  type(KeyCode::C, nullptr);
  EXPECT_EQ(keys->c, 2);
  Touch({540, 1360});
  ASSERT_TRUE(Input::textEntryActive());
  // Hiding the field has to give the keyboard back at once: the check below runs no frame first.
  // If the entry stayed active, the game's keys would stay blocked with no field on screen.
  f->gameObject().SetActive(false);
  EXPECT_FALSE(Input::textEntryActive());
  type(KeyCode::C, nullptr);
  // One press before the edit, one after Return and one after hiding; the "c" typed into the field
  // is not among them.
  EXPECT_EQ(keys->c, 3);
}

// Accepts takes the text so far and the next character, so a rule can depend on position: a minus
// is refused after a digit, and a second decimal point is refused where the first was allowed. It
// needs no engine, hence the plain TEST.
TEST(InputFieldFilter, ContentTypes) {
  EXPECT_TRUE(InputField::Accepts(ContentType::Standard, "", 'a'));
  EXPECT_FALSE(InputField::Accepts(ContentType::Standard, "", '\n'));
  EXPECT_FALSE(InputField::Accepts(ContentType::IntegerNumber, "1", '-'));
  EXPECT_TRUE(InputField::Accepts(ContentType::DecimalNumber, "1", '.'));
  EXPECT_FALSE(InputField::Accepts(ContentType::DecimalNumber, "1.5", '.'));
}

TEST_F(EventSystemTest, DropdownSilentSetAndChoosingFromTheList) {
  RectTransform* d = Element("Dropdown", root, {0, 400}, {400, 100});
  With<Image>(d);
  RectTransform* cap = Element("Caption", d, {0, 0}, {380, 90});
  auto* caption = With<Text>(cap);
  caption->raycastTarget = false;
  auto* dropdown = With<Dropdown>(d);
  dropdown->captionText = caption;
  dropdown->AddOptions({"Linear", "InSine", "OutBack"});
  std::vector<int> changes;
  dropdown->onValueChanged.Subscribe([&](int v) { changes.push_back(v); });

  // Sets the value and the caption as a normal choice would, but leaves out the event.
  dropdown->SetValueWithoutNotify(2);
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(caption->text, "OutBack");
  EXPECT_TRUE(changes.empty());
  dropdown->SetValue(7);  // clamped to the last option, already chosen: no change
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_TRUE(changes.empty());
  // From 2 to 0 is a real change, so this is the first call that notifies.
  dropdown->SetValue(0);
  EXPECT_EQ(changes, (std::vector<int>{0}));

  // Open the list and pick the second row (rows of 80 below the control's bottom edge at y 1310).
  Touch({540, 1360});
  ASSERT_TRUE(dropdown->isExpanded());
  // Row 0 covers y 1310 down to 1230 and row 1 from there to 1150; 1190 is the middle of row 1.
  Touch({540, 1310 - 80 - 40});
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(dropdown->value(), 1);
  EXPECT_EQ(caption->text, "InSine");
  EXPECT_EQ(changes, (std::vector<int>{0, 1}));
  // A touch outside an open list closes it without a change.
  Touch({540, 1360});
  ASSERT_TRUE(dropdown->isExpanded());
  Touch({100, 1800});
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(EventSystemTest, ScrollViewDragMovesContentWithinBounds) {
  RectTransform* view = Element("Scroll", root, {0, 0}, {400, 400});
  With<Image>(view);
  With<RectMask2D>(view);
  RectTransform* content = CreateUiObject("Content", view);
  // Tied to the top edge of the view with the pivot at its own top, so an anchored y of 0 shows
  // the top of the content and a larger y scrolls down.
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  content->sizeDelta = {0, 1000};
  auto* scroll = With<ScrollRect>(view);
  scroll->content = content;
  // With inertia the content could move on after the release, and the exact positions below would
  // not hold.
  scroll->inertia = false;
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1.0f);
  // The step to 980 starts the drag; the next two, 80 and 100 px, move the content by 180.
  Touch(Centre(), {{540, 980}, {540, 1060}, {540, 1160}});
  EXPECT_NEAR(content->anchoredPosition.y, 180.0f, 0.01f);  // the move before the drag began is not applied
  // Dragging far beyond the end stops at the bottom.
  Touch(Centre(), {{540, 980}, {540, 1900}});
  // 180 + 920 = 1100 would be too far: content of 1000 in a view of 400 can scroll by 600 at most.
  EXPECT_NEAR(content->anchoredPosition.y, 600.0f, 0.01f);
  EXPECT_NEAR(scroll->normalizedPosition().y, 0.0f, 1e-4f);
  // Content outside the mask is not hit.
  RectTransform* row = Element("Row", content, {0, 0}, {300, 50});
  With<Image>(row);
  row->anchorMin = row->anchorMax = {0.5f, 1};
  row->anchoredPosition = {0, -25};  // top row, scrolled out of view above
  // With 600 scrolled, the content's top is at 1160 + 600 = 1760 and the middle of the row at
  // 1735. The point is on the row but above the view's top edge at 1160, so only the mask keeps it
  // from being hit.
  auto hits = EventSystem::current().RaycastAll({540, 1735});
  for (auto& h : hits) EXPECT_NE(h.gameObject.get(), &row->gameObject());
}

}  // namespace
}  // namespace eng::ui::testing
