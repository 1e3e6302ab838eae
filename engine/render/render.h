// engine/render in one include: meshes, materials, cameras and virtual cameras, renderers,
// the animator and stickman, particles, trails, sprites, world texts, projectors, debug
// lines, culling groups, the video player and the window.
#pragma once

#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/culling.h"
#include "engine/render/debug_lines.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/projector.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/stickman.h"
#include "engine/render/text.h"
#include "engine/render/trail.h"
#include "engine/render/video.h"
#include "engine/render/virtual_camera.h"
#include "engine/render/window.h"
