/*
 * Checks the publishing configuration from the shipped asset through to its users: parsing, the
 * lookup by key, the ordered list beside it, and the refusal of broken input. Path splitting and
 * the start of the Adjust SDK are covered too. The fixture supplies a running engine, which the
 * component-based tests need.
 */
#include "eventkit/config/publishing_config.h"

#include "engine/platform/sdks.h"
#include "eventkit/kit_fixture.h"

namespace eventkit {
namespace {

using PublishingConfigTest = test::KitTest;

TEST_F(PublishingConfigTest, TheAssetHoldsTheTwentyThreePropertiesInOrder) {
  auto* holder = eng::GameObject::Create("CoreData")->AddComponent<PublishingConfig>();
  auto config = holder->ConfigObject();
  ASSERT_TRUE(config);
  ASSERT_EQ(config->ListProperties.size(), 23u);
  EXPECT_EQ(config->Properties->at(PropertiesEnum::EndPointDev)->Value(), "http://127.0.0.1:8765/ev");
  // The flag picks the endpoint: true gives the production entry, false the development one.
  EXPECT_EQ(config->GetEventEndpoint(true), config->Get(PropertiesEnum::EndPointProd));
  EXPECT_EQ(config->GetEventEndpoint(false), config->Get(PropertiesEnum::EndPointDev));
  EXPECT_EQ(config->XAppKey().size(), 64u);
  EXPECT_EQ(config->Get(PropertiesEnum::IOSXAppKey).size(), 64u);
  EXPECT_EQ(config->Get(PropertiesEnum::AppsFlyerDevKey).size(), 22u);
  EXPECT_EQ(holder->GetSetting(PropertiesEnum::PrototypeKey), "demo_prototype_app");
  // Position 19 is the release flag, which the next test reads by the same index, so reordering
  // the asset breaks both.
  EXPECT_EQ(config->ListProperties[19]->Tooltip, "Is release ?");
}

TEST_F(PublishingConfigTest, SettingIsReleaseWritesTheFlagIntoMapAndList) {
  VykPublishingConfig c;
  // A configuration can also be built without the asset: the list is created first, then
  // InitProperties makes the entries reachable by key.
  c.CreatePropertyList();
  c.InitProperties();
  ASSERT_EQ(c.ListProperties.size(), 23u);
  EXPECT_EQ(c.Get(PropertiesEnum::PrototypeKey), "demo_prototype_app");
  EXPECT_EQ(c.Get(PropertiesEnum::DateStarted).size(), 6u);
  c.SetIsRelease(false);
  EXPECT_FALSE(c.IsRelease());
  EXPECT_EQ(c.Get(PropertiesEnum::Release), "False");
  // Map and list must show the same text after a change. The flag is stored as the capitalised
  // words "True" and "False", not as a JSON boolean.
  EXPECT_EQ(c.ListProperties[19]->Value(), "False");
  c.SetIsRelease(true);
  EXPECT_EQ(c.ListProperties[19]->Value(), "True");
}

TEST_F(PublishingConfigTest, ABrokenAssetIsRefusedWithAReason) {
  struct Case {
    const char* json;
    const char* reason;
  } cases[] = {
      {"not json", "not a JSON object"},
      {R"({"x":1})", "no ListProperties list"},
      {R"({"ListProperties":[]})", "only 0 of the 23 properties"},
  };
  // Parse reports failure by a null result plus a reason, and the three inputs fail at successive
  // depths: no object, no list, too few entries.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(VykPublishingConfig::Parse(c.json, &error), nullptr);
    EXPECT_EQ(error, c.reason);
  }
  eng::LogCapture log;
  EXPECT_EQ(VykPublishingConfig::Load("NoSuchAsset"), nullptr);
  // Load has no error argument, so a missing asset is reported through the log, once.
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "the event kit is disabled"), 1);
}

TEST_F(PublishingConfigTest, PathElements) {
  // The index counts from the end of the path: 0 is the last element and 1 its folder. The flag
  // decides whether the extension stays.
  EXPECT_EQ(DirectoryUtility::GetPathElement("Assets/Scenes/Game.unity", 0, false), "Game");
  EXPECT_EQ(DirectoryUtility::GetPathElement("Assets/Scenes/Game.unity", 0, true), "Game.unity");
  EXPECT_EQ(DirectoryUtility::GetPathElement("Assets/Scenes/Game.unity", 1, false), "Scenes");
  eng::LogCapture log;
  // An index past the first element gives an empty string and one logged error, not an exception.
  EXPECT_EQ(DirectoryUtility::GetPathElement("a/b", 5, false), "");
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
}

TEST_F(PublishingConfigTest, AdjustStartsInProductionWithTheKitToken) {
  eng::GameObject::Create("Adjust starter")->AddComponent<AdjustHelper>();
  // The SDK is expected to be running after a single frame.
  engine_->RunFrames(1);
  auto& adjust = dynamic_cast<eng::AdjustRecorder&>(eng::Sdks::Adjust());
  ASSERT_TRUE(adjust.isStarted());
  EXPECT_EQ(adjust.config().appToken, "k7dhqzrem508");
  EXPECT_EQ(adjust.config().environment, eng::AdjustEnvironment::Production);
  EXPECT_EQ(adjust.config().logLevel, eng::AdjustLogLevel::Info);
  EXPECT_TRUE(adjust.config().sendInBackground);
  EXPECT_TRUE(adjust.config().allowSuppressLogLevel);
  ASSERT_NE(eng::GameObject::Find("Adjust"), nullptr);
  EXPECT_NE(eng::GameObject::Find("Adjust")->GetComponent<AdjustSdkHost>(), nullptr);
}

}  // namespace
}  // namespace eventkit
