// The JSON type of the standard events' value objects: members in insertion order and numbers
// as the game keeps them (32-bit floats, written shortest round-trip with ".0" when whole).
// Only the forward declaration lives here; the .cpp files that build values include the library.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace eventkit {

using EventValueJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                            std::uint64_t, float>;

}  // namespace eventkit
