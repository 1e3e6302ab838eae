// PlayerData in the MS-NRBF binary serialisation format: header, library, one class record
// with member type information, the five values, end of message.
#pragma once

#include "race/flow/player_data.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace race::nrbf {

/// Library and member names this game writes (any conforming reader takes them as they are).
inline constexpr const char* kLibraryName = "StickmanRace, Version=0.1.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr const char* kClassName = "PlayerData";

/// The record as a complete MS-NRBF stream.
std::vector<uint8_t> Write(const PlayerData& data);
/// Reads a stream written by Write. On bad, truncated or foreign bytes returns nullopt and
/// says why in `error`; every length and count is checked against the bytes present.
std::optional<PlayerData> Read(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

}  // namespace race::nrbf
