// The frame's walks lay out what they visit: touches and drawing see fresh geometry without an
// explicit layout call, and the pointer-over-UI answer is reused only while it still holds.
#include "ui_fixture.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng::ui::testing {
namespace {

class LayoutWalkTest : public UiFixture {
 protected:
  // A chain of panels, each stretched inside its parent with `inset` units on every side.
  RectTransform* Nest(int levels, float inset) {
    RectTransform* p = root;
    for (int i = 0; i < levels; ++i) {
      RectTransform* c = CreateUiObject("Level", p);
      c->anchorMin = {0, 0};
      c->anchorMax = {1, 1};
      c->sizeDelta = {-2 * inset, -2 * inset};
      p = c;
    }
    return p;
  }
  bool Hits(Vec2 p, const GameObject& go) {
    for (auto& h : EventSystem::current().RaycastAll(p))
      if (h.gameObject.get() == &go) return true;
    return false;
  }
};

TEST_F(LayoutWalkTest, DeepStretchedChainIsHitWhereItIsAfterTheParentsChange) {
  RectTransform* inner = Nest(12, 20);  // 1080 x 1920 less 480 on each axis
  With<Image>(inner);
  EXPECT_TRUE(Hits({245, 500}, inner->gameObject()));
  EXPECT_FALSE(Hits({235, 500}, inner->gameObject()));
  // Widening the outermost panel moves every edge below it, with no layout call in between.
  auto* outer = root->transform().GetChild(0)->gameObject().GetComponent<RectTransform>();
  outer->sizeDelta = {-40 + 200, -40};
  EXPECT_TRUE(Hits({145, 500}, inner->gameObject()));
  EXPECT_FALSE(Hits({135, 500}, inner->gameObject()));
}

TEST_F(LayoutWalkTest, StackedRowsAreHitInTheirSlots) {
  RectTransform* list = Element("List", root, {0, 0}, {400, 10});
  auto* group = With<VerticalLayoutGroup>(list);
  group->spacing = 10;
  group->fitHeightToContent = true;
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 3; ++i) {
    rows.push_back(Element("Row", list, {0, 0}, {0, 100}));
    With<Image>(rows.back());
  }
  // 320 high, centred: rows from y 1120 down, 100 each with 10 between.
  EXPECT_TRUE(Hits({540, 1110}, rows[0]->gameObject()));
  EXPECT_TRUE(Hits({540, 1000}, rows[1]->gameObject()));
  EXPECT_TRUE(Hits({540, 890}, rows[2]->gameObject()));
  EXPECT_FALSE(Hits({540, 1005}, rows[0]->gameObject()));
  rows[1]->gameObject().SetActive(false);  // 210 high now: the last row closes up under the first
  EXPECT_TRUE(Hits({540, 1000}, rows[0]->gameObject()));
  EXPECT_TRUE(Hits({540, 900}, rows[2]->gameObject()));
}

TEST_F(LayoutWalkTest, SubtreesThatCannotBeHitStillGetTheirLayout) {
  // A mask the touch misses, and a faded group that lets touches through.
  RectTransform* view = Element("View", root, {-300, 0}, {200, 200});
  With<RectMask2D>(view);
  RectTransform* masked = Element("Masked", view, {0, 0}, {50, 50});
  masked->anchorMin = masked->anchorMax = {1, 1};
  RectTransform* faded = Element("Faded", root, {300, 0}, {200, 200});
  auto* group = With<CanvasGroup>(faded);
  group->alpha = 0;
  group->blocksRaycasts = false;
  RectTransform* hidden = Element("Hidden", faded, {0, 0}, {50, 50});
  hidden->anchorMin = hidden->anchorMax = {1, 1};
  engine->RunFrames(1);
  EXPECT_NEAR(masked->transform().position().x, 540 - 300 + 100, 1e-3f);
  EXPECT_NEAR(hidden->transform().position().y, 960 + 100, 1e-3f);
  view->sizeDelta = {400, 200};
  faded->sizeDelta = {200, 600};
  engine->RunFrames(1);
  EXPECT_NEAR(masked->transform().position().x, 540 - 300 + 200, 1e-3f);
  EXPECT_NEAR(hidden->transform().position().y, 960 + 300, 1e-3f);
  // Both take touches again once they can.
  With<Image>(masked);
  With<Image>(hidden);
  group->blocksRaycasts = true;
  EXPECT_TRUE(Hits({540 + 400, 960 + 290}, hidden->gameObject()));
  EXPECT_FALSE(Hits({540 - 300 + 190, 960 + 110}, masked->gameObject()));  // above the view's top edge
  view->sizeDelta = {400, 400};
  EXPECT_TRUE(Hits({540 - 300 + 190, 960 + 190}, masked->gameObject()));
}

