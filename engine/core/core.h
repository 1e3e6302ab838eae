// The engine core in one include: objects, components, the frame loop, time, routines, events,
// random numbers, curves, logging, application info, preferences, resources and scenes.
#pragma once

#include "engine/core/application.h"
#include "engine/core/curve.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/files.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
