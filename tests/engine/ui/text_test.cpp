/*
 * Checks how UI text is measured, parsed, wrapped, aligned and drawn, and how images are filled,
 * faded and clipped. Most drawing tests set fields on a component, call BuildDrawData and read the
 * vertices and commands of the first canvas. Expected positions follow from a 1080 by 1920 canvas
 * with its centre at (540, 960), around which the elements are placed. Only the tween test's body
 * advances the engine, since fades need time to pass.
 */
#include "ui_fixture.h"

namespace eng::ui::testing {
namespace {

class TextTest : public UiFixture {
 protected:
  Text* MakeText(const std::string& s, float size = 36, Vec2 box = {600, 200}) {
    RectTransform* rt = Element("Text", root, {0, 0}, box);
    auto* t = With<Text>(rt);
    t->text = s;
    t->fontSize = size;
    return t;
  }
};

TEST_F(TextTest, DefaultFontLoads) { ASSERT_NE(Font::Default(), nullptr) << Font::DefaultPath(); }

TEST_F(TextTest, MeasuredWidthFollowsTextAndSize) {
  Text* t = MakeText("Hello");
  float w = t->preferredWidth();
  // Loose bounds that don't depend on exact glyph widths: five letters at size 36 must be wider
  // than one 36-unit square and narrower than five, or 180.
  EXPECT_GT(w, 36.0f);
  EXPECT_LT(w, 5 * 36.0f);
  t->fontSize = 72;
  EXPECT_NEAR(t->preferredWidth(), 2 * w, 0.01f);
  t->text = "WWWW";
  float wide = t->preferredWidth();
  t->text = "iiii";
  EXPECT_LT(t->preferredWidth(), wide * 0.5f);
  t->text = "";
  EXPECT_FLOAT_EQ(t->preferredWidth(), 0.0f);
  // The widest line of several counts.
  t->text = "ab\nabcdef\nabc";
  float lines = t->preferredWidth();
  t->text = "abcdef";
  EXPECT_FLOAT_EQ(lines, t->preferredWidth());
}

TEST_F(TextTest, RichTextColourTags) {
  Text* t = MakeText("$<color=#ff8000>12</color>");
  float tagged = t->preferredWidth();
  t->text = "$12";
  EXPECT_FLOAT_EQ(tagged, t->preferredWidth());  // tags take no room

  // Colours nest like a stack: closing the inner tag gives "d" the colour of "b" again, and
  // closing the outer one gives "e" the base colour. Hex 80 is 128, and the optional fourth pair
  // sets alpha.
  auto chars = ParseRichText("a<color=#ff8000>b<color=#00ff0080>c</color>d</color>e", Colors::black, true);
  ASSERT_EQ(chars.size(), 5u);
  EXPECT_EQ(chars[0].color, Colors::black);
  EXPECT_NEAR(chars[1].color.g, 128.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(chars[2].color.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(chars[3].color, chars[1].color);
  EXPECT_EQ(chars[4].color, Colors::black);
  // Rich text off, or a tag that is not one of ours: the text shows as written.
  EXPECT_EQ(ParseRichText("<color=#ff0000>x", Colors::black, false).size(), 16u);
  // Nine characters of unknown tag plus the x make 10. The bold tags below are recognised and
  // dropped, which leaves two characters.
  EXPECT_EQ(ParseRichText("<sparkle>x", Colors::black, true).size(), 10u);
  EXPECT_EQ(ParseRichText("a<b>b</b>", Colors::black, true).size(), 2u);
}

TEST_F(TextTest, WrapsAtTheRectangleWidth) {
  Text* t = MakeText("one two three four five six seven", 36, {200, 400});
  TextLayout L = t->Layout();
  EXPECT_GT(L.lineWidths.size(), 2u);
  for (float w : L.lineWidths) EXPECT_LE(w, 200.0f);
  t->wrap = false;
  EXPECT_EQ(t->Layout().lineWidths.size(), 1u);
  EXPECT_GT(t->preferredHeight(), 0.0f);
}

TEST_F(TextTest, AlignmentPlacesGlyphsInTheRectangle) {
  Text* t = MakeText("Go", 40, {600, 200});
  auto xRange = [&] {
    auto data = EventSystem::current().BuildDrawData();
    // Here x holds the smallest and y the largest horizontal position, not a point.
    Vec2 range{1e9f, -1e9f};
    for (auto& v : data.front().list.vertices) {
      range.x = std::min(range.x, v.position.x);
      range.y = std::max(range.y, v.position.x);
    }
    return range;
  };
  t->alignment = TextAnchor::MiddleLeft;
  // The 600-wide box spans x 240 to 840. The tolerance of 6 leaves room for the gap between a
  // glyph's edge and the box.
  EXPECT_NEAR(xRange().x, 540 - 300, 6.0f);
  t->alignment = TextAnchor::MiddleRight;
  EXPECT_NEAR(xRange().y, 540 + 300, 6.0f);
  t->alignment = TextAnchor::MiddleCenter;
  Vec2 c = xRange();
  EXPECT_NEAR((c.x + c.y) * 0.5f, 540, 6.0f);
}

// Drawing reuses the last layout; every setting it depends on must still show at once.
TEST_F(TextTest, DrawnTextFollowsEachChangeAfterBeingDrawn) {
  Text* t = MakeText("Go", 40, {600, 200});
  t->alignment = TextAnchor::MiddleLeft;
  // One quad of four vertices is drawn per visible glyph, so vertices / 4 counts characters. This
  // holds only while the text is the sole thing drawn on the canvas.
  struct Drawn {
    size_t quads;
    float width, height;
    Color first;
  };
  auto draw = [&] {
    auto data = EventSystem::current().BuildDrawData();
    const auto& v = data.front().list.vertices;
    Vec2 lo{1e9f}, hi{-1e9f};
    for (auto& x : v) {
      lo = glm::min(lo, Vec2(x.position));
      hi = glm::max(hi, Vec2(x.position));
    }
    return Drawn{v.size() / 4, hi.x - lo.x, hi.y - lo.y, v.empty() ? Color(0) : v.front().color};
  };
  // The first draw creates the layout that later draws could reuse, so each change below is tested
  // against an existing one.
  Drawn a = draw();
  EXPECT_EQ(a.quads, 2u);
  t->text = "Gone";
  EXPECT_EQ(draw().quads, 4u);
  float wide = draw().width;
  t->fontSize = 80;
  EXPECT_GT(draw().width, wide * 1.8f);
  t->fontSize = 40;
  t->text = "one two three four";
  float oneLine = draw().height;
  // This size lives on the RectTransform, not on the Text, so a check of the text's own fields
  // alone would miss the change.
  t->GetComponent<RectTransform>()->sizeDelta = {150, 200};  // narrower: wraps onto more lines
  EXPECT_GT(draw().height, oneLine * 2);
  t->color = Colors::red;
  EXPECT_EQ(draw().first, Colors::red);
  t->richText = true;
  t->text = "<color=#00ff00>A</color>";
  EXPECT_EQ(draw().quads, 1u);
  // The tag's green wins over the red set on the component above.
  EXPECT_EQ(draw().first, Color(0, 1, 0, 1));
  t->richText = false;
  EXPECT_GT(draw().quads, 1u);  // the tags show as characters
}

TEST_F(TextTest, MissingFontLogsAndDrawsNothing) {
  // The capture must exist before the load, or the error would be logged unseen.
  LogCapture log;
  EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "cannot open font"), 1);
}

TEST(Utf8, DecodeAndPop) {
  // Six bytes give three code points, of one, two and three bytes. A byte that can't occur in
  // UTF-8, such as FF, decodes to the replacement character U+FFFD.
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC").size(), 3u);  // a, é, €
  EXPECT_EQ(DecodeUtf8("\xFF").front(), 0xFFFDu);
  std::string s = "x\xE2\x82\xAC";
  // Removes the whole three-byte character; dropping only the last byte would leave a broken
  // sequence.
  PopUtf8(s);
  EXPECT_EQ(s, "x");
}

// [SECTION] images

class ImageTest : public UiFixture {
 protected:
  Image* MakeImage() {
    // Centred on the canvas, this covers x 340 to 740 and y 910 to 1010, the base for the numbers
    // in the tests below.
    RectTransform* rt = Element("Gauge", root, {0, 0}, {400, 100});
    return With<Image>(rt);
  }
  // Calling front() needs an entry for the canvas even when nothing is visible; the tests that
  // expect an empty list rely on it.
  UiDrawList List() { return std::move(EventSystem::current().BuildDrawData().front().list); }
};

TEST_F(ImageTest, FillAmountCutsTheQuad) {
  Image* img = MakeImage();
  img->type = ImageType::Filled;
  img->fillAmount = 0.25f;
  UiDrawList l = List();
  ASSERT_EQ(l.vertices.size(), 4u);
  // Vertex 0 is bottom left and vertex 2 top right. A quarter of 400 is 100 units, and the uv is
  // cut in the same ratio, so the picture is cropped rather than squeezed.
  EXPECT_NEAR(l.vertices[2].position.x - l.vertices[0].position.x, 100, 1e-3f);
  EXPECT_NEAR(l.vertices[0].position.x, 340, 1e-3f);
  EXPECT_NEAR(l.vertices[2].uv.x, 0.25f, 1e-6f);
  img->fillOrigin = 1;  // from the right
  l = List();
  // Filling from the right keeps the last 100 units, so the left edge moves to 740 - 100 = 640.
  EXPECT_NEAR(l.vertices[0].position.x, 640, 1e-3f);

  img->fillMethod = FillMethod::Vertical;
  img->fillOrigin = 0;
  img->fillAmount = 0.5f;
  l = List();
  EXPECT_NEAR(l.vertices[1].position.y - l.vertices[0].position.y, 50, 1e-3f);

  img->fillAmount = 0;
  EXPECT_TRUE(List().empty());
}

TEST_F(ImageTest, RadialFillPassesThroughTheCorners) {
  Image* img = MakeImage();
  img->rectTransform()->sizeDelta = {100, 100};
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Radial360;
  img->fillOrigin = 2;  // from the top, clockwise
  img->fillAmount = 0.25f;
  UiDrawList l = List();
  // Centre, top middle, top right corner, right middle: two triangles.
  ASSERT_EQ(l.vertices.size(), 4u);
  EXPECT_EQ(l.indices.size(), 6u);
  // The square covers x 490 to 590 and y 910 to 1010. A quarter turn ends at the right middle
  // (590, 960), and without the corner vertex at (590, 1010) the fill would be cut off diagonally.
  EXPECT_NEAR(l.vertices[2].position.x, 590, 1e-3f);
  EXPECT_NEAR(l.vertices[2].position.y, 1010, 1e-3f);
  EXPECT_NEAR(l.vertices[3].position.y, 960, 1e-3f);
}

TEST_F(ImageTest, FadeGroupAlphaAndHiddenObjects) {
  Image* img = MakeImage();
  auto* group = img->gameObject().AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  img->color = {1, 1, 1, 0.5f};
  UiDrawList l = List();
  ASSERT_FALSE(l.vertices.empty());
  // Group and image alpha multiply: 0.5 * 0.5 = 0.25.
  EXPECT_NEAR(l.vertices[0].color.a, 0.25f, 1e-6f);
  group->SetAlpha(0);
  EXPECT_TRUE(List().empty());
  // Restored first, so that the empty list below can only come from the inactive object.
  group->alpha = 1;
  img->gameObject().SetActive(false);
  EXPECT_TRUE(List().empty());
}

TEST_F(ImageTest, MaskClipsToItsScreenRectangle) {
  RectTransform* view = Element("View", root, {0, 0}, {200, 200});
  With<RectMask2D>(view);
  RectTransform* child = Element("Child", view, {0, 0}, {500, 50});
  With<Image>(child);
  UiDrawList l = List();
  ASSERT_EQ(l.commands.size(), 1u);
  EXPECT_TRUE(l.commands[0].clipped);
  // The mask covers x 440 to 640 while the child spans 290 to 790; the command carries the mask's
  // rectangle as its clip.
  EXPECT_NEAR(l.commands[0].clip.x, 440, 1e-3f);
  EXPECT_NEAR(l.commands[0].clip.width, 200, 1e-3f);
}

}  // namespace
}  // namespace eng::ui::testing

namespace eng::ui::testing {
namespace {
TEST_F(ImageTest, TweensFadeImagesAndGroups) {
  Image* img = MakeImage();
  auto* group = img->gameObject().AddComponent<CanvasGroup>();
  Tweens::Fade(*group, 0.0f, 0.5f);
  Tweens::Fade(*img, 0.2f, 0.5f);
  // Runs past the 0.5 s duration so that both fades have reached their end values.
  engine->RunFor(0.6);
  EXPECT_NEAR(group->alpha, 0.0f, 1e-4f);
  EXPECT_NEAR(img->color.a, 0.2f, 1e-4f);
}
}  // namespace
}  // namespace eng::ui::testing
