// The procedural tools in one include: noise channels (and their JSON form), the tile grid,
// compass directions and the editor-debug switch the template hands in.
#pragma once

#include "procedural/editor_debug.h"
#include "procedural/grid/direction.h"
#include "procedural/grid/grid_of_tiles.h"
#include "procedural/noise/channel_json.h"
#include "procedural/noise/noise.h"
