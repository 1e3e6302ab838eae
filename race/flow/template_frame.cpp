/*
 * Keeps the installed lookup and runs it again on every request, so a root that appears or goes is
 * noticed.
 */
#include "race/flow/template_frame.h"

namespace race {

namespace {
std::function<TemplateFrame*()>& Provider() {
  static std::function<TemplateFrame*()> provider;
  return provider;
}
}  // namespace

void SetTemplateFrameProvider(std::function<TemplateFrame*()> provider) { Provider() = std::move(provider); }

TemplateFrame* CurrentTemplateFrame() {
  auto& p = Provider();
  return p ? p() : nullptr;
}

}  // namespace race
