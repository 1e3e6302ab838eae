/*
 * Builds the event test screen in code and fills in the references that EventScreen needs. A card
 * holds a fixed header, a clipped scrolling list and a status line at the bottom. The list is laid
 * out from top to bottom with a running y that starts at 0 and goes negative; small helpers place
 * each caption, field and button and move y on. The final y gives the list its height, so a new
 * row has to be added before that point.
 */
#include "template/ui/event_screen_builder.h"

#include "engine/core/gameobject.h"
#include "engine/ui/ui.h"
#include "template/ui/event_screen.h"
#include "template/ui/template_look.h"

#include <string>

namespace tpl {

namespace {

using eng::Vec2;
using eng::ui::RectTransform;
namespace L = look;

// Used for hints, the subtitle and the first status text, which keeps them apart from typed text
// in the ink colour.
constexpr eng::Color kMuted{0.42f, 0.44f, 0.5f, 1};
constexpr eng::Color kFieldColor{0.88f, 0.9f, 0.94f, 1};
constexpr float kCardWidth = 1040, kCardHeight = 1840;  // the admin window's inner size
constexpr float kListWidth = 960;
// The two strips that the viewport leaves free, at the top and at the bottom.
constexpr float kHeaderHeight = 170, kStatusHeight = 150;
// A section with one row takes 50 + 96 + 30 = 176 units, counted up to the next caption.
constexpr float kCaption = 50, kRow = 96, kRowGap = 16, kSectionGap = 30;
constexpr float kFont = 40;

// Top-left placement inside the parent, y down negative.
RectTransform* Place(RectTransform* rt, Vec2 pos) {
  // Anchors and pivot share the top-left corner, so a position is the offset of the element's own
  // top-left corner: {580, -50} is 580 to the right and 50 down.
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
  rt->anchoredPosition = pos;
  return rt;
}

eng::ui::Text* Caption(RectTransform* parent, float y, const std::string& text) {
  eng::ui::Text* t = L::MakeText("Caption", parent, text, 36, L::kInk, {kListWidth, kCaption});
  t->alignment = eng::ui::TextAnchor::MiddleLeft;
  Place(t->rectTransform(), {4, y});
  return t;
}

eng::ui::InputField* Field(const char* name, RectTransform* parent, Vec2 pos, float width, const std::string& value,
                           const std::string& placeholder, eng::ui::ContentType type = eng::ui::ContentType::Standard) {
  const Vec2 size(width, kRow);
  eng::ui::Image* bg = L::MakeImage(name, parent, size, kFieldColor, L::RoundedRect(size, 24));
  // The background carries the InputField, so it has to receive the taps.
  bg->raycastTarget = true;
  Place(bg->rectTransform(), pos);
  const auto label = [&](const char* part, const std::string& s, eng::Color color) {
    // The label is 48 units narrower than the field, which keeps text off the rounded ends.
    eng::ui::Text* t = L::MakeText(part, bg->rectTransform(), s, kFont, color, size - Vec2(48, 0));
    t->alignment = eng::ui::TextAnchor::MiddleLeft;
    t->richText = false;  // typed text is shown as typed
    t->wrap = false;
    return t;
  };
  eng::ui::Text* text = label("Text", "", L::kInk);
  eng::ui::Text* hint = label("Placeholder", placeholder, kMuted);
  auto* field = bg->gameObject().AddComponent<eng::ui::InputField>();
  field->textComponent = text;
  field->placeholder = hint;
  field->contentType = type;
  // Set after the text component is assigned, and without raising a change notification for the
  // starting value.
  field->SetTextWithoutNotify(value);
  return field;
}

eng::ui::Button* Button(const char* name, RectTransform* parent, Vec2 pos, float width, const std::string& label,
                        eng::Color color) {
  eng::ui::Button* b = L::MakeButton(name, parent, label, {width, kRow}, color, kFont);
  // The face stands 10 units above its shadow: lowered so the face lines up with the fields.
  Place(b->GetComponent<RectTransform>(), pos - Vec2(0, 10));
  return b;
}

// A section's caption; the caller lays its rows out from the new y.
void Section(RectTransform* list, float& y, const std::string& caption) {
  // Takes y by reference: a caption drawn at -176 leaves y at -226 for the first row.
  Caption(list, y, caption);
  y -= kCaption;
}

}  // namespace

EventScreenView BuildEventScreen(RectTransform* parent) {
  using eng::ui::ContentType;
  RectTransform* root = eng::ui::CreateUiObject("EventScreen", parent);
  root->FillParent();
  // EventScreen::Start checks the references assigned below, so they must be in place before it
  // runs.
  auto* screen = root->gameObject().AddComponent<EventScreen>();
  eng::ui::Image* card = L::MakeImage("Card", root, {kCardWidth, kCardHeight}, L::kPanel,
                                      L::RoundedRect({kCardWidth, kCardHeight}, 48));
  // The constants shape the rounded sprite, while the card itself stretches to the parent.
  card->rectTransform()->FillParent();
  card->raycastTarget = true;  // taps between the rows stay on the screen

  // [SECTION] header
  eng::ui::Text* title = L::MakeText("Title", root, "EVENTS", 64, L::kInk, {600, 90});
  title->alignment = eng::ui::TextAnchor::MiddleLeft;
  Place(title->rectTransform(), {44, -24});
  eng::ui::Text* subtitle =
      L::MakeText("Subtitle", root, "The kit's events, sent by hand", 32, kMuted, {720, 50});
  subtitle->alignment = eng::ui::TextAnchor::MiddleLeft;
  Place(subtitle->rectTransform(), {44, -112});
  eng::ui::Button* back = L::MakeButton("Back", root, "BACK", {220, 96}, L::kOrange, kFont);
  RectTransform* backRt = back->GetComponent<RectTransform>();
  // Anchored to the top-right corner, so both offsets are negative to move the button inwards.
  backRt->anchorMin = backRt->anchorMax = backRt->pivot = {1, 1};
  backRt->anchoredPosition = {-36, -30};

  // [SECTION] the scrolling list
  RectTransform* view = eng::ui::CreateUiObject("Viewport", root);
  // Stretched over the parent and then reduced. With a 1040 x 1840 parent the viewport is 1000 x
  // 1520: its top lies 170 below the parent's top, and 150 remain under it for the status line.
  view->anchorMin = {0, 0};
  view->anchorMax = {1, 1};
  view->pivot = {0.5f, 1};
  view->sizeDelta = {-40, -(kHeaderHeight + kStatusHeight)};
  view->anchoredPosition = {0, -kHeaderHeight};
  auto* viewImage = view->gameObject().AddComponent<eng::ui::Image>();
  viewImage->color = eng::Colors::clear;
  viewImage->raycastTarget = true;  // drags between the rows scroll
  // Clips the rows that scroll beyond the viewport, so they do not cover the header or the status
  // line.
  view->gameObject().AddComponent<eng::ui::RectMask2D>();
  RectTransform* list = eng::ui::CreateUiObject("List", view);
  // Hung from the top centre, so the list grows downwards as its height is set.
  list->anchorMin = list->anchorMax = list->pivot = {0.5f, 1};
  list->anchoredPosition = {0, 0};
  auto* scroll = view->gameObject().AddComponent<eng::ui::ScrollRect>();
  scroll->content = list;

  // The button starts at 960 - 380 = 580 and ends flush with the list; the field gets 560, leaving
  // a gap of 20.
  const float right = kListWidth - 380;  // x of a button beside a field
  const float fieldWidth = right - 20;
  float y = 0;
  // Moves down by the row and its gap, 96 + 16 = 112.
  const auto nextRow = [&y] { y -= kRow + kRowGap; };
  // Swaps the row gap just added for the larger section gap, 16 - 30 = -14, so it must follow
  // nextRow. The first section goes from 0 to -50, -162 and then -176.
  const auto endSection = [&y] { y += kRowGap - kSectionGap; };

  Section(list, y, "Level progress (0 to 1)");
  screen->_progressInput = Field("ProgressInput", list, {0, y}, fieldWidth, "0.5", "progress", ContentType::DecimalNumber);
  screen->_sendProgressButton = Button("SendProgress", list, {right, y}, 380, "Set progress", L::kBlue);
  nextRow(), endSection();

  Section(list, y, "Score");
  screen->_scoreInput = Field("ScoreInput", list, {0, y}, fieldWidth, "120", "score", ContentType::DecimalNumber);
  screen->_sendScoreButton = Button("SendScore", list, {right, y}, 380, "Set score", L::kBlue);
  nextRow(), endSection();

  Section(list, y, "Generic action: name, then content");
  screen->_genericActionNameInput = Field("GenericActionNameInput", list, {0, y}, kListWidth, "demo_action", "action name");
  nextRow();
  screen->_genericActionContentInput =
      Field("GenericActionContentInput", list, {0, y}, fieldWidth, "demo_content", "action content");
  screen->_sendGenericActionButton = Button("SendGenericAction", list, {right, y}, 380, "Send action", L::kGreen);
  nextRow(), endSection();

  Section(list, y, "Perfect action");
  screen->_perfectActionNameInput = Field("PerfectActionNameInput", list, {0, y}, fieldWidth, "perfect_demo", "action name");
  screen->_sendPerfectActionButton = Button("SendPerfectAction", list, {right, y}, 380, "Send perfect", L::kGreen);
  nextRow(), endSection();

  Section(list, y, "Menu");
  screen->_menuNameInput = Field("MenuNameInput", list, {0, y}, kListWidth, "demo_menu", "menu name");
  nextRow();
  // Two buttons of 470 with 20 between them fill the row: the second starts at 490 and ends at
  // 960.
  const float half = (kListWidth - 20) / 2;
  screen->_sendEnterMenuButton = Button("SendEnterMenu", list, {0, y}, half, "Enter menu", L::kGreen);
  screen->_sendExitMenuButton = Button("SendExitMenu", list, {half + 20, y}, half, "Exit menu", L::kGreen);
  nextRow(), endSection();

  Section(list, y, "Button clicked in that menu");
  screen->_UiButtonNameInput = Field("UiButtonNameInput", list, {0, y}, fieldWidth, "demo_button", "button name");
  screen->_sendUiButtonClickedButton = Button("SendUiButtonClicked", list, {right, y}, 380, "Send click", L::kGreen);
  nextRow(), endSection();

  // The numbers in this caption repeat those fixed in EventScreen::SendSoftCurrency and must
  // change with them.
  Section(list, y, "Soft currency spent, 80 to 20: reason");
  screen->_spentCurrencyReasonInput = Field("SpentCurrencyReasonInput", list, {0, y}, fieldWidth, "demo_reason", "reason");
  screen->_sendSoftCurrencyButton = Button("SendSoftCurrency", list, {right, y}, 380, "Spend", L::kRed);
  nextRow();

  // y is negative, so its opposite is the height: 1442 for these seven sections, including the gap
  // after the last row. The scroll range depends on it.
  list->sizeDelta = {kListWidth, -y};

  // [SECTION] status line
  eng::ui::Text* status = L::MakeText("Status", root, "Ready", 32, kMuted, {kListWidth, kStatusHeight - 40});
  status->richText = false;  // it repeats typed names
  RectTransform* statusRt = status->rectTransform();
  // Anchored to the bottom centre. The text is 110 high and starts 24 above the edge, which leaves
  // 16 below the viewport.
  statusRt->anchorMin = statusRt->anchorMax = statusRt->pivot = {0.5f, 0};
  statusRt->anchoredPosition = {0, 24};
  screen->_statusText = status;

  // The back button gets no action here; it is returned so that the caller can bind one.
  return {screen, back};
}

}  // namespace tpl
