// Pools, culling slots, sprites and the renderer-order copy, on the running frame.
#include "template/services/pool.h"

#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"
#include "template/frame/transition_manager.h"
#include "template/services/base_sprite.h"
#include "template/services/base_thing.h"
#include "template/services/camera_manager.h"
#include "template/services/special_effect_manager.h"
#include "template/services/collider_link.h"
#include "template/services/culling_manager.h"
#include "template/services/order_for_renderer.h"

#include "../template_test.h"

namespace {

// Adds nothing to BaseThing. The tests need a component class they can attach to a plain object
// and hand to a pool as its model.
class Thing : public tpl::BaseThing {
  ENGINE_COMPONENT(Thing)
};

// Loads the whole game before each test, because pools and culling slots depend on the frame's
// components.
class PoolTest : public TemplateTest {
 protected:
  void SetUp() override {
    Loaded();
    // The model sits on an inactive object, so an element that is active after a hand-out was
    // switched on by the pool and did not inherit that state.
    model = eng::GameObject::CreateInactive("Model")->AddComponent<Thing>();
  }
  // Writes the culling flag on the shared model before Create, since the pool's elements are made
  // from that model. Calling it without the second argument sets the flag back to false.
  tpl::Pool* MakePool(int n, bool sphere = false) {
    model->hasCullingBoundingSphere = sphere;
    return tpl::Pool::Create("Things", n, model, true, nullptr);
  }
  tpl::BaseThing* model = nullptr;
};

TEST_F(PoolTest, APoolOfThreeHandsOutThreeThenLogsItsError) {
  tpl::Pool* pool = MakePool(3);
  EXPECT_EQ(pool->name(), "Pool_Things");
  EXPECT_EQ(pool->inactiveCount(), 3);
  // A set drops repeats, so a size of 3 at the end means three different elements and not one
  // element handed out three times.
  std::set<tpl::BaseThing*> out;
  for (int i = 0; i < 3; ++i) {
    tpl::BaseThing* t = pool->NextInactiveElement();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsActive());
    EXPECT_TRUE(t->gameObject().activeSelf());
    out.insert(t);
  }
  EXPECT_EQ(out.size(), 3u);
  // The capture starts after the three successful hand-outs, so the message can only come from the
  // fourth request.
  eng::LogCapture log;
  EXPECT_EQ(pool->NextInactiveElement(), nullptr);
  EXPECT_TRUE(log.Contains("[Pool] NextInactiveElement but all are active already me: [Pool] Things #active/#max: 3 / 3 at: /Pool_Things"));
  EXPECT_FALSE(pool->HasInactiveElement());
}

TEST_F(PoolTest, AThingThatDeactivatesItselfLeavesTheActiveSetAtTheNextUpdate) {
  // With a single element there is no other candidate, so the later hand-outs must give back this
  // same pointer.
  tpl::Pool* pool = MakePool(1);
  tpl::BaseThing* t = pool->NextInactiveElement();
  t->SetActive(false, false);
  EXPECT_EQ(pool->activeCount(), 1) << "the removal waits for the pool's update";
  // Until the next update the element counts on both sides: it is still in the active set and can
  // already be handed out. Active and inactive counts may therefore add up to more than the pool's
  // size for a while.
  EXPECT_TRUE(pool->HasInactiveElement());
  engine_->RunFrames(1);
  EXPECT_EQ(pool->activeCount(), 0);
  EXPECT_EQ(pool->NextInactiveElement(), t);
  // Deactivated by itself, then all taken back before an update: listed once, handed out once.
  t->SetActive(false, false);
  // The reset meets an element that is already listed as inactive but still in the active set.
  // Appending it blindly would make the inactive count 2 for a pool of 1, and the same pointer
  // would go out twice.
  pool->ResetAllToInactive();
  EXPECT_EQ(pool->inactiveCount(), 1);
  EXPECT_EQ(pool->NextInactiveElement(), t);
  EXPECT_EQ(pool->NextInactiveElement(), nullptr);
}

