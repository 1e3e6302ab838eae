/*
 * Fills small interface elements from game statistics. Setup by type looks the statistic up and
 * does nothing when there is none; setup by reference runs Init, then writes the texts and
 * colours. The level pair works the other way round: its Init subscribes to two statistics, whose
 * changes then repaint it. Widgets that are not assigned are skipped throughout.
 */
#include "template/ui/ui_elements.h"

#include "engine/core/gameobject.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "template/frame/core_game_manager.h"
#include "template/services/core_data.h"
#include "template/services/gamestat.h"
#include "template/ui/core_ui_manager.h"

#include <cmath>

namespace tpl {

// [SECTION] BaseUIElement

void BaseUIElement::Init() {
  // The base step runs on every call; only the measuring below is limited to the first.
  BaseThing::Init();
  if (_isSetup) return;
  if (!rect) rect = GetComponent<eng::ui::RectTransform>();
  if (eng::ui::RectTransform* r = rect.get()) {
    const eng::Vec2 size = r->size();
    _width = size.x;
    _height = size.y;
  }
  // Set even when no rect was found, so the size then stays 0 and later calls do not measure
  // again.
  _isSetup = true;
}

void BaseUIElement::FitAllRoomOfContainer() {
  // Looks up the rect itself, so it also works before Init. It leaves the measured size alone:
  // Create fits after Init, so Width and Height keep the size from before the fit.
  if (!rect) rect = GetComponent<eng::ui::RectTransform>();
  if (eng::ui::RectTransform* r = rect.get()) r->FillParent();
}

// [SECTION] UIGamestat

namespace {
InfoGamestat* Lookup(EnumGamestatTypeStd type) {
  CoreData* data = CoreData::Instance();
  return data ? data->getInfoGamestat(type) : nullptr;
}
void Paint(eng::ui::Graphic* g, const eng::Color& c) {
  if (g) g->color = c;
}
void Say(eng::ui::Text* t, const std::string& s) {
  if (t) t->SetText(s);
}
}  // namespace

void UIGamestat::ShowName(InfoGamestat& iGamestat) {
  GamestatLinked = &iGamestat;
  Say(_txtName.get(), iGamestat.text.TextLocalized());
}

void UIGamestat::Setup(EnumGamestatTypeStd gameStat) {
  if (InfoGamestat* s = Lookup(gameStat)) Setup(*s);
}

void UIGamestat::Setup(InfoGamestat& iGamestat) {
  Init();
  ShowName(iGamestat);
  Say(_txtValue.get(), iGamestat.FormatMyValue(iGamestat.ValueMaxSinceReset()));
  Say(_txtBestValue.get(), iGamestat.FormatMyValue(iGamestat.ValueMax));
  // One colour serves the value, the best value and the crown, so a record highlights all three
  // together.
  const eng::Color& c = iGamestat.IsNewMaxRecord() ? _colRecord : _colNormal;
  Paint(_txtValue.get(), c);
  Paint(_txtBestValue.get(), c);
  Paint(_imgCrown.get(), c);
  if (eng::ui::Text* best = _txtBestValue.get(); best && _imgCrown) {
    // Right of the best value's text, whatever the canvas scale.
    CoreGameManager* game = CoreGameManager::Instance();
    CoreUIManager* ui = game ? game->UIManager.get() : nullptr;
    const float scaleX = ui && ui->canvasInteractive ? ui->canvasInteractive->localScale().x : 1.0f;
    // Needs the best value's text to be set already, since its width decides the place. Half the
    // width plus a gap of 19 is scaled by the canvas: width 100 at scale 0.5 gives (50 + 19) * 0.5
    // = 34.5.
    const float offset = (best->preferredWidth() * 0.5f + 19.0f) * scaleX;
    _imgCrown->transform().SetPosition(best->transform().position() + eng::Vec3(offset, 0, 0));
  }
  // Called last, once the record state has been read and painted; SetupOneValue does not make this
  // call.
  iGamestat.OnUIShown();
}

void UIGamestat::SetupOneValue(EnumGamestatTypeStd gameStat, EnumGameStatOneValueType type) {
  if (InfoGamestat* s = Lookup(gameStat)) SetupOneValue(*s, type);
}

void UIGamestat::SetupOneValue(InfoGamestat& iGamestat, EnumGameStatOneValueType type) {
  Init();
  ShowName(iGamestat);
  switch (type) {
    case EnumGameStatOneValueType::Best:
      Say(_txtValue.get(), iGamestat.FormatMyValue(iGamestat.ValueMax));
      Paint(_txtName.get(), _colRecord);
      Paint(_txtValue.get(), _colRecord);
      if (_imgCrown) _imgCrown->gameObject().SetActive(true);
      break;
    case EnumGameStatOneValueType::Cumulated:
      Say(_txtValue.get(), iGamestat.FormatMyValue(iGamestat.ValueCumulated()));
      Paint(_txtName.get(), _colNormal);
      Paint(_txtValue.get(), _colNormal);
      if (_imgCrown) _imgCrown->gameObject().SetActive(false);
      break;
    // The name has been written by now; the value, colours and crown stay as they were.
    case EnumGameStatOneValueType::None: break;
  }
}

// [SECTION] UIGroupLevel

void UIGroupLevel::Init() {
  BaseUIElement::Init();
  // Read only during Init, so clearing the flag later does not end the subscriptions.
  if (!_isAutoChangedFromGamestat) return;
  if (InfoGamestat* s = InfoGamestat::GetGameStat(EnumGamestatTypeStd::LevelProgress))
    s->OnValueCurrentChanged.Subscribe(this, [this](float o, float n) { OnProgressChanged(o, n); });
  if (InfoGamestat* s = InfoGamestat::GetGameStat(EnumGamestatTypeStd::Level))
    s->OnValueCurrentPersistentChanged.Subscribe(this, [this](float o, float n) { OnLevelChanged(o, n); });
}

void UIGroupLevel::OnProgressChanged(float, float newProgress) { UpdateProgress(newProgress); }

void UIGroupLevel::UpdateProgress(float newProgress) {
  if (imgToFillWithProgress) imgToFillWithProgress->fillAmount = newProgress;
}

void UIGroupLevel::OnLevelChanged(float, float newLvl) { UpdateLevel(newLvl); }

void UIGroupLevel::UpdateLevel(float newLvl) {
  // The real level replaces the given one here; without a game manager the given value stands.
  if (!_displayRealLevel) {
    if (CoreGameManager* game = CoreGameManager::Instance()) newLvl = static_cast<float>(game->RealLevel());
  }
  // Rounded rather than cut off, so a float of 6.9999 shows 7 on the left and 8 on the right.
  const auto shown = static_cast<long long>(std::lround(newLvl));
  Say(txtLvlLeft.get(), std::to_string(shown));
  Say(txtLvlRight.get(), std::to_string(shown + 1));
}

}  // namespace tpl
