// The OpenGL backend (internal): made by the window once a GL context is current.
#pragma once

#include "engine/render/render_internal.h"

#include <memory>
#include <string>

namespace eng {
/// Compiles the shaders in the current context; nullptr with `error` set when that fails.
std::unique_ptr<RenderBackend> MakeGLBackend(std::string* error);
/// Marks the context gone: GPU copies made in it are dropped without GL calls.
void GLContextLost();
}  // namespace eng