TEST_F(PoolTest, ADoubleActivationOrDeactivationDoesNothing) {
  tpl::Pool* pool = MakePool(2);
  tpl::BaseThing* t = pool->NextInactiveElement();
  eng::LogCapture log;
  // The hand-out has already activated the element, so this call asks for the state it is in and
  // must leave the active count at 1.
  t->SetActive(true, false);
  EXPECT_EQ(pool->activeCount(), 1);
  t->SetActive(false, false);
  // One of the two elements was never handed out, so the first deactivation brings the inactive
  // list to 2. If the repeat were appended as well, it would be 3.
  t->SetActive(false, false);
  EXPECT_EQ(pool->inactiveCount(), 2) << "appended once";
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(PoolTest, CullingSlotsHaveACapacity) {
  struct Case {
    int capacity, accepted;
  };
  // A capacity of 0 stands for a default of 1500 places, not for no room at all; a capacity of 10
  // is taken as it is. The first refused request is number 1501 in one case and number 11 in the
  // other.
  for (Case c : {Case{0, 1500}, Case{10, 10}}) {
    auto* m = eng::GameObject::Create("Culling")->AddComponent<tpl::CullingManager>();
    m->Init(core, c.capacity);
    model->hasCullingBoundingSphere = true;
    // The same model is added again and again. The manager does not look for duplicates: each
    // accepted call gets the next index, so with a capacity of 10 the indices run from 0 to 9.
    for (int i = 0; i < c.accepted; ++i) ASSERT_EQ(m->AddThingToCullingGroup(model), i);
    eng::LogCapture log;
    EXPECT_EQ(m->AddThingToCullingGroup(model), -1) << c.capacity;
    EXPECT_TRUE(log.Contains("[CullingManager] AddThingToCullingGroup but too many spheres already!! ME: [CullingManager] Culling Elemts:"));
    // A refused thing is never written over another's slot.
    model->idxBoundingSphere = -1;
    // No expectation follows. The call only has to return when the index is -1, without using it
    // to reach a slot.
    m->UpdateThingInGroup(model);
  }
  // This manager never gets its Init call. The refusal returns the same -1 as a full manager, so
  // only the logged message tells the two apart.
  tpl::CullingManager uninitialised;
  eng::LogCapture log;
  EXPECT_EQ(uninitialised.AddThingToCullingGroup(model), -1);
  EXPECT_TRUE(log.Contains("[CullingManager] AddThingToCullingGroup but _isInit is false!"));
}

TEST_F(PoolTest, UnpooledThingsWithASphereJoinTheFramesCullingAndHideOutOfView) {
  auto* camObj = eng::GameObject::Create("Cam");
  camObj->SetTag("MainCamera");
  camObj->AddComponent<eng::Camera>();
  auto* thing = eng::GameObject::Create("Seen")->AddComponent<Thing>();
  // The flag is set before Init, after which the thing holds slot 0. This thing has no pool, so
  // its slot is in the culling manager of the frame itself.
  thing->hasCullingBoundingSphere = true;
  thing->SetPosition(eng::Vec3(0, 0, 10));
  thing->Init();
  ASSERT_EQ(thing->idxBoundingSphere, 0);
  core->CullingManager->UpdateCullingGroup();
  engine_->RunFrames(1);
  EXPECT_TRUE(thing->gameObject().activeSelf());
  // The camera stays where it was created: a thing at z 10 is in view and one at z -50 is not.
  // Moving the thing does not hide it by itself; the frame that follows does.
  thing->SetPosition(eng::Vec3(0, 0, -50));
  engine_->RunFrames(1);
  EXPECT_FALSE(thing->gameObject().activeSelf()) << "behind the camera: hidden";
}

TEST_F(PoolTest, APooledThingKeepsOneCullingSlotAcrossHandOutsUntilTheReset) {
  tpl::Pool* pool = MakePool(2, true);
  ASSERT_NE(pool->cullingManager(), nullptr);
  tpl::BaseThing* t = pool->NextInactiveElement();
  EXPECT_EQ(t->idxBoundingSphere, 0);
  // In the first turn the two requests take both elements. The other one then stays out, so from
  // the second turn on the first request returns t and the second finds nothing. In all t goes out
  // six times, and a fresh slot for each hand-out would push the count well past 2.
  for (int i = 0; i < 5; ++i) {
    t->SetActive(false, false);
    engine_->RunFrames(1);
    pool->NextInactiveElement();
    pool->NextInactiveElement();
    t->SetActive(false, false);
    engine_->RunFrames(1);
  }
  EXPECT_LE(pool->cullingManager()->nbSpheres(), 2) << "no slot lost to a thing handed out again";
  // The other element is still out after the loop, so this request can only return t.
  t = pool->NextInactiveElement();
  t->SetPosition(eng::Vec3(3, 0, 0));
  // The sphere follows SetPosition at once; no frame runs between the move and the check.
  EXPECT_EQ(t->boundingSphere.position, eng::Vec3(3, 0, 0));
  pool->ResetAllToInactive();
  EXPECT_EQ(pool->cullingManager()->nbSpheres(), 0);
  t->SetPosition(eng::Vec3(4, 0, 0));  // its old slot is released: nothing is written
}

// Does not load the game in its set-up, unlike PoolTest. The test can then act before the frame
// exists and edit the effect records before start-up reads them.
class PoolStartTest : public TemplateTest {};

TEST_F(PoolStartTest, EffectRecordsWithATemplateMakeTheirPoolsAtStartUp) {
  eng::LogCapture log;
  // Added before Build(), when the frame's components are not there yet, which is the order the
  // logged message forbids.
  eng::GameObject::Create("Early")->AddComponent<tpl::Pool>();
  EXPECT_TRUE(log.Contains("pools must be created after the frame's components"));
  Build();
  auto* effect = eng::GameObject::CreateInactive("Effect")->AddComponent<Thing>();
  // The records are filled between Build() and the loading frames, because the pools are made from
  // them during loading. Records 1 and 2 share a template and differ in their count, 4 against 0,
  // so the count alone decides whether a pool is made.
  core->CoreData->allSFXInfos.at(1).effect = effect;
  core->CoreData->allSFXInfos.at(1).nbPooled = 4;
  core->CoreData->allSFXInfos.at(2).nbPooled = 0;
  core->CoreData->allSFXInfos.at(2).effect = effect;
  // Stops as soon as loading is done. The limit of 20 frames keeps a load that never finishes from
  // hanging the run; the check on the pool then fails instead.
  for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
  tpl::Pool* pool = core->CoreData->allSFXInfos.at(1).pool.get();
  ASSERT_NE(pool, nullptr);
  EXPECT_TRUE(pool->isInit());
  EXPECT_EQ(pool->inactiveCount(), 4);
  EXPECT_EQ(pool->name(), "Pool_" + core->CoreData->allSFXInfos.at(1).Name());
  EXPECT_EQ(pool->transform().parent(), &core->EffectManager->objAllFXPools->transform()) << "under the effect manager's pools";
  EXPECT_EQ(core->CoreData->allSFXInfos.at(2).pool.get(), nullptr) << "a count of 0 has no pool";
}

// Builds on PoolTest, so the model and MakePool stay available next to a sprite with one child
// renderer and one child text.
class SpriteTest : public PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    eng::GameObject* go = eng::GameObject::Create("Sprite");
    sprite = go->AddComponent<tpl::BaseSprite>();
    front = eng::GameObject::Create("Front", &go->transform())->AddComponent<eng::SpriteRenderer>();
    front->color = eng::Color(1, 0.5f, 0.25f, 0.8f);
    text = eng::GameObject::Create("Text", &go->transform())->AddComponent<eng::WorldText>();
    // The sprite's lists of parts are filled by hand with the two children, so the tests know
    // exactly which parts it fades and hides.
    sprite->allSpriteRendererFront = {front};
    sprite->allText = {text};
  }
  tpl::BaseSprite* sprite = nullptr;
  eng::SpriteRenderer* front = nullptr;
  eng::WorldText* text = nullptr;
};

