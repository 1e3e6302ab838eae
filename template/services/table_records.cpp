#include "template/services/table_records.h"

#include "engine/platform/platform.h"
#include "template/frame/core_game_manager.h"
#include "template/services/core_data.h"
#include "template/services/options.h"
#include "template/services/pool.h"

namespace tpl {

std::string InfoText::TextLocalized() {
  if (allTextLocalised.empty()) return EnumName(TypeText.valStandard);
  eng::SystemLanguage wanted = eng::Platform::systemLanguage();
  if (CoreGameManager* game = CoreGameManager::Instance()) {
    if (const Options* o = game->GameOptions(); o && o->isForceLang) wanted = o->languageForced;
  }
  const TextByLang* found = nullptr;
  for (const auto& t : allTextLocalised)
    if (t.language == wanted) found = &t;
  if (!found)
    for (const auto& t : allTextLocalised)
      if (t.language == eng::SystemLanguage::English) found = &t;
  if (!found) found = &allTextLocalised.front();
  _txtByLang = *found;
  return found->text;
}

std::string InfoText::GetTextLocalizedFrom(EnumTextType textType) {
  CoreGameManager::InitOffline();
  CoreData* data = CoreData::Instance();
  InfoText* info = data ? data->getInfoText(textType) : nullptr;
  return info ? info->TextLocalized() : EnumName(textType);
}

void SpecialEffectInfos::Init(CoreGameManager* game) {
  if (nbPooled <= 0 || !effect || pool) return;
  eng::Transform* parent = game && game->CoreData ? game->CoreData->rootSpecialEffects.get() : nullptr;
  pool = Pool::Create(Name(), nbPooled, effect.get(), true, parent);
}

}  // namespace tpl
