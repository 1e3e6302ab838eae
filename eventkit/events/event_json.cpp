// The JSON of events, appended to one buffer with no whitespace.
#include "eventkit/events/event.h"

namespace eventkit {
namespace {
// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not valid.
size_t Utf8Length(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  if (n == 2 && c < 0xC2) return 0;                            // overlong
  if (n == 3 && c == 0xE0 && b(i + 1) < 0xA0) return 0;        // overlong
  if (n == 3 && c == 0xED && b(i + 1) >= 0xA0) return 0;       // surrogate
  if (n == 4 && (c > 0xF4 || (c == 0xF0 && b(i + 1) < 0x90) || (c == 0xF4 && b(i + 1) >= 0x90))) return 0;
  return n;
}

void AppendEscaped(std::string& out, std::string_view text) {
  static const char* hex = "0123456789abcdef";
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      case '\b': out += "\\b"; ++i; continue;
      case '\f': out += "\\f"; ++i; continue;
      default: break;
    }
    if (c < 0x20) {
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 0xF];
      ++i;
      continue;
    }
    size_t n = Utf8Length(text, i);
    if (n == 0) {
      // A byte that is not UTF-8 would make the service refuse the whole batch.
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    out.append(text.substr(i, n));
    i += n;
  }
}

void AppendKey(std::string& out, const std::string& key) {
  out += '"';
  AppendEscaped(out, key);
  out += "\":";
}

void AppendEvent(std::string& out, const Event& e) {
  out += '{';
  bool first = true;
  auto comma = [&] {
    if (!first) out += ',';
    first = false;
  };
  for (const auto& [k, v] : e.stringFields()) {
    comma();
    AppendKey(out, k);
    out += '"';
    AppendEscaped(out, v);
    out += '"';
  }
  for (const auto& [k, v] : e.booleanFields()) {
    comma();
    AppendKey(out, k);
    out += v ? "true" : "false";
  }
  for (const auto& [k, v] : e.longFields()) {
    comma();
    AppendKey(out, k);
    out += std::to_string(v);
  }
  out += '}';
}
}  // namespace

std::string Event::EscapeQuote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  AppendEscaped(out, text);
  return out;
}

std::string Event::ToJson(const Event& event) {
  std::string out;
  AppendEvent(out, event);
  return out;
}

std::string Event::ToJson(const std::vector<Event>& events) {
  std::string out = "{\"events\":[";
  for (size_t i = 0; i < events.size(); ++i) {
    if (i) out += ',';
    AppendEvent(out, events[i]);
  }
  out += "]}";
  return out;
}

}  // namespace eventkit
