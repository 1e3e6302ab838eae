/*
 * Tests how components expose fields to an on-screen tuning page. A type description lists a
 * component's fields, the manager hands each registered component rows from a pool, and a row
 * keeps the edited text until Apply converts it and writes the field. The small component types at
 * the top cover inheritance, several number kinds, a kind without an editor and a value in a held
 * asset. The fixture builds canvas, page and manager; the tests then add components, press the
 * rows' buttons as a user would and run frames to refresh the read-outs.
 */
#include "tools/tools_test.h"
#include "tools/tweakables/tweakable_manager.h"
#include "tools/tweakables/tweakable_sample.h"

#include <stdexcept>

using Core::TweakableDisplayer;
using Core::TweakableKind;
using Core::TweakableManager;
using Core::TweakableSample;
using eng::LogLevel;

namespace test_tweak {

// A base with one marked field, and a derived type adding three of its own and one the
// screen cannot edit.
class BaseTuned : public eng::Behaviour, public Core::ITweakable {
  ENGINE_COMPONENT(BaseTuned)
  TWEAKABLE_COMPONENT(test_tweak::BaseTuned)
 public:
  double gain = 1.5;
};
// The function is defined here but declared by TWEAKABLE_COMPONENT inside the class. The entry
// pairs the shown name with a pointer to the member, so one description works for any instance of
// the type.
void BaseTuned::DeclareTweakables(Core::TweakableBuilder<BaseTuned>& b) { b.Field("gain", &BaseTuned::gain); }

class ThreeFields : public eng::Behaviour, public Core::ITweakable {
  ENGINE_COMPONENT(ThreeFields)
  TWEAKABLE_COMPONENT(test_tweak::ThreeFields)
 public:
  int64_t big = 1;
  uint32_t count = 2;
  float speed = 3;
};
void ThreeFields::DeclareTweakables(Core::TweakableBuilder<ThreeFields>& b) {
  b.Field("big", &ThreeFields::big).Field("count", &ThreeFields::count).Field("speed", &ThreeFields::speed);
}

// Writes out by hand what TWEAKABLE_COMPONENT supplies to the other types, and covers three
// special cases: a private field, a kind with no editor and an inherited field.
class Odd : public BaseTuned {
  ENGINE_COMPONENT(Odd)
 public:
  static const char* TweakableTypeName() { return "test_tweak::Odd"; }
  static void DeclareTweakables(Core::TweakableBuilder<Odd>& b) {
    b.Field("hidden", &Odd::hidden_).NonPublic().Field("shape", &Odd::shape).Field("after", &Odd::after);
    // Added last, so gain follows the type's own three fields and ends up at index 3.
    b.Inherit<BaseTuned>();
  }
  // Without this override an Odd would answer with BaseTuned's description and show gain alone.
  const Core::TweakableType& GetTweakableType() const override { return Core::TweakableTypeOf<Odd>(); }
  std::vector<int> shape;  // no row for this kind
  int after = 3;

 private:
  int hidden_ = 9;
};

// Tuning that lives in an asset the component holds.
struct Asset {
  float speed = 4;
};
class AssetTuned : public eng::Behaviour, public Core::ITweakable {
  ENGINE_COMPONENT(AssetTuned)
  TWEAKABLE_COMPONENT(test_tweak::AssetTuned)
 public:
  std::shared_ptr<Asset> asset;
};
void AssetTuned::DeclareTweakables(Core::TweakableBuilder<AssetTuned>& b) {
  // The field is reached through a function rather than a member pointer, since its address
  // depends on the asset held at the time. Null stands for no asset; the row then reads "null" and
  // an Apply writes nothing.
  b.Ref<float>("speed", [](const AssetTuned& t) { return t.asset ? &t.asset->speed : nullptr; }, Core::Tweakable(0.5f));
}

}  // namespace test_tweak

namespace {

class TweakablesTest : public ToolsTest {
 protected:
  // The container is set before a component registers or a frame runs; hiding it later is how a
  // test hides the page.
  TweakablesTest() {
    canvas = eng::ui::CreateCanvas("Canvas");
    auto* page = eng::ui::CreateUiObject("TweakablePage", canvas->rectTransform());
    page->FillParent();
    auto* go = eng::GameObject::Create("Tweakables");
    manager = go->AddComponent<TweakableManager>();
    manager->UIContainer = &page->gameObject();
  }
  // inst outlives the test. Left set, it could make the next test's manager count as the second
  // one, which destroys its own object.
  ~TweakablesTest() override { TweakableManager::inst.reset(); }

