/*
 * Checks what the renderer would send to the GPU, without a GPU. The fixture swaps in a backend
 * that writes each draw into a list and keeps the latest uploaded instances and stream vertices; a
 * test places objects, runs frames, then compares the list, the vertices or the render statistics.
 * This covers batching, culling and draw order. Other tests use the same engine for culling
 * groups, mesh winding, video timing and image files. Since calls pile up over frames, a test that
 * runs set-up frames must clear the list before the frame it measures.
 */
#include "engine/render/render_internal.h"
#include "tests/engine/render/render_fixture.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace eng::testing {
namespace {

// Records what the renderer asks of the GPU, in order.
class RecordingBackend final : public RenderBackend {
 public:
  // For mesh draws `count` is the number of instances; the other kinds always record 1. A
  // projected draw records an empty material name.
  struct Call {
    std::string what;
    int count;
    std::string material;
  };
  // Not owned: it points at the fixture's list, so tests can read and clear the calls without
  // reaching the backend.
  std::vector<Call>* calls;
  // Replaced by each upload, not appended to, so after a frame it holds the last batch of
  // instances only.
  std::vector<InstanceData> instances;
  std::vector<StreamVertex> streamVertices;
  explicit RecordingBackend(std::vector<Call>* c) : calls(c) {}
  bool isNull() const override { return true; }
  void BeginFrame(int, int) override {}
  void BeginCamera(const CameraView&, const FrameLighting&, const CameraTarget&) override {}
  void UploadInstances(const std::vector<InstanceData>& v) override { instances = v; }
  void DrawMeshes(const Mesh&, Mesh::SubMesh, const Material& m, uint32_t first, int n) override {
    calls->push_back({"mesh", n, m.name});
    // A draw names a range of the last upload, so instances must be uploaded before the draw that
    // uses them, and the range must end inside them.
    EXPECT_LE(first + n, instances.size());
  }
  void UploadStream(const std::vector<StreamVertex>& v, const std::vector<uint32_t>&) override { streamVertices = v; }
  void DrawStream(const StreamDraw& d) override { calls->push_back({d.lines ? "lines" : "stream", 1, d.material->name}); }
  void DrawProjected(const Mesh&, const Mat4&, const ProjectorDraw&) override { calls->push_back({"projected", 1, ""}); }
  // There are no pixels to read back, so both read calls report failure.
  bool ReadScreen(Image&) override { return false; }
  bool ReadTexture(const RenderTexture&, std::vector<uint8_t>&) override { return false; }
};

class RendererTest : public RenderTest {
 protected:
  // The base set-up must come first because it creates the engine. The camera stands at z = -10,
  // so an object at z = 10 is 20 units away.
  void SetUp() override {
    RenderTest::SetUp();
    MakeCamera({0, 0, -10});
    Render::SetBackend(std::make_unique<RecordingBackend>(&calls));
  }
  MeshRenderer* Place(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vec3 pos) {
    GameObject* go = GameObject::Create("Thing");
    go->transform().SetPosition(pos);
    return go->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
  }
  std::vector<RecordingBackend::Call> calls;
};

TEST_F(RendererTest, IdenticalMeshesDrawInstancedInOneCall) {
  auto diamond = Meshes::Diamond();
  auto gold = Material::Lit(Colors::yellow, "Gold");
  // Fills 14 columns by 10 rows, all in view: i = 15 is column 1, row 1, at x = -2.4, y = -3.2.
  for (int i = 0; i < 140; ++i) Place(diamond, gold, {(i % 14) * 0.4f - 2.8f, (i / 14) * 0.8f - 4.0f, 10});
  auto box = Meshes::Box();
  auto grey = Material::Lit(Colors::gray, "Grey");
  // These boxes stand one behind another from z = 5 to 64; hidden ones still count as instances,
  // because only the view volume culls.
  for (int i = 0; i < 60; ++i) Place(box, grey, {0, -3, 5.0f + i});
  engine->RunFrames(1);
  EXPECT_EQ(Render::stats().drawCalls, 2);
  EXPECT_EQ(Render::stats().instances, 200);
  ASSERT_EQ(calls.size(), 2u);
  // Which of the two meshes draws first is left open, so only the sum is checked.
  EXPECT_EQ(calls[0].count + calls[1].count, 200);
}

TEST_F(RendererTest, ObjectsOutsideTheViewAreCulled) {
  auto m = Material::Lit(Colors::red);
  MeshRenderer* ahead = Place(Meshes::Box(), m, {0, 0, 10});
  MeshRenderer* behind = Place(Meshes::Box(), m, {0, 0, -30});
  MeshRenderer* aside = Place(Meshes::Box(), m, {100, 0, 10});
  engine->RunFrames(1);
  EXPECT_TRUE(ahead->isVisible());
  EXPECT_FALSE(behind->isVisible());
  EXPECT_FALSE(aside->isVisible());
  // One box is behind the camera. The other is 100 units aside at a depth of 20, where the
  // portrait view reaches only a few units from the axis.
  EXPECT_EQ(Render::stats().renderersCulled, 2);
  EXPECT_EQ(Render::stats().drawCalls, 1);
}

TEST_F(RendererTest, TransparentDrawsSortByLayerOrderThenBackToFront) {
  SortingLayers::Set({"Background", "Default", "Front"});
  auto quad = Meshes::Quad();
  // All quads share a mesh and differ in material name, which is how the recorded calls are told
  // apart.
  auto make = [&](const char* name, float z, const char* layer, int order) {
    auto mat = Material::Transparent(Colors::white, name);
    MeshRenderer* r = Place(quad, mat, {0, 0, z});
    r->sortingLayerName = layer;
    r->sortingOrder = order;
  };
  make("near", 2, "Default", 0);
  make("far", 20, "Default", 0);
  make("front", 30, "Front", 0);
  make("back", 1, "Background", 0);
  make("ordered", 25, "Default", 1);
  engine->RunFrames(1);
  std::vector<std::string> order;
  for (auto& c : calls) order.push_back(c.material);
  // Layer wins over distance: "back" is nearest yet first, "front" farthest yet last. Inside
  // Default, order 1 puts "ordered" after "near" although it is farther away, and the tie at order
  // 0 goes far (z = 20) before near (z = 2).
  EXPECT_EQ(order, (std::vector<std::string>{"back", "far", "near", "ordered", "front"}));
  // The layers are set through a static call, so the test puts back a plain list instead of
  // leaving its own in place.
  SortingLayers::Set({"Default"});
}

TEST_F(RendererTest, ParticlesTrailsTextsAndLinesEachDrawOnce) {
  GameObject* fx = GameObject::Create("Fx");
  fx->transform().SetPosition({0, 0, 5});
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->Stop();
  ps->Emit(20);
  GameObject* t = GameObject::Create("Trail");
  auto* trail = t->AddComponent<TrailRenderer>();
  for (int i = 0; i < 5; ++i) {
    // A trail grows from movement between frames, so the object moves one unit and a frame runs at
    // each step.
    t->transform().SetPosition({0, 0, 5.0f + i});
    engine->RunFrames(1);
  }
  EXPECT_GE(trail->positionCount(), 4);
  GameObject* txt = GameObject::Create("Label");
  txt->transform().SetPosition({0, 1, 5});
  txt->AddComponent<WorldText>()->text = "x10";
  Debug::DrawLine({0, 0, 0}, {1, 1, 1}, Colors::green);
  // Drops the calls of the five trail frames so that only the next frame is counted.
  calls.clear();
  engine->RunFrames(1);
  int streams = 0, lines = 0;
  for (auto& c : calls) {
    streams += c.what == "stream";
    lines += c.what == "lines";
  }
  // One each for the particles, the trail and the label: the 20 particles share a single call.
  EXPECT_EQ(streams, 3);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(Debug::pendingLineCount(), 0);  // a one-frame line is gone after its frame
  Debug::DrawLine({0, 0, 0}, {1, 0, 0}, Colors::red, 1.0f);
  // 30 frames are 0.5 s of the line's one second; the 31 after them bring it to 61 frames, just
  // past its end.
  engine->RunFrames(30);
  EXPECT_EQ(Debug::pendingLineCount(), 1);
  engine->RunFrames(31);
  EXPECT_EQ(Debug::pendingLineCount(), 0);
}

TEST_F(RendererTest, ProjectorDrawsOnTheSurfacesInItsVolume) {
  auto ground = Material::Lit(Colors::green, "Ground");
  Place(Meshes::Plane(4, 4), ground, {0, -1, 5});
  Place(Meshes::Box(), ground, {50, 0, 5});  // far outside the projector
  GameObject* p = GameObject::Create("Shadow");
  p->transform().SetPosition({0, 1, 5});
  p->transform().SetEulerAngles({90, 0, 0});  // pointing down
  auto* proj = p->AddComponent<Projector>();
  // The ground lies 2 units below the projector, within the far plane at 4, while the box at x =
  // 50 is far beyond the half size of 1. Both use the same material, so position alone decides the
  // single projected draw.
  proj->orthographicSize = 1;
  proj->farClipPlane = 4;
  proj->material->SetColor("_Color", Color(0, 0, 0, 0.5f));
  engine->RunFrames(1);
  int projected = 0;
  for (auto& c : calls) projected += c.what == "projected";
  EXPECT_EQ(projected, 1);
}

TEST_F(RendererTest, CullingGroupReportsChangesBySphereIndex) {
  BoundingSphere spheres[3] = {{{0, 0, 10}, 1}, {{0, 0, -40}, 1}, {{200, 0, 10}, 1}};
  CullingGroup group;
  group.SetBoundingSpheres(spheres, 3);
  group.SetBoundingSphereCount(3);
  std::vector<std::pair<int, bool>> seen;
  group.onStateChanged = [&](const CullingGroupEvent& e) { seen.push_back({e.index, e.hasBecomeVisible()}); };
  engine->RunFrames(1);
  // Spheres count as hidden at first, so the two out of view report nothing.
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, true}}));
  seen.clear();
  // The test writes to its own array without passing it in again, and the group must notice. The
  // array therefore has to stay alive while the group uses it.
  spheres[0].position = {0, 0, -40};
  spheres[2].position = {0, 2, 10};
  engine->RunFrames(1);
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, false}, {2, true}}));
  seen.clear();
  group.enabled = false;
  spheres[1].position = {0, 0, 10};
  engine->RunFrames(1);
  EXPECT_TRUE(seen.empty());
  group.enabled = true;
  // Sphere 1 came into view while the group was disabled, but now lies past the count and gives no
  // event. Sphere 2, last seen as visible, must read as not visible.
  group.SetBoundingSphereCount(1);  // sphere 1 no longer takes part
  engine->RunFrames(1);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(group.IsVisible(2));
  group.Dispose();
  engine->RunFrames(1);
  EXPECT_TRUE(seen.empty());
}

