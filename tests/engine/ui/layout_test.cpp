#include "ui_fixture.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng::ui::testing {
namespace {

class LayoutTest : public UiFixture {};

struct ScreenCase {
  int width, height;
  float expectedScale;
};

// Anchors and pivots land on the same canvas units whatever the screen; pixels follow the scale.
class AnchorLayoutTest : public UiFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(AnchorLayoutTest, AnchorsAndPivotsOnScreen) {
  const ScreenCase& c = GetParam();
  Screen::SetSize(c.width, c.height);
  float s = canvas->scaleFactor();
  EXPECT_NEAR(s, c.expectedScale, 1e-4f);
  Vec2 canvasSize{c.width / s, c.height / s};

  // Top right corner, pivot on its own top right corner, inset by (20, 30).
  RectTransform* badge = CreateUiObject("Badge", root);
  badge->anchorMin = badge->anchorMax = {1, 1};
  badge->pivot = {1, 1};
  badge->anchoredPosition = {-20, -30};
  badge->sizeDelta = {200, 100};
  Vec2 pivotPx = ScreenPositionOf(*badge);
  EXPECT_NEAR(pivotPx.x, c.width - 20 * s, 0.01f);
  EXPECT_NEAR(pivotPx.y, c.height - 30 * s, 0.01f);
  // The badge's pixels: from (W - 220 s, H - 130 s) to (W - 20 s, H - 30 s).
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*badge, {c.width - 100 * s, c.height - 80 * s}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*badge, {c.width - 230 * s, c.height - 80 * s}));

  // A bar stretched along the bottom with 50 units of margin, 120 high, pivot at its bottom.
  RectTransform* bar = CreateUiObject("Bar", root);
  bar->anchorMin = {0, 0};
  bar->anchorMax = {1, 0};
  bar->pivot = {0.5f, 0};
  bar->sizeDelta = {-100, 120};
  EXPECT_NEAR(bar->rect().width, canvasSize.x - 100, 0.01f);
  Vec2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*bar, {c.width * 0.5f, 60 * s}, nullptr, local));
  EXPECT_NEAR(local.x, 0, 0.01f);
  EXPECT_NEAR(local.y, 60, 0.01f);

  // A centred panel keeps its size in canvas units.
  RectTransform* panel = CreateUiObject("Panel", root);
  panel->sizeDelta = {600, 400};
  Vec3 corners[4];
  LayoutChain(*panel);
  panel->GetWorldCorners(corners);
  EXPECT_NEAR(corners[2].x - corners[0].x, 600 * s, 0.01f);
  EXPECT_NEAR(corners[0].x, c.width * 0.5f - 300 * s, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, AnchorLayoutTest,
                         ::testing::Values(ScreenCase{1080, 1920, 1.0f}, ScreenCase{540, 960, 0.5f},
                                           // Landscape with match 0.5: sqrt((1920/1080) * (1080/1920)) = 1.
                                           ScreenCase{1920, 1080, 1.0f}, ScreenCase{720, 1920, 0.8165f}));

TEST_F(LayoutTest, ScaleAndRotationComeFromTheTransform) {
  RectTransform* e = Element("E", root, {100, 0}, {200, 100});
  e->transform().SetLocalScale({2, 2, 1});
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*e, {540 + 100 + 190, 960}));
  e->transform().SetLocalEulerAngles({0, 0, 90});
  // Turned a quarter: now 100 wide and 200 high (scaled: 200 by 400).
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*e, {540 + 100 + 190, 960}));
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*e, {540 + 100, 960 + 190}));
}

TEST_F(LayoutTest, MovingTheTransformMovesTheElement) {
  RectTransform* e = Element("E", root, {0, 0}, {100, 100});
  LayoutChain(*e);
  e->transform().SetPosition({540 + 50, 960 - 20, 0});  // as a tween of position would
  engine->RunFrames(1);
  EXPECT_NEAR(e->anchoredPosition.x, 50, 1e-3f);
  EXPECT_NEAR(e->anchoredPosition.y, -20, 1e-3f);
  EXPECT_NEAR(ScreenPositionOf(*e).x, 590, 1e-3f);
}

