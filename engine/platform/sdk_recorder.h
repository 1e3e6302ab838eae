// Shared base of the layers that stand in for outside SDKs: every call is kept and logged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// One call a stand-in was asked to make, with its arguments as text (secrets masked).
struct SdkCall {
  std::string method;
  std::vector<std::string> args;
};

/// Keeps every call in order and logs it as "[<name>] Method(arg, arg)" so a play-tester sees
/// what the real SDK would have been told.
class SdkCallRecorder {
 public:
  explicit SdkCallRecorder(std::string name) : name_(std::move(name)) {}
  const std::string& recorderName() const { return name_; }
  const std::vector<SdkCall>& calls() const { return calls_; }
  /// The calls of one method, in order.
  std::vector<SdkCall> CallsOf(std::string_view method) const;
  void ClearCalls() { calls_.clear(); }

 protected:
  void Record(std::string method, std::vector<std::string> args = {});

 private:
  std::string name_;
  std::vector<SdkCall> calls_;
};

/// A key or token as logs may show it: the first two characters, then one star per character.
std::string MaskSecret(std::string_view secret);

}  // namespace eng