TEST_F(RendererTest, ProceduralMeshesFaceOutwards) {
  std::vector<std::shared_ptr<Mesh>> convex{Meshes::Box(), Meshes::Sphere(), Meshes::Capsule(), Meshes::Cylinder(),
                                            Meshes::Diamond(), Meshes::Cone(), Meshes::Ramp(), Meshes::Boat()};
  for (auto& m : convex) {
    // The centre of the bounds stands in for a point inside the shape.
    Vec3 c = m->bounds().center;
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      Vec3 a = m->vertices[m->indices[i]].position, b = m->vertices[m->indices[i + 1]].position,
           d = m->vertices[m->indices[i + 2]].position;
      // The winding a, b, d sets the normal's direction. A positive dot product with the line from
      // the centre to the triangle's middle means it faces outwards; the small negative limit
      // allows for rounding.
      Vec3 n = glm::cross(b - a, d - a);
      if (SqrMagnitude(n) < 1e-10f) continue;  // degenerate pole triangles
      EXPECT_GT(glm::dot(n, (a + b + d) / 3.0f - c), -1e-5f) << m->name << " triangle " << i / 3;
    }
  }
}

TEST_F(RendererTest, VideoPlayerRunsGeneratedClipWithLengthAndTime) {
  auto clip = VideoClip::Generate(4, 4, 15, 30.0f, [](int i, Texture& t) { t.SetPixel(0, 0, Color(i / 15.0f, 0, 0, 1)); });
  EXPECT_NEAR(clip->length(), 0.5, 1e-9);
  GameObject* go = GameObject::Create("Screen");
  auto* vp = go->AddComponent<VideoPlayer>();
  vp->clip = clip;
  vp->targetMaterial = Material::Unlit(Colors::white);
  int ends = 0;
  vp->loopPointReached.Subscribe([&](VideoPlayer&) { ++ends; });
  vp->Play();
  engine->RunFrames(15);
  EXPECT_TRUE(vp->isPlaying());
  // 15 engine frames at 60 per second are 0.25 s, half of the clip's 15 frames at 30 per second.
  EXPECT_NEAR(vp->time(), 0.25, 1e-4);
  EXPECT_EQ(vp->targetMaterial->mainTexture(), vp->texture());
  // This makes 35 frames, or 0.583 s, past the 0.5 s length. The end must be reported once, not
  // again on each later frame.
  engine->RunFrames(20);
  EXPECT_FALSE(vp->isPlaying());
  EXPECT_EQ(ends, 1);
  vp->Stop();
  EXPECT_EQ(vp->time(), 0.0);
}

