// Whether objects draw their editor debug shapes. The template's options own the switch; they
// hand a provider in at set-up (procedural/ sits below the template). Off until then.
#pragma once

#include <functional>

namespace procedural::EditorDebug {

using Provider = std::function<bool()>;

/// Installs the source of the switch; an empty provider turns it back off.
void SetProvider(Provider provider);
/// The switch as the provider reads it now; false without a provider.
bool IsOn();

}  // namespace procedural::EditorDebug