  TweakableSample* Sample(const char* name = "SampleObject") {
    auto* s = eng::GameObject::Create(name)->AddComponent<TweakableSample>();
    engine().RunFrames(1);  // starts and registers
    return s;
  }
  // Finds a field's row by counting the fields that can be shown, because a kind with an empty
  // display name gets no row. For Odd, after is field 2 but row 1, since shape before it is
  // skipped. Returns null for an unknown name or a field with no row; rows.at throws if the
  // manager made fewer rows than the count expects.
  TweakableDisplayer* Row(const eng::Component* c, const std::string& field) {
    auto* t = dynamic_cast<const Core::ITweakable*>(c);
    const auto& fields = t->GetTweakableType().fields;
    auto rows = manager->RowsOf(c);
    size_t shown = 0;
    for (const auto& f : fields) {
      if (TweakableManager::TypeDisplayName(f.kind).empty()) continue;
      if (f.name == field) return rows.at(shown);
      ++shown;
    }
    return nullptr;
  }
  // Does what typing would: it changes the editor's text and leaves the field alone until Apply.
  static void Type(TweakableDisplayer* row, const std::string& text) { row->inputField->SetText(text); }

  eng::ui::Canvas* canvas;
  TweakableManager* manager;
};

TEST_F(TweakablesTest, RegistrationListsFieldsInOrderWithDeltasTypesAndDeclaringTypes) {
  const auto& type = Core::TweakableTypeOf<TweakableSample>();
  std::vector<std::string> names;
  for (const auto& f : type.fields) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"integer", "pouet", "isTrue", "isFalse", "lala", "roger", "range", "dir",
                                             "dir2"}));
  EXPECT_EQ(type.fields[1].attribute.intDelta, 5);
  EXPECT_FLOAT_EQ(type.fields[0].attribute.floatDelta, 0.1f);
  EXPECT_TRUE(type.fields[6].isStatic);
  EXPECT_EQ(type.fields[6].kind, TweakableKind::Float);
  EXPECT_EQ(type.fields[5].kind, TweakableKind::SceneObject);
  EXPECT_EQ(type.fields[7].kind, TweakableKind::Enum);
  EXPECT_EQ(type.fields[0].declaringType, "Core::TweakableSample");

  // A float delta rounds down for ints; an int delta serves both.
  EXPECT_EQ(Core::Tweakable(2.7f).intDelta, 2);
  EXPECT_FLOAT_EQ(Core::Tweakable(3).floatDelta, 3.0f);

  // Inherited fields keep their declaring type; flags select by scope and access.
  const auto& odd = Core::TweakableTypeOf<test_tweak::Odd>();
  ASSERT_EQ(odd.fields.size(), 4u);
  EXPECT_EQ(odd.fields[3].declaringType, "test_tweak::BaseTuned");
  // Of the four, hidden is not public, which leaves shape, after and gain. shape is counted
  // although it gets no row.
  EXPECT_EQ(TweakableManager::GetFields(odd, Core::Instance | Core::Public).size(), 3u);
  EXPECT_EQ(TweakableManager::GetFields(type, Core::Static | Core::Public).size(), 1u);
}

TEST_F(TweakablesTest, PlusShowsTheStepButOnlyApplyWritesTheField) {
  TweakableSample* s = Sample();
  TweakableDisplayer* pouet = Row(s, "pouet");
  Type(pouet, "7");
  pouet->addButton->Press();
  EXPECT_EQ(pouet->inputField->text(), "12");
  EXPECT_EQ(s->pouet, 12);  // its start value, untouched
  // 12 is both the stepped text and the start value, so the first press proves little; the second
  // takes the text to 17 while the field stays 12.
  pouet->addButton->Press();
  EXPECT_EQ(s->pouet, 12);
  pouet->applyButton->Press();
  EXPECT_EQ(s->pouet, 17);
  pouet->substractButton->Press();
  EXPECT_EQ(pouet->inputField->text(), "12");

  // Text that is not a number counts as 0.
  Type(pouet, "abc");
  pouet->addButton->Press();
  EXPECT_EQ(pouet->inputField->text(), "5");
  TweakableDisplayer* range = Row(s, "range");
  Type(range, "x");
  // The x counts as 0 and one step down is 0.05, so the text becomes -0.05.
  range->substractButton->Press();
  EXPECT_EQ(range->inputField->text(), "-0.05");
  range->applyButton->Press();
  EXPECT_FLOAT_EQ(TweakableSample::range, -0.05f);  // a class-wide field
  // Being static, range keeps its value across tests, and others expect to read 0.1.
  TweakableSample::range = 0.1f;
}

