// Component declarations for the race: like ENGINE_COMPONENT, but the copy for cloned trees is
// defined in the .cpp, so a header can hold weak references to classes it only declares.
#pragma once

#include "engine/core/component.h"

#include <memory>

#define RACE_COMPONENT(T)                                                  \
 public:                                                                   \
  std::unique_ptr<::eng::Component> CloneComponent() const override;      \
  const char* TypeName() const override;                                   \
                                                                           \
 private:

#define RACE_COMPONENT_DEFINE(T)                                           \
  std::unique_ptr<::eng::Component> T::CloneComponent() const {           \
    return std::make_unique<T>(*this);                                     \
  }                                                                        \
  const char* T::TypeName() const { return #T; }
