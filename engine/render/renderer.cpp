/*
 * Collects what the enabled renderers draw into a per-camera list, sorts and merges it, and hands
 * it to a backend. Components register themselves in RenderService on enable; Render then walks
 * the cameras, and RenderCamera culls, calls Submit on the survivors and issues opaque meshes,
 * projector decals and transparent draws in that order. DrawList holds raw mesh, material and
 * texture pointers, so these must outlive the camera's submission. The order of the two submit
 * steps matters, because SubmitOpaque also assigns the instance slots that SubmitTransparent uses.
 * Sorting layers, PNG output, captures and a do-nothing backend support this path.
 */
#include "engine/render/renderer.h"

#include "engine/core/files.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/animator.h"
#include "engine/render/culling.h"
#include "engine/render/mesh_clusters.h"
#include "engine/render/projector.h"
#include "engine/render/render_internal.h"
#include "engine/render/virtual_camera.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace eng {

// [SECTION] renderer base

Renderer::Renderer(const Renderer& o)
    : Behaviour(o), sharedMaterials(o.sharedMaterials), sortingLayerName(o.sortingLayerName), sortingOrder(o.sortingOrder) {}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
  else sharedMaterials[0] = std::move(m);
  // The new material is shared again, so the next material() call copies it before handing it out.
  ownsMaterial_ = false;
}

// Copy on first access: slot 0 is replaced by a private copy, so edits through the reference don't
// reach other renderers using the shared material. Later calls return that same copy until
// SetSharedMaterial resets the flag. Other slots stay shared.
Material& Renderer::material() {
  if (sharedMaterials.empty() || !sharedMaterials[0]) SetSharedMaterial(Material::Lit(Colors::white));
  if (!ownsMaterial_) {
    auto copy = std::make_shared<Material>(*sharedMaterials[0]);
    copy->name += " (Instance)";
    sharedMaterials[0] = copy;
    ownsMaterial_ = true;
  }
  return *sharedMaterials[0];
}

int Renderer::sortingLayerValue() const { return SortingLayers::ValueOf(sortingLayerName); }

void Renderer::OnEnable() { RenderService::AddTo(RenderService::Get().renderers, static_cast<Renderer*>(this)); }
void Renderer::OnDisable() {
  visible_ = false;
  // Find rather than Get, because a component can be disabled when there is no current engine to
  // ask for the service.
  if (auto* s = RenderService::Find()) RenderService::RemoveFrom(s->renderers, static_cast<Renderer*>(this));
}

// [SECTION] mesh renderer

const Mesh* MeshRenderer::drawnMesh() const {
  // A mesh set on the renderer itself wins over the one in the MeshFilter.
  if (mesh) return mesh.get();
  if (auto* f = GetComponent<MeshFilter>()) return f->mesh.get();
  return nullptr;
}

Bounds MeshRenderer::bounds() const {
  const Mesh* m = drawnMesh();
  // Without a mesh the box shrinks to a point at the object's position, so callers still get
  // usable bounds.
  if (!m) return {transform().position(), Vec3(0)};
  return m->bounds().Transformed(transform().localToWorldMatrix());
}

