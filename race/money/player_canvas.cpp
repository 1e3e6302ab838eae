/*
 * Builds a racer's board in code when no wallet text was assigned, then keeps it in step with the
 * wallet. Init must run before amounts arrive: it subscribes UpdateWalletAmount, which passes each
 * new balance to the text and gem grid and each change to the gain counter. LateUpdate places the
 * board over the body and turns it with the camera. Names and flags take a separate path, where a
 * forced value wins over the shuffled or random one; the shuffled names and their position are
 * shared by all boards.
 */
#include "race/money/player_canvas.h"

#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"
#include "engine/tween/tween.h"
#include "race/actors/person_manager.h"
#include "race/flow/player_visual_data.h"
#include "race/money/gem_grid.h"
#include "race/money/player_canvas_counter.h"
#include "race/money/player_wallet.h"

#include <fmt/format.h>

namespace race {

RACE_COMPONENT_DEFINE(PlayerCanvas)

namespace {
// walletText returns a reference, so its fallback must be an object that outlives the call.
const std::string kEmpty;
constexpr int kGemIcons = 10;

eng::WorldText* AddText(const char* name, eng::Transform* parent, eng::Vec3 at, float size, eng::Color color) {
  auto* go = eng::GameObject::Create(name, parent);
  go->transform().SetLocalPosition(at);
  auto* t = go->AddComponent<eng::WorldText>();
  t->characterSize = size;
  t->color = color;
  // Bold and rimmed: a small "$0" over a racer must never read as "50", on any board colour.
  t->font = eng::Font::DefaultBold();
  t->outlineColor = eng::Color(0.08f, 0.08f, 0.14f, 0.9f);
  t->outlineWidth = 0.06f;
  return t;
}
}  // namespace

void PlayerCanvas::Awake() {
  if (!WalletWealthText) BuildParts();
}

void PlayerCanvas::BuildParts() {
  // The quad faces -z and the board takes the camera's rotation, so the camera sees its face;
  // the parts in front sit a little towards the camera so the depth test keeps them on top.
  static const auto quad = eng::Meshes::Quad(1.0f, 1.0f);
  auto* bg = eng::GameObject::Create("Background", &transform());
  bg->transform().SetLocalScale(eng::Vec3(1.75f, 0.82f, 1.0f));
  // The quad is shared by all boards, but this material is made anew for each one, because Init
  // tints it with the racer's own colour.
  Background = bg->AddComponent<eng::MeshRenderer>(quad, eng::Material::Unlit(eng::Color(1), "BoardBackground"));
  // Init finds this child by the name "Rim" to tint it, so both places must use the same name. It
  // is 0.14 larger than the background each way, leaving a border of 0.07 per side, and sits 0.01
  // behind it.
  auto* rim = eng::GameObject::Create("Rim", &transform());
  rim->transform().SetLocalPosition(eng::Vec3(0, 0, 0.01f));
  rim->transform().SetLocalScale(eng::Vec3(1.89f, 0.96f, 1.0f));
  rim->AddComponent<eng::MeshRenderer>(quad, eng::Material::Unlit(eng::Color(1, 1, 1, 1), "BoardRim"));

  WalletWealthText = AddText("WalletWealthText", &transform(), eng::Vec3(0, 0, -0.02f), 0.64f, eng::Color(1));
  WalletWealthText->text = "$0";

  auto* gridObj = eng::GameObject::Create("GemGrid", &transform());
  gridObj->transform().SetLocalPosition(eng::Vec3(0, -0.62f, 0));
  auto* grid = gridObj->AddComponent<race::GemGrid>();
  static const auto gemMat = eng::Material::Unlit(eng::Color(0.55f, 0.95f, 1.0f, 1), "BoardGem");
  for (int i = 0; i < kGemIcons; ++i) {
    auto* gem = eng::GameObject::Create("Gem", &gridObj->transform());
    // Centres the row on the grid: with 10 icons, i - 4.5 runs from -4.5 to 4.5, so x runs from
    // -0.765 to 0.765.
    gem->transform().SetLocalPosition(eng::Vec3((static_cast<float>(i) - (kGemIcons - 1) * 0.5f) * 0.17f, 0, -0.01f));
    gem->transform().SetLocalEulerAngles(eng::Vec3(0, 0, 45));
    gem->transform().SetLocalScale(eng::Vec3(0.1f));
    gem->AddComponent<eng::MeshRenderer>(quad, gemMat);
    grid->Gems.push_back(gem);
  }
  GemGrid = grid;

  auto* counterObj = eng::GameObject::Create("PlayerCanvasCounter", &transform());
  // The gain rises beside the board, clear of a tag above it.
  counterObj->transform().SetLocalPosition(eng::Vec3(1.45f, 0.2f, -0.03f));
  auto* counter = counterObj->AddComponent<race::PlayerCanvasCounter>();
  // Alpha starts at 0, so the counter stays invisible until the first gain.
  counter->Text = AddText("Text", &counterObj->transform(), eng::Vec3(0), 0.6f, eng::Color(1.0f, 0.86f, 0.2f, 0.0f));
  PlayerCanvasCounter = counter;

  PlayerNameText = AddText("PlayerNameText", &transform(), eng::Vec3(0.15f, 0.62f, -0.02f), 0.32f, eng::Color(1));
  PlayerNameText->gameObject().SetActive(false);
}

void PlayerCanvas::Init(const std::shared_ptr<PlayerVisualData>& data, PersonManager* owner) {
  _owner = owner;
  PlayerWallet* wallet = owner ? owner->PlayerWallet.get() : nullptr;
  // Init runs once per racer; a second call must not double the wallet's listeners.
  if (wallet && _subscribedWallet.get() != &wallet->gameObject()) {
    _walletSub = wallet->OnWealthUpdated.Subscribe(this, [this](int amount, int delta) { UpdateWalletAmount(amount, delta); });
    _subscribedWallet = &wallet->gameObject();
  }
  if (Background && data) {
    Background->material().SetColor(data->UiColor);
    if (auto* rim = transform().Find("Rim"))
      if (auto* r = rim->GetComponent<eng::MeshRenderer>()) r->material().SetColor(data->UiColorDark);
  }
  transform().SetLocalScale(eng::Vec3(1.0f));
  if (WalletWealthText) WalletWealthText->text = "$0";
  if (GemGrid) GemGrid->Init();
  // The counter takes its current local position as its resting place here, so it must not be in
  // the middle of a rise.
  if (PlayerCanvasCounter) PlayerCanvasCounter->Init();
}

void PlayerCanvas::Reset() {
  transform().SetLocalScale(eng::Vec3(1.0f));
  if (WalletWealthText) WalletWealthText->text = "$0";
  if (PlayerCanvasCounter) PlayerCanvasCounter->Reset();
}

void PlayerCanvas::Show() {
  _shown = true;
  gameObject().SetActive(true);
}

void PlayerCanvas::Hide() {
  _shown = false;
  gameObject().SetActive(false);
}

const std::string& PlayerCanvas::walletText() const { return WalletWealthText ? WalletWealthText->text : kEmpty; }

void PlayerCanvas::UpdateWalletAmount(int amount, int delta) {
  if (WalletWealthText) WalletWealthText->text = fmt::format("${0}", amount);
  if (amount <= 0) {
    // Completing the old shake, rather than killing it, brings the scale to its end value; a punch
    // started from a half-swung scale would leave the board the wrong size. The new shake is four
    // punches of 0.25 s, one second in all, the first a little stronger.
    eng::Tweens::Complete(kShakeId);
    eng::Sequence s = eng::Tweens::NewSequence();
    s.SetId(kShakeId);
    // Ties the shake to this board, so it does not go on driving a destroyed transform.
    s.SetLink(this);
    for (int i = 0; i < 4; ++i)
      s.Append(eng::Tweens::PunchScale(transform(), eng::Vec3(i == 0 ? 0.1f : 0.075f), 0.25f, 10, 1.0f));
  } else if (WalletWealthText) {
    eng::Tweens::Complete(&WalletWealthText->transform());
    eng::Tweens::PunchScale(WalletWealthText->transform(), eng::Vec3(0.1f), 0.25f, 10, 1.0f);
  }
  if (GemGrid) GemGrid->UpdateGrid(amount);
  if (PlayerCanvasCounter) PlayerCanvasCounter->UpdateWith(delta);
}

void PlayerCanvas::ShowName(const std::string& name) {
  _name = name;
  // The racer carries the same name as its board, so code that reads the owner's Name agrees with
  // what is shown.
  if (_owner) _owner->Name = name;
  if (PlayerNameText) {
    PlayerNameText->text = name;
    PlayerNameText->gameObject().SetActive(!name.empty());
  }
}

void PlayerCanvas::ShowFlag(int index) {
  // Stored before the checks, so flagIndex() gives the last index asked for even when there is no
  // flag object or picture to show.
  _flagIndex = index;
  if (!PlayerFlag || !FakeNameData || index < 0 || index >= static_cast<int>(FakeNameData->FlagList.size())) return;
  if (auto tex = eng::Texture::Load(eng::Resources::PathOf(FakeNameData->FlagList[static_cast<size_t>(index)])))
    PlayerFlag->sprite = eng::Sprite::Create(tex);
}

void PlayerCanvas::ForceAdminNameOverride(const std::string& forcedName) {
  _forceUaNameOverride = forcedName;
  if (!forcedName.empty()) {
    ShowName(forcedName);
  } else if (FakeNameData && !FakeNameData->FakeNameList.empty()) {
    const auto& list = FakeNameData->FakeNameList;
    // Range must leave out its upper bound here, since an index equal to the list's size would be
    // past the end.
    ShowName(list[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(list.size())))]);
  }
}