TEST_F(TweakablesTest, RowsShowTheStartValuesAndEditorsByKind) {
  TweakableSample* s = Sample();
  EXPECT_EQ(Row(s, "integer")->inputField->text(), "42");
  EXPECT_EQ(Row(s, "lala")->inputField->text(), "la la lalala ");
  EXPECT_FALSE(Row(s, "lala")->addButton->gameObject().activeSelf());
  TweakableDisplayer* isTrue = Row(s, "isTrue");
  EXPECT_EQ(isTrue->inputType, Core::EnumTweakableInputType::toggleButton);
  EXPECT_TRUE(isTrue->toggleButton->State);
  EXPECT_FALSE(isTrue->inputField->gameObject().activeSelf());
  TweakableDisplayer* dir = Row(s, "dir");
  ASSERT_EQ(dir->dropdown->options.size(), 9u);
  EXPECT_EQ(dir->dropdown->options[1].text, "North");
  EXPECT_EQ(dir->dropdown->options[dir->dropdown->value()].text, "East");
  EXPECT_EQ(Row(s, "dir2")->GetInputValue(), "NorthEast");

  engine().RunFrames(1);
  // Object and type names are cut to ten characters here: SampleObject to SampleObje and
  // Core::TweakableSample to Core::Twea.
  EXPECT_EQ(Row(s, "pouet")->descripion->text,
            "<color=#7a0000>(SampleObje)</color>\nCore::Twea.<color=#ff00ff>pouet</color>");
  EXPECT_EQ(Row(s, "pouet")->currentValue->text, "12");
  EXPECT_EQ(Row(s, "range")->currentValue->text, "0.1");
  EXPECT_EQ(dynamic_cast<eng::ui::Text*>(Row(s, "range")->inputField->placeholder.get())->text, "float");
}

TEST_F(TweakablesTest, BoolAndEnumApplyStoreTheEditorsValue) {
  TweakableSample* s = Sample();
  TweakableDisplayer* isTrue = Row(s, "isTrue");
  isTrue->toggleButton->Toggle();
  EXPECT_TRUE(s->isTrue);
  isTrue->applyButton->Press();
  EXPECT_FALSE(s->isTrue);

  TweakableDisplayer* dir = Row(s, "dir");
  dir->dropdown->SetValue(8);  // NorthWest
  dir->applyButton->Press();
  EXPECT_EQ(s->dir, procedural::EnumDirection::NorthWest);

  // Called without going through a row: index 3 is isFalse, and the letter case of the word does
  // not matter.
  TweakableManager::ChangeFieldValue(Core::TweakableTypeOf<TweakableSample>().fields[3], s, "tRuE");
  EXPECT_TRUE(s->isFalse);
}

TEST_F(TweakablesTest, ASceneObjectFieldShowsButNeverChanges) {
  TweakableSample* s = Sample();
  auto* target = eng::GameObject::Create("Roger");
  s->roger = target;
  TweakableDisplayer* roger = Row(s, "roger");
  engine().RunFrames(1);
  EXPECT_EQ(roger->currentValue->text, "Roger (GameObject)");
  Type(roger, "Someone else");
  roger->applyButton->Press();
  EXPECT_EQ(s->roger.get(), target);
}

TEST_F(TweakablesTest, BadTextFailsTheApplyAndKeepsTheValue) {
  TweakableSample* s = Sample();
  const auto& fields = Core::TweakableTypeOf<TweakableSample>().fields;
  // The whole text has to be a number: std::stoi alone would take the 12 and stop at the x.
  EXPECT_THROW(TweakableManager::ChangeFieldValue(fields[0], s, "12x"), std::invalid_argument);
  EXPECT_THROW(TweakableManager::ChangeFieldValue(fields[0], s, "99999999999"), std::out_of_range);
  EXPECT_THROW(TweakableManager::ChangeFieldValue(fields[7], s, "Up"), std::invalid_argument);
  EXPECT_THROW(TweakableManager::ChangeFieldValue(fields[2], s, "yes"), std::invalid_argument);
  EXPECT_EQ(s->integer, 42);
  eng::LogCapture log;
  TweakableDisplayer* integer = Row(s, "integer");
  Type(integer, "4.5");
  // ChangeFieldValue throws on text that is not an integer, but pressing Apply ends in one logged
  // error and the test carries on.
  integer->applyButton->Press();
  EXPECT_EQ(s->integer, 42);
  EXPECT_EQ(log.Count(LogLevel::Error, "integer not applied"), 1);
}