void MeshRenderer::Submit(DrawList& list, const CameraView& view) {
  const Mesh* m = drawnMesh();
  if (!m || m->indices.empty() || sharedMaterials.empty()) return;
  const Mat4& model = transform().localToWorldMatrix();
  // Column 3 of the model matrix is its translation, so the depth is that of the object's origin.
  // All sub-meshes and pieces share it, and transparent ones then keep the order they were added
  // in.
  float depth = view.Depth(Vec3(model[3]));
  int layer = sortingLayerValue();
  const MeshClusters* pieces = ClustersFor(*m);
  for (int i = 0; i < m->subMeshCount(); ++i) {
    // Sub-meshes beyond the material list reuse its last entry: with 3 sub-meshes and 2 materials,
    // sub-mesh 2 takes min(2, 1) = material 1. The early return on an empty list keeps size() - 1
    // from wrapping.
    const Material* mat = sharedMaterials[std::min<size_t>(i, sharedMaterials.size() - 1)].get();
    if (!mat) continue;
    if (!pieces) {
      list.AddMesh(m, m->GetSubMesh(i), mat, model, layer, sortingOrder, depth);
      continue;
    }
    // Pieces lie in order along the mesh, so the seen ones mostly form one run: one draw each.
    const MeshClusters::Sub& sub = pieces->subs[static_cast<size_t>(i)];
    Mesh::SubMesh run{0, 0};
    for (uint32_t c = sub.first; c < sub.first + sub.count; ++c) {
      const MeshClusters::Cluster& piece = pieces->clusters[c];
      if (!view.BoundsVisible(piece.bounds.Transformed(model))) continue;
      // A seen piece extends the run only if it starts exactly where the run ends. Pieces starting
      // at 0 and 300 with 300 indices each become one run of 600; if the one at 300 is out of
      // view, a piece at 600 starts a second run.
      if (run.indexCount > 0 && run.indexStart + run.indexCount == piece.range.indexStart) {
        run.indexCount += piece.range.indexCount;
        continue;
      }
      // Piece ranges index the reordered mesh, not m, so the two must be passed together.
      if (run.indexCount > 0) list.AddMesh(pieces->reordered.get(), run, mat, model, layer, sortingOrder, depth);
      run = piece.range;
    }
    // The loop emits a run only when a gap follows it, so the last one is still pending here. A
    // count of 0 means no piece was seen.
    if (run.indexCount > 0) list.AddMesh(pieces->reordered.get(), run, mat, model, layer, sortingOrder, depth);
  }
}

// [SECTION] sorting layers

namespace {
struct LayerTable {
  std::vector<std::string> names{"Default"};
  // Names already reported, so an undefined layer used every frame logs one warning.
  std::set<std::string> warned;
};
LayerTable& Layers() {
  static LayerTable t;
  return t;
}
}  // namespace

// Replaces the whole table; a name's position is its drawing order. "Default" goes in front if
// absent, so {"UI"} gives Default 0 and UI 1, while {"Back", "Default"} keeps Default at 1.
// ValueOf relies on that entry being there.
void SortingLayers::Set(const std::vector<std::string>& names) {
  Layers().names = names;
  if (std::find(names.begin(), names.end(), "Default") == names.end()) Layers().names.insert(Layers().names.begin(), "Default");
}

int SortingLayers::ValueOf(const std::string& name) {
  auto& t = Layers();
  for (size_t i = 0; i < t.names.size(); ++i)
    if (t.names[i] == name) return static_cast<int>(i);
  if (t.warned.insert(name).second) Log::Warning("Sorting layer '{}' is not defined; drawn in Default", name);
  // This second lookup ends at once because Set keeps "Default" in the table; without it the call
  // would recurse for ever.
  return ValueOf("Default");
}

// [SECTION] images

Color Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color(0);
  // Four bytes per pixel, rows packed without padding: in an image 4 wide, (1, 2) starts at (2 * 4
  // + 1) * 4 = 36. The cast comes first so that the product is computed in size_t.
  size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return Color(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

bool Render::WritePng(const std::string& path, const Image& img) {
  if (img.width <= 0 || img.height <= 0 || img.rgba.size() < static_cast<size_t>(img.width) * img.height * 4) {
    Log::Error("Screenshot: no pixels to write to {}", path);
    return false;
  }
  std::string bytes;
  // stb may deliver the file in several chunks, so each is appended. The whole PNG is gathered in
  // memory because WriteAtomic takes the finished bytes.
  auto sink = [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); };
  // PNG rows run top down; ours run bottom up.
  stbi_flip_vertically_on_write(1);
  int ok = stbi_write_png_to_func(sink, &bytes, img.width, img.height, 4, img.rgba.data(), img.width * 4);
  // The flip flag is global to stb_image_write, so it is put back before any return; otherwise
  // later writes elsewhere would come out flipped.
  stbi_flip_vertically_on_write(0);
  if (!ok) {
    Log::Error("Screenshot: PNG encoding failed for {}", path);
    return false;
  }
  std::string err;
  if (!Files::WriteAtomic(path, bytes, &err)) {
    Log::Error("Screenshot: cannot write {}: {}", path, err);
    return false;
  }
  return true;
}

