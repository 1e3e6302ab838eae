// The UI's GL backend: streams each canvas's triangles and draws them with one small shader.
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_internal.h"

#include <glm/gtc/type_ptr.hpp>

#include <map>
#include <vector>

namespace eng::ui::detail {

// GL objects of the UI, tied to the context that was current in CreateGlBackend and released
// through DestroyGlBackend. RenderGl reuses the buffers and vectors every frame.
struct GlBackend {
  GLuint program = 0, vao = 0, vbo = 0, ebo = 0;
  GLint uMvp = -1, uTex = -1, uAlphaOnly = -1;
  struct Tex {
    GLuint id = 0;
    // Compared with TextureData::version to tell whether the pixels on the GPU are out of date.
    uint64_t version = 0;
    int channels = 4;
  };
  std::map<TextureId, Tex> textures;
  // The frame's canvases joined, kept between frames so steady frames allocate nothing.
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<uint32_t> firstIndex;  // of each canvas in `indices`
};

namespace {
// Attribute locations 0, 1 and 2 have to match the pointers set up in CreateGlBackend.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() { vUv = aUv; vColor = aColor; gl_Position = uMvp * vec4(aPos, 1.0); }
)";
// A one-channel texture holds coverage in red, so it scales the vertex alpha and leaves the colour
// alone; other textures are multiplied with the colour.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaOnly;
out vec4 oColor;
void main() {
  vec4 t = texture(uTex, vUv);
  oColor = uAlphaOnly != 0 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

GLuint Compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error("[UI] shader does not compile: {}", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GlBackend::Tex& Upload(GlBackend& b, TextureId id) {
  auto& t = b.textures[id];
  TextureData* d = Textures::Get(id);
  // Without pixel data the entry is returned as it is: id 0 if nothing was uploaded before, else
  // the earlier texture.
  if (!d) return t;
  if (t.id && t.version == d->version) return t;
  if (!t.id) glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  // Rows are tightly packed. GL's default alignment of 4 would read a one-channel row 5 pixels
  // wide as 8 bytes and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLint internal = d->channels == 1 ? GL_R8 : GL_RGBA8;
  GLenum format = d->channels == 1 ? GL_RED : GL_RGBA;
  glTexImage2D(GL_TEXTURE_2D, 0, internal, d->width, d->height, 0, format, GL_UNSIGNED_BYTE, d->pixels.data());
  // No mipmaps are uploaded, and GL's default minifying filter needs them; the texture would count
  // as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t.version = d->version;
  t.channels = d->channels;
  return t;
}
}  // namespace

GlBackend* CreateGlBackend() {
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
  if (!vs || !fs) return nullptr;
  auto* b = new GlBackend();
  b->program = glCreateProgram();
  glAttachShader(b->program, vs);
  glAttachShader(b->program, fs);
  glLinkProgram(b->program);
  // Attached shaders are only marked here; GL frees them when the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  b->uMvp = glGetUniformLocation(b->program, "uMvp");
  b->uTex = glGetUniformLocation(b->program, "uTex");
  b->uAlphaOnly = glGetUniformLocation(b->program, "uAlphaOnly");
  glGenVertexArrays(1, &b->vao);
  glGenBuffers(1, &b->vbo);
  glGenBuffers(1, &b->ebo);
  // Bound before the buffers because the vertex array records the index buffer and the attribute
  // pointers, each pointer with the vertex buffer bound at that moment. RenderGl then needs to
  // bind just this one object to get the vertex format back.
  glBindVertexArray(b->vao);
  glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->ebo);
  auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
  return b;
}

void DestroyGlBackend(GlBackend* b, bool contextCurrent) {
  if (!b) return;
  // GL calls need a current context, so without one only the CPU side is freed.
  if (!contextCurrent) {
    delete b;
    return;
  }
  // Covers the textures made by Upload; external ones are never put in this map and stay with the
  // renderer.
  for (auto& [id, t] : b->textures) glDeleteTextures(1, &t.id);
  glDeleteBuffers(1, &b->vbo);
  glDeleteBuffers(1, &b->ebo);
  glDeleteVertexArrays(1, &b->vao);
  glDeleteProgram(b->program);
  delete b;
}

void RenderGl(GlBackend* b, const std::vector<CanvasDrawData>& canvases) {
  // Every canvas goes into one vertex and one index upload; draws then pick their ranges.
  auto& verts = b->vertices;
  auto& idx = b->indices;
  verts.clear();
  idx.clear();
  b->firstIndex.clear();
  for (const CanvasDrawData& c : canvases) {
    // Indices in a canvas's list count from its own first vertex. After a canvas of 100 vertices,
    // index 3 of the next becomes 103.
    auto base = static_cast<uint32_t>(verts.size());
    // Recorded for empty canvases as well, so that firstIndex[ci] keeps matching canvases[ci].
    b->firstIndex.push_back(static_cast<uint32_t>(idx.size()));
    verts.insert(verts.end(), c.list.vertices.begin(), c.list.vertices.end());
    for (uint32_t i : c.list.indices) idx.push_back(base + i);
  }
  // Leaves before any GL state is touched.
  if (idx.empty()) return;
  glViewport(0, 0, Screen::width(), Screen::height());
  glEnable(GL_BLEND);
  // Alpha takes the source with factor 1, so half-transparent UI over an opaque target keeps it
  // opaque: 0.5 + 1 * 0.5 = 1. Using source alpha there would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Quads seen from behind or mirrored by a negative scale still draw.
  glDisable(GL_CULL_FACE);
  // Elements of a canvas may share a plane and overlap; they stack by draw order, so they must not
  // write depth.
  glDepthMask(GL_FALSE);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(b->program);
  glUniform1i(b->uTex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(b->vao);
  glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex)), verts.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STREAM_DRAW);
  GLuint boundTex = 0;
  // The -1 matches neither mode, so the first draw sets the uniform; scissor 0 matches the test
  // disabled above.
  int alphaOnly = -1, scissor = 0;
  Rect scissorRect{};
  for (size_t ci = 0; ci < canvases.size(); ++ci) {
    const CanvasDrawData& c = canvases[ci];
    if (c.list.empty()) continue;
    // World boards hide behind the 3D scene; overlays draw over everything.
    if (c.worldSpace) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    glUniformMatrix4fv(b->uMvp, 1, GL_FALSE, glm::value_ptr(c.viewProjection));
    const uint32_t offset = b->firstIndex[ci];
    for (const UiDrawCmd& cmd : c.list.commands) {
      if (cmd.indexCount == 0) continue;
      GLuint texId = 0;
      int channels = 4;
      if (cmd.external) {
        // The renderer's own GL texture, in this context: sampled in place. Asking for it may
        // upload changed pixels and bind other textures, so bind ours again afterwards.
        texId = cmd.external.texture ? Render::GpuTextureName(*cmd.external.texture)
                                     : Render::GpuTextureName(*cmd.external.renderTexture);
        // Skipped before boundTex changes.
        if (texId == 0) continue;
        glBindTexture(GL_TEXTURE_2D, texId);
        boundTex = texId;
      } else {
        // Upload may bind the texture itself, but always the one it returns, so the check against
        // boundTex below still leaves the right one bound.
        auto& tex = Upload(*b, cmd.texture);
        texId = tex.id;
        channels = tex.channels;
        if (texId != boundTex) {
          glBindTexture(GL_TEXTURE_2D, texId);
          boundTex = texId;
        }
      }
      int alpha = channels == 1 ? 1 : 0;
      if (alpha != alphaOnly) {
        glUniform1i(b->uAlphaOnly, alpha);
        alphaOnly = alpha;
      }
      if (cmd.clipped) {
        if (!scissor) glEnable(GL_SCISSOR_TEST);
        if (!scissor || cmd.clip.x != scissorRect.x || cmd.clip.y != scissorRect.y || cmd.clip.width != scissorRect.width ||
            cmd.clip.height != scissorRect.height)
          glScissor(static_cast<GLint>(cmd.clip.x), static_cast<GLint>(cmd.clip.y),
                    static_cast<GLsizei>(cmd.clip.width + 0.5f), static_cast<GLsizei>(cmd.clip.height + 0.5f));
        scissor = 1;
        scissorRect = cmd.clip;
      } else if (scissor) {
        glDisable(GL_SCISSOR_TEST);
        scissor = 0;
      }
      // The last argument is a byte offset into the shared index buffer: a canvas starting at 300
      // and a command at 6 give 306 * 4 = 1224.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(offset + cmd.firstIndex) * sizeof(uint32_t)));
    }
  }
  glBindVertexArray(0);
  glUseProgram(0);
  // Back to the 3D renderer's defaults (it sets its own state again at each camera; asking GL
  // for the old values would stall a threaded driver).
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace eng::ui::detail
