// Shared base of the layers that stand in for outside SDKs: every call is logged, and the
// recent ones are kept.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// One call a stand-in was asked to make, with its arguments as text (secrets masked).
struct SdkCall {
  std::string method;
  std::vector<std::string> args;
};

/// Logs every call as "[<name>] Method(arg, arg)" so a play-tester sees what the real SDK would
/// have been told, and keeps the most recent kRecentCalls in order (a ring: a long session
/// does not grow).
class SdkCallRecorder {
 public:
  static constexpr size_t kRecentCalls = 256;

  explicit SdkCallRecorder(std::string name) : name_(std::move(name)) {}
  const std::string& recorderName() const { return name_; }
  /// The recent calls, oldest first.
  const std::deque<SdkCall>& calls() const { return calls_; }
  /// Calls made since the start or the last ClearCalls, including those no longer kept.
  size_t totalCalls() const { return total_; }
  /// The calls of one method, in order.
  std::vector<SdkCall> CallsOf(std::string_view method) const;
  void ClearCalls() {
    calls_.clear();
    total_ = 0;
  }

 protected:
  void Record(std::string method, std::vector<std::string> args = {});

 private:
  std::string name_;
  std::deque<SdkCall> calls_;
  size_t total_ = 0;
};

/// A key or token as logs may show it: the first two characters, then one star per character.
std::string MaskSecret(std::string_view secret);

}  // namespace eng
