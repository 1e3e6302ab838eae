// The frame's start-up starts the session pinger against a real HTTP server on 127.0.0.1.
#include "engine/platform/platform.h"

#include "../template_test.h"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// The handler runs on the server's thread and the checks on the test's, so both lists are touched
// only under mutex_.
class FrameSessionPingTest : public TemplateTest {
 protected:
  void SetUp() override {
    eng::Platform::ForceInternetReachable(true);
    server_.Post("/ping", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      appKeys_.push_back(req.get_header_value("X-Server-App-Key"));
      installationIds_.push_back(req.get_header_value("X-Installation-Id"));
      res.status = 200;
    });
    // The port is bound before the thread starts, so its number is known and valid by the time a
    // test builds the address from it.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  void TearDown() override {
    // The engine goes first, while the server can still answer a ping under way. stop() then makes
    // the listening call return, without which join() would wait forever. The thread was never
    // started if SetUp failed at the port, hence the joinable check.
    engine_.reset();
    server_.stop();
    if (thread_.joinable()) thread_.join();
    eng::Platform::ForceInternetReachable(std::nullopt);
  }
  size_t Pings() {
    // The mutex is not recursive, so a caller must not already hold it. The test takes the lock
    // itself only after its last call here.
    std::lock_guard<std::mutex> lock(mutex_);
    return appKeys_.size();
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> appKeys_, installationIds_;
};

TEST_F(FrameSessionPingTest, TheStartUpStartsPingingWithTheInstallationAndTheServerAppKey) {
  game = eng::GameObject::Create("Game")->AddComponent<TestGameManager>();
  // The pinger's switch keeps its default and buildEventKit is not set: pinging does not depend on
  // the rest of the kit's objects.
  tpl::EventKitParts kit;
  kit.eventsUrl = "http://127.0.0.1:" + std::to_string(port_);
  core = tpl::BuildTemplateFrame({.gameManagerSpecific = game, .eventKit = std::move(kit)});
  // The limit is real time, not game time, because the request travels over a real socket.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Pings() == 0 && std::chrono::steady_clock::now() < end) {
    engine_->RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(Pings(), 1u);
  std::lock_guard<std::mutex> lock(mutex_);
  EXPECT_EQ(appKeys_[0], "tiles_harvesters");
  // The id sent has to be the stored one, so that later runs identify themselves as the same
  // installation.
  EXPECT_EQ(installationIds_[0], eng::PlayerPrefs::GetString("installation_id"));
  EXPECT_NE(core->DeviceManager, nullptr);
}

}  // namespace
