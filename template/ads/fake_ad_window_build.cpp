// The look of the simulated ad: dark full screen, "REWARDED AD" and the countdown disc on top
// (the close cross takes the disc's place), the clip in the middle, the game's card below.
#include "engine/core/gameobject.h"
#include "engine/ui/ui.h"
#include "template/ads/fake_ad_clip.h"
#include "template/ads/fake_ad_window.h"
#include "template/ui/template_look.h"

namespace tpl {

namespace {

using eng::Color;
using eng::Vec2;
using eng::ui::RectTransform;
namespace L = look;

// Above the template's interface (10) and its pop-ups.
constexpr int kSortingOrder = 1000;
constexpr float kTopBar = 190, kCardHeight = 250, kCardBottom = 50, kMargin = 40;

RectTransform* Stretch(const char* name, RectTransform* parent) {
  RectTransform* rt = eng::ui::CreateUiObject(name, parent);
  rt->FillParent();
  return rt;
}

void Place(RectTransform* rt, Vec2 anchor, Vec2 pos) {
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = anchor;
  rt->anchoredPosition = pos;
}

// The countdown disc at the top right; its text is the window's timer.
eng::ui::Text* BuildTimer(RectTransform* top) {
  RectTransform* rt = eng::ui::CreateUiObject("Timer", top);
  rt->sizeDelta = Vec2(120, 120);
  Place(rt, Vec2(1, 1), Vec2(-kMargin, -kMargin));
  auto* disc = rt->gameObject().AddComponent<eng::ui::Image>();
  disc->sprite = L::Disc();
  disc->color = Color(1, 1, 1, 0.16f);
  disc->raycastTarget = false;
  auto* text = rt->gameObject().AddComponent<eng::ui::Text>();
  text->fontSize = 60;
  text->color = L::kWhite;
  text->alignment = eng::ui::TextAnchor::MiddleCenter;
  text->raycastTarget = false;
  return text;
}

// The close cross in the timer's place, inside the group the window shows and hides.
eng::ui::Button* BuildClose(RectTransform* top) {
  RectTransform* group = eng::ui::CreateUiObject("CloseGroup", top);
  group->sizeDelta = Vec2(120, 120);
  Place(group, Vec2(1, 1), Vec2(-kMargin, -kMargin));
  eng::ui::Image* disc = L::MakeImage("CloseButton", group, Vec2(120, 120), L::kWhite, L::Disc());
  disc->raycastTarget = true;
  auto* button = disc->gameObject().AddComponent<eng::ui::Button>();
  button->targetGraphic = disc;
  for (float angle : {45.0f, -45.0f}) {
    eng::ui::Image* bar =
        L::MakeImage("Cross", disc->rectTransform(), Vec2(62, 12), L::kInk, L::RoundedRect(Vec2(62, 12), 12));
    bar->transform().SetLocalEulerAngles({0, 0, angle});
  }
  return button;
}

// The advertised game: its icon, name, a line about it and the button to its store page.
eng::ui::Button* BuildCard(RectTransform* safe) {
  const Vec2 size(1000, kCardHeight);
  eng::ui::Image* card = L::MakeImage("GameCard", safe, size, L::kPanel, L::RoundedRect(size, 60));
  Place(card->rectTransform(), Vec2(0.5f, 0), Vec2(0, kCardBottom));
  RectTransform* rt = card->rectTransform();
  RectTransform* icon = eng::ui::CreateUiObject("Icon", rt);
  icon->sizeDelta = Vec2(170, 170);
  icon->anchoredPosition = Vec2(-380, 0);
  auto* iconImage = icon->gameObject().AddComponent<eng::ui::RawImage>();
  iconImage->texture = FakeAdIcon(128);
  iconImage->raycastTarget = false;
  eng::ui::Text* name = L::MakeText("Name", rt, FakeAdClipInfo::kGameName, 60, L::kInk, Vec2(360, 80));
  name->alignment = eng::ui::TextAnchor::MiddleLeft;
  name->rectTransform()->anchoredPosition = Vec2(-90, 38);
  eng::ui::Text* line =
      L::MakeText("About", rt, "Stack to the clouds! Free", 34, Color(0.42f, 0.44f, 0.52f, 1), Vec2(380, 60));
  line->alignment = eng::ui::TextAnchor::MiddleLeft;
  line->rectTransform()->anchoredPosition = Vec2(-80, -36);
  eng::ui::Button* install = L::MakeButton("InstallButton", rt, "INSTALL", Vec2(280, 120), L::kGreen, 48);
  install->GetComponent<RectTransform>()->anchoredPosition = Vec2(330, -4);
  return install;
}

}  // namespace

FakeAdWindow* BuildFakeAdWindowTemplate(eng::Transform* parent) {
  eng::GameObject* go = eng::GameObject::CreateInactive("FakeAdWindow", parent);
  go->AddComponent<RectTransform>();
  auto* canvas = go->AddComponent<eng::ui::Canvas>();
  canvas->sortingOrder = kSortingOrder;
  RectTransform* root = canvas->rectTransform();
  auto* window = go->AddComponent<FakeAdWindow>();
  window->storeUrl = DefaultStoreUrl();

  // The backdrop takes every touch: nothing behind the ad can be pressed while it plays.
  eng::ui::Image* backdrop = L::MakeImage("Backdrop", root, Vec2(0), Color(0.03f, 0.03f, 0.07f, 1));
  backdrop->rectTransform()->FillParent();
  backdrop->raycastTarget = true;
  RectTransform* safe = Stretch("SafeArea", root);
  safe->gameObject().AddComponent<eng::ui::SafeAreaPanel>();

  RectTransform* top = eng::ui::CreateUiObject("TopBar", safe);
  top->anchorMin = Vec2(0, 1);
  top->anchorMax = Vec2(1, 1);
  top->pivot = Vec2(0.5f, 1);
  top->sizeDelta = Vec2(0, kTopBar);
  eng::ui::Image* badge =
      L::MakeImage("AdBadge", top, Vec2(330, 76), Color(1, 1, 1, 0.16f), L::RoundedRect(Vec2(330, 76), 76));
  Place(badge->rectTransform(), Vec2(0, 1), Vec2(kMargin, -kMargin - 22));
  L::MakeText("Label", badge->rectTransform(), "REWARDED AD", 34, L::kWhite, Vec2(330, 76));
  window->timerText = BuildTimer(top);
  window->closeButton = BuildClose(top);

  // The clip sits centred in the room left between the top bar and the card (the window keeps
  // it at the clip's shape as the screen changes).
  RectTransform* area = Stretch("VideoArea", safe);
  area->sizeDelta = Vec2(-2 * kMargin, -(kTopBar + kCardBottom + kCardHeight + 2 * kMargin));
  area->anchoredPosition = Vec2(0, (kCardBottom + kCardHeight + kMargin - kTopBar - kMargin) * 0.5f);
  RectTransform* video = eng::ui::CreateUiObject("Video", area);
  auto* image = video->gameObject().AddComponent<eng::ui::RawImage>();
  image->raycastTarget = false;
  window->videoImage = image;

  window->redirectionButton = BuildCard(safe);
  return window;
}

}  // namespace tpl