// [SECTION] render entry points

RenderSettings& Render::settings() { return RenderService::Get().settings; }
const RenderStats& Render::stats() { return RenderService::Get().stats; }
bool Render::hasGpu() {
  auto* s = RenderService::Find();
  return s && s->backend && !s->backend->isNull();
}
// A null argument installs the null backend, since Render and RunCaptures use the pointer without
// checking it.
void Render::SetBackend(std::unique_ptr<RenderBackend> b) { RenderService::Get().backend = b ? std::move(b) : MakeNullBackend(); }
void Render::RequestCapture(std::function<void(const Image&)> done) { RenderService::Get().captures.push_back(std::move(done)); }
// Only queues the request: the file is written when RunCaptures next runs. The lambda holds its
// own copy of the path, so the caller's string may be gone by then.
void Render::RequestScreenshot(const std::string& path) {
  RequestCapture([path](const Image& img) {
    if (img.width == 0) {
      Log::Error("Screenshot: nothing rendered (no GL context), {} not written", path);
      return;
    }
    if (WritePng(path, img)) Log::Info("Screenshot: wrote {} ({}x{})", path, img.width, img.height);
  });
}
void Render::RenderFrame() { RenderService::Get().Render(); }

uint32_t Render::GpuTextureName(const Texture& t) {
  auto* s = RenderService::Find();
  return s && s->backend ? s->backend->TextureName(t) : 0;
}
uint32_t Render::GpuTextureName(const RenderTexture& t) {
  auto* s = RenderService::Find();
  return s && s->backend ? s->backend->TextureName(t) : 0;
}

bool RenderTexture::ReadPixels(std::vector<uint8_t>& rgba) const {
  auto* s = RenderService::Find();
  return s && s->backend && s->backend->ReadTexture(*this, rgba);
}

// [SECTION] service

RenderService::RenderService() {
  backend = MakeNullBackend();
  // A non-empty RACE_FONT variable overrides the font path; an empty one leaves the setting alone.
  if (const char* f = std::getenv("RACE_FONT"); f && *f) settings.fontPath = f;
  Engine& e = Engine::Current();
  hooks_.push_back(e.AddHook(Engine::Phase::AfterRoutines, [this] { UpdateAnimators(); }, 50));
  hooks_.push_back(e.AddHook(Engine::Phase::AfterLateUpdate, [this] { UpdateBrains(); }, 0));
  hooks_.push_back(e.AddHook(Engine::Phase::Render, [this] { Render(); }, 0));
  hooks_.push_back(e.AddHook(Engine::Phase::Render, [this] { RunCaptures(); }, 990));
}

RenderService::~RenderService() {
  // The hooks capture this, so they must be removed before the service goes. If no engine is
  // current there is nothing to remove them from.
  if (Engine* e = Engine::TryCurrent())
    for (auto id : hooks_) e->RemoveHook(id);
}

RenderService& RenderService::Get() { return Engine::Current().Service<RenderService>(); }
RenderService* RenderService::Find() {
  Engine* e = Engine::TryCurrent();
  return e ? e->FindService<RenderService>() : nullptr;
}

void RenderService::UpdateAnimators() { Animator::EvaluateAll(animators, Time::deltaTime(), renderers.size()); }

void RenderService::UpdateBrains() {
  auto& list = brainScratch_;
  // Works on a copy, as an update may enable or disable brains and so change the registered list
  // during the walk.
  list.assign(brains.begin(), brains.end());
  for (CameraBrain* b : list)
    if (b->isActiveAndEnabled()) Engine::InvokeSafely("CameraBrain", [b] { b->ManualUpdate(); });
}

