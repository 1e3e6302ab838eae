// The Facebook SDK behind a small interface of our own, and its stand-in.
#pragma once

#include "engine/platform/sdk_recorder.h"

#include <functional>
#include <memory>

namespace eng {

/// What the game asks of the Facebook SDK.
class IFacebookSdk {
 public:
  virtual ~IFacebookSdk() = default;
  virtual bool IsInitialized() const = 0;
  /// Initialises the SDK; `onInitComplete` runs once it is ready (in a later frame).
  virtual void Init(std::function<void()> onInitComplete) = 0;
  /// Reports that the app was opened.
  virtual void ActivateApp() = 0;
};

/// Stands in for the Facebook SDK: records and logs every call; Init completes on the next frame.
class FacebookSdkRecorder : public IFacebookSdk, public SdkCallRecorder {
 public:
  FacebookSdkRecorder() : SdkCallRecorder("FacebookSdkRecorder") {}
  bool IsInitialized() const override { return *initialized_; }
  void Init(std::function<void()> onInitComplete) override;
  void ActivateApp() override;
  int activations() const { return activations_; }

 private:
  // Shared with the pending completion, which may outlive a replaced recorder.
  std::shared_ptr<bool> initialized_ = std::make_shared<bool>(false);
  bool initPending_ = false;
  int activations_ = 0;
};

}  // namespace eng
