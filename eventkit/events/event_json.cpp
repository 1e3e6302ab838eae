// The JSON of events, appended to one buffer with no whitespace.
#include "eventkit/events/event.h"

#include <algorithm>
#include <charconv>
#include <cstring>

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

// Plain ASCII that JSON takes as it is: the common case, copied without a second look.
constexpr bool IsPlainByte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }
struct PlainTable {
  bool plain[256];
  constexpr PlainTable() : plain() {
    for (int c = 0; c < 256; ++c) plain[c] = IsPlainByte(static_cast<unsigned char>(c));
  }
};
constexpr PlainTable kPlain;

// Writes into a string grown ahead of need, so the copy loops need no capacity checks.
class JsonOut {
 public:
  JsonOut(std::string& s, size_t expected) : s_(s), n_(s.size()) { s_.resize(n_ + expected); }
  ~JsonOut() { s_.resize(n_); }
  // Room for `bytes` more; the pointer is good until the next Room.
  char* Room(size_t bytes) {
    if (n_ + bytes > s_.size()) s_.resize(std::max(s_.size() * 2, n_ + bytes));
    return s_.data() + n_;
  }
  void Done(char* end) { n_ = static_cast<size_t>(end - s_.data()); }
  void Put(std::string_view t) { Done(std::copy(t.begin(), t.end(), Room(t.size()))); }
  void Put(char c) { Done(&(*Room(1) = c) + 1); }

 private:
  std::string& s_;
  size_t n_;
};

// The worst case is six bytes out for one in (\u00XX).
constexpr size_t kWorstPerByte = 6;

char* Escape(char* o, std::string_view text) {
  static const char* hex = "0123456789abcdef";
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    // Runs of plain bytes are found eight at a time and copied whole.
    size_t run = i;
    while (run + 8 <= text.size() && (kPlain.plain[p[run]] & kPlain.plain[p[run + 1]] & kPlain.plain[p[run + 2]] &
                                      kPlain.plain[p[run + 3]] & kPlain.plain[p[run + 4]] & kPlain.plain[p[run + 5]] &
                                      kPlain.plain[p[run + 6]] & kPlain.plain[p[run + 7]]))
      run += 8;
    while (run < text.size() && kPlain.plain[p[run]]) ++run;
    if (run > i) {
      std::memcpy(o, p + i, run - i);
      o += run - i;
      i = run;
      if (i == text.size()) break;
    }
    auto c = p[i];
    char short_escape = 0;
    switch (c) {
      case '"': short_escape = '"'; break;
      case '\\': short_escape = '\\'; break;
      case '\n': short_escape = 'n'; break;
      case '\r': short_escape = 'r'; break;
      case '\t': short_escape = 't'; break;
      case '\b': short_escape = 'b'; break;
      case '\f': short_escape = 'f'; break;
      default: break;
    }
    if (short_escape) {
      *o++ = '\\';
      *o++ = short_escape;
      ++i;
      continue;
    }
    if (c < 0x20) {
      o = std::copy_n("\\u00", 4, o);
      *o++ = hex[c >> 4];
      *o++ = hex[c & 0xF];
      ++i;
      continue;
    }
    size_t n = Utf8Length(text, i);
    if (n == 0) {
      // A byte that is not UTF-8 would make the service refuse the whole batch.
      o = std::copy_n("\xEF\xBF\xBD", 3, o);
      ++i;
      continue;
    }
    o = std::copy_n(text.data() + i, n, o);
    i += n;
  }
  return o;
}

void AppendEscaped(JsonOut& out, std::string_view text) { out.Done(Escape(out.Room(text.size() * kWorstPerByte), text)); }

// `,"key":` (the comma unless first); keys pass the same escaping as values.
char* Key(char* o, const std::string& key, bool first) {
  if (!first) *o++ = ',';
  *o++ = '"';
  o = Escape(o, key);
  *o++ = '"';
  *o++ = ':';
  return o;
}

void AppendEvent(JsonOut& out, const Event& e) {
  out.Put('{');
  bool first = true;
  for (const auto& [k, v] : e.stringFields()) {
    char* o = Key(out.Room((k.size() + v.size()) * kWorstPerByte + 8), k, first);
    *o++ = '"';
    o = Escape(o, v);
    *o++ = '"';
    out.Done(o);
    first = false;
  }
  for (const auto& [k, v] : e.booleanFields()) {
    char* o = Key(out.Room(k.size() * kWorstPerByte + 12), k, first);
    out.Done(v ? std::copy_n("true", 4, o) : std::copy_n("false", 5, o));
    first = false;
  }
  for (const auto& [k, v] : e.longFields()) {
    char* o = Key(out.Room(k.size() * kWorstPerByte + 28), k, first);
    out.Done(std::to_chars(o, o + 21, v).ptr);
    first = false;
  }
  out.Put('}');
}

// Room for an event's JSON when little needs escaping, so a batch grows its buffer rarely.
size_t SizeHint(const Event& e) {
  size_t n = 2;
  for (const auto& [k, v] : e.stringFields()) n += k.size() + v.size() + 8;
  for (const auto& [k, v] : e.booleanFields()) n += k.size() + 9;
  for (const auto& [k, v] : e.longFields()) n += k.size() + 24;
  return n;
}
}  // namespace

std::string Event::EscapeQuote(std::string_view text) {
  std::string out;
  {
    JsonOut o(out, text.size() + 8);
    AppendEscaped(o, text);
  }
  return out;
}

std::string Event::ToJson(const Event& event) {
  std::string out;
  {
    JsonOut o(out, SizeHint(event) + 64);
    AppendEvent(o, event);
  }
  return out;
}

std::string Event::ToJson(const std::vector<Event>& events) {
  size_t hint = 16;
  for (const Event& e : events) hint += SizeHint(e);
  std::string out;
  {
    JsonOut o(out, hint + 1024);
    o.Put("{\"events\":[");
    for (size_t i = 0; i < events.size(); ++i) {
      if (i) o.Put(',');
      AppendEvent(o, events[i]);
    }
    o.Put("]}");
  }
  return out;
}

}  // namespace eventkit