void RenderService::EvaluateCulling() {
  auto& list = groupScratch_;
  list.assign(cullingGroups.begin(), cullingGroups.end());
  // An earlier group's callbacks may have unregistered a later one. The copy would still hold its
  // pointer, so each is looked up in the live list before it is used.
  for (CullingGroup* g : list)
    if (std::find(cullingGroups.begin(), cullingGroups.end(), g) != cullingGroups.end())
      Engine::InvokeSafely("CullingGroup", [g] { g->Evaluate(); });
}

void RenderService::Render() {
  EvaluateCulling();
  stats = {};
  // Headless frames stop here unless drawWithoutGpu asks for the full path and its statistics.
  // Expired lines must still be dropped, or the list would grow for the whole run.
  if (!settings.drawWithoutGpu && backend->isNull()) {
    float now = Time::time();
    std::erase_if(lines, [now](const Line& l) { return l.until < 0 || l.until <= now; });
    return;
  }
  // Cleared once before all cameras, then set by each camera that sees the renderer, so the flag
  // means seen by at least one of them.
  for (Renderer* r : renderers) r->SetVisible(false);
  backend->BeginFrame(Screen::width(), Screen::height());

  FrameLighting light;
  light.ambient = settings.ambientLight;
  light.fog = settings.fog;
  light.fogColor = settings.fogColor;
  light.fogStart = settings.fogStartDistance;
  // Keeps the fog range from being zero or negative: start 10 with end 10 gives an end of 10.01.
  light.fogEnd = std::max(settings.fogEndDistance, settings.fogStartDistance + 0.01f);
  // The first enabled light in registration order lights the frame; the others are ignored. With
  // none, the FrameLighting defaults for direction and colour remain.
  for (Light* l : lights)
    if (l->isActiveAndEnabled()) {
      light.lightDirection = l->transform().forward();
      light.lightColor = l->color * l->intensity;
      break;
    }

  // By depth, ties in the order they came (an insertion sort: a handful of cameras, and no
  // temporary buffer as stable_sort would take).
  auto& cams = cameraScratch_;
  cams.assign(cameras.begin(), cameras.end());
  for (size_t i = 1; i < cams.size(); ++i)
    for (size_t j = i; j > 0 && cams[j]->depth < cams[j - 1]->depth; --j) std::swap(cams[j], cams[j - 1]);
  for (Camera* c : cams)
    if (c->isActiveAndEnabled()) RenderCamera(*c, light);

  float now = Time::time();
  // Runs after the last camera so that each one draws the single-frame lines, whose until is
  // negative. At time 5.0 a line with until 5.0 goes and one with 5.1 stays.
  std::erase_if(lines, [now](const Line& l) { return l.until < 0 || l.until <= now; });
}

void RenderService::RenderCamera(Camera& cam, const FrameLighting& light) {
  CameraView view;
  view.Build(cam);
  ++stats.cameras;
  list_.Clear();
  for (Renderer* r : renderers) {
    if (!r->isActiveAndEnabled()) continue;
    int layer = r->gameObject().layer();
    // With mask 5 (binary 101), layer 1 is skipped and layers 0 and 2 are drawn. The range check
    // keeps the shift valid; a layer outside 0 to 31 is not masked at all. Masked renderers count
    // neither as culled nor as visible.
    if (layer >= 0 && layer < 32 && !((cam.cullingMask >> layer) & 1u)) continue;
    if (r->cullByBounds() && !view.BoundsVisible(r->bounds())) {
      ++stats.renderersCulled;
      continue;
    }
    ++stats.renderersVisible;
    r->SetVisible(true);
    // Submit runs while the live renderers list is being walked, so it must not enable or disable
    // renderers: that would invalidate the iteration.
    Engine::InvokeSafely(r->TypeName(), [&] { r->Submit(list_, view); });
  }
  DrawLines(list_, view);

  CameraTarget target;
  target.pixelRect = cam.pixelRect();
  target.texture = cam.targetTexture.get();
  target.clear = cam.clearFlags;
  target.background = cam.backgroundColor;
  backend->BeginCamera(view, light, target);
  // Fixed order: decals need the opaque surfaces already drawn, and transparent draws go over
  // both.
  SubmitOpaque();
  DrawProjectors(view);
  SubmitTransparent();
  backend->EndCamera();
}

