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
bool g_alive = false;

struct GpuMesh final : GpuResource {
  uint64_t generation = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  ~GpuMesh() override {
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
  const char* src[2] = {"#version 330 core\nprecision highp float;\n", body};
  GLuint s = glCreateShader(type);
  glShaderSource(s, 2, src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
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
    stream_ = mesh_ ? Link(glsl::kStreamVertex, glsl::kStreamFragment, error) : 0;
    projector_ = stream_ ? Link(glsl::kProjectorVertex, glsl::kProjectorFragment, error) : 0;
    if (!projector_) return false;
    glGenBuffers(1, &instances_);
    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &streamIbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
    auto stride = static_cast<GLsizei>(sizeof(StreamVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(StreamVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(StreamVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(StreamVertex, uv)));
    glBindVertexArray(0);
    white_ = std::make_shared<Texture>(2, 2, Color(1));
    return glGetError() == GL_NO_ERROR;
  }
  ~GLBackend() override {
    if (!g_alive) return;
    glDeleteProgram(mesh_);
    glDeleteProgram(stream_);
    glDeleteProgram(projector_);
    glDeleteBuffers(1, &instances_);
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
    GLuint fbo = target.texture ? Target(*target.texture)->fbo : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    auto x = static_cast<GLint>(target.pixelRect.x), y = static_cast<GLint>(target.pixelRect.y);
    auto w = static_cast<GLsizei>(target.pixelRect.width), h = static_cast<GLsizei>(target.pixelRect.height);
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    if (target.clear == CameraClearFlags::SolidColor) {
      glClearColor(target.background.r, target.background.g, target.background.b, target.background.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (target.clear == CameraClearFlags::Depth) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Our meshes wind so the cross product points outwards; in a left-handed view that is
    // clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    const float* vp = glm::value_ptr(view.viewProj);
    glUseProgram(mesh_);
    glUniformMatrix4fv(U(mesh_, "uViewProj"), 1, GL_FALSE, vp);
    glUniform3fv(U(mesh_, "uLightDir"), 1, glm::value_ptr(Normalized(light.lightDirection)));
    glUniform3fv(U(mesh_, "uLightColor"), 1, glm::value_ptr(Vec3(light.lightColor)));
    glUniform3fv(U(mesh_, "uAmbient"), 1, glm::value_ptr(Vec3(light.ambient)));
    glUniform1i(U(mesh_, "uFog"), light.fog ? 1 : 0);
    glUniform3fv(U(mesh_, "uFogColor"), 1, glm::value_ptr(Vec3(light.fogColor)));
    glUniform2f(U(mesh_, "uFogRange"), light.fogStart, light.fogEnd);
    glUniform3fv(U(mesh_, "uCamPos"), 1, glm::value_ptr(view.position));
    glUniform1i(U(mesh_, "uTex"), 0);
    glUseProgram(stream_);
    glUniformMatrix4fv(U(stream_, "uViewProj"), 1, GL_FALSE, vp);
    glUniform1i(U(stream_, "uTex"), 0);
    glUseProgram(projector_);
    glUniformMatrix4fv(U(projector_, "uViewProj"), 1, GL_FALSE, vp);
    glUniform1i(U(projector_, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
  }

  void DrawMeshes(const Mesh& mesh, int sub, const Material& mat, const Mat4* models, int count) override {
    GpuMesh* g = Upload(mesh);
    if (!g || count <= 0) return;
    glUseProgram(mesh_);
    ApplyState(mat);
    Color c = mat.shadingColor();
    glUniform4fv(U(mesh_, "uColor"), 1, glm::value_ptr(c));
    glUniform1i(U(mesh_, "uLit"), mat.shader == ShaderKind::Lit ? 1 : 0);
    auto tex = mat.mainTexture();
    Bind(tex ? tex.get() : white_.get());
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Mat4) * count), models, GL_STREAM_DRAW);
    glBindVertexArray(g->vao);
    Mesh::SubMesh s = mesh.GetSubMesh(sub);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(s.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(s.indexStart) * 4), count);
    glBindVertexArray(0);
  }

  void UploadStream(const std::vector<StreamVertex>& v, const std::vector<uint32_t>& i) override {
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(StreamVertex)), v.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(i.size() * 4), i.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
  }

  void DrawStream(const StreamDraw& d) override {
    glUseProgram(stream_);
    ApplyState(*d.material);
    glUniform4fv(U(stream_, "uColor"), 1, glm::value_ptr(d.material->shadingColor()));
    Bind(d.texture ? d.texture : white_.get());
    glBindVertexArray(streamVao_);
    glDrawElements(d.lines ? GL_LINES : GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(d.indexStart) * 4));
    glBindVertexArray(0);
  }

  void DrawProjected(const Mesh& mesh, const Mat4& model, const ProjectorDraw& p) override {
    GpuMesh* g = Upload(mesh);
    if (!g) return;
    glUseProgram(projector_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    glUniformMatrix4fv(U(projector_, "uProjector"), 1, GL_FALSE, glm::value_ptr(p.viewProj));
    glUniform3fv(U(projector_, "uDir"), 1, glm::value_ptr(p.direction));
    glUniform4fv(U(projector_, "uColor"), 1, glm::value_ptr(p.color));
    Bind(p.texture ? p.texture : white_.get());
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(Mat4), &model, GL_STREAM_DRAW);
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  void EndCamera() override { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

  bool ReadScreen(Image& out) override {
    if (screenW_ <= 0 || screenH_ <= 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    out.width = screenW_;
    out.height = screenH_;
    out.rgba.assign(static_cast<size_t>(screenW_) * screenH_ * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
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

 private:
  static GLint U(GLuint prog, const char* name) { return glGetUniformLocation(prog, name); }

  void ApplyState(const Material& m) {
    if (m.blend == BlendMode::Opaque) {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    } else {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, m.blend == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    if (m.doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
  }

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
      glBindVertexArray(fresh->vao);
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
      // The per-instance model matrix comes from the shared instance buffer.
      glBindBuffer(GL_ARRAY_BUFFER, instances_);
      for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(4 + c);
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4), reinterpret_cast<void*>(sizeof(Vec4) * c));
        glVertexAttribDivisor(4 + c, 1);
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
      glBindVertexArray(0);
      g = fresh.get();
      mesh.gpu = std::move(fresh);
    }
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * 4), mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g->version = mesh.version();
    return g;
  }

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
    glBindTexture(GL_TEXTURE_2D, g->tex);
    if (g->version != t->version()) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
      GLint filter = t->filterLinear ? GL_LINEAR : GL_NEAREST;
      GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      g->version = t->version();
    }
  }

  GpuTarget* Target(const RenderTexture& t) {
    auto* g = dynamic_cast<GpuTarget*>(t.gpu.get());
    if (g && g->generation == g_generation) return g;
    auto fresh = std::make_unique<GpuTarget>();
    fresh->generation = g_generation;
    glGenTextures(1, &fresh->color);
    glBindTexture(GL_TEXTURE_2D, fresh->color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &fresh->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, fresh->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width(), t.height());
    glGenFramebuffers(1, &fresh->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fresh->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh->color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fresh->depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("RenderTexture: framebuffer incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    g = fresh.get();
    t.gpu = std::move(fresh);
    return g;
  }

  GLuint mesh_ = 0, stream_ = 0, projector_ = 0;
  GLuint instances_ = 0, streamVao_ = 0, streamVbo_ = 0, streamIbo_ = 0;
  std::shared_ptr<Texture> white_;
  int screenW_ = 0, screenH_ = 0;
};

}  // namespace

std::unique_ptr<RenderBackend> MakeGLBackend(std::string* error) {
  ++g_generation;
  g_alive = true;
  auto b = std::make_unique<GLBackend>();
  if (!b->Init(error)) {
    if (error && error->empty()) *error = "GL set-up failed";
    return nullptr;
  }
  return b;
}

void GLContextLost() { g_alive = false; }

}  // namespace eng
