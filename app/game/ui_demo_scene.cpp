// "ui-demo": a panel with a button, a toggle, a text field, a drop-down, fill gauges and a fading
// overlay, to try the UI with the mouse (F1 shows the developer overlay and its log console).
#include "app/game/scene_registry.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/ui/dev_overlay.h"
#include "engine/ui/ui.h"

#include <imgui.h>

#include <cmath>

using namespace eng;
using namespace eng::ui;

namespace {

// Builds a whole canvas from code once, then lets events and time drive it. BuildUiDemo, called
// through the scene registration, creates the widgets with Box and Label and subscribes lambdas to
// their events, so input comes back as sounds, changed texts and log lines. UiDemoAnimator works
// apart from those events and derives the gauges and the overlay's alpha from the clock. The press
// count is the one value shared across the two sides of the interface: the button raises it and
// the developer overlay's panel reads it.
const Color kInk{0.15f, 0.17f, 0.22f, 1.0f};
const Color kAccent{0.98f, 0.55f, 0.18f, 1.0f};

// Moves the gauges and breathes the overlay so fills and fades can be seen at work.
class UiDemoAnimator final : public Behaviour {
  ENGINE_COMPONENT(UiDemoAnimator)
 public:
  // BuildUiDemo sets these after AddComponent; Update tests each one, so an unset reference is
  // skipped.
  ObjectRef<Image> bar, ring;
  ObjectRef<CanvasGroup> overlay;
  void Update() override {
    float t = Time::time();
    // Climbs for 2.5 s and falls for 2.5 s: at t = 3 the input is 1.2, which folds back to 0.8.
    if (bar) bar->fillAmount = Mathf::PingPong(t * 0.4f, 1.0f);
    // Wraps instead of folding, so the ring fills in 4 s and drops to empty: at t = 5, 1.25
    // becomes 0.25.
    if (ring) ring->fillAmount = Mathf::Repeat(t * 0.25f, 1.0f);
    // The sine runs from -1 to 1; halving and shifting it keeps alpha within 0 to 1, one breath
    // about every 3.14 s.
    if (overlay) overlay->alpha = 0.5f + 0.5f * std::sin(t * 2.0f);
  }
};

// Places a coloured rectangle by its top centre, measured from the parent's top centre, so a
// negative y is the distance down to its top edge. The button at -190 with height 140 ends at
// -330, which leaves 40 before the toggle row at -370. An Image is added even for a clear colour,
// and callers rely on finding it with GetComponent.
RectTransform* Box(const char* name, RectTransform* parent, Vec2 pos, Vec2 size, Color color) {
  RectTransform* rt = CreateUiObject(name, parent);
  rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
  rt->pivot = {0.5f, 1.0f};
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  rt->gameObject().AddComponent<Image>()->color = color;
  return rt;
}

Text* Label(RectTransform* parent, const std::string& s, float size, TextAnchor align, Color color = kInk) {
  RectTransform* rt = CreateUiObject("Label", parent);
  rt->FillParent();
  // With stretched anchors the size is added to the parent's, so the text is 40 narrower than its
  // parent: 800 in an 840 box.
  rt->sizeDelta = {-40, 0};
  auto* t = rt->gameObject().AddComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->alignment = align;
  t->color = color;
  // The text lies over the control it labels; as a raycast target it could take the pointer in the
  // control's place.
  t->raycastTarget = false;
  return t;
}

void BuildUiDemo(Scene&) {
  auto* sfx = GameObject::Create("Sounds")->AddComponent<AudioSource>();
  auto click = AudioClip::Load("sounds/button.wav");
  auto pickup = AudioClip::Load("sounds/pickup.wav");

  Canvas* canvas = CreateCanvas("Canvas");
  RectTransform* root = canvas->rectTransform();
  RectTransform* bg = CreateUiObject("Background", root);
  bg->FillParent();
  bg->gameObject().AddComponent<Image>()->color = {0.36f, 0.62f, 0.86f, 1.0f};

  // The panel goes under the safe area, while the background and the fading strip hang from the
  // root and reach the canvas edges.
  RectTransform* safe = CreateUiObject("SafeArea", root);
  safe->gameObject().AddComponent<SafeAreaPanel>();
  RectTransform* panel = CreateUiObject("Panel", safe);
  panel->sizeDelta = {920, 1500};
  panel->gameObject().AddComponent<Image>()->color = {0.97f, 0.97f, 0.95f, 1.0f};

  RectTransform* title = Box("Title", panel, {0, -40}, {840, 110}, Colors::clear);
  // A clear image can still be hit by raycasts, so the purely decorative title opts out.
  title->GetComponent<Image>()->raycastTarget = false;
  Label(title, "UI <color=#f08a24>demo</color>", 72, TextAnchor::MiddleCenter);

  // Button with a click counter.
  RectTransform* b = Box("Button", panel, {0, -190}, {840, 140}, kAccent);
  auto* button = b->gameObject().AddComponent<Button>();
  Text* bLabel = Label(b, "Press me", 54, TextAnchor::MiddleCenter, Colors::white);
  // Held by shared_ptr because the count must outlive this function: the button's lambda and the
  // developer panel each copy the pointer and so see the same number.
  auto presses = std::make_shared<int>(0);
  button->onClick.Subscribe(button, [=] {
    ++*presses;
    bLabel->text = "Pressed " + std::to_string(*presses) + (*presses == 1 ? " time" : " times");
    sfx->PlayOneShot(click);
    Log::Info("ui-demo: button pressed ({})", *presses);
  });

  // Toggle.
  RectTransform* tRow = Box("Toggle", panel, {0, -370}, {840, 110}, Colors::clear);
  RectTransform* boxRt = Box("Box", tRow, {0, 0}, {100, 100}, {0.85f, 0.87f, 0.9f, 1.0f});
  // Replaces Box's top-centre anchoring with the middle of the left edge. The position is then
  // measured from there, so zero puts the square flush left and vertically centred in the row.
  boxRt->anchorMin = boxRt->anchorMax = {0, 0.5f};
  boxRt->pivot = {0, 0.5f};
  boxRt->anchoredPosition = {0, 0};
  // 60 inside 100 leaves 40, so starting 20 below the top centres the mark.
  RectTransform* check = Box("Check", boxRt, {0, -20}, {60, 60}, kAccent);
  check->GetComponent<Image>()->raycastTarget = false;
  RectTransform* tLabelRt = CreateUiObject("ToggleLabel", tRow);
  tLabelRt->FillParent();
  // The row is 840 wide, so the label gets 700; the shift of 70 below moves a centred rectangle's
  // left edge to 140, clear of the 100 wide square, and keeps its right edge on the row's.
  tLabelRt->sizeDelta = {-140, 0};
  tLabelRt->anchoredPosition = {70, 0};
  auto* tLabel = tLabelRt->gameObject().AddComponent<Text>();
  tLabel->text = "Haptics on";
  tLabel->fontSize = 48;
  tLabel->alignment = TextAnchor::MiddleLeft;
  tLabel->color = kInk;
  tLabel->raycastTarget = false;
  // The toggle sits on the row, whose clear image stays a raycast target, so a press on the words
  // counts as well as one on the square.
  auto* toggle = tRow->gameObject().AddComponent<Toggle>();
  toggle->targetGraphic = boxRt->GetComponent<Image>();
  toggle->graphic = check->GetComponent<Image>();
  // Sets the starting state silently; it has to agree with the "Haptics on" text given above,
  // since the handler that updates the text does not run here.
  toggle->SetIsOnWithoutNotify(true);
  toggle->onValueChanged.Subscribe(toggle, [=](bool on) {
    tLabel->text = on ? "Haptics on" : "Haptics off";
    sfx->PlayOneShot(click);
  });

  // Numeric text field with a placeholder.
  RectTransform* f = Box("InputField", panel, {0, -520}, {840, 120}, {0.88f, 0.9f, 0.93f, 1.0f});
  Text* fText = Label(f, "", 48, TextAnchor::MiddleLeft);
  Text* fPlaceholder = Label(f, "Level number...", 48, TextAnchor::MiddleLeft, {0.5f, 0.52f, 0.56f, 1.0f});
  auto* field = f->gameObject().AddComponent<InputField>();
  field->textComponent = fText;
  field->placeholder = fPlaceholder;
  field->contentType = ContentType::IntegerNumber;
  field->characterLimit = 4;
  field->onEndEdit.Subscribe(field, [](const std::string& s) { Log::Info("ui-demo: level field set to '{}'", s); });

  // Drop-down.
  RectTransform* d = Box("Dropdown", panel, {0, -680}, {840, 120}, {0.88f, 0.9f, 0.93f, 1.0f});
  Text* caption = Label(d, "", 48, TextAnchor::MiddleLeft);
  auto* dropdown = d->gameObject().AddComponent<Dropdown>();
  dropdown->captionText = caption;
  dropdown->itemHeight = 100;
  dropdown->AddOptions({"Ease: Linear", "Ease: InSine", "Ease: OutBack", "Ease: InExpo"});
  dropdown->onValueChanged.Subscribe(dropdown, [=](int v) {
    sfx->PlayOneShot(pickup);
    Log::Info("ui-demo: drop-down chose {}", v);
  });

  // Gauges: a horizontal fill and a radial one.
  RectTransform* gaugeBg = Box("GaugeBack", panel, {-110, -860}, {620, 70}, {0.8f, 0.82f, 0.86f, 1.0f});
  // The zero position and size are placeholders that FillParent replaces; Box is used here for its
  // coloured image.
  RectTransform* gauge = Box("Gauge", gaugeBg, {0, 0}, {0, 0}, {0.3f, 0.75f, 0.35f, 1.0f});
  gauge->FillParent();
  auto* bar = gauge->GetComponent<Image>();
  // fillAmount shows only on a Filled image, so without this the animator's writes would have no
  // visible effect.
  bar->type = ImageType::Filled;
  // The ring starts 40 higher than the bar but is 80 taller, so both are centred at -895. The bar
  // ends at x = 200 and the ring begins at 245.
  RectTransform* ringRt = Box("Ring", panel, {320, -820}, {150, 150}, kAccent);
  auto* ring = ringRt->GetComponent<Image>();
  ring->type = ImageType::Filled;
  ring->fillMethod = FillMethod::Radial360;
  ring->fillOrigin = 2;

  RectTransform* note = Box("Note", panel, {0, -1010}, {840, 200}, Colors::clear);
  note->GetComponent<Image>()->raycastTarget = false;
  Label(note, "Click, type digits, pick an option. F1 opens the developer overlay with the log console.", 36,
        TextAnchor::UpperLeft, {0.35f, 0.37f, 0.42f, 1.0f});

  // A fading overlay strip that never blocks touches.
  RectTransform* ov = CreateUiObject("FadingOverlay", root);
  ov->anchorMin = {0, 0};
  ov->anchorMax = {1, 0};
  ov->pivot = {0.5f, 0};
  // Zero width on anchors stretched from 0 to 1 means exactly the root's width; the height stays
  // 160 from the bottom edge.
  ov->sizeDelta = {0, 160};
  ov->gameObject().AddComponent<Image>()->color = {0.08f, 0.08f, 0.12f, 0.85f};
  // The group's alpha multiplies the image's own 0.85 and also fades the label below it, so the
  // animator needs to write just one value.
  auto* group = ov->gameObject().AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Label(ov, "Fading overlay", 56, TextAnchor::MiddleCenter, Colors::white);

  auto* anim = root->gameObject().AddComponent<UiDemoAnimator>();
  anim->bar = bar;
  anim->ring = ring;
  anim->overlay = group;

  // Captures the count alone and no widget pointer, so drawing the panel does not depend on the
  // button still existing.
  DevOverlay::current().AddPanel("UI demo", [presses] {
    ImGui::Text("Button presses: %d", *presses);
    ImGui::Text("Pointer over UI: %s", EventSystem::IsPointerOverGameObject() ? "yes" : "no");
  });
  Log::Info("ui-demo: ready");
}

const GameSceneRegistration kUiDemo("ui-demo", &BuildUiDemo);

}  // namespace
