/*
 * Checks the central data tables, the pools they start and the links to assets, mostly by counting
 * what is logged. The table tests build the frame, spoil the data and only then initialise it,
 * because the integrity check runs inside Init and reports through error lines instead of a return
 * value. The pool tests run the engine until the game has loaded and watch the order in which
 * things are initialised. The asset link tests work on small standalone values and follow their
 * reference count and their refusal messages.
 */
#include "template/services/core_data.h"

#include "template/services/asset_path_link.h"
#include "template/services/base_data.h"
#include "eventkit/config/publishing_config.h"
#include "eventkit/sender/game_event_sender.h"
#include "template/services/type_refs.h"
#include "engine/render/material.h"

#include "template/services/base_thing.h"
#include "template/services/pool.h"

#include "../template_test.h"

#include <algorithm>

using tpl::CoreData;
using tpl::EnumTextType;

namespace {

class CoreDataTest : public TemplateTest {
 protected:
  /// Core data with the shipped tables, checked by Init under `release`.
  int IntegrityErrors(const std::function<void(CoreData&)>& change, bool release = false) {
    // The order matters: Build supplies the shipped tables, the change spoils them, and the
    // capture opens last, so only errors from this Init are counted. Errors without the
    // "[AllData]" tag are left out.
    Build();
    change(*core->CoreData);
    core->CoreData->templateOptions->isRelease = release;
    eng::LogCapture log;
    core->CoreData->Init(core);
    return log.Count(eng::LogLevel::Error, "[AllData]");
  }
};

TEST_F(CoreDataTest, TheShippedTablesPassTheCheckAndMatchTheirEnumerations) {
  EXPECT_EQ(IntegrityErrors([](CoreData&) {}), 0);
  CoreData& d = *core->CoreData;
  EXPECT_EQ(d.allInfosGamestat.size(), 13u);
  EXPECT_EQ(d.allInfosText.size(), 29u);
  EXPECT_EQ(d.allSoundInfos.size(), 22u);
  EXPECT_EQ(d.allSFXInfos.size(), 14u);
  EXPECT_EQ(d.allAnimationHumanInfos.size(), 9u);
  // The tables are indexed by enumeration value, so entry i must carry the type whose number is i.
  // Inserting a row anywhere but in its enumeration place breaks every lookup after it.
  for (size_t i = 0; i < d.allInfosGamestat.size(); ++i)
    EXPECT_EQ(static_cast<size_t>(d.allInfosGamestat[i].Type.valStandard), i);
  EXPECT_EQ(d.getInfoGamestat(tpl::EnumGamestatTypeStd::TimePlayedSecs)->FormatValue,
            tpl::EnumFloatFormat::DurationSecs);
  EXPECT_EQ(d.GetSFXInfos(tpl::EffectType::GetCoin)->Name(), "Core_GetCoin");
}

TEST_F(CoreDataTest, AShortTextTableLogsItsLengthOnceAndEveryMisplacedEntry) {
  // Text 5 missing: entries 5 to 27 now sit one place early.
  const int errors = IntegrityErrors([](CoreData& d) { d.allInfosText.erase(d.allInfosText.begin() + 5); });
  // Removing one of 29 texts leaves indices 0 to 27. Indices 5 to 27 are misplaced, which makes 23
  // errors, plus one for the wrong length.
  EXPECT_EQ(errors, 1 + 23);
  eng::LogCapture log;
  // The capture inside IntegrityErrors is gone by now, so Init runs again on the same spoiled
  // table to have its messages read here.
  core->CoreData->Init(core);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "[AllData] CheckIntegrity Length allInfosText FAILED"), 1);
  EXPECT_TRUE(log.Contains(
      "[AllData] CheckIntegrity Text i: 5 Type must be: MenuSettings_RateMe but it is: [TypeOfText-Standard] "
      "GameOverPopup_TitleFailed"));
}

TEST_F(CoreDataTest, SoundAndEffectTablesAreCheckedTheSameWay) {
  const int errors = IntegrityErrors([](CoreData& d) {
    // Dropping the last sound shifts no other entry, so it costs only the length error. The swap
    // keeps the length but misplaces two effects, and the absent configuration adds one: 1 + 2 + 1
    // = 4.
    d.allSoundInfos.pop_back();
    std::swap(d.allSFXInfos[1], d.allSFXInfos[2]);
    d.publishingConfig.reset();
  });
  EXPECT_EQ(errors, 1 + 1 + 2);
}

