// The music level tool in one include: timeline tracks, the MIDI JSON and standard MIDI
// reading, custom data, the track asset and the level player with its music clock.
#pragma once

#include "musictool/custom_data.h"
#include "musictool/game_track.h"
#include "musictool/json_format.h"
#include "musictool/midi_json.h"
#include "musictool/music_level_player.h"
#include "musictool/smf_reader.h"
#include "musictool/timeline_director.h"
#include "musictool/track_asset.h"
