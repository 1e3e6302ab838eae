/*
 * Keeps a pool of rows and binds them to the tweakable fields of registered components.
 * AddBehaviour takes a row per supported field and sets up its editor and buttons, then Layout
 * stacks the rows; RemoveBehaviour strips the listeners and puts the rows back in the pool.
 * LateUpdate only reads fields to redraw the current values, while writes go through the apply
 * listener to ChangeFieldValue. Plus and minus change the editor's text alone, so a field keeps
 * its value until apply is clicked.
 */
#include "tools/tweakables/tweakable_manager.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "template/frame/core_game_manager.h"

#include <stdexcept>

namespace Core {

const std::vector<std::pair<TweakableKind, std::string>>& TweakableManager::typesDict() {
  // Enum is absent because TypeDisplayName answers for it before searching here.
  static const std::vector<std::pair<TweakableKind, std::string>> dict = {
      {TweakableKind::Int, "int"},   {TweakableKind::UInt, "uint"},     {TweakableKind::Long, "long"},
      {TweakableKind::Float, "float"}, {TweakableKind::Bool, "bool"},   {TweakableKind::String, "string"},
      {TweakableKind::Double, "double"}, {TweakableKind::SceneObject, "object"}};
  return dict;
}

std::string TweakableManager::TypeDisplayName(TweakableKind kind) {
  if (kind == TweakableKind::Enum) return "enum";
  for (const auto& [k, name] : typesDict())
    if (k == kind) return name;
  // AddBehaviour takes the empty name as the sign of an unsupported kind and skips the field.
  return {};
}

void TweakableManager::Awake() {
  // A second manager destroys its own object and leaves inst on the first. OnDestroy compares
  // before resetting for the same reason: a duplicate going away must not clear the live one.
  if (inst && inst.get() != this) {
    eng::Destroy(&gameObject());
    return;
  }
  inst = this;
}

void TweakableManager::OnDestroy() {
  if (inst.get() == this) inst.reset();
}

void TweakableManager::Init(tpl::CoreGameManager* manager) { _game = manager; }

// A field must match on both scope and access: Instance | Public picks public non-static fields,
// and Public alone picks none. The pointers lead into type.fields, so the type has to outlive the
// rows and listeners that keep them.
std::vector<const TweakableField*> TweakableManager::GetFields(const TweakableType& type, unsigned flags) {
  std::vector<const TweakableField*> out;
  for (const TweakableField& f : type.fields) {
    const bool scope = f.isStatic ? (flags & Static) : (flags & Instance);
    const bool access = f.isPublic ? (flags & Public) : (flags & NonPublic);
    if (scope && access) out.push_back(&f);
  }
  return out;
}

TweakableDisplayer* TweakableManager::InstantiateNewUi() {
  eng::Transform* parent = UIContainer ? &UIContainer->transform() : &transform();
  TweakableDisplayer* row = nullptr;
  if (rowTemplate) {
    row = eng::Instantiate(*rowTemplate, parent);
  } else {
    // A container without a RectTransform gets a child that has one, since Build takes one as the
    // row's parent.
    auto* rt = parent->gameObject().GetComponent<eng::ui::RectTransform>();
    row = TweakableDisplayer::Build(rt ? rt : eng::ui::CreateUiObject("TweakableRows", parent), rowWidth);
  }
  if (!row) return nullptr;
  ++_rowsMade;
  _uiPool.push_back(row);
  row->gameObject().SetActive(false);
  return row;
}

bool TweakableManager::IsRegistered(const eng::Component* behaviour) const {
  for (const Registered& r : _fieldDisplayerDict)
    if (r.key == behaviour) return true;
  return false;
}

std::vector<TweakableDisplayer*> TweakableManager::RowsOf(const eng::Component* behaviour) const {
  std::vector<TweakableDisplayer*> out;
  for (const Registered& r : _fieldDisplayerDict)
    if (r.key == behaviour)
      for (const auto& [info, row] : r.rows) out.push_back(row.get());
  return out;
}

void TweakableManager::AddBehaviour(eng::Behaviour* behaviour) {
  if (!behaviour) return;
  auto* tweakable = dynamic_cast<ITweakable*>(behaviour);
  if (!tweakable) {
    eng::Log::Error("[Tweakables] {} declares no tweakable fields", behaviour->TypeName());
    return;
  }
  // Registering twice would leave the first rows shown for good.
  if (IsRegistered(behaviour)) RemoveBehaviour(behaviour);

  const std::vector<const TweakableField*> fields = GetFields(tweakable->GetTweakableType(), AllFields);
  // The raw key is only compared, while the reference tells LateUpdate whether the component still
  // exists.
  Registered entry{behaviour, behaviour, {}};
  // Tops the pool up beforehand: nine fields with four pooled rows make five new ones.
  while (_uiPool.size() < fields.size())
    if (!InstantiateNewUi()) break;

  for (const TweakableField* field : fields) {
    const std::string typeStr = TypeDisplayName(field->kind);
    if (typeStr.empty()) {
      eng::Log::Error("type {} cannot be set as tweakable", field->typeName);
      continue;
    }
    // A pooled row destroyed with its container is dropped rather than reused.
    while (!_uiPool.empty() && !_uiPool.front()) _uiPool.pop_front();
    if (_uiPool.empty() && !InstantiateNewUi()) break;
    TweakableDisplayer* row = _uiPool.front().get();
    _uiPool.pop_front();
    row->gameObject().SetActive(true);
    CustomFieldInfo info{field, field->declaringType.substr(0, 10), typeStr};
    entry.rows.emplace_back(info, row);

    // Only Int and Float get plus and minus, and minus is the same listener with a negated step.
    // UInt, Long, Double, String and SceneObject fall through to the plain text field.
    switch (field->kind) {
      case TweakableKind::Enum:
        row->ChooseInput(EnumTweakableInputType::dropDown, false);
        if (field->enumInfo) row->SetUpDropdown(*field->enumInfo);
        break;
      case TweakableKind::Bool:
        row->ChooseInput(EnumTweakableInputType::toggleButton, false);
        break;
      case TweakableKind::Int:
        row->ChooseInput(EnumTweakableInputType::inputField, true);
        if (row->addButton) row->addButton->onClick.Subscribe(row, CreateAddAndSubstractListenerInt(*row, field->attribute.intDelta));
        if (row->substractButton)
          row->substractButton->onClick.Subscribe(row, CreateAddAndSubstractListenerInt(*row, -field->attribute.intDelta));
        break;
      case TweakableKind::Float:
        row->ChooseInput(EnumTweakableInputType::inputField, true);
        if (row->addButton)
          row->addButton->onClick.Subscribe(row, CreateAddAndSubstractListenerFloat(*row, field->attribute.floatDelta));
        if (row->substractButton)
          row->substractButton->onClick.Subscribe(row, CreateAddAndSubstractListenerFloat(*row, -field->attribute.floatDelta));
        break;
      default:
        row->ChooseInput(EnumTweakableInputType::inputField, false);
        break;
    }
    // An empty reference has no text to put in the editor; the row still shows "null" as the
    // current value, and the remaining fields still get their rows.
    const std::optional<std::string> value = field->get(behaviour);
    // Runs after ChooseInput and SetUpDropdown, because it writes to the chosen editor and looks
    // an enum's name up in the options. The per-frame refresh does not write the editor's value,
    // so text being typed survives it.
    row->SetInputValue(value.value_or(""));
    if (row->applyButton) row->applyButton->onClick.Subscribe(row, CreateApplyListener(*field, behaviour, *row));
  }
  // Layout walks the registered entries, so the new one must be stored first.
  _fieldDisplayerDict.push_back(std::move(entry));
  Layout();
}

void TweakableManager::RemoveBehaviour(eng::Behaviour* behaviour) {
  for (auto it = _fieldDisplayerDict.begin(); it != _fieldDisplayerDict.end(); ++it) {
    if (it->key != behaviour) continue;
    for (auto& [info, row] : it->rows) {
      if (!row) continue;
      // Without this, a reused row's buttons would still act for the previous component's field.
      row->ClearValues();
      row->gameObject().SetActive(false);
      _uiPool.push_back(row);
    }
    _fieldDisplayerDict.erase(it);
    Layout();
    return;
  }
}

void TweakableManager::Layout() {
  // Shown rows stack from the top of the container in registration order.
  float y = 0;
  for (const Registered& r : _fieldDisplayerDict)
    for (const auto& [info, row] : r.rows) {
      if (!row) continue;
      if (auto* rt = row->GetComponent<eng::ui::RectTransform>()) {
        rt->anchoredPosition = {rt->anchoredPosition.x, y};
        y -= rt->sizeDelta.y + 10;
      }
    }
  // Two rows of height 140 sit at 0 and -150 and leave y at -300, so the container becomes 300
  // high; with no rows it is kept at 10.
  if (UIContainer)
    if (auto* rt = UIContainer->GetComponent<eng::ui::RectTransform>()) rt->sizeDelta.y = std::max(-y, 10.0f);
}

void TweakableManager::DisplayFieldInfo(const CustomFieldInfo& field, const eng::Component* obj,
                                        TweakableDisplayer& displayer) {
  ++_refreshCount;
  const TweakableField& f = *field.fieldInfo;
  if (displayer.descripion) {
    const std::string objectName = obj ? obj->gameObject().name().substr(0, 10) : std::string();
    displayer.descripion->text = "<color=#7a0000>(" + objectName + ")</color>\n" + field.declaringTypeStr +
                                 ".<color=#ff00ff>" + f.name + "</color>";
  }
  if (displayer.inputField)
    if (auto* ph = dynamic_cast<eng::ui::Text*>(displayer.inputField->placeholder.get())) ph->text = field.fieldTypeStr;
  // Static fields are read with a null object, and a field that returns no value is shown as
  // "null".
  if (displayer.currentValue) displayer.currentValue->text = f.get(f.isStatic ? nullptr : obj).value_or("null");
}

void TweakableManager::LateUpdate() {
  // The test covers hidden parents too, so a closed page costs no field reads.
  if (!UIContainer || !UIContainer->activeInHierarchy()) return;
  for (const Registered& r : _fieldDisplayerDict) {
    if (!r.component) continue;  // destroyed without unregistering: nothing to read
    for (const auto& [info, row] : r.rows)
      if (row) DisplayFieldInfo(info, r.component.get(), *row);
  }
}

void TweakableManager::ChangeFieldValue(const TweakableField& member, eng::Component* obj, const std::string& newVal) {
  member.set(member.isStatic ? nullptr : obj, newVal);
}

std::function<void()> TweakableManager::CreateApplyListener(const TweakableField& field, eng::Component* obj,
                                                           TweakableDisplayer& displayer) {
  // The listener keeps references and tests them on each click, so it does nothing once the row is
  // gone, or once the component is gone unless the field is static. The field itself is held by
  // plain pointer and must stay valid.
  eng::ObjectRef<eng::Component> target(obj);
  eng::ObjectRef<TweakableDisplayer> row(&displayer);
  const TweakableField* f = &field;
  return [f, target, row] {
    if (!row || (!f->isStatic && !target)) return;
    try {
      ChangeFieldValue(*f, target.get(), row->GetInputValue());
    } catch (const std::exception& e) {
      // The field keeps its value; the tester sees why in the log.
      eng::Log::Error("[Tweakables] {} not applied: {}", f->name, e.what());
    }
  };
}

std::function<void()> TweakableManager::CreateAddAndSubstractListenerInt(TweakableDisplayer& displayer, int delta) {
  eng::ObjectRef<TweakableDisplayer> row(&displayer);
  return [row, delta] {
    if (!row || !row->inputField) return;
    int v = 0;
    // Text that does not parse counts as 0, so a step of 5 then gives 5.
    try {
      v = TweakableText::ParseInt(row->inputField->text());
    } catch (const std::exception&) {
      v = 0;
    }
    // Summed as long long, so stepping 2147483647 by 1 gives 2147483648 instead of overflowing an
    // int.
    row->inputField->SetTextWithoutNotify(TweakableText::Format(static_cast<long long>(v) + delta));
  };
}

// Works like the int version but in float: 0.1 with a step of 0.05 becomes about 0.15, and the
// minus button passes -0.05.
std::function<void()> TweakableManager::CreateAddAndSubstractListenerFloat(TweakableDisplayer& displayer, float delta) {
  eng::ObjectRef<TweakableDisplayer> row(&displayer);
  return [row, delta] {
    if (!row || !row->inputField) return;
    float v = 0;
    try {
      v = TweakableText::ParseFloat(row->inputField->text());
    } catch (const std::exception&) {
      v = 0;
    }
    row->inputField->SetTextWithoutNotify(TweakableText::Format(v + delta));
  };
}

}  // namespace Core
