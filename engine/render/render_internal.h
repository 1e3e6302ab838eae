// Internal to engine/render: the per-frame draw list, the backend interface and the service.
#pragma once

#include "engine/core/engine.h"
#include "engine/render/renderer.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Animator;
class CameraBrain;
class VirtualCamera;
class CullingGroup;
class Projector;

/// A camera's matrices and frustum for one frame.
struct CameraView {
  Camera* camera = nullptr;
  Mat4 view{1}, proj{1}, viewProj{1};
  Vec3 position{0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
  std::array<Vec4, 6> planes{};  // inward-facing: dot(n, p) + d >= 0 inside
  int width = 0, height = 0;
  void Build(Camera& cam);
  bool SphereVisible(const Vec3& c, float r) const;
  bool BoundsVisible(const Bounds& b) const;
  /// Distance along the view direction.
  float Depth(const Vec3& p) const { return glm::dot(p - position, forward); }
};

/// Vertex of camera-facing geometry built on the CPU (particles, trails, sprites, texts, lines).
struct StreamVertex {
  Vec3 position;
  uint32_t color;  // RGBA8, red in the low byte
  Vec2 uv;
};
uint32_t PackColor(const Color& c);

/// Buffers for renderers that build camera-facing geometry, kept from frame to frame so a
/// steady frame allocates nothing; empty on return.
struct StreamScratch {
  std::vector<StreamVertex> vertices;
  std::vector<uint32_t> indices;
};
StreamScratch& Scratch();

struct MeshDraw {
  const Mesh* mesh;
  Mesh::SubMesh range;  // the indices drawn (a sub-mesh, or the seen pieces of a big one)
  const Material* material;
  Mat4 model;
  const Texture* texture = nullptr;  // the material's main texture, looked up once
  Color color{1};                    // the material's shading colour
};

/// One instance of an instanced mesh draw: its model matrix and the colour of its material,
/// so draws of one mesh in different colours share a call.
struct InstanceData {
  Mat4 model;
  Color color;
};

struct StreamDraw {
  uint32_t indexStart, indexCount;
  const Material* material;
  const Texture* texture;
  bool lines;
};

struct SortedDraw {
  int layer;
  int order;
  float depth;
  bool isMesh;
  MeshDraw mesh;
  StreamDraw stream;
  uint32_t instance = 0;  // mesh draws: its slot in the camera's instance buffer
  uint32_t seq = 0;       // position when added, so equal draws keep their order
};

/// Parameters of one projector for the decal pass.
struct ProjectorDraw {
  Mat4 viewProj;  // world to projector clip space
  Vec3 direction;
  Color color;
  const Texture* texture;
  Bounds volume;
};

/// Everything one camera draws this frame.
class DrawList {
 public:
  void Clear();
  void AddMesh(const Mesh* mesh, Mesh::SubMesh range, const Material* mat, const Mat4& model, int layer, int order,
               float depth);
  /// Appends vertices; returns the index of the first one (indices are relative to it).
  uint32_t AddVertices(const StreamVertex* v, size_t n);
  /// Adds a transparent draw of `indices` (relative to `base`).
  void AddStream(uint32_t base, const std::vector<uint32_t>& indices, const Material* mat, const Texture* tex, bool lines,
                 int layer, int order, float depth);

