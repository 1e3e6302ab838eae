// Textures as assets of the resource store.
#include "engine/core/resources.h"
#include "engine/render/material.h"

#include <mutex>

namespace eng {

std::shared_ptr<Texture> Texture::LoadAsset(const std::string& relativePath) {
  static std::once_flag once;
  std::call_once(once, [] { Resources::RegisterLoader<Texture>(&Texture::Load); });
  return Resources::Load<Texture>(relativePath);
}

}  // namespace eng