TEST_F(RendererTest, AnUnscaledVideoPlaysThroughAPause) {
  auto clip = VideoClip::Generate(2, 2, 10, 10.0f, nullptr);
  auto* scaled = GameObject::Create("Scaled")->AddComponent<VideoPlayer>();
  auto* unscaled = GameObject::Create("Unscaled")->AddComponent<VideoPlayer>();
  unscaled->unscaledTime = true;
  for (VideoPlayer* vp : {scaled, unscaled}) {
    vp->clip = clip;
    vp->Play();
  }
  Time::SetTimeScale(0.0f);
  engine->RunFrames(30);
  Time::SetTimeScale(1.0f);
  EXPECT_EQ(scaled->time(), 0.0);
  // 30 frames are 0.5 s of unscaled time, short of the clip's one second, so the end does not come
  // into play.
  EXPECT_NEAR(unscaled->time(), 0.5, 1e-4);
}

TEST_F(RendererTest, PngOfAnImageReadsBackTopRowFirst) {
  Image img;
  img.width = 2;
  img.height = 2;
  img.rgba = {255, 0, 0, 255, 255, 0, 0, 255,   // bottom row red
              0, 0, 255, 255, 0, 0, 255, 255};  // top row blue
  std::string path = (dataDir / "shot.png").string();
  ASSERT_TRUE(Render::WritePng(path, img));
  int w = 0, h = 0, n = 0;
  // The flip setting is global in stb_image, so it is cleared to read the rows in file order.
  stbi_set_flip_vertically_on_load(0);
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px[2], 255);  // first row of the file is the top: blue
  // A row is 2 pixels of 4 bytes, so the second row starts at byte 8.
  EXPECT_EQ(px[8 + 0], 255);  // second row: red
  stbi_image_free(px);
  LogCapture log;
  EXPECT_FALSE(Render::WritePng(dataDir.string(), img));  // a folder is in the way
  EXPECT_EQ(log.Count(LogLevel::Error, "cannot write"), 1);
}

