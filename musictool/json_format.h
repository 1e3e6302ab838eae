// Flat JSON text of named values, written without escaping and read back by splitting: small
// enough for a designer to read in a marker's data field.
//
// A text value holding one of { } , : " does not come back unchanged through Extract.
#pragma once

#include <string>

namespace musictool::JsonFormat {

/// "name":value pairs; FormatBool writes True or False, FormatText quotes without escaping.
std::string FormatInt(const std::string& name, int value);
std::string FormatText(const std::string& name, const std::string& text);
std::string FormatFloat(const std::string& name, float value);
std::string FormatBool(const std::string& name, bool value);

/// The piece after `name` once the text is split at { } , : and "; empty when absent or last.
std::string Extract(const std::string& name, const std::string& json);
/// The extracted piece as a number; 0 when empty or not a number.
int ExtractInt(const std::string& name, const std::string& json);
float ExtractFloat(const std::string& name, const std::string& json);
/// True only when the piece reads as true (case-insensitive "true").
bool ExtractBool(const std::string& name, const std::string& json);

}  // namespace musictool::JsonFormat
