/*
 * Logs each recorded call, then stores it in a bounded queue that CallsOf searches by method name.
 */
#include "engine/platform/sdk_recorder.h"

#include "engine/core/log.h"

#include <fmt/format.h>

#include <algorithm>

namespace eng {

std::vector<SdkCall> SdkCallRecorder::CallsOf(std::string_view method) const {
  std::vector<SdkCall> out;
  for (const auto& c : calls_)
    if (c.method == method) out.push_back(c);
  return out;
}

void SdkCallRecorder::Record(std::string method, std::vector<std::string> args) {
  // Logging comes first because the next line moves both strings out.
  Log::Info("[{}] {}({})", name_, method, fmt::join(args, ", "));
  calls_.push_back({std::move(method), std::move(args)});
  if (calls_.size() > kRecentCalls) calls_.pop_front();
  ++total_;
}

std::string MaskSecret(std::string_view secret) {
  // Up to four characters are starred entirely; "abcde" becomes "ab***".
  if (secret.size() <= 4) return std::string(secret.size(), '*');
  std::string masked(secret);
  std::fill(masked.begin() + 2, masked.end(), '*');
  return masked;
}

}  // namespace eng