namespace {
// Opaque draws of one mesh whose materials differ only in colour share an instanced call.
bool SameBatch(const MeshDraw& a, const MeshDraw& b) {
  if (a.mesh != b.mesh || a.range.indexStart != b.range.indexStart || a.range.indexCount != b.range.indexCount ||
      a.texture != b.texture)
    return false;
  // Even draws sharing a material are issued one by one unless it allows instancing.
  if (a.material == b.material) return a.material->enableInstancing;
  const Material& x = *a.material;
  const Material& y = *b.material;
  // A batch is drawn with its first draw's material alone, so shader and sidedness must agree, as
  // the texture did above. Colour may differ because it travels in the instance data.
  return x.enableInstancing && y.enableInstancing && x.shader == y.shader && x.doubleSided == y.doubleSided;
}
}  // namespace

void RenderService::SubmitOpaque() {
  // Sorted so that batches are runs, and runs of one shader and texture follow each other
  // (fewer state changes).
  auto& op = list_.opaque;
  std::sort(op.begin(), op.end(), [](const MeshDraw& a, const MeshDraw& b) {
    if (a.material->shader != b.material->shader) return a.material->shader < b.material->shader;
    if (a.material->doubleSided != b.material->doubleSided) return a.material->doubleSided < b.material->doubleSided;
    if (a.texture != b.texture) return a.texture < b.texture;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.range.indexStart != b.range.indexStart) return a.range.indexStart < b.range.indexStart;
    if (a.range.indexCount != b.range.indexCount) return a.range.indexCount < b.range.indexCount;
    // Instancing materials come first among otherwise equal draws, so the ones that can't be
    // merged don't split their run.
    if (a.material->enableInstancing != b.material->enableInstancing) return a.material->enableInstancing;
    return a.material < b.material;
  });
  instances_.clear();
  batches_.clear();
  for (size_t i = 0; i < op.size();) {
    size_t j = i + 1;
    while (j < op.size() && SameBatch(op[i], op[j])) ++j;
    // Keeps a pointer into the opaque list, which must not be changed or re-sorted until the
    // batches are drawn. Draws A, A, B give batches (first 0, count 2) and (first 2, count 1), and
    // the next free slot is 3.
    batches_.push_back({&op[i], static_cast<uint32_t>(instances_.size()), static_cast<int>(j - i)});
    for (size_t k = i; k < j; ++k) instances_.push_back({op[k].model, op[k].color});
    i = j;
  }
  // Transparent meshes take their slots after the opaque ones; the upload covers both.
  for (auto& d : list_.transparent)
    if (d.isMesh) {
      // The slot is stored in the draw itself, so it stays right when SubmitTransparent sorts the
      // list afterwards.
      d.instance = static_cast<uint32_t>(instances_.size());
      instances_.push_back({d.mesh.model, d.mesh.color});
    }
  if (!instances_.empty()) backend->UploadInstances(instances_);
  for (const Batch& b : batches_) {
    backend->DrawMeshes(*b.draw->mesh, b.draw->range, *b.draw->material, b.first, b.count);
    ++stats.drawCalls;
    if (b.count > 1) ++stats.instancedDraws;
    stats.instances += b.count;
    stats.triangles += static_cast<int>(b.draw->range.indexCount / 3) * b.count;
  }
}