TEST_F(TweakablesTest, ThePoolIsToppedUpToEachComponentsFieldCount) {
  // Two rows go into the pool ahead of any component. A needs three, so one is made (2 + 1 = 3)
  // and the pool is empty; B then needs three new ones, 3 + 3 = 6.
  manager->InstantiateNewUi();
  manager->InstantiateNewUi();
  ASSERT_EQ(manager->rowsMade(), 2);
  auto* a = eng::GameObject::Create("A")->AddComponent<test_tweak::ThreeFields>();
  manager->AddBehaviour(a);
  EXPECT_EQ(manager->rowsMade(), 3);
  EXPECT_EQ(manager->poolSize(), 0u);
  auto* b = eng::GameObject::Create("B")->AddComponent<test_tweak::ThreeFields>();
  manager->AddBehaviour(b);
  EXPECT_EQ(manager->rowsMade(), 6);

  // A removed component's rows hide and serve the next one; no row is made.
  std::vector<TweakableDisplayer*> rowsOfA = manager->RowsOf(a);
  manager->RemoveBehaviour(a);
  EXPECT_FALSE(manager->IsRegistered(a));
  for (auto* r : rowsOfA) EXPECT_FALSE(r->gameObject().activeSelf());
  auto* c = eng::GameObject::Create("C")->AddComponent<test_tweak::ThreeFields>();
  manager->AddBehaviour(c);
  EXPECT_EQ(manager->rowsMade(), 6);
  // The same rows in the same order, so index 2 is still speed.
  EXPECT_EQ(manager->RowsOf(c), rowsOfA);
  for (auto* r : rowsOfA) EXPECT_TRUE(r->gameObject().activeSelf());
  // The reused rows answer for the new component only.
  Type(rowsOfA[2], "9.5");
  rowsOfA[2]->applyButton->Press();
  EXPECT_FLOAT_EQ(c->speed, 9.5f);
  EXPECT_FLOAT_EQ(a->speed, 3.0f);
}

TEST_F(TweakablesTest, NothingIsRefreshedWhileThePageIsHidden) {
  TweakableSample* s = Sample();
  manager->UIContainer->SetActive(false);
  const long long before = manager->refreshCount();
  s->pouet = 99;
  engine().RunFrames(3);
  EXPECT_EQ(manager->refreshCount(), before);
  manager->UIContainer->SetActive(true);
  engine().RunFrames(1);
  EXPECT_GT(manager->refreshCount(), before);
  EXPECT_EQ(Row(s, "pouet")->currentValue->text, "99");
  // A value typed but not applied survives the refresh.
  Type(Row(s, "pouet"), "3");
  engine().RunFrames(2);
  EXPECT_EQ(Row(s, "pouet")->inputField->text(), "3");
}

TEST_F(TweakablesTest, UnsupportedFieldsAreRefusedAndEmptyReferencesStillGetRows) {
  eng::LogCapture log;
  auto* odd = eng::GameObject::Create("Odd")->AddComponent<test_tweak::Odd>();
  // Registered directly, without waiting for a frame. Of Odd's four fields shape is refused with
  // one error, and the other three still get rows.
  manager->AddBehaviour(odd);
  EXPECT_EQ(log.Count(LogLevel::Error, " cannot be set as tweakable"), 1);
  EXPECT_EQ(manager->RowsOf(odd).size(), 3u);  // hidden, after, gain

  // roger is empty: its row reads "null" and the fields after it get their rows.
  TweakableSample* s = Sample();
  EXPECT_EQ(manager->RowsOf(s).size(), 9u);
  engine().RunFrames(1);
  EXPECT_EQ(Row(s, "roger")->currentValue->text, "null");
  std::vector<TweakableDisplayer*> rows = manager->RowsOf(s);
  eng::Destroy(&s->gameObject());
  // The component leaves the manager when its object is destroyed; no RemoveBehaviour call is
  // needed in the test.
  engine().RunFrames(1);
  EXPECT_FALSE(manager->IsRegistered(s));
  for (auto* r : rows) EXPECT_FALSE(r->gameObject().activeSelf());
}

TEST_F(TweakablesTest, AFieldOfAHeldAssetIsEditedInTheAsset) {
  auto* c = eng::GameObject::Create("Tuning")->AddComponent<test_tweak::AssetTuned>();
  manager->AddBehaviour(c);
  TweakableDisplayer* row = manager->RowsOf(c).at(0);
  engine().RunFrames(1);
  EXPECT_EQ(row->currentValue->text, "null");  // nothing held yet
  row->applyButton->Press();                   // and nothing to write
  c->asset = std::make_shared<test_tweak::Asset>();
  engine().RunFrames(1);
  EXPECT_EQ(row->currentValue->text, "4");
  Type(row, "4");
  // 4 plus the step of 0.5 given to Ref is 4.5, and Apply writes it through the pointer into the
  // asset.
  row->addButton->Press();
  row->applyButton->Press();
  EXPECT_FLOAT_EQ(c->asset->speed, 4.5f);
}

TEST_F(TweakablesTest, ASecondManagerDestroysItsOwnObject) {
  engine().RunFrames(1);
  EXPECT_EQ(TweakableManager::inst.get(), manager);
  auto* second = eng::GameObject::Create("Second");
  second->AddComponent<TweakableManager>();
  // The reference turns false once the object is destroyed, which the raw pointer could not tell.
  eng::ObjectRef<eng::GameObject> ref(second);
  engine().RunFrames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(TweakableManager::inst.get(), manager);
}

}  // namespace
