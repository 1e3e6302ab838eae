/*
 * Turns a stored name, kind and path into a live asset on request and hands out shared pointers to
 * it. The typed loaders all go through LoadAs, which checks the link, loads once into objCreated
 * and returns that same object afterwards. Unloading releases the path in the resource store and
 * then drops the link's own pointers. nbReferences is a tally that loads raise and unloads lower;
 * nothing here decides by it.
 */
#include "template/services/asset_path_link.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/material.h"
#include "engine/ui/draw_list.h"

#include <fmt/format.h>

namespace tpl {

std::string EnumName(AssetType t) {
  switch (t) {
    case AssetType::None: return "None";
    case AssetType::Material: return "Material";
    case AssetType::Texture2D: return "Texture2D";
    case AssetType::Audioclip: return "Audioclip";
    case AssetType::Sprite: return "Sprite";
    // A value without a name here prints as its number, so AssetType::Last gives "18".
    default: return std::to_string(static_cast<int>(t));
  }
}

void AssetPathLink::Clear() {
  // A link that is set is left untouched. To reuse it, overwrite it with SetAsResource or Clone.
  if (hasObject) return;
  isInOneScene = false;
  typeAsset = AssetType::None;
  nameObject.clear();
  pathResources.clear();
  pathGlobal.clear();
}

// The loaded object and its source are not copied, so a clone that has loaded nothing makes its
// own load on first use.
void AssetPathLink::Clone(const AssetPathLink& o) {
  isInOneScene = o.isInOneScene;
  hasObject = o.hasObject;
  nameObject = o.nameObject;
  typeAsset = o.typeAsset;
  pathResources = o.pathResources;
  pathGlobal = o.pathGlobal;
  nbReferences = o.nbReferences;
}

// objCreated is not touched. A loaded link has to be unloaded first: LoadAs would go on returning
// the old object, and Unload would release the new path instead of the old one.
void AssetPathLink::SetAsResource(const std::string& path, const std::string& objectName, AssetType kind) {
  isInOneScene = false;
  hasObject = true;
  nameObject = objectName;
  typeAsset = kind;
  pathResources = path;
  pathGlobal.clear();
}

// Paths, reference count and loaded object play no part: two links with the same name, kind and
// flags are equal even when their paths differ.
bool AssetPathLink::operator==(const AssetPathLink& o) const {
  return hasObject == o.hasObject && nameObject == o.nameObject && isInOneScene == o.isInOneScene &&
         typeAsset == o.typeAsset;
}

std::string AssetPathLink::ToString() const {
  return fmt::format("[AssetPathLink] nameObject: {} ({}) isInOneScene: {} pathResources: {} pathGlobal: {} objCreated: {} hasObject: {}",
                     nameObject, EnumName(typeAsset), isInOneScene ? "True" : "False", pathResources, pathGlobal,
                     objCreated ? "YES" : "NO", hasObject ? "True" : "False");
}

// Tests run in order and the first failure is the one reported. With log false, as IsLoadable
// passes it, the answer is the same but silent.
bool AssetPathLink::CheckLoadType(AssetType k, bool anyKind, bool log) const {
  auto fail = [&](const std::string& m) {
    if (log) eng::Log::Error(m);
    return false;
  };
  if (!hasObject) return fail("[AssetPathLink] checkLoadType doesn't have object, " + ToString());
  if (nameObject.empty()) return fail("[AssetPathLink] checkLoadType obj is null!, " + ToString());
  // A Sprite request passes whatever kind is stored, so a link stored as Texture2D can load as a
  // sprite, while asking for Texture2D on a Material link fails.
  if (!anyKind && k != AssetType::Sprite && k != typeAsset)
    return fail(fmt::format("[AssetPathLink] checkLoadType types do not match! typeToCheck: {} real type: {}, {}",
                            EnumName(k), EnumName(typeAsset), ToString()));
  if (pathResources.empty()) return fail("[AssetPathLink] checkLoadType Resource Load but no pathResources," + ToString());
  if (isInOneScene) return fail("[AssetPathLink] checkLoadType Resource Load but isInOneScene is true, " + ToString());
  return true;
}

bool AssetPathLink::CheckIntegrity() const {
  // A link that was never set is valid and must not log an error, which the load check would do
  // for it.
  if (!hasObject && nameObject.empty() && pathResources.empty() && pathGlobal.empty()) return true;
  return CheckLoadType(AssetType::None, true, true);
}

std::shared_ptr<void> AssetPathLink::LoadAs(AssetType k) {
  // The kind is compared only on the first load. Later calls return the held object as it is, so a
  // caller must keep asking for the kind first loaded.
  if (objCreated) {
    ++nbReferences;
    return objCreated;
  }
  if (!CheckLoadType(k, false, true)) return nullptr;
  switch (k) {
    case AssetType::Texture2D: objCreated = eng::Texture::LoadAsset(pathResources); break;
    case AssetType::Audioclip: objCreated = eng::AudioClip::Load(pathResources); break;
    case AssetType::Sprite: objCreated = eng::ui::LoadSprite(pathResources); break;
    case AssetType::Material: {
      auto texture = eng::Texture::LoadAsset(pathResources);
      // Leaving with objCreated still null makes the call return null below without counting a
      // reference.
      if (!texture) break;
      auto material = eng::Material::Unlit(eng::Color(1), nameObject);
      material->SetMainTexture(texture);
      // The link holds the texture beside the material made from it, so that both are let go
      // together on unload.
      objCreatedSource = texture;
      objCreated = material;
      break;
    }
    default:
      eng::Log::Error("[AssetPathLink] Load of kind {} is not supported, {}", EnumName(k), ToString());
  }
  if (!objCreated) return nullptr;
  ++nbReferences;
  return objCreated;
}

std::shared_ptr<eng::Material> AssetPathLink::LoadMaterial() {
  // The object is held as void, so this cast checks nothing: the kind passed to LoadAs must be the
  // one that creates the type named here. The same goes for the loaders below.
  return std::static_pointer_cast<eng::Material>(LoadAs(AssetType::Material));
}
std::shared_ptr<eng::Texture> AssetPathLink::LoadTexture2D() {
  return std::static_pointer_cast<eng::Texture>(LoadAs(AssetType::Texture2D));
}
std::shared_ptr<eng::AudioClip> AssetPathLink::LoadAudioClip() {
  return std::static_pointer_cast<eng::AudioClip>(LoadAs(AssetType::Audioclip));
}
std::shared_ptr<eng::ui::Sprite> AssetPathLink::LoadSprite() {
  return std::static_pointer_cast<eng::ui::Sprite>(LoadAs(AssetType::Sprite));
}
std::shared_ptr<eng::ui::Sprite> AssetPathLink::Sprite() {
  if (!hasObject) return nullptr;
  // Asking again for a loaded sprite counts no reference; only the call that loads it does,
  // through LoadSprite.
  if (objCreated) return std::static_pointer_cast<eng::ui::Sprite>(objCreated);
  return LoadSprite();
}

bool AssetPathLink::Unload(AssetType k, bool doUnloadUnusedAssets) {
  --nbReferences;
  if (!CheckLoadType(k, false, true)) return false;
  if (!objCreated) {
    eng::Log::Error("[AssetPathLink] Unload but objCreated is null ! " + ToString());
    return false;
  }
  // The store keeps its own copy until released; other links to the same path keep theirs.
  eng::Resources::Release(pathResources);
  objCreatedSource.reset();
  objCreated.reset();
  // This runs last, when the link no longer holds the asset itself.
  if (doUnloadUnusedAssets) eng::Resources::UnloadUnusedAssets();
  return true;
}

bool AssetPathLink::UnloadSprite(bool u) { return Unload(AssetType::Sprite, u); }
bool AssetPathLink::UnloadTexture2D(bool u) { return Unload(AssetType::Texture2D, u); }
// Works for any kind because it skips the load check, and so returns true even when nothing was
// loaded.
bool AssetPathLink::UnloadObject(bool u) {
  --nbReferences;
  eng::Log::Info("[AssetPathLink] UnloadObject " + ToString());
  eng::Resources::Release(pathResources);
  objCreatedSource.reset();
  objCreated.reset();
  if (u) eng::Resources::UnloadUnusedAssets();
  return true;
}

}  // namespace tpl
