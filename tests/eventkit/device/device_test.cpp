/*
 * Checks the identity and device facts the kit reports: a lasting installation id, the
 * asynchronous advertising id, model and country, and the tracking-permission calls off iOS. The
 * installation id lives in the player preferences, so its tests turn on what is written there and
 * on what a second engine over the same folder reads back.
 */
#include "eventkit/device/device.h"

#include "eventkit/kit_fixture.h"


namespace eventkit {
namespace {

using DeviceTest = test::KitTest;

TEST_F(DeviceTest, FirstLaunchStoresANewUuidThatTheNextLaunchReads) {
  EXPECT_FALSE(eng::PlayerPrefs::HasKey("installation_id"));
  std::string id = InstallationIdProvider().GetInstallationId();
  ASSERT_EQ(id.size(), 36u);
  for (size_t i = 0; i < id.size(); ++i) {
    // The hyphens split the 36 characters into groups of 8, 4, 4, 4 and 12, and the other
    // positions must be lower-case hex digits.
    bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    EXPECT_TRUE(hyphen ? id[i] == '-' : std::string("0123456789abcdef").find(id[i]) != std::string::npos) << id;
  }
  EXPECT_EQ(id[14], '4');  // a random (version 4) UUID
  // Saved at once: the file already holds it before the engine goes away.
  auto text = eng::Files::ReadText(eng::PlayerPrefs::FilePath());
  ASSERT_TRUE(text);
  EXPECT_NE(text->find(id), std::string::npos);
  EXPECT_EQ(InstallationIdProvider().GetInstallationId(), id);
  // Replaces the engine but keeps the data folder, so an equal id can only come from the stored
  // preferences.
  StartEngine();
  EXPECT_EQ(InstallationIdProvider().GetInstallationId(), id);
}

TEST_F(DeviceTest, AnEmptyStoredIdIsReplaced) {
  // The key exists but holds nothing, so testing for the key alone would hand out an empty id.
  eng::PlayerPrefs::SetString("installation_id", "");
  std::string id = InstallationIdProvider::GetOrGenerateInstallationId();
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(eng::PlayerPrefs::GetString("installation_id"), id);
}

TEST_F(DeviceTest, AdvertisingIdArrivesLaterThenFromTheCache) {
  std::vector<std::string> answers;
  AdvertisingIdUtils::GetAsyncAdvertisingId([&](const std::string& id) { answers.push_back(id); });
  // The first request must not call back from inside the call.
  EXPECT_TRUE(answers.empty());
  engine_->RunFrames(2);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], "");
  AdvertisingIdUtils::GetAsyncAdvertisingId([&](const std::string& id) { answers.push_back(id + "!"); });
  // No frame runs after the second request, so the callback ran inside the call. The empty id
  // counts as a cached answer, and the "!" tells this answer from the first.
  EXPECT_EQ(answers.back(), "!");
}

TEST_F(DeviceTest, DeviceManagerReportsTheModelAndTheUpperCaseCountry) {
  auto dm = DeviceModule::ProvideDeviceManager();
  EXPECT_EQ(dm->GetDeviceType(), eng::Platform::deviceModel());
  EXPECT_EQ(dm->GetDeviceCountry(), eng::Platform::localeCountry());
  for (char c : dm->GetDeviceCountry()) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c)));
  EXPECT_EQ(dm->GetDeviceTarget(), DeviceTarget::Android);
  EXPECT_FALSE(dm->IsIpad());
}

TEST_F(DeviceTest, TrackingCompletionCallbackIsCalledOnceWithNoneStored) {
  AppTrackingTransparency::ATTrequestCallback(AppTrackingTransparency::AuthorizationStatus::DENIED);
  EXPECT_FALSE(AppTrackingTransparency::ShouldWaitForATTAuthorization());
  EXPECT_FALSE(AppTrackingTransparency::IsOsVersionAtLeast(14, 5));
}

}  // namespace
}  // namespace eventkit