  std::vector<MeshDraw> opaque;
  std::vector<SortedDraw> transparent;
  std::vector<StreamVertex> vertices;
  std::vector<uint32_t> indices;
};

struct FrameLighting {
  Vec3 lightDirection{0.3f, -1.0f, 0.4f};
  Color lightColor{1};
  Color ambient{0.4f};
  bool fog = false;
  Color fogColor{1};
  float fogStart = 0, fogEnd = 1;
};

struct CameraTarget {
  Rect pixelRect;
  RenderTexture* texture = nullptr;
  CameraClearFlags clear = CameraClearFlags::SolidColor;
  Color background{0};
};

/// What the renderer asks of the GPU. The null backend does nothing, so headless runs count
/// the same draw calls without any display.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool isNull() const = 0;
  virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
  virtual void BeginCamera(const CameraView& view, const FrameLighting& light, const CameraTarget& target) = 0;
  /// Instances of the camera's mesh draws, uploaded once per camera before the first DrawMeshes.
  virtual void UploadInstances(const std::vector<InstanceData>& instances) = 0;
  /// Draws `count` instances of an index range of `mesh` from slot `first` of the uploaded
  /// instances; `mat` gives the state and texture, the instances their colours.
  virtual void DrawMeshes(const Mesh& mesh, Mesh::SubMesh range, const Material& mat, uint32_t first, int count) = 0;
  /// Vertices and indices of the whole list, uploaded once per camera.
  virtual void UploadStream(const std::vector<StreamVertex>& v, const std::vector<uint32_t>& i) = 0;
  virtual void DrawStream(const StreamDraw& d) = 0;
  virtual void DrawProjected(const Mesh& mesh, const Mat4& model, const ProjectorDraw& p) = 0;
  virtual void EndCamera() {}
  virtual bool ReadScreen(Image& out) = 0;
  virtual bool ReadTexture(const RenderTexture& t, std::vector<uint8_t>& rgba) = 0;
  /// GL names for Render::GpuTextureName; 0 where there is no GPU.
  virtual uint32_t TextureName(const Texture&) { return 0; }
  virtual uint32_t TextureName(const RenderTexture&) { return 0; }
};

std::unique_ptr<RenderBackend> MakeNullBackend();

/// Per-engine render state: registered components, settings, backend, statistics.
class RenderService final : public EngineService {
 public:
  RenderService();
  ~RenderService() override;
  static RenderService& Get();
  static RenderService* Find();

  template <class T>
  static void AddTo(std::vector<T*>& v, T* p) {
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
  }
  template <class T>
  static void RemoveFrom(std::vector<T*>& v, T* p) {
    std::erase(v, p);
  }

  std::vector<Renderer*> renderers;
  std::vector<Camera*> cameras;
  std::vector<Light*> lights;
  std::vector<Animator*> animators;
  std::vector<CameraBrain*> brains;
  std::vector<VirtualCamera*> virtualCameras;
  std::vector<CullingGroup*> cullingGroups;
  std::vector<Projector*> projectors;
  /// Bumped whenever a virtual camera is enabled, for the most-recent-wins tie break.
  uint64_t activationCounter = 0;

  RenderSettings settings;
  RenderStats stats;
  std::unique_ptr<RenderBackend> backend;
  std::vector<std::function<void(const Image&)>> captures;

  /// Debug lines waiting to be drawn: (from, to, colour, remaining seconds or 0 for one frame).
  struct Line {
    Vec3 a, b;
    Color color;
    float until;  // game time at which it expires; negative: this frame only
    std::shared_ptr<Material> material;
  };
  std::vector<Line> lines;

  void Render();
  void UpdateAnimators();
  void UpdateBrains();
  void EvaluateCulling();
  void RunCaptures();

 private:
  void RenderCamera(Camera& cam, const FrameLighting& light);
  void DrawLines(DrawList& list, const CameraView& view);
  void DrawProjectors(const CameraView& view);
  std::vector<Engine::HookId> hooks_;
  void SubmitOpaque();
  void SubmitTransparent();
  DrawList list_;
  std::vector<InstanceData> instances_;
  // Opaque batches of this camera: a draw (the first of its run) and its instance slots.
  struct Batch {
    const MeshDraw* draw;
    uint32_t first;
    int count;
  };
  std::vector<Batch> batches_;
  std::vector<uint32_t> sortedIndices_;
  // Copies of the lists walked each frame (a callback may change the list), kept to reuse.
  std::vector<Camera*> cameraScratch_;
  std::vector<CameraBrain*> brainScratch_;
  std::vector<CullingGroup*> groupScratch_;
  std::shared_ptr<Material> lineMaterial_;
};

}  // namespace eng
