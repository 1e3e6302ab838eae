#include "race/flow/player_data_nrbf.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace race::nrbf {

namespace {
// Record types and enums of the format that this record uses.
constexpr uint8_t kSerializedStreamHeader = 0;
constexpr uint8_t kClassWithMembersAndTypes = 5;
constexpr uint8_t kMessageEnd = 11;
constexpr uint8_t kBinaryLibrary = 12;
constexpr uint8_t kBinaryTypePrimitive = 0;
constexpr uint8_t kPrimitiveBoolean = 1;
constexpr uint8_t kPrimitiveInt32 = 8;
constexpr uint8_t kPrimitiveInt64 = 9;

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;

struct Member {
  const char* name;
  uint8_t type;
};
constexpr std::array<Member, 5> kMembers{{{"LevelReached", kPrimitiveInt32},
                                          {"CurrentScore", kPrimitiveInt64},
                                          {"HighestScore", kPrimitiveInt64},
                                          {"Coins", kPrimitiveInt32},
                                          {"Haptic", kPrimitiveBoolean}}};

class Writer {
 public:
  void U8(uint8_t v) { out.push_back(v); }
  void I32(int32_t v) { Le(static_cast<uint32_t>(v), 4); }
  void I64(int64_t v) { Le(static_cast<uint64_t>(v), 8); }
  // Length-prefixed string: the UTF-8 byte count as a 7-bit variable-length integer.
  void Str(std::string_view s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    do {
      uint8_t b = n & 0x7F;
      n >>= 7;
      U8(n ? (b | 0x80) : b);
    } while (n);
    out.insert(out.end(), s.begin(), s.end());
  }
  std::vector<uint8_t> out;

 private:
  void Le(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
};

// Every read checks the bytes that remain; a short stream throws and the caller reports it.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& b) : bytes_(b) {}
  uint8_t U8() {
    Need(1, "byte");
    return bytes_[pos_++];
  }
  int32_t I32() { return static_cast<int32_t>(Le(4, "Int32")); }
  int64_t I64() { return static_cast<int64_t>(Le(8, "Int64")); }
  std::string Str() {
    uint32_t n = 0;
    for (int i = 0;; ++i) {
      if (i == 5) throw std::runtime_error("string length prefix longer than 5 bytes");
      uint8_t b = U8();
      n |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
    }
    if (n > 0x7FFFFFFFu) throw std::runtime_error("string length out of range");
    Need(n, "string");
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return s;
  }
  size_t remaining() const { return bytes_.size() - pos_; }

 private:
  void Need(size_t n, const char* what) {
    if (n > remaining())
      throw std::runtime_error(std::string("truncated stream: ") + what + " needs " + std::to_string(n) +
                               " bytes, " + std::to_string(remaining()) + " left");
  }
  uint64_t Le(int n, const char* what) {
    Need(static_cast<size_t>(n), what);
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += static_cast<size_t>(n);
    return v;
  }
  const std::vector<uint8_t>& bytes_;
  size_t pos_ = 0;
};

void Expect(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

PlayerData ReadOrThrow(const std::vector<uint8_t>& bytes) {
  Reader r(bytes);
  Expect(r.U8() == kSerializedStreamHeader, "not a serialisation stream (no header record)");
  int32_t rootId = r.I32();
  int32_t headerId = r.I32();
  int32_t major = r.I32();
  int32_t minor = r.I32();
  (void)headerId;
  Expect(major == 1 && minor == 0, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));

  Expect(r.U8() == kBinaryLibrary, "expected a library record");
  int32_t libraryId = r.I32();
  r.Str();  // the library name of whichever serialiser wrote it

  Expect(r.U8() == kClassWithMembersAndTypes, "expected a class record with member types");
  int32_t objectId = r.I32();
  Expect(objectId == rootId, "the class record is not the root object");
  std::string className = r.Str();
  Expect(className == kClassName, "foreign class '" + className + "'");
  int32_t count = r.I32();
  Expect(count == static_cast<int32_t>(kMembers.size()), "PlayerData has " + std::to_string(count) + " members, expected 5");
  for (const Member& m : kMembers) {
    std::string name = r.Str();
    Expect(name == m.name, "unexpected member '" + name + "', expected '" + m.name + "'");
  }
  for (size_t i = 0; i < kMembers.size(); ++i) Expect(r.U8() == kBinaryTypePrimitive, "member is not a primitive");
  for (const Member& m : kMembers) Expect(r.U8() == m.type, std::string("wrong primitive type of ") + m.name);
  Expect(r.I32() == libraryId, "class record names an unknown library");

  PlayerData d;
  d.LevelReached = r.I32();
  d.CurrentScore = r.I64();
  d.HighestScore = r.I64();
  d.Coins = r.I32();
  uint8_t haptic = r.U8();
  Expect(haptic <= 1, "Boolean value out of range");
  d.Haptic = haptic == 1;
  Expect(r.U8() == kMessageEnd, "expected the end-of-message record");
  Expect(r.remaining() == 0, "trailing bytes after the end of the message");
  return d;
}
}  // namespace

std::vector<uint8_t> Write(const PlayerData& data) {
  Writer w;
  w.U8(kSerializedStreamHeader);
  w.I32(kRootId);
  w.I32(-1);  // header id
  w.I32(1);   // major version
  w.I32(0);   // minor version

  w.U8(kBinaryLibrary);
  w.I32(kLibraryId);
  w.Str(kLibraryName);

  w.U8(kClassWithMembersAndTypes);
  w.I32(kRootId);
  w.Str(kClassName);
  w.I32(static_cast<int32_t>(kMembers.size()));
  for (const Member& m : kMembers) w.Str(m.name);
  for (size_t i = 0; i < kMembers.size(); ++i) w.U8(kBinaryTypePrimitive);
  for (const Member& m : kMembers) w.U8(m.type);
  w.I32(kLibraryId);

  w.I32(data.LevelReached);
  w.I64(data.CurrentScore);
  w.I64(data.HighestScore);
  w.I32(data.Coins);
  w.U8(data.Haptic ? 1 : 0);

  w.U8(kMessageEnd);
  return std::move(w.out);
}

std::optional<PlayerData> Read(const std::vector<uint8_t>& bytes, std::string* error) {
  try {
    return ReadOrThrow(bytes);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace race::nrbf