TEST_F(CoreDataTest, AReleaseBuildChecksNothing) {
  EXPECT_EQ(IntegrityErrors([](CoreData& d) {
              d.allInfosText.resize(3);
              d.allSoundInfos.clear();
              d.publishingConfig.reset();
            }, true),
            0);
}

// Notes which pool made it, once per pool, in the order the pools fill.
class RecordingThing : public tpl::BaseThing {
  ENGINE_COMPONENT(RecordingThing)
 public:
  // Static because the recording things are made by the pools and the test has no handle on each
  // one. It points to a local vector of the test, so it must be null again before that vector
  // goes; null also turns recording off.
  static inline std::vector<std::string>* order = nullptr;
  void Init() override {
    BaseThing::Init();
    // Only the last name is compared, so a run of things from one pool gives one entry. If two
    // pools filled in turns their names would repeat and the expected order would not match.
    if (order && Pool && (order->empty() || order->back() != Pool->Name)) order->push_back(Pool->Name);
  }
};

TEST_F(CoreDataTest, PoolsStartLargestFirstAndLatecomersStartThemselves) {
  Build();
  std::vector<std::string> order;
  RecordingThing::order = &order;
  auto* model = eng::GameObject::CreateInactive("Model")->AddComponent<RecordingThing>();
  auto makePool = [&](const char* name, int n, bool autoReset) {
    // The object stays inactive while the fields are filled in and is activated last, so the pool
    // wakes with its name, size and template already set.
    eng::GameObject* go = eng::GameObject::CreateInactive(name);
    auto* p = go->AddComponent<tpl::Pool>();
    p->Name = name;
    p->NbElementsMax = n;
    p->allTemplates = {model};
    p->isAutoResetAll = autoReset;
    go->SetActive(true);
    return p;
  };
  tpl::Pool* small = makePool("small", 3, false);
  tpl::Pool* big = makePool("big", 50, true);
  // The frame limit keeps a load that never finishes from hanging the test; the checks below would
  // then fail instead.
  for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
  // small was created first, yet big comes first in the record, so size decides and not the order
  // of creation.
  EXPECT_EQ(order, (std::vector<std::string>{"big", "small"}));
  EXPECT_TRUE(CoreData::IsPoolsInit());
  // With 99 elements this pool would have led the order had it been there in time, so its size
  // does not help it once loading is done.
  tpl::Pool* late = makePool("late", 99, true);
  engine_->RunFrames(2);
  EXPECT_FALSE(late->isInit()) << "a pool registered later is not initialised by core data";
  // One element is taken from each pool so that both have something active when the new game
  // starts; only big has auto-reset on and gets its element back.
  ASSERT_NE(small->NextInactiveElement(), nullptr);
  ASSERT_NE(big->NextInactiveElement(), nullptr);
  core->OnNewGame();
  EXPECT_EQ(big->activeCount(), 0) << "a new game takes the things of an auto-reset pool back";
  EXPECT_EQ(small->activeCount(), 1);
  RecordingThing::order = nullptr;
}

TEST_F(CoreDataTest, TypedReferencesHaveTheirTextForms) {
  // An unset sound still prints as the standard value None, while unset texts and effects print
  // IsNone, so the forms are not interchangeable.
  EXPECT_EQ(tpl::TypeOfSound().ToString(), "[TypeOfSound-Standard] None");
  EXPECT_EQ(tpl::TypeOfSound(tpl::SoundRef::Core_Buy).ToString(), "[TypeOfSound-Standard] Core_Buy");
  EXPECT_EQ(tpl::TypeOfText().ToString(), "[TypeOfText] IsNone");
  EXPECT_EQ(tpl::TypeOfVFX(tpl::EffectType::Blink).ToString(), "[TypeOfVFX-Standard] Blink");
  EXPECT_EQ(tpl::TypeOfVFX().ToString(), "[TypeOfVFX] IsNone");
  EXPECT_EQ(tpl::TypeOfGamestat(tpl::EnumGamestatTypeStd::Level).ToString(), "[Gamestat-Std] Level");
  tpl::TypeOfGamestat a(tpl::EnumGamestatTypeStd::Level);
  EXPECT_FALSE(a.CheckEquals(nullptr));
  EXPECT_TRUE(a.CheckEquals(&a));
}