void RenderService::SubmitTransparent() {
  // Sorting layer, then order, then farthest first; equal ones in the order they were added.
  auto& tr = list_.transparent;
  // std::sort may reorder equal elements, so the original position serves as the final tie break.
  for (size_t i = 0; i < tr.size(); ++i) tr[i].seq = static_cast<uint32_t>(i);
  std::sort(tr.begin(), tr.end(), [](const SortedDraw& a, const SortedDraw& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.seq < b.seq;
  });
  // Stream indices laid out in drawing order, so neighbours of one material, texture and
  // primitive become one draw without changing what is drawn over what.
  sortedIndices_.clear();
  size_t out = 0;
  for (size_t i = 0; i < tr.size(); ++i) {
    SortedDraw& d = tr[i];
    if (!d.isMesh) {
      auto start = static_cast<uint32_t>(sortedIndices_.size());
      sortedIndices_.insert(sortedIndices_.end(), list_.indices.begin() + d.stream.indexStart,
                            list_.indices.begin() + d.stream.indexStart + d.stream.indexCount);
      // From here indexStart refers to sortedIndices_, no longer to list_.indices.
      d.stream.indexStart = start;
      if (out > 0) {
        StreamDraw& prev = tr[out - 1].stream;
        if (!tr[out - 1].isMesh && prev.material == d.stream.material && prev.texture == d.stream.texture &&
            prev.lines == d.stream.lines) {
          // Growing the count is enough: meshes append no indices, so this range begins where the
          // previous stream draw ends. Two draws of 6 indices become one of 12, while a mesh
          // between them keeps them apart and preserves the layering.
          prev.indexCount += d.stream.indexCount;
          continue;
        }
      }
    }
    // Compacts in place. out never passes i, so no draw is overwritten before it has been read.
    if (out != i) tr[out] = d;
    ++out;
  }
  tr.resize(out);
  if (!list_.vertices.empty()) backend->UploadStream(list_.vertices, sortedIndices_);
  for (auto& d : tr) {
    if (d.isMesh) {
      backend->DrawMeshes(*d.mesh.mesh, d.mesh.range, *d.mesh.material, d.instance, 1);
      stats.triangles += static_cast<int>(d.mesh.range.indexCount / 3);
      ++stats.instances;
    } else {
      backend->DrawStream(d.stream);
      stats.triangles += d.stream.lines ? 0 : static_cast<int>(d.stream.indexCount / 3);
    }
    ++stats.drawCalls;
  }
}

void RenderService::DrawProjectors(const CameraView& view) {
  for (Projector* p : projectors) {
    if (!p->isActiveAndEnabled()) continue;
    ProjectorDraw pd = p->BuildDraw();
    if (!view.BoundsVisible(pd.volume)) continue;
    // The opaque draws serve as receivers, one extra call for each whose mesh box meets the
    // projector's volume. Transparent meshes get no decals.
    for (auto& d : list_.opaque) {
      Bounds b = d.mesh->bounds().Transformed(d.model);
      if (!b.Intersects(pd.volume)) continue;
      backend->DrawProjected(*d.mesh, d.model, pd);
      ++stats.drawCalls;
    }
  }
}

void RenderService::DrawLines(DrawList& list, const CameraView& view) {
  if (lines.empty()) return;
  if (!lineMaterial_) lineMaterial_ = Material::Transparent(Colors::white, "DebugLines");
  // One draw per material; debug lines without one share the default.
  std::vector<const Material*> mats;
  // Gathers the distinct materials in order of first use. The search is linear, which suits the
  // few materials expected here.
  for (auto& l : lines) {
    const Material* m = l.material ? l.material.get() : lineMaterial_.get();
    if (std::find(mats.begin(), mats.end(), m) == mats.end()) mats.push_back(m);
  }
  for (const Material* m : mats) {
    std::vector<StreamVertex> v;
    std::vector<uint32_t> idx;
    for (auto& l : lines) {
      if ((l.material ? l.material.get() : lineMaterial_.get()) != m) continue;
      uint32_t c = PackColor(l.color);
      idx.push_back(static_cast<uint32_t>(v.size()));
      v.push_back({l.a, c, {0, 0}});
      idx.push_back(static_cast<uint32_t>(v.size()));
      v.push_back({l.b, c, {1, 0}});
    }
    uint32_t base = list.AddVertices(v.data(), v.size());
    // The layer 1 << 20 (1048576) lies far above any index a sorting layer table would reach, so
    // lines sort after the other transparent draws.
    list.AddStream(base, idx, m, nullptr, true, 1 << 20, 0, 0.0f);
  }
  (void)view;
}

