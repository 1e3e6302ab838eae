/*
 * Draws meshes, streamed geometry and projected decals through OpenGL. MakeGLBackend starts a new
 * context generation and builds the programs; a camera then runs from BeginCamera through buffer
 * uploads and draws to EndCamera. Meshes, textures and render targets get their GPU copies on
 * first use, held in the resource's own gpu pointer and stamped with the generation; meshes and
 * textures are sent again when their version changes. A cache of the last GL state set skips
 * repeated calls, so code that binds around it has to update or reset it.
 */
#include "engine/render/gl_backend.h"

#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/gl_shaders.h"

#include <glm/gtc/type_ptr.hpp>

namespace eng {
namespace {

// Resources remember the context generation they were made in; one made in a context that is
// gone is neither deleted nor used, just made again.
uint64_t g_generation = 0;
// False until the first backend is made and again after GLContextLost, so destructors that run
// late make no GL calls.
bool g_alive = false;

struct GpuMesh final : GpuResource {
  uint64_t generation = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  // Where the VAO's instance attributes point in the instance buffer (repointed per draw).
  size_t instanceOffset = SIZE_MAX;
  // The indices as uploaded, kept once a mesh changes after its first upload: meshes whose
  // vertices move every frame (water) then skip the index upload.
  bool dynamic = false;
  // Still empty at the first re-upload, so that one sends the indices again; the comparison can
  // save work from the next change on.
  std::vector<uint32_t> uploadedIndices;
  ~GpuMesh() override {
    // A new context may hand out the same names again, so deleting an old name there could destroy
    // an unrelated object.
    if (g_alive && generation == g_generation) {
      glDeleteVertexArrays(1, &vao);
      glDeleteBuffers(1, &vbo);
      glDeleteBuffers(1, &ibo);
    }
  }
};

struct GpuTexture final : GpuResource {
  uint64_t generation = 0;
  GLuint tex = 0;
  ~GpuTexture() override {
    if (g_alive && generation == g_generation) glDeleteTextures(1, &tex);
  }
};

struct GpuTarget final : GpuResource {
  uint64_t generation = 0;
  // Colour is a texture because it is shown later, as by the UI; depth is only tested against
  // while drawing, so a renderbuffer is enough.
  GLuint fbo = 0, color = 0, depth = 0;
  ~GpuTarget() override {
    if (g_alive && generation == g_generation) {
      glDeleteFramebuffers(1, &fbo);
      glDeleteTextures(1, &color);
      glDeleteRenderbuffers(1, &depth);
    }
  }
};

GLuint Compile(GLenum type, const char* body, std::string* error) {
  // GLSL wants the version line before everything else, so it goes in as a separate first string
  // and the shader bodies carry none.
  const char* src[2] = {"#version 330 core\nprecision highp float;\n", body};
  GLuint s = glCreateShader(type);
  glShaderSource(s, 2, src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // GL cuts the log to the buffer and terminates it, so at most 1023 characters reach the
    // message.
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    // GL never gives a shader the name 0, so Link can take it as failure.
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // An attached shader is only marked for deletion here; GL frees it when the program goes, so the
  // program needs no further clean-up.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link failed: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

class GLBackend final : public RenderBackend {
 public:
  bool Init(std::string* error) {
    mesh_ = Link(glsl::kMeshVertex, glsl::kMeshFragment, error);
    // Each program is linked only if the one before succeeded. Testing the last one therefore
    // covers all three, and the error text stays that of the first failure.
    stream_ = mesh_ ? Link(glsl::kStreamVertex, glsl::kStreamFragment, error) : 0;
    projector_ = stream_ ? Link(glsl::kProjectorVertex, glsl::kProjectorFragment, error) : 0;
    if (!projector_) return false;
    glGenBuffers(1, &instances_);
    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &streamIbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    // The index buffer binding is recorded in the bound vertex array, so this has to come after
    // binding streamVao_. The vertex buffer is recorded by each glVertexAttribPointer call
    // instead.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
    auto stride = static_cast<GLsizei>(sizeof(StreamVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(StreamVertex, position)));
    glEnableVertexAttribArray(1);
    // Normalised bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(StreamVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(StreamVertex, uv)));
    glBindVertexArray(0);
    // Takes the place of a missing texture. Sampling white multiplies by 1, so the shaders need no
    // untextured variant.
    white_ = std::make_shared<Texture>(2, 2, Color(1));
    uMeshLit_ = U(mesh_, "uLit");
    uMesh_ = {U(mesh_, "uViewProj"), U(mesh_, "uLightDir"), U(mesh_, "uLightColor"), U(mesh_, "uAmbient"),
              U(mesh_, "uFog"), U(mesh_, "uFogColor"), U(mesh_, "uFogRange"), U(mesh_, "uCamPos")};
    uStreamViewProj_ = U(stream_, "uViewProj");
    uProjectorViewProj_ = U(projector_, "uViewProj");
    // Every program samples unit 0.
    for (GLuint p : {mesh_, stream_, projector_}) {
      // glUniform calls write to the program in use, so each one is made current first.
      glUseProgram(p);
      glUniform1i(U(p, "uTex"), 0);
    }
    glUseProgram(0);
    uStreamColor_ = U(stream_, "uColor");
    uProjector_ = U(projector_, "uProjector");
    uProjectorDir_ = U(projector_, "uDir");
    uProjectorColor_ = U(projector_, "uColor");
    glGenBuffers(1, &projectorInstance_);
    // A GL error also fails the set-up although every program linked; MakeGLBackend then supplies
    // the message.
    return glGetError() == GL_NO_ERROR;
  }
  ~GLBackend() override {
    // This also runs after a failed Init. GL ignores the name 0 in these calls, so objects that
    // were never made need no check.
    if (!g_alive) return;
    glDeleteProgram(mesh_);
    glDeleteProgram(stream_);
    glDeleteProgram(projector_);
    glDeleteBuffers(1, &instances_);
    glDeleteBuffers(1, &projectorInstance_);
    glDeleteVertexArrays(1, &streamVao_);
    glDeleteBuffers(1, &streamVbo_);
    glDeleteBuffers(1, &streamIbo_);
  }

  bool isNull() const override { return false; }

  void BeginFrame(int w, int h) override {
    screenW_ = w;
    screenH_ = h;
  }

  void BeginCamera(const CameraView& view, const FrameLighting& light, const CameraTarget& target) override {
    // Resolved before the bind below, because creating a target leaves framebuffer 0 bound.
    GLuint fbo = target.texture ? Target(*target.texture)->fbo : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    auto x = static_cast<GLint>(target.pixelRect.x), y = static_cast<GLint>(target.pixelRect.y);
    auto w = static_cast<GLsizei>(target.pixelRect.width), h = static_cast<GLsizei>(target.pixelRect.height);
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor box, so a camera covering part of the
    // screen clears only its own rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // Depth clears obey the depth mask, and a blended draw may have left it off; the old depth
    // values would then survive the clear.
    glDepthMask(GL_TRUE);
    if (target.clear == CameraClearFlags::SolidColor) {
      glClearColor(target.background.r, target.background.g, target.background.b, target.background.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (target.clear == CameraClearFlags::Depth) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes too, so a surface drawn a second time can land on top of itself.
    glDepthFunc(GL_LEQUAL);
    // Our meshes wind so the cross product points outwards; in a left-handed view that is
    // clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    const float* vp = glm::value_ptr(view.viewProj);
    // Uniforms belong to their program, so the camera matrix is sent to each of the three. The
    // light and fog values are used by the mesh program alone.
    glUseProgram(mesh_);
    glUniformMatrix4fv(uMesh_.viewProj, 1, GL_FALSE, vp);
    glUniform3fv(uMesh_.lightDir, 1, glm::value_ptr(Normalized(light.lightDirection)));
    glUniform3fv(uMesh_.lightColor, 1, glm::value_ptr(Vec3(light.lightColor)));
    glUniform3fv(uMesh_.ambient, 1, glm::value_ptr(Vec3(light.ambient)));
    glUniform1i(uMesh_.fog, light.fog ? 1 : 0);
    glUniform3fv(uMesh_.fogColor, 1, glm::value_ptr(Vec3(light.fogColor)));
    glUniform2f(uMesh_.fogRange, light.fogStart, light.fogEnd);
    glUniform3fv(uMesh_.camPos, 1, glm::value_ptr(view.position));
    glUseProgram(stream_);
    glUniformMatrix4fv(uStreamViewProj_, 1, GL_FALSE, vp);
    glUseProgram(projector_);
    glUniformMatrix4fv(uProjectorViewProj_, 1, GL_FALSE, vp);
    glActiveTexture(GL_TEXTURE0);
    // Other GL users (the UI) ran since the last camera: forget what we think is bound.
    state_ = {};
    // The projector program was made current last, so this one entry is known. The others stay
    // unknown, which makes the first draw send its blend, culling and bindings.
    state_.program = static_cast<GLint>(projector_);
  }

  void UploadInstances(const std::vector<InstanceData>& v) override {
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // A fresh store each time (orphaning): the driver may still read last frame's.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(InstanceData)), v.data(), GL_STREAM_DRAW);
  }

  void DrawMeshes(const Mesh& mesh, Mesh::SubMesh s, const Material& mat, uint32_t first, int count) override {
    GpuMesh* g = Upload(mesh);
    if (!g || count <= 0) return;
    UseProgram(mesh_);
    ApplyState(mat);
    int lit = mat.shader == ShaderKind::Lit ? 1 : 0;
    // The uniform keeps its value while other programs run, so the cached value holds across
    // program switches. UseProgram has to come first, or the value would go to another program.
    if (state_.lit != lit) {
      glUniform1i(uMeshLit_, lit);
      state_.lit = lit;
    }
    auto tex = mat.mainTexture();
    Bind(tex ? tex.get() : white_.get());
    BindVao(g->vao);
    // Attribute pointers are written into the bound vertex array, so BindVao has to come first. GL
    // 3.3 draws have no base instance; moving the pointers does that job, so a first of 10 skips
    // 10 InstanceData records.
    PointInstances(*g, instances_, static_cast<size_t>(first) * sizeof(InstanceData));
    // The index start becomes a byte offset at 4 bytes an index: a submesh starting at index 6
    // reads from byte 24.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(s.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(s.indexStart) * 4), count);
  }

  void UploadStream(const std::vector<StreamVertex>& v, const std::vector<uint32_t>& i) override {
    // Bound before the index buffer, which would otherwise be attached to whichever mesh's vertex
    // array was bound last and replace its indices.
    BindVao(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(StreamVertex)), v.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(i.size() * 4), i.data(), GL_STREAM_DRAW);
  }

  void DrawStream(const StreamDraw& d) override {
    UseProgram(stream_);
    ApplyState(*d.material);
    Color c = d.material->shadingColor();
    // The material colour is one uniform for the whole draw and multiplies the colours in the
    // vertices. It is sent only when it differs from the last stream draw's.
    if (c != state_.streamColor) {
      glUniform4fv(uStreamColor_, 1, glm::value_ptr(c));
      state_.streamColor = c;
    }
    Bind(d.texture ? d.texture : white_.get());
    BindVao(streamVao_);
    glDrawElements(d.lines ? GL_LINES : GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(d.indexStart) * 4));
  }

  void DrawProjected(const Mesh& mesh, const Mat4& model, const ProjectorDraw& p) override {
    GpuMesh* g = Upload(mesh);
    if (!g) return;
    UseProgram(projector_);
    // Alpha blending also turns depth writes off, so the decal leaves the depth of the surface
    // below unchanged. Culling is off; the fragment shader rejects faces by their normal instead.
    ApplyState(BlendMode::Alpha, true);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the repeated triangles slightly towards the viewer, so they pass the depth test
    // against the same surface drawn before instead of flickering with it.
    glPolygonOffset(-1.0f, -1.0f);
    glUniformMatrix4fv(uProjector_, 1, GL_FALSE, glm::value_ptr(p.viewProj));
    glUniform3fv(uProjectorDir_, 1, glm::value_ptr(p.direction));
    glUniform4fv(uProjectorColor_, 1, glm::value_ptr(p.color));
    Bind(p.texture ? p.texture : white_.get());
    // Its own buffer: the camera's instance buffer still serves the transparent draws.
    InstanceData one{model, Color(1)};
    glBindBuffer(GL_ARRAY_BUFFER, projectorInstance_);
    glBufferData(GL_ARRAY_BUFFER, sizeof one, &one, GL_STREAM_DRAW);
    BindVao(g->vao);
    // Pointing at this buffer also clears the mesh's remembered offset, so the next DrawMeshes
    // points back to the shared instances.
    PointInstances(*g, projectorInstance_, 0);
    // Draws the whole index list, all submeshes together. Without instancing, the per-instance
    // attributes read their first record, which is the one just uploaded.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  void EndCamera() override {
    // With no vertex array bound, an index buffer bound by other GL code cannot end up in the last
    // mesh's one.
    glBindVertexArray(0);
    state_.vao = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  bool ReadScreen(Image& out) override {
    // The size comes from the last BeginFrame, so nothing can be read before the first frame.
    if (screenW_ <= 0 || screenH_ <= 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    out.width = screenW_;
    out.height = screenH_;
    // The cast comes first so the product is computed as size_t rather than int. A screen of 800
    // by 600 takes 1,920,000 bytes.
    out.rgba.assign(static_cast<size_t>(screenW_) * screenH_ * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL returns the rows from the bottom up, and they are stored in that order.
    glReadPixels(0, 0, screenW_, screenH_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    return glGetError() == GL_NO_ERROR;
  }

  bool ReadTexture(const RenderTexture& t, std::vector<uint8_t>& rgba) override {
    GpuTarget* g = Target(t);
    glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
    rgba.assign(static_cast<size_t>(t.width()) * t.height() * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width(), t.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
  }

  uint32_t TextureName(const Texture& t) override {
    // Creates and uploads the texture if needed, so its gpu pointer is sure to hold a GpuTexture
    // for the cast below.
    Bind(&t);
    return static_cast<GpuTexture*>(t.gpu.get())->tex;
  }
  uint32_t TextureName(const RenderTexture& t) override { return Target(t)->color; }

 private:
  static GLint U(GLuint prog, const char* name) { return glGetUniformLocation(prog, name); }

  // What this backend last set, so unchanged state is not sent again (-1: unknown).
  struct State {
    GLint program = -1;
    int blend = -1;
    int cull = -1;
    GLint vao = -1;
    GLint texture = -1;
    int lit = -1;
    Color streamColor{-1};
  };

  void UseProgram(GLuint p) {
    if (state_.program == static_cast<GLint>(p)) return;
    glUseProgram(p);
    state_.program = static_cast<GLint>(p);
  }

  void BindVao(GLuint vao) {
    if (state_.vao == static_cast<GLint>(vao)) return;
    glBindVertexArray(vao);
    state_.vao = static_cast<GLint>(vao);
  }

  // Points the bound mesh VAO's per-instance attributes at `offset` in `buffer`.
  void PointInstances(GpuMesh& g, GLuint buffer, size_t offset) {
    // Refilling the shared buffer keeps its name, and pointers store only a name and an offset, so
    // a remembered offset stays valid after UploadInstances.
    if (buffer == instances_ && g.instanceOffset == offset) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    // A mat4 attribute takes four locations, one per column: the model matrix fills 4 to 7 and the
    // colour follows at 8.
    for (int c = 0; c < 4; ++c)
      glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + sizeof(Vec4) * c));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + offsetof(InstanceData, color)));
    // Only offsets into the shared buffer are remembered. SIZE_MAX matches no real offset, so
    // after a draw from another buffer the pointers are set again.
    g.instanceOffset = buffer == instances_ ? offset : SIZE_MAX;
  }

  void ApplyState(const Material& m) { ApplyState(m.blend, m.doubleSided); }
  void ApplyState(BlendMode mode, bool doubleSided) {
    int blend = static_cast<int>(mode);
    // The depth mask changes together with the blend mode, so this one cached value stands for
    // both. Setting the mask elsewhere during a camera would break that.
    if (state_.blend != blend) {
      if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      } else {
        glEnable(GL_BLEND);
        // Both modes scale the source by its alpha. At alpha 0.25, Alpha keeps 75% of what is
        // behind, while Additive keeps all of it and only brightens.
        glBlendFunc(GL_SRC_ALPHA, mode == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still depth tested but write no depth, so they do not hide what is
        // drawn after them.
        glDepthMask(GL_FALSE);
      }
      state_.blend = blend;
    }
    int cull = doubleSided ? 0 : 1;
    if (state_.cull != cull) {
      if (cull) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
      state_.cull = cull;
    }
  }

  // Returns the mesh's up-to-date GPU copy, making or refilling it as needed, with its vertex
  // array bound whenever data is sent. An outdated or new mesh without vertices or indices gives
  // nullptr, and the callers then draw nothing.
  GpuMesh* Upload(const Mesh& mesh) {
    auto* g = dynamic_cast<GpuMesh*>(mesh.gpu.get());
    if (g && g->generation == g_generation && g->version == mesh.version()) return g;
    if (mesh.vertices.empty() || mesh.indices.empty()) return nullptr;
    if (!g || g->generation != g_generation) {
      auto fresh = std::make_unique<GpuMesh>();
      fresh->generation = g_generation;
      glGenVertexArrays(1, &fresh->vao);
      glGenBuffers(1, &fresh->vbo);
      glGenBuffers(1, &fresh->ibo);
      BindVao(fresh->vao);
      glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
      auto stride = static_cast<GLsizei>(sizeof(Vertex));
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
      // The per-instance model matrix and colour come from the camera's instance buffer
      // (pointed at per draw).
      for (int c = 0; c < 5; ++c) {
        glEnableVertexAttribArray(4 + c);
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(4 + c, 1);
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
      // Taken before the move; the pointer stays valid because the mesh then owns the object.
      g = fresh.get();
      mesh.gpu = std::move(fresh);
    } else {
      g->dynamic = true;  // changed after its first upload
    }
    // Also brings back the mesh's own index buffer, which is why the index upload below needs no
    // bind of its own.
    BindVao(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    GLenum usage = g->dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(), usage);
    // A first upload always sends the indices. Later, a mesh whose vertices alone moved finds its
    // list equal to the stored one and sends vertices only.
    if (!g->dynamic || g->uploadedIndices != mesh.indices) {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * 4), mesh.indices.data(), usage);
      if (g->dynamic) g->uploadedIndices = mesh.indices;
    }
    g->version = mesh.version();
    return g;
  }

  // Binds the texture to the active unit, creating its GL object on first use and sending the
  // pixels when the version has changed.
  void Bind(const Texture* t) {
    auto* g = dynamic_cast<GpuTexture*>(t->gpu.get());
    if (!g || g->generation != g_generation) {
      auto fresh = std::make_unique<GpuTexture>();
      fresh->generation = g_generation;
      glGenTextures(1, &fresh->tex);
      g = fresh.get();
      t->gpu = std::move(fresh);
      g->version = 0;
    }
    // An outdated version forces the bind even when the cache says it is bound: the upload writes
    // to the texture really bound, which other GL code may have changed since.
    if (state_.texture != static_cast<GLint>(g->tex) || g->version != t->version()) {
      glBindTexture(GL_TEXTURE_2D, g->tex);
      state_.texture = static_cast<GLint>(g->tex);
    }
    if (g->version != t->version()) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
      // Filter and wrap are sent only along with the pixels, so changing those flags takes effect
      // at the next version change.
      GLint filter = t->filterLinear ? GL_LINEAR : GL_NEAREST;
      GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      // No mipmaps are uploaded, and GL's default minifying filter expects them; without this
      // setting the texture would count as incomplete.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      g->version = t->version();
    }
  }

  GpuTarget* Target(const RenderTexture& t) {
    auto* g = dynamic_cast<GpuTarget*>(t.gpu.get());
    // Only the generation is compared, as the contents come from drawing and there are no pixels
    // to send again.
    if (g && g->generation == g_generation) return g;
    auto fresh = std::make_unique<GpuTarget>();
    fresh->generation = g_generation;
    glGenTextures(1, &fresh->color);
    glBindTexture(GL_TEXTURE_2D, fresh->color);
    // The bind above went around the cache, so the cached texture is marked unknown and the next
    // Bind really binds.
    state_.texture = -1;
    // A null pointer reserves the storage without filling it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Shown on a quad (the UI), a repeating edge would bleed the opposite side in.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &fresh->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, fresh->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width(), t.height());
    glGenFramebuffers(1, &fresh->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fresh->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh->color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fresh->depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("RenderTexture: framebuffer incomplete");
    // Leaves the screen bound, so callers bind the new framebuffer themselves.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    g = fresh.get();
    t.gpu = std::move(fresh);
    return g;
  }

  GLuint mesh_ = 0, stream_ = 0, projector_ = 0;
  GLuint instances_ = 0, projectorInstance_ = 0, streamVao_ = 0, streamVbo_ = 0, streamIbo_ = 0;
  // GL silently ignores a uniform sent to location -1, so one missing from the program does no
  // harm.
  struct MeshUniforms {
    GLint viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, fog = -1, fogColor = -1, fogRange = -1, camPos = -1;
  } uMesh_;
  GLint uStreamViewProj_ = -1, uProjectorViewProj_ = -1;
  GLint uMeshLit_ = -1, uStreamColor_ = -1, uProjector_ = -1, uProjectorDir_ = -1, uProjectorColor_ = -1;
  State state_;
  std::shared_ptr<Texture> white_;
  int screenW_ = 0, screenH_ = 0;
};

}  // namespace

std::unique_ptr<RenderBackend> MakeGLBackend(std::string* error) {
  // Makes each existing GPU copy out of date at once; resources are then rebuilt one by one as
  // they are next used.
  ++g_generation;
  g_alive = true;
  auto b = std::make_unique<GLBackend>();
  if (!b->Init(error)) {
    // Compile and link failures bring their own log; this text covers the GL errors that Init
    // finds at its end.
    if (error && error->empty()) *error = "GL set-up failed";
    return nullptr;
  }
  return b;
}

// The generation stays as it is; the next MakeGLBackend raises it.
void GLContextLost() { g_alive = false; }

}  // namespace eng