TEST_F(RendererTest, ScreenshotWithoutGpuReportsAnErrorInsteadOfAFile) {
  LogCapture log;
  std::string path = (dataDir / "none.png").string();
  Render::RequestScreenshot(path);
  // The request is only handled while a frame runs, so both checks come after it.
  engine->RunFrames(1);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(log.Count(LogLevel::Error, "no GL context"), 1);
}

TEST_F(RendererTest, WorldTextWithAMissingFontLogsOnceAndDrawsNothing) {
  LogCapture log;
  Render::settings().fontPath = (dataDir / "nofont.ttf").string();
  GameObject* go = GameObject::Create("Label");
  go->transform().SetPosition({0, 0, 5});
  go->AddComponent<WorldText>()->text = "hello";
  // Three frames but one message: a failed font load must not be reported again each frame.
  engine->RunFrames(3);
  EXPECT_EQ(log.Count(LogLevel::Error, "Font: cannot read"), 1);
  for (auto& c : calls) EXPECT_NE(c.material, "Text");
}

TEST_F(RendererTest, StickmenOfOneColourShareMaterialsEvenWhenColouredAfterAdding) {
  for (int i = 0; i < 3; ++i) {
    GameObject* go = GameObject::Create("Racer");
    go->transform().SetPosition({i - 1.0f, 0, 5});
    // The colour is assigned after the component exists, so the materials cannot be settled for
    // good at the moment of adding.
    go->AddComponent<Stickman>()->color = i == 2 ? Colors::blue : Colors::green;
  }
  engine->RunFrames(1);
  // One call each for head, torso, arms and legs: the colours go per instance.
  EXPECT_EQ(Render::stats().drawCalls, 4);
  // Three racers of six parts each: a head, a torso, two arms and two legs.
  EXPECT_EQ(Render::stats().instances, 18);
}