TEST_F(CoreDataTest, ANoneTextReadsErrorAndAStandardOneItsTranslation) {
  Loaded();
  eng::LogCapture log;
  EXPECT_EQ(tpl::TypeOfText().TextLocalized(), "ERROR");
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "[SettingsText] TextLocalized but both enum are None!"), 1);
  tpl::InfoText* level = core->CoreData->getInfoText(EnumTextType::GameStatName_Level);
  // The translations are replaced and the language is forced, so the result depends neither on the
  // shipped wording nor on the language of the machine.
  level->allTextLocalised = {{eng::SystemLanguage::French, "Niveau"}, {eng::SystemLanguage::English, "Level"}};
  core->GameOptions()->isForceLang = true;
  core->GameOptions()->languageForced = eng::SystemLanguage::French;
  EXPECT_EQ(tpl::TypeOfText(EnumTextType::GameStatName_Level).TextLocalized(), "Niveau");
}

TEST_F(CoreDataTest, TheEventSenderTakesThePublishingConfigurationHeldHere) {
  auto* sender = eng::GameObject::Create("Sender")->AddComponent<eventkit::GameEventSender>();
  Build();
  // The loaded configuration is copied into a new object, so the one handed to core data is
  // separate from whatever Load returned.
  auto config = std::make_shared<eventkit::VykPublishingConfig>(*eventkit::VykPublishingConfig::Load());
  core->CoreData->publishingConfig->SetConfigObject(config);
  core->CoreData->Init(core);
  sender->Init(false);
  EXPECT_TRUE(sender->isEnabled());
  core->CoreData->publishingConfig.reset();
  // The sender looks up the configuration again on each Init: the same object that was enabled a
  // moment ago must turn itself off once core data holds none.
  sender->Init(false);
  EXPECT_FALSE(sender->isEnabled()) << "no configuration in core data: the sender stays off";
}

TEST_F(CoreDataTest, MissingDataFilesAreReportedAndTheGameStillRuns) {
  // The capture opens before the frame is built, so errors raised during construction and loading
  // are counted too.
  eng::LogCapture log;
  game = eng::GameObject::Create("Game")->AddComponent<TestGameManager>();
  tpl::EventKitParts kit;
  kit.startSessionPinger = false;
  core = tpl::BuildTemplateFrame({.dataFolder = "nowhere", .gameManagerSpecific = game, .eventKit = std::move(kit)});
  for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
  EXPECT_TRUE(core->hasGameLoaded());
  engine_->RunFrames(2);
  // The count is taken after two settled frames and compared 30 frames later; an error repeated
  // per frame would add about 30.
  const int errors = log.Count(eng::LogLevel::Error);
  EXPECT_GT(errors, 0);
  engine_->RunFrames(30);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), errors) << "each missing entry is reported once, not every frame";
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "[AllData] Gamestat TimeSinceAppLaunchSecs is outside its table"), 1);
}

class CountingData : public tpl::BaseData {
  ENGINE_COMPONENT(CountingData)
 public:
  void LoadFromLocalSave() override { calls.push_back("load"); }
  bool CheckIntegrity() override {
    // The text records whether _game was already set when the check ran, so one string proves both
    // the order of the calls and that Init stored the game first.
    calls.push_back(_game ? "check with game" : "check");
    return true;
  }
  std::vector<std::string> calls;
};

TEST_F(CoreDataTest, ADataHolderLoadsThenChecksWhenSetUp) {
  Build();
  auto* data = eng::GameObject::Create("Data")->AddComponent<CountingData>();
  data->Init(core);
  EXPECT_EQ(data->calls, (std::vector<std::string>{"load", "check with game"}));
}

// [SECTION] asset links

class AssetPathLinkTest : public TemplateTest {
 protected:
  static tpl::AssetPathLink Link(tpl::AssetType kind, const std::string& path = "race/ui/hand.png") {
    tpl::AssetPathLink l;
    l.SetAsResource(path, "hand", kind);
    return l;
  }
};