TEST_F(LayoutTest, VerticalGroupStacksRowsAndFitsItsHeight) {
  RectTransform* list = Element("List", root, {0, 0}, {500, 0});
  auto* group = With<VerticalLayoutGroup>(list);
  group->spacing = 10;
  group->paddingTop = 20;
  group->fitHeightToContent = true;
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 3; ++i) rows.push_back(Element("Row", list, {0, 0}, {100, 50.0f + 10.0f * i}));
  rows[1]->gameObject().SetActive(false);  // hidden rows take no room
  canvas->UpdateLayout();
  EXPECT_FLOAT_EQ(list->rect().height, 20 + 50 + 10 + 70);
  // Rows from the top down: row 0 at 20 below the top, row 2 right under it plus spacing.
  Vec2 top0 = ScreenPositionOf(*rows[0]);
  Vec2 top2 = ScreenPositionOf(*rows[2]);
  float listTop = 960 + list->rect().height * 0.5f;
  EXPECT_NEAR(top0.y, listTop - 20 - 25, 1e-3f);
  EXPECT_NEAR(top2.y, listTop - 20 - 50 - 10 - 35, 1e-3f);
  EXPECT_FLOAT_EQ(rows[0]->rect().width, 500);
}

TEST_F(LayoutTest, ReparentKeepsScreenPosition) {
  RectTransform* a = Element("A", root, {-300, 200}, {300, 300});
  RectTransform* b = Element("B", root, {250, -400}, {200, 200});
  b->anchorMin = b->anchorMax = {0.25f, 0.75f};
  RectTransform* item = Element("Item", a, {40, -30}, {50, 50});
  Vec2 before = ScreenPositionOf(*item);
  item->SetParentKeepScreenPosition(b);
  engine->RunFrames(1);
  Vec2 after = ScreenPositionOf(*item);
  EXPECT_NEAR(after.x, before.x, 1e-3f);
  EXPECT_NEAR(after.y, before.y, 1e-3f);
  EXPECT_EQ(item->parentRect(), b);
}

TEST_F(LayoutTest, ViewportChangeRelaysOutAndNotifies) {
  RectTransform* e = CreateUiObject("E", root);
  e->anchorMin = e->anchorMax = {1, 0};
  e->sizeDelta = {10, 10};
  int notices = 0;
  Vec2 seen{0};
  canvas->viewportChanged.Subscribe([&] {
    ++notices;
    seen = ScreenPositionOf(*e);
  });
  Screen::SetSize(720, 1280);
  EXPECT_EQ(notices, 1);
  EXPECT_NEAR(seen.x, 720, 1e-3f);
  Screen::SetSize(720, 1280);  // same size: no notice
  EXPECT_EQ(notices, 1);
}

TEST_F(LayoutTest, SafeAreaPanelFollowsTheSafeArea) {
  RectTransform* panel = CreateUiObject("Safe", root);
  auto* safe = With<SafeAreaPanel>(panel);
  Screen::SetSafeArea({0, 60, 1080, 1780});
  canvas->UpdateLayout();
  EXPECT_NEAR(panel->anchorMin.y, 60.0f / 1920.0f, 1e-6f);
  EXPECT_NEAR(panel->rect().height, 1780, 1e-2f);
  EXPECT_FALSE(safe->Refresh());  // unchanged: nothing to do
}

TEST_F(LayoutTest, WorldCanvasUsesItsCameraForGeometry) {
  // A camera at the origin looking along +z, 90 degrees vertical field, square 1000 px screen.
  CameraView cam;
  cam.pixelRect = {0, 0, 1000, 1000};
  cam.projection = glm::perspectiveLH(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
  cam.view = glm::lookAtLH(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
  Canvas* world = CreateCanvas("Board", RenderMode::WorldSpace);
  world->camera = [cam] { return std::optional<CameraView>(cam); };
  RectTransform* wr = world->rectTransform();
  wr->sizeDelta = {2, 2};
  world->transform().SetPosition({0, 0, 10});
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*wr, {500, 500}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*wr, {700, 500}));  // 4 units right at z 10
  Vec2 px = ScreenPositionOf(*wr);
  EXPECT_NEAR(px.x, 500, 0.01f);
  Vec3 under = WorldPointUnder(*wr, cam, 20);
  EXPECT_NEAR(under.z, 20, 1e-3f);
  EXPECT_NEAR(under.x, 0, 1e-3f);
}

}  // namespace
}  // namespace eng::ui::testing
