/*
 * Checks the tuning data, the scene singletons that give access to shared assets, and the choice
 * of colour assets by index. Tuning text is laid over built-in defaults: missing fields keep
 * theirs, and an unusable value is logged and leaves the defaults standing. Singletons are found
 * in the scene, so a test creates the object before it asks for the instance.
 */
#include "race/flow/material_manager.h"
#include "race/flow/scene_singleton.h"
#include "race/flow/tweakables.h"

#include "../race_test.h"

#include <set>

using race::TweakablesData;

class TweakablesTest : public RaceTest {};

TEST_F(TweakablesTest, DefaultsOfANewAsset) {
  TweakablesData d;
  EXPECT_EQ(d.PlayerBaseSpeed, 6);
  EXPECT_EQ(d.WalkingTurnSpeed, 8);
  EXPECT_EQ(d.BoatSpeedFactor, 2.5f);
  EXPECT_EQ(d.DashImpulseFactor, 3);
  EXPECT_EQ(d.ValueOfGemPickup, 5);
  EXPECT_EQ(d.GemsToOpenFirstDoorRange.first, 3);
  EXPECT_EQ(d.GemsToOpenFirstDoorRange.second, 20);
  EXPECT_EQ(d.UnlockSpeed, 10);
  EXPECT_EQ(d.EndUnlockSpeed, 50);
  EXPECT_EQ(d.CoinsPerLevelBase, 50);
  EXPECT_FLOAT_EQ(d.ProbabilityOfCheatFollow, 0.25f);
}

TEST_F(TweakablesTest, DrawsCoverBothEndsOfTheirRange) {
  TweakablesData d;
  // Equal ends leave a single possible draw, so each call has to give 5.
  d.TollIncreasePerZoneRange = {5, 5};
  std::set<int> seen;
  // From 3 to 20 with both ends included there are 18 values. With even draws the chance of
  // missing a given one in 2000 tries is (17/18)^2000, about 10 to the power of -50, so the set
  // fills in practice.
  for (int i = 0; i < 2000; ++i) {
    seen.insert(d.GetGemsToOpenDoor());
    EXPECT_EQ(d.GetTollIncreasePerZone(), 5);
  }
  EXPECT_EQ(*seen.begin(), 3);
  EXPECT_EQ(*seen.rbegin(), 20);
  EXPECT_EQ(seen.size(), 18u);
}

TEST_F(TweakablesTest, AssetFileKeepsDefaultsForMissingFieldsAndRefusesBadOnes) {
  auto d = TweakablesData::FromJsonText(R"({"PlayerBaseSpeed": 7.5, "GemsToOpenEndZoneRange": [2, 4]})", "test");
  EXPECT_EQ(d.PlayerBaseSpeed, 7.5f);
  EXPECT_EQ(d.GemsToOpenEndZoneRange.second, 4);
  EXPECT_EQ(d.AiBaseSpeed, 6);
  eng::LogCapture log;
  auto bad = TweakablesData::FromJsonText(R"({"ValueOfGemPickup": 0})", "bad");
  // Zero is a readable number but not an accepted value here, so the default of 5 comes back.
  EXPECT_EQ(bad.ValueOfGemPickup, 5);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "Tuning asset bad"), 1);
  auto garbage = TweakablesData::FromJsonText("not json", "garbage");
  EXPECT_EQ(garbage.PlayerBaseSpeed, 6);
}

TEST_F(TweakablesTest, NumbersOutOfRangeRefuseTheAssetWithAClearError) {
  // The cases cover numbers too large for an int or a float, a fraction where a whole number is
  // needed, text in place of a number and a range with just one end. Each must end in defaults and
  // a single error.
  const char* cases[] = {
      R"({"ValueOfGemPickup": 1e20})",          R"({"CoinsPerLevelBase": -3e9})",
      R"({"PlayerBaseSpeed": 1e300})",          R"({"GemsToOpenFirstDoorRange": [1e20, 2]})",
      R"({"TollIncreasePerZoneRange": [1, 2.5]})", R"({"DiamondsPerRamp": "five"})",
      R"({"GemsToOpenEndZoneRange": [3]})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    eng::LogCapture log;
    auto d = TweakablesData::FromJsonText(text, "odd");
    EXPECT_EQ(d.ValueOfGemPickup, TweakablesData{}.ValueOfGemPickup);
    EXPECT_EQ(d.CoinsPerLevelBase, TweakablesData{}.CoinsPerLevelBase);
    EXPECT_EQ(d.GemsToOpenFirstDoorRange.first, TweakablesData{}.GemsToOpenFirstDoorRange.first);
    EXPECT_FLOAT_EQ(d.PlayerBaseSpeed, TweakablesData{}.PlayerBaseSpeed);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "Tuning asset odd is unusable, defaults kept"), 1);
  }
}

TEST_F(TweakablesTest, ConsumersReadTheSceneAssetLive) {
  auto* t = eng::GameObject::Create("Tweakables")->AddComponent<race::Tweakables>();
  EXPECT_EQ(race::Tweakables::Instance(), t);
  // The change is made through the shared Data and shows in Current at once, so a consumer that
  // keeps its own copy would miss it.
  t->Data->PlayerBaseSpeed = 9;
  EXPECT_EQ(race::Tweakables::Current().PlayerBaseSpeed, 9);
}

TEST_F(TweakablesTest, SingletonLooksAgainOnceTheCachedOneIsDestroyed) {
  auto* a = eng::GameObject::Create("a")->AddComponent<race::MaterialManager>();
  EXPECT_EQ(race::MaterialManager::Instance(), a);
  // The object is gone at once, so the very next lookup must notice that the cached pointer is
  // stale and return null.
  eng::DestroyImmediate(&a->gameObject());
  EXPECT_EQ(race::MaterialManager::Instance(), nullptr);
  auto* b = eng::GameObject::Create("b")->AddComponent<race::MaterialManager>();
  EXPECT_EQ(race::MaterialManager::Instance(), b);
}

TEST_F(TweakablesTest, ColourAssetsWrapByIndex) {
  auto* m = eng::GameObject::Create("m")->AddComponent<race::MaterialManager>();
  for (int i = 0; i < 4; ++i) {
    auto d = std::make_shared<race::PlayerVisualData>();
    // Layers 10 to 13 mark the four assets, so the layer tells which one was picked.
    d->FilterLayer = 10 + i;
    m->PlayerVisualData.push_back(d);
  }
  // 5 % 4 = 1, which is layer 11.
  EXPECT_EQ(m->GetAtIndex(5)->FilterLayer, 11);
  // A negative index gives the first asset and is not wrapped; wrapping -3 would lead to index 1,
  // layer 11.
  EXPECT_EQ(m->GetAtIndex(-3)->FilterLayer, 10);
  m->PlayerVisualData.clear();
  eng::LogCapture log;
  // With no assets there is nothing to wrap around, so the call logs one error and returns null.
  EXPECT_EQ(m->GetAtIndex(0), nullptr);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
}
