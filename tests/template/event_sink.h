// A real HTTP server on 127.0.0.1 in place of the event service: it keeps the events of every
// batch posted to /ev that `keep` accepts (type and value text as sent) and answers 200.
#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tpl::test {

class EventSink {
 public:
  struct Received {
    std::string type;
    std::string value;  // the value object's JSON text as sent
  };

  explicit EventSink(std::function<bool(const std::string& type)> keep) : keep_(std::move(keep)) {
    server_.Post("/ev", [this](const httplib::Request& req, httplib::Response& res) {
      const auto batch = nlohmann::json::parse(req.body, nullptr, false);
      std::lock_guard<std::mutex> lock(mutex_);
      if (batch.is_object() && batch.contains("events"))
        for (const auto& e : batch["events"]) {
          const std::string type = e["event_type"];
          if (!keep_(type)) continue;
          received_.push_back({type, e["value"].is_string() ? e["value"].get<std::string>() : e["value"].dump()});
        }
      res.status = 200;
      res.set_content("{}", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~EventSink() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  EventSink(const EventSink&) = delete;
  EventSink& operator=(const EventSink&) = delete;

  bool listening() const { return port_ > 0; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  /// Calls `frame` (a frame with a little real time) until `n` events are in, or 10 s pass.
  std::vector<Received> WaitFor(size_t n, const std::function<void()>& frame) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (received_.size() >= n) return received_;
      }
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

 private:
  std::function<bool(const std::string&)> keep_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<Received> received_;
};

}  // namespace tpl::test
