// A by-path reference to an asset of the resource store, loaded and unloaded on demand with a
// reference count. Kinds: a Texture2D is an engine texture, an Audioclip an audio clip, a
// Sprite a UI sprite (the template's sprites are popup and menu pictures), and a Material an
// unlit material made around the texture at the path (the texture is what gets released).
#pragma once

#include <memory>
#include <string>

namespace eng {
class Texture;
class Material;
struct AudioClip;
namespace ui {
struct Sprite;
}
}  // namespace eng

namespace tpl {

/// The engine's asset kinds, numbered 0 to 18; the others are only stored.
enum class AssetType { None = 0, Material = 1, Texture2D = 2, Audioclip = 4, Sprite = 15, Last = 18 };
std::string EnumName(AssetType t);

class AssetPathLink {
 public:
  bool isInOneScene = false;
  bool hasObject = false;
  std::string nameObject;
  AssetType typeAsset = AssetType::None;
  std::string pathResources;
  std::string pathGlobal;
  int nbReferences = 0;
  std::shared_ptr<void> objCreated;
  /// Released instead of objCreated when set (the texture under a made material).
  std::shared_ptr<void> objCreatedSource;

  const std::string& NameObject() const { return nameObject; }
  const std::string& PathResources() const { return pathResources; }
  const std::string& PathGlobal() const { return pathGlobal; }
  const std::string& Path() const { return isInOneScene ? pathGlobal : pathResources; }

  /// Forgets everything, only when the link is not set.
  void Clear();
  void Clone(const AssetPathLink& otherLink);
  /// Points the link at a resource of the store; `objectName` is the asset's name.
  void SetAsResource(const std::string& pathResource_, const std::string& objectName, AssetType typeAsset_);
  bool operator==(const AssetPathLink& o) const;

  // [SECTION] loading (each load counts one reference)
  std::shared_ptr<eng::Material> LoadMaterial();
  std::shared_ptr<eng::Texture> LoadTexture2D();
  std::shared_ptr<eng::AudioClip> LoadAudioClip();
  std::shared_ptr<eng::ui::Sprite> LoadSprite();
  /// Nothing when the link is not set, the loaded sprite when loaded, else loads it.
  std::shared_ptr<eng::ui::Sprite> Sprite();
  /// Each unload counts one reference less; true when an asset was released.
  bool UnloadSprite(bool doUnloadUnusedAssets);
  bool UnloadTexture2D(bool doUnloadUnusedAssets);
  bool UnloadObject(bool doUnloadUnusedAssets);

  bool IsLoadable() const { return CheckLoadType(AssetType::None, true, false); }
  bool IsLoaded() const { return objCreated != nullptr; }
  /// True for an empty link, else the load check.
  bool CheckIntegrity() const;
  std::string ToString() const;
  std::string SmallInfo() const { return hasObject ? nameObject : "noObject"; }

 private:
  bool CheckLoadType(AssetType k, bool anyKind, bool log) const;
  std::shared_ptr<void> LoadAs(AssetType k);
  bool Unload(AssetType k, bool doUnloadUnusedAssets);
};

}  // namespace tpl