TEST_F(RendererTest, OnlyMaterialsThatDifferInColourShareACall) {
  auto box = Meshes::Box();
  auto lit = [](Color c) { return Material::Lit(c, "Lit"); };
  auto unlit = Material::Unlit(Colors::red, "Unlit");
  auto twoSided = Material::Lit(Colors::red, "TwoSided");
  twoSided->doubleSided = true;
  auto textured = Material::Lit(Colors::red, "Textured");
  // Even a plain white texture must keep this material out of the shared call.
  textured->SetMainTexture(Texture::White());
  auto alone = Material::Lit(Colors::red, "Alone");
  alone->enableInstancing = false;
  for (int i = 0; i < 3; ++i) Place(box, lit(Color(0.1f * i, 0.5f, 0.5f, 1)), {i - 1.0f, 0, 5});
  // "Alone" is placed twice: with instancing off, even one material shared by two objects gives
  // two calls.
  for (auto& m : {unlit, twoSided, textured, alone, alone}) Place(box, m, {0, 1, 5});
  engine->RunFrames(1);
  std::map<std::string, int> counts;
  for (auto& c : calls) counts[c.material] += c.count;
  // One call for the three Lit boxes, one each for Unlit, TwoSided and Textured, and two for Alone
  // make six.
  EXPECT_EQ(calls.size(), 6u);
  EXPECT_EQ(counts["Lit"], 3);
  EXPECT_EQ(counts["Alone"], 2);
  // Each instance carries its own material's colour.
  auto* rec = static_cast<RecordingBackend*>(RenderService::Get().backend.get());
  std::vector<float> reds;
  for (auto& inst : rec->instances)
    if (std::abs(inst.color.g - 0.5f) < 1e-4f) reds.push_back(inst.color.r);
  // The order of instances within the upload is not part of the check, so the reds are sorted to
  // 0, 0.1, 0.2 before comparing.
  std::sort(reds.begin(), reds.end());
  ASSERT_EQ(reds.size(), 3u);
  EXPECT_NEAR(reds[1], 0.1f, 1e-4f);
  EXPECT_NEAR(reds[2], 0.2f, 1e-4f);
}

TEST_F(RendererTest, NeighbouringTextsDrawInOneCallWithoutChangingTheOrder) {
  auto label = [](const char* s, float z) {
    GameObject* go = GameObject::Create("Label");
    go->transform().SetPosition({0, 0, z});
    go->AddComponent<WorldText>()->text = s;
  };
  label("far", 30);
  label("farther", 40);
  // A transparent quad between the texts and the near one splits them.
  GameObject* glass = GameObject::Create("Glass");
  glass->transform().SetPosition({0, 0, 20});
  glass->AddComponent<MeshRenderer>(Meshes::Quad(), Material::Transparent(Colors::white, "Glass"));
  label("near", 10);
  engine->RunFrames(1);
  if (!Font::Default()) GTEST_SKIP() << "no font installed";
  std::vector<std::string> order;
  for (auto& c : calls) order.push_back(c.what + ":" + c.material);
  // Back to front gives farther (40), far (30), glass (20), near (10). The first two merge, but
  // adding "near" to them would draw it before the glass in front of which it stands.
  EXPECT_EQ(order, (std::vector<std::string>{"stream:Text", "mesh:Glass", "stream:Text"}));
}