TEST_F(SpriteTest, FadeOutStartsFromTheSavedColoursAndEndsTransparent) {
  // This is the colour the renderer already has, so nothing changes on screen. Its alpha of 0.8 is
  // where the fade starts and what Reset brings back.
  sprite->SetColor(eng::Color(1, 0.5f, 0.25f, 0.8f), true);
  sprite->FadeOut(0.5f);
  EXPECT_FLOAT_EQ(front->color.a, 0.8f);
  // Half of the 0.5 s fade. Only a value strictly between the ends is required, so the test does
  // not depend on the shape of the fade.
  engine_->RunFor(0.25);
  EXPECT_GT(front->color.a, 0.0f);
  EXPECT_LT(front->color.a, 0.8f);
  // Brings the total to 0.55 s, a little past the end, to leave room for the frame steps. The red
  // channel must still be 1, since only alpha fades.
  engine_->RunFor(0.3);
  EXPECT_FLOAT_EQ(front->color.a, 0.0f);
  EXPECT_FLOAT_EQ(front->color.r, 1.0f);
  sprite->Reset();
  EXPECT_FLOAT_EQ(front->color.a, 0.8f) << "a reset puts the saved colours back";
}

TEST_F(SpriteTest, HideThenShowKeepsAnInactiveTextInactive) {
  // The text is off before the sprite is hidden. Show must therefore put back the state each part
  // had, because enabling every part would switch this text on.
  text->SetEnabled(false);
  EXPECT_TRUE(sprite->Hide(true));
  EXPECT_FALSE(front->enabled());
  EXPECT_FALSE(sprite->Hide(true)) << "already hidden";
  EXPECT_TRUE(sprite->Show());
  EXPECT_TRUE(front->enabled());
  EXPECT_FALSE(text->enabled());
  EXPECT_TRUE(sprite->DoUpdate());
}