void RenderService::RunCaptures() {
  if (captures.empty()) return;
  // Requests are moved out first, so a callback that asks for another capture adds to a fresh list
  // for the next run instead of changing the one being walked.
  auto pending = std::move(captures);
  captures.clear();
  Image img;
  // A failed read still runs every callback, with an empty image; RequestScreenshot recognises
  // that by its width of 0.
  if (!backend->ReadScreen(img)) img = {};
  for (auto& c : pending) Engine::InvokeSafely("capture", [&] { c(img); });
}

// [SECTION] draw list

uint32_t PackColor(const Color& c) {
  // Adding 0.5 rounds to nearest, and clamping first keeps each channel inside its byte: 0.5
  // becomes 128. Colour (1, 0.5, 0, 1) packs to 0xFF0080FF.
  auto b = [](float v) { return static_cast<uint32_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

StreamScratch& Scratch() {
  // One pair of buffers per thread. Each call empties them but keeps their capacity, so finish
  // with the contents before anything on the same thread calls this again.
  thread_local StreamScratch s;
  s.vertices.clear();
  s.indices.clear();
  return s;
}

void DrawList::Clear() {
  opaque.clear();
  transparent.clear();
  vertices.clear();
  indices.clear();
}

void DrawList::AddMesh(const Mesh* mesh, Mesh::SubMesh range, const Material* mat, const Mat4& model, int layer, int order,
                       float depth) {
  MeshDraw m{mesh, range, mat, model, mat->mainTexture().get(), mat->shadingColor()};
  // Only transparent draws keep layer, order and depth; opaque ones are sorted later by state, so
  // these values don't affect them.
  if (mat->transparent()) transparent.push_back({layer, order, depth, true, m, {}});
  else opaque.push_back(m);
}

// Call this before AddStream and pass on the result, which turns indices local to one batch of
// vertices into positions in the shared buffer.
uint32_t DrawList::AddVertices(const StreamVertex* v, size_t n) {
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), v, v + n);
  return base;
}

void DrawList::AddStream(uint32_t base, const std::vector<uint32_t>& idx, const Material* mat, const Texture* tex, bool lines,
                         int layer, int order, float depth) {
  if (idx.empty()) return;
  auto start = static_cast<uint32_t>(indices.size());
  // Shifts local indices to the shared buffer: base 8 turns 0, 1, 2 into 8, 9, 10. Draws can then
  // be merged later without touching their vertices.
  for (uint32_t i : idx) indices.push_back(base + i);
  SortedDraw d{layer, order, depth, false, {}, {start, static_cast<uint32_t>(idx.size()), mat, tex, lines}};
  transparent.push_back(d);
}

// [SECTION] null backend

namespace {
// Stands in when there is no GPU: drawing calls do nothing and both reads report failure without
// touching their output.
class NullBackend final : public RenderBackend {
 public:
  bool isNull() const override { return true; }
  void BeginFrame(int, int) override {}
  void BeginCamera(const CameraView&, const FrameLighting&, const CameraTarget&) override {}
  void UploadInstances(const std::vector<InstanceData>&) override {}
  void DrawMeshes(const Mesh&, Mesh::SubMesh, const Material&, uint32_t, int) override {}
  void UploadStream(const std::vector<StreamVertex>&, const std::vector<uint32_t>&) override {}
  void DrawStream(const StreamDraw&) override {}
  void DrawProjected(const Mesh&, const Mat4&, const ProjectorDraw&) override {}
  bool ReadScreen(Image&) override { return false; }
  bool ReadTexture(const RenderTexture&, std::vector<uint8_t>&) override { return false; }
};
}  // namespace

std::unique_ptr<RenderBackend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace eng
