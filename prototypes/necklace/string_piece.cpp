/*
 * Sets the length and material of string pieces, bead threads and clasps. The first two share
 * StringLook, which places two end spheres and stretches a cylinder between them, skipping parts
 * that are not set.
 */
#include "prototypes/necklace/string_piece.h"

#include "engine/core/gameobject.h"
#include "engine/render/renderer.h"

namespace proto {

namespace {
void SetMaterialOn(eng::Transform* t, const std::shared_ptr<eng::Material>& material) {
  if (!t) return;
  if (auto* r = t->gameObject().GetComponent<eng::MeshRenderer>()) r->SetSharedMaterial(material);
}
}  // namespace

void StringLook::Show(float length) const {
  if (StartSphere) StartSphere->SetLocalPosition(eng::Vec3(-0.5f * length, 0, 0));
  if (EndSphere) EndSphere->SetLocalPosition(eng::Vec3(0.5f * length, 0, 0));
  if (Cylinder) {
    // Only y changes, so the thickness stays. The factor 0.5 expects a mesh 2 units high: length
    // 0.5 gives scale 0.25.
    eng::Vec3 s = Cylinder->localScale();
    Cylinder->SetLocalScale(eng::Vec3(s.x, 0.5f * length, s.z));
  }
}

void StringLook::SetMaterial(const std::shared_ptr<eng::Material>& material) const {
  SetMaterialOn(StartSphere.get(), material);
  SetMaterialOn(EndSphere.get(), material);
  SetMaterialOn(Cylinder.get(), material);
}

void StringPiece::SetLength(float length) {
  Look().Show(length);
  // The necklace sums this field, so it has to change together with the look.
  Length = length;
}

void StringPiece::SetMaterial(const std::shared_ptr<eng::Material>& material) { Look().SetMaterial(material); }

// Changes the look only; the bead's own Length is what counts in the chain.
void BeadString::SetLength(float length) { StringLook{StartSphere, EndSphere, Cylinder}.Show(length); }

void BeadString::SetMaterial(const std::shared_ptr<eng::Material>& material) {
  StringLook{StartSphere, EndSphere, Cylinder}.SetMaterial(material);
}

void Clasp::SetMaterial(const std::shared_ptr<eng::Material>& material) {
  for (auto* r : GetComponentsInChildren<eng::MeshRenderer>(true)) r->SetSharedMaterial(material);
}

}  // namespace proto