TEST_F(SpriteTest, OrderForRendererCopiesTheSpritesOrderOrRefusesKindNone) {
  front->sortingLayerName = "Default";
  front->sortingOrder = 7;
  struct Case {
    tpl::OrderForRenderer::EnumRendererType kind;
    int expected;
  };
  for (Case c : {Case{tpl::OrderForRenderer::EnumRendererType::MeshRenderer, 7},
                 Case{tpl::OrderForRenderer::EnumRendererType::None, 0}}) {
    // The object stays inactive until both fields are set. The copy is made once it is active and
    // a frame has run, so it finds the source sprite and the kind in place.
    eng::GameObject* go = eng::GameObject::CreateInactive("Mesh");
    auto* mesh = go->AddComponent<eng::MeshRenderer>();
    auto* order = go->AddComponent<tpl::OrderForRenderer>();
    order->spriteRenderOrder = front;
    order->rendererType = c.kind;
    eng::LogCapture log;
    go->SetActive(true);
    engine_->RunFrames(1);
    EXPECT_EQ(mesh->sortingOrder, c.expected);
    // Compares two booleans, so it also demands that the supported kind logs no such message.
    EXPECT_EQ(log.Contains("[OrderForRenderer] rendererType: None not supported"),
              c.kind == tpl::OrderForRenderer::EnumRendererType::None);
  }
}

TEST_F(SpriteTest, ThingsAndLinksHaveTheirTextForms) {
  tpl::Pool* pool = MakePool(1);
  tpl::BaseThing* t = pool->NextInactiveElement();
  EXPECT_NE(t->ToString().find("Pooled: [Pool] Things #active/#max: 1 / 1"), std::string::npos) << t->ToString();
  EXPECT_NE(t->InfoEditor().find("Pool: Things at /Pool_Things\n"), std::string::npos);
  auto* link = eng::GameObject::Create("Link")->AddComponent<tpl::ColliderLink>();
  EXPECT_EQ(link->ToString(), "[ColLink] OWNER NOT SET! me: /Link");
  // The text form looks at the owner when it is called, so the same link changes from the warning
  // to the owner's name as soon as this is set.
  link->Owner = sprite;
  EXPECT_EQ(link->ToString(), "[ColLink] Owner: Sprite (col: /Link)");
}

// Returns the test's own camera manager. Installed as core's GameManagerSpecific, it lets code
// that asks the game for a camera manager reach the orthographic camera.
class OrthoGame : public TestGameManager {
  ENGINE_COMPONENT(OrthoGame)
 public:
  tpl::BaseCameraManager* GetCameraManager() override { return camManager; }
  tpl::BaseCameraManager* camManager = nullptr;
};
class OrthoCam : public tpl::BaseCameraManager {
  ENGINE_COMPONENT(OrthoCam)
};

TEST_F(SpriteTest, AParallaxSpriteSlidesWithAnOrthographicCameraOnly) {
  auto* camObj = eng::GameObject::Create("Cam");
  camObj->SetTag("MainCamera");
  auto* camera = camObj->AddComponent<eng::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  auto* manager = camObj->AddComponent<OrthoCam>();
  manager->CamCurrent = camera;
  auto* ortho = eng::GameObject::Create("Ortho")->AddComponent<OrthoGame>();
  ortho->camManager = manager;
  core->GameManagerSpecific = ortho;
  auto* far = eng::GameObject::Create("Far")->AddComponent<tpl::ParalaxSprite>();
  far->transform().SetPosition(eng::Vec3(0, 2, 10));
  // Has to come after SetPosition, because the position saved here is the origin from which the
  // slide is measured.
  far->SaveParalaxOriginPos();
  far->speedReducerX = 1.0f;
  EXPECT_TRUE(far->DoUpdate());
  // Viewport x 0.5 gives a screen factor of 0.75: x = 0 + 0.25 × 5.
  EXPECT_NEAR(far->Position().x, 1.25f, 1e-4);
  EXPECT_NEAR(far->Position().y, 2.0f, 1e-4);
  camera->orthographic = false;
  EXPECT_FALSE(far->DoUpdate());
}

}  // namespace