TEST_F(RendererTest, AnOutlinedTextDrawsItsRimFirstAndTheRimFadesWithTheText) {
  GameObject* go = GameObject::Create("Price");
  go->transform().SetPosition({0, 0, 5});
  auto* text = go->AddComponent<WorldText>();
  text->text = "$0";
  text->color = Color(1, 0.8f, 0.1f, 1);
  engine->RunFrames(1);
  if (!Font::Default()) GTEST_SKIP() << "no font installed";
  // The cast holds because SetUp installed this backend. Its stream vertices are replaced on
  // upload, so the sizes below belong to the latest frame.
  auto* rec = static_cast<RecordingBackend*>(RenderService::Get().backend.get());
  const size_t plain = rec->streamVertices.size();
  // Each glyph is a quad of 4 vertices.
  ASSERT_EQ(plain, 8u);  // two glyphs
  text->outlineColor = Color(0, 0, 0, 1);
  engine->RunFrames(1);
  // Eight copies around in the rim colour, then the text itself on top.
  ASSERT_EQ(rec->streamVertices.size(), 9 * plain);
  const uint32_t rim = PackColor(Color(0, 0, 0, 1)), fill = PackColor(text->color);
  // With 8 plain vertices there are 72 in all: 0 to 63 carry the rim colour and 64 to 71 the fill.
  for (size_t i = 0; i < rec->streamVertices.size(); ++i)
    EXPECT_EQ(rec->streamVertices[i].color, i < 8 * plain ? rim : fill) << i;
  text->color.a = 0.0f;
  engine->RunFrames(1);
  // The first vertex belongs to the rim, whose own alpha is still 1, so a zero here shows that the
  // text's alpha is applied to it.
  EXPECT_EQ(rec->streamVertices.front().color, PackColor(Color(0, 0, 0, 0)));
  // The installed DejaVu Sans has its bold face beside it: wider strokes, wider glyphs.
  ASSERT_TRUE(Font::DefaultBold());
  EXPECT_GT(Font::DefaultBold()->MeasureLine("$0"), Font::Default()->MeasureLine("$0"));
}

// A long strip of 4000 triangles running away from the camera along +z.
std::shared_ptr<Mesh> LongStrip(float length) {
  MeshBuilder b;
  const int quads = 2000;
  for (int i = 0; i < quads; ++i) {
    // The end of one quad is computed exactly as the start of the next, so neighbouring edges meet
    // without a gap. Length 2000 makes each quad one unit long.
    float z0 = length * i / quads, z1 = length * (i + 1) / quads;
    b.AddQuad({-1, -1, z0}, {-1, -1, z1}, {1, -1, z1}, {1, -1, z0});
  }
  return b.Build("Strip");
}

TEST_F(RendererTest, BigMeshesDrawOnlyThePiecesInView) {
  auto strip = LongStrip(2000);
  // The strip covers z from -500 to 1500, of which about 1000 units, or 2000 of its 4000
  // triangles, are in view. The loose limits below leave room for pieces that cross the edge of
  // the view.
  MeshRenderer* r = Place(strip, Material::Lit(Colors::gray, "Strip"), {0, 0, -500});
  engine->RunFrames(1);
  // The camera looks down +z from z = -10 with its far plane at 1000: the part behind it and
  // the part past the far plane are left out, in one draw.
  const int drawn = Render::stats().triangles;
  EXPECT_EQ(Render::stats().drawCalls, 1);
  EXPECT_GT(drawn, 1000);
  EXPECT_LT(drawn, 3000);
  // Moved wholly into view, it all draws; a mesh that keeps changing is drawn whole too.
  r->transform().SetPosition({0, 0, 0});
  // Scaling z by 0.1 shortens the strip to 200 units, so it lies wholly between the camera and the
  // far plane.
  r->transform().SetLocalScale({1, 1, 0.1f});
  engine->RunFrames(1);
  EXPECT_EQ(Render::stats().triangles, 4000);
  r->transform().SetLocalScale({1, 1, 1});
  r->transform().SetPosition({0, 0, -500});
  // Back at the position that drew only part before, the mesh is edited and marked on three frames
  // in a row; the full count of 4000 then shows that it is no longer cut into pieces.
  for (int i = 0; i < 3; ++i) {
    strip->vertices[0].position.y -= 0.01f;
    strip->MarkChanged();
    engine->RunFrames(1);
  }
  EXPECT_EQ(Render::stats().triangles, 4000);
}

}  // namespace
}  // namespace eng::testing