TEST_F(LayoutWalkTest, WorldBoardIsHitThroughItsCameraUnderTheOverlay) {
  // A camera at the origin looking along +z, 90 degrees vertical field, square 1000 px picture.
  CameraView cam;
  cam.pixelRect = {0, 0, 1000, 1000};
  cam.projection = glm::perspectiveLH(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
  cam.view = glm::lookAtLH(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
  Canvas* board = CreateCanvas("Board", RenderMode::WorldSpace);
  board->camera = [cam] { return std::optional<CameraView>(cam); };
  board->sortingOrder = -1;
  board->rectTransform()->sizeDelta = {4, 4};
  board->transform().SetPosition({0, 0, 10});
  RectTransform* pad = Element("Pad", board->rectTransform(), {1, 0}, {2, 2});  // x 0..2 at z 10
  With<Image>(pad);
  auto hits = EventSystem::current().RaycastAll({550, 500});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject.get(), &pad->gameObject());
  EXPECT_NEAR(hits[0].worldPosition.x, 1.0f, 1e-3f);
  EXPECT_NEAR(hits[0].worldPosition.z, 10.0f, 1e-3f);
  EXPECT_FALSE(Hits({450, 500}, pad->gameObject()));
  // An overlay element over the same pixel is hit first.
  RectTransform* cover = Element("Cover", root, {550 - 540, 500 - 960}, {40, 40});
  With<Image>(cover);
  hits = EventSystem::current().RaycastAll({550, 500});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject.get(), &cover->gameObject());
  EXPECT_EQ(hits[1].gameObject.get(), &pad->gameObject());
}

TEST_F(LayoutWalkTest, PointerOverAnswerFollowsChangesWithinAFrame) {
  RectTransform* panel = Element("Panel", root, {0, 0}, {300, 300});
  With<Image>(panel);
  Input::QueueMouseMove(Centre());
  engine->RunFrames(1);
  ASSERT_TRUE(EventSystem::IsPointerOverGameObject());
  // Moved away and laid out by a query: the earlier answer is not reused.
  panel->anchoredPosition = {400, 0};
  LayoutChain(*panel);
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
  panel->anchoredPosition = {0, 0};
  engine->RunFrames(1);
  ASSERT_TRUE(EventSystem::IsPointerOverGameObject());
  // Letting touches through or switching off the graphic: no longer over the UI.
  auto* group = With<CanvasGroup>(panel);
  group->blocksRaycasts = false;
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
  group->blocksRaycasts = true;
  engine->RunFrames(1);
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  panel->GetComponent<Image>()->raycastTarget = false;
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
  panel->GetComponent<Image>()->raycastTarget = true;
  engine->RunFrames(1);
  // Objects and canvases shown or hidden count at once, both ways.
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  panel->gameObject().SetActive(false);
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
  panel->gameObject().SetActive(true);
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  canvas->SetEnabled(false);
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
  canvas->SetEnabled(true);
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  // A field written directly shows from the next frame on.
  panel->anchoredPosition = {400, 0};
  engine->RunFrames(1);
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

// The walks keep the tree's order between frames: objects made, destroyed, reordered or moved
// to another parent in between are walked where they now are (and a destroyed one never again).
TEST_F(LayoutWalkTest, WalksFollowTheTreeAsObjectsComeGoAndMove) {
  auto topAt = [](Vec2 p) {
    auto hits = EventSystem::current().RaycastAll(p);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
  };
  RectTransform* left = Element("Left", root, {-200, 0}, {300, 300});
  RectTransform* right = Element("Right", root, {200, 0}, {300, 300});
  RectTransform* a = Element("A", left, {0, 0}, {100, 100});
  RectTransform* b = Element("B", left, {0, 0}, {100, 100});
  for (RectTransform* rt : {a, b}) With<Image>(rt);
  const Vec2 leftCentre = Centre() + Vec2(-200, 0), rightCentre = Centre() + Vec2(200, 0);
  engine->RunFrames(1);
  EXPECT_EQ(topAt(leftCentre), &b->gameObject()) << "the later sibling is on top";
  b->transform().SetAsFirstSibling();
  EXPECT_EQ(topAt(leftCentre), &a->gameObject());
  a->transform().SetParent(&right->transform(), false);
  EXPECT_EQ(topAt(leftCentre), &b->gameObject());
  EXPECT_EQ(topAt(rightCentre), &a->gameObject()) << "laid out inside its new parent";
  Destroy(&b->gameObject());
  engine->RunFrames(1);
  EXPECT_EQ(topAt(leftCentre), nullptr);
  // Made in its place, under a parent that was hidden while it came.
  left->gameObject().SetActive(false);
  RectTransform* c = Element("C", left, {0, 0}, {100, 100});
  With<Image>(c);
  engine->RunFrames(1);
  EXPECT_EQ(topAt(leftCentre), nullptr);
  left->gameObject().SetActive(true);
  EXPECT_EQ(topAt(leftCentre), &c->gameObject());
  auto data = EventSystem::current().BuildDrawData();
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data.front().list.vertices.size(), 8u) << "two quads drawn: C and A";
}

TEST_F(LayoutWalkTest, DrawnQuadsFollowTheParentsWithoutALayoutCall) {
  RectTransform* inner = Nest(6, 30);
  With<Image>(inner)->color = Colors::red;
  auto outer = root->transform().GetChild(0)->gameObject().GetComponent<RectTransform>();
  outer->sizeDelta = {-60 - 100, -60};  // 80 in from each side
  auto data = EventSystem::current().BuildDrawData();
  ASSERT_EQ(data.size(), 1u);
  const UiDrawList& list = data.front().list;
  ASSERT_FALSE(list.vertices.empty());
  float minX = 1e9f, maxX = -1e9f;
  for (const UiVertex& v : list.vertices) {
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
  }
  EXPECT_NEAR(minX, 80 + 30 * 5, 1e-3f);
  EXPECT_NEAR(maxX, 1080 - 80 - 30 * 5, 1e-3f);
}

}  // namespace
}  // namespace eng::ui::testing
