/*
 * Keeps the provider in a function-local static, built on first use, and calls it when the switch
 * is read.
 */
#include "procedural/editor_debug.h"

#include <utility>

namespace procedural::EditorDebug {
namespace {
Provider& Current() {
  static Provider provider;
  return provider;
}
}  // namespace

void SetProvider(Provider provider) { Current() = std::move(provider); }
bool IsOn() { return Current() && Current()(); }

}  // namespace procedural::EditorDebug
