// OpenGL entry points for the GL backends (renderer, UI, ImGui). Only backend .cpp files include it.
// Written to the subset of GL 3.3 core that OpenGL ES 3.0 also has, so a phone port swaps this header.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