TEST_F(AssetPathLinkTest, TwoLoadsAndOneUnloadLeaveItUnloadedWithOneReference) {
  tpl::AssetPathLink link = Link(tpl::AssetType::Sprite);
  auto first = link.LoadSprite();
  ASSERT_NE(first, nullptr);
  // The second load returns the same object and only raises the count to 2.
  EXPECT_EQ(link.LoadSprite(), first);
  EXPECT_EQ(link.nbReferences, 2);
  // The object is released although one reference is still counted, so nbReferences above zero
  // does not mean that the asset is loaded. IsLoaded has to be asked instead.
  EXPECT_TRUE(link.UnloadSprite(true));
  EXPECT_EQ(link.nbReferences, 1);
  EXPECT_FALSE(link.IsLoaded());
  eng::LogCapture log;
  EXPECT_FALSE(link.UnloadSprite(false));
  EXPECT_TRUE(log.Contains("[AssetPathLink] Unload but objCreated is null ! "));
}

TEST_F(AssetPathLinkTest, EveryKindLoadsFromTheResourceStore) {
  tpl::AssetPathLink texture = Link(tpl::AssetType::Texture2D);
  auto t = texture.LoadTexture2D();
  ASSERT_NE(t, nullptr);
  EXPECT_GT(t->width(), 0);
  EXPECT_EQ(eng::Texture::LoadAsset("race/ui/hand.png"), t) << "the store shares the texture";
  tpl::AssetPathLink material = Link(tpl::AssetType::Material);
  auto m = material.LoadMaterial();
  ASSERT_NE(m, nullptr);
  // A material link is made from an image, so the link also keeps that texture, apart from the
  // material it returns.
  EXPECT_NE(material.objCreatedSource, nullptr) << "the texture under the material is what gets released";
  tpl::AssetPathLink clip = Link(tpl::AssetType::Audioclip, "sounds/pay.wav");
  EXPECT_NE(clip.LoadAudioClip(), nullptr);
}

TEST_F(AssetPathLinkTest, LoadChecksNameTheirFault) {
  struct Case {
    std::function<void(tpl::AssetPathLink&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {[](tpl::AssetPathLink& l) { l.hasObject = false; }, "[AssetPathLink] checkLoadType doesn't have object, "},
      {[](tpl::AssetPathLink& l) { l.nameObject.clear(); }, "[AssetPathLink] checkLoadType obj is null!, "},
      {[](tpl::AssetPathLink& l) { l.typeAsset = tpl::AssetType::Audioclip; },
       "[AssetPathLink] checkLoadType types do not match! typeToCheck: Texture2D real type: Audioclip, "},
      {[](tpl::AssetPathLink& l) { l.pathResources.clear(); }, "[AssetPathLink] checkLoadType Resource Load but no pathResources,"},
      {[](tpl::AssetPathLink& l) { l.isInOneScene = true; },
       "[AssetPathLink] checkLoadType Resource Load but isInOneScene is true, "},
  };
  // Each case gets a fresh link with a single fault, so the message can come only from that fault.
  // A refused load returns null and must not count as a reference.
  for (const Case& c : cases) {
    tpl::AssetPathLink link = Link(tpl::AssetType::Texture2D);
    c.spoil(link);
    eng::LogCapture log;
    EXPECT_EQ(link.LoadTexture2D(), nullptr);
    EXPECT_EQ(link.nbReferences, 0);
    EXPECT_TRUE(log.Contains(c.message)) << c.message;
  }
}

TEST_F(AssetPathLinkTest, EqualityCloneClearAndTextForms) {
  tpl::AssetPathLink a = Link(tpl::AssetType::Sprite);
  tpl::AssetPathLink b;
  b.Clone(a);
  EXPECT_TRUE(a == b);
  b.pathResources = "elsewhere.png";
  EXPECT_TRUE(a == b) << "paths do not take part";
  b.nameObject = "Hand";
  EXPECT_FALSE(a == b) << "names compare ordinally";
  // Clear has no effect on a link that has an object; the name set two lines earlier survives it.
  b.Clear();
  EXPECT_EQ(b.nameObject, "Hand") << "a set link is not cleared";
  tpl::AssetPathLink empty;
  EXPECT_TRUE(empty.CheckIntegrity());
  EXPECT_EQ(empty.SmallInfo(), "noObject");
  EXPECT_EQ(a.SmallInfo(), "hand");
  // a has never been loaded, hence "objCreated: NO", and its global path is empty, which leaves
  // two spaces before objCreated in the expected text.
  EXPECT_EQ(a.ToString(),
            "[AssetPathLink] nameObject: hand (Sprite) isInOneScene: False pathResources: race/ui/hand.png pathGlobal:  "
            "objCreated: NO hasObject: True");
}

}  // namespace