void PlayerCanvas::ForceAdminFlagOverride(int forcedFlagIndex) {
  const int flags = FakeNameData ? static_cast<int>(FakeNameData->FlagList.size()) : 0;
  // With 10 flags, 12 becomes 9 and -5 becomes -1; without a list the result is always -1. A value
  // of -1 lifts the override but leaves the flag now on the board until the next change.
  _forceUaFlagOverride = eng::Mathf::Clamp(forcedFlagIndex, -1, flags - 1);
  if (_forceUaFlagOverride >= 0) ShowFlag(_forceUaFlagOverride);
}

void PlayerCanvas::RandomizeNameAndFlag() {
  if (!_forceUaNameOverride.empty()) {
    ShowName(_forceUaNameOverride);
  } else if (!_shuffledNames.empty()) {
    // The list is shared and can be replaced through ShuffledNames(), so an index left from a
    // longer one is wrapped first: 7 with 5 names gives 2. Advancing the shared index gives the
    // next board the next name, and names repeat only after the list has been used up.
    _index %= static_cast<int>(_shuffledNames.size());
    ShowName(_shuffledNames[static_cast<size_t>(_index)]);
    _index = (_index + 1) % static_cast<int>(_shuffledNames.size());
  }
  const int flags = FakeNameData ? static_cast<int>(FakeNameData->FlagList.size()) : 0;
  if (_forceUaFlagOverride >= 0)
    ShowFlag(_forceUaFlagOverride);
  else if (flags > 0)
    ShowFlag(eng::Random::Range(0, flags));
}

void PlayerCanvas::LateUpdate() {
  // The board hangs under the racer's root, which stays at the start: it follows the body itself.
  if (_owner && _owner->StickmanController)
    transform().SetPosition(_owner->PlayerPosition() + eng::Vec3(0, Height, 0));
  // The main camera is looked up again only once the one found is gone or switched off.
  if (!_camera || !_camera->isActiveAndEnabled()) _camera = eng::Camera::main();
  // Copying the camera's rotation, instead of aiming at its position, keeps the board parallel to
  // the screen, so text near the edges of the view is not skewed.
  if (_camera) transform().SetRotation(_camera->transform().rotation());
}

}  // namespace race
