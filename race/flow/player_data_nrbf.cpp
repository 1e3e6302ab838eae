/*
 * Turns a PlayerData record into an NRBF byte stream and back. One shared layout serves both
 * directions: Write emits the values in its order, and Read accepts a stream only when class name,
 * member names and member types match it, then takes the values by position. Failed checks throw,
 * and Read turns the exception into nullopt and a message.
 */
#include "race/flow/player_data_nrbf.h"

#include "eventkit/nrbf/nrbf.h"

#include <array>

namespace race::nrbf {

namespace {
using ::nrbf::MemberType;
using ::nrbf::PrimitiveType;

// Names and types are parallel lists. A new field needs an entry at the same place in both, plus a
// write, a read and a higher value count in Read.
const ::nrbf::ClassLayout& Layout() {
  static const ::nrbf::ClassLayout layout{
      kClassName,
      {"LevelReached", "CurrentScore", "HighestScore", "Coins", "Haptic"},
      {MemberType::Primitive(PrimitiveType::Int32), MemberType::Primitive(PrimitiveType::Int64),
       MemberType::Primitive(PrimitiveType::Int64), MemberType::Primitive(PrimitiveType::Int32),
       MemberType::Primitive(PrimitiveType::Boolean)},
      kLibraryName};
  return layout;
}

void Expect(bool ok, const std::string& what) {
  if (!ok) throw ::nrbf::FormatError(what);
}

// Integers are held as int64_t whatever their stored width, so the range is checked before the
// caller narrows: with the INT32 bounds, 2147483648 throws instead of turning negative.
int64_t Int(const ::nrbf::ClassObject& o, size_t i, int64_t lo, int64_t hi) {
  const ::nrbf::Primitive* p = o.members.at(i).primitive();
  const int64_t* v = p ? std::get_if<int64_t>(p) : nullptr;
  Expect(v != nullptr, "member " + Layout().memberNames[i] + " is not an integer");
  Expect(*v >= lo && *v <= hi, "member " + Layout().memberNames[i] + " out of range");
  return *v;
}
}  // namespace

std::vector<uint8_t> Write(const PlayerData& data) {
  ::nrbf::Writer w;
  int32_t root = w.NextId();
  w.Header(root);
  w.BeginClass(root, Layout());
  // Values carry no names in the stream, so these calls must keep the order and widths of
  // Layout().
  w.WriteInt32(data.LevelReached);
  w.WriteInt64(data.CurrentScore);
  w.WriteInt64(data.HighestScore);
  w.WriteInt32(data.Coins);
  w.WriteBool(data.Haptic);
  w.MessageEnd();
  return w.bytes();
}

std::optional<PlayerData> Read(const std::vector<uint8_t>& bytes, std::string* error) {
  try {
    ::nrbf::Document doc = ::nrbf::Read(bytes);
    const auto* root = doc.Root() ? std::get_if<::nrbf::ClassObject>(doc.Root()) : nullptr;
    Expect(root && root->layout, "the root object is not a class");
    const ::nrbf::ClassLayout& l = *root->layout;
    Expect(l.name == kClassName, "foreign class '" + l.name + "'");
    // Names are ours; files of other serialisers need not be read.
    Expect(l.memberNames == Layout().memberNames, "PlayerData members differ from this game's");
    Expect(l.memberTypes == Layout().memberTypes, "PlayerData member types differ from this game's");
    // Guards the unchecked members[4] below; the layout comparisons cover only names and types.
    Expect(root->members.size() == 5, "PlayerData values missing");
    PlayerData d;
    d.LevelReached = static_cast<int32_t>(Int(*root, 0, INT32_MIN, INT32_MAX));
    d.CurrentScore = Int(*root, 1, INT64_MIN, INT64_MAX);
    d.HighestScore = Int(*root, 2, INT64_MIN, INT64_MAX);
    d.Coins = static_cast<int32_t>(Int(*root, 3, INT32_MIN, INT32_MAX));
    const ::nrbf::Primitive* h = root->members[4].primitive();
    const bool* haptic = h ? std::get_if<bool>(h) : nullptr;
    Expect(haptic != nullptr, "member Haptic is not a Boolean");
    d.Haptic = *haptic;
    return d;
  } catch (const std::exception& e) {
    // The record is returned only once complete, so a failure halfway never hands out partly
    // filled progress.
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace race::nrbf
