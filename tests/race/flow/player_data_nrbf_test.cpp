/*
 * Checks the binary save format of PlayerData in both directions against a stored fixture. Write
 * must reproduce the fixture exactly and Read must return the same values. A separate walk through
 * the bytes uses its own small readers, so an error shared by Write and Read cannot hide. The
 * remaining tests cut or alter the fixture and expect Read to refuse it.
 */
#include "race/flow/player_data_nrbf.h"

#include "engine/core/files.h"

#include <gtest/gtest.h>

#include <cstring>

using race::PlayerData;
namespace nrbf = race::nrbf;

namespace {
// An unreadable file fails the test and yields an empty vector, so callers still get a value.
std::vector<uint8_t> Fixture() {
  auto bytes = eng::Files::ReadBytes(std::string(RACE_FIXTURES_DIR) + "/race/savedData_level7.bin");
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or(std::vector<uint8_t>{});
}

// Little-endian reads at a byte offset, independent of the codec under test.
int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
  // Assembled unsigned, because shifting a byte into the sign bit is only well defined there; at()
  // throws if the offset lies outside the data.
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b.at(at + i)) << (8 * i);
  return static_cast<int32_t>(v);
}
int64_t I64At(const std::vector<uint8_t>& b, size_t at) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(b.at(at + i)) << (8 * i);
  return static_cast<int64_t>(v);
}
// Moves the caller's offset past the prefix and the text, so successive calls walk through the
// names in order.
std::string StrAt(const std::vector<uint8_t>& b, size_t& at) {
  size_t n = b.at(at++);  // every name here is shorter than 128 bytes: a one-byte prefix
  std::string s(reinterpret_cast<const char*>(b.data() + at), n);
  at += n;
  return s;
}

// Must match the values stored in the fixture. The current score needs more than 32 bits, so a
// field written too narrow would show.
PlayerData Sample() {
  PlayerData d;
  d.LevelReached = 7;
  d.CurrentScore = 1234567890123;
  d.HighestScore = 42;
  d.Coins = 350;
  d.Haptic = false;
  return d;
}
}  // namespace

TEST(PlayerDataNrbf, WritesTheFixtureByteForByte) { EXPECT_EQ(nrbf::Write(Sample()), Fixture()); }

TEST(PlayerDataNrbf, FixtureFieldsAreWhereTheFormatPutsThem) {
  const auto b = Fixture();
  size_t at = 0;
  // Serialisation header: record 0, root id 1, header id -1, version 1.0.
  EXPECT_EQ(b.at(at), 0);
  EXPECT_EQ(I32At(b, 1), 1);
  EXPECT_EQ(I32At(b, 5), -1);
  EXPECT_EQ(I32At(b, 9), 1);
  EXPECT_EQ(I32At(b, 13), 0);
  at = 17;
  // Library record 12 with id 2.
  EXPECT_EQ(b.at(at++), 12);
  EXPECT_EQ(I32At(b, at), 2);
  at += 4;
  EXPECT_EQ(StrAt(b, at), nrbf::kLibraryName);
  // Class with members and types (5), object id 1.
  EXPECT_EQ(b.at(at++), 5);
  EXPECT_EQ(I32At(b, at), 1);
  at += 4;
  EXPECT_EQ(StrAt(b, at), "PlayerData");
  EXPECT_EQ(I32At(b, at), 5);
  at += 4;
  for (const char* name : {"LevelReached", "CurrentScore", "HighestScore", "Coins", "Haptic"})
    EXPECT_EQ(StrAt(b, at), name);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.at(at++), 0) << "binary type Primitive";
  for (int type : {8, 9, 9, 8, 1}) EXPECT_EQ(b.at(at++), type) << "Int32, Int64, Int64, Int32, Boolean";
  EXPECT_EQ(I32At(b, at), 2) << "library id";
  at += 4;
  // The values follow without padding in member order: 4 + 8 + 8 + 4 + 1 = 25 bytes, which puts
  // the end marker at offset 25 and the end of the file at 26.
  EXPECT_EQ(I32At(b, at), 7);
  EXPECT_EQ(I64At(b, at + 4), 1234567890123);
  EXPECT_EQ(I64At(b, at + 12), 42);
  EXPECT_EQ(I32At(b, at + 20), 350);
  EXPECT_EQ(b.at(at + 24), 0);
  EXPECT_EQ(b.at(at + 25), 11) << "message end";
  EXPECT_EQ(b.size(), at + 26);
}

TEST(PlayerDataNrbf, ReadsTheFixtureAndRoundTrips) {
  auto d = nrbf::Read(Fixture());
  ASSERT_TRUE(d);
  EXPECT_EQ(*d, Sample());
  // The limits of both integer widths, including the negative ones, must survive a round trip.
  PlayerData extremes{INT32_MIN, INT64_MAX, INT64_MIN, INT32_MAX, true};
  EXPECT_EQ(nrbf::Read(nrbf::Write(extremes)), extremes);
}

TEST(PlayerDataNrbf, EveryTruncationIsRefused) {
  const auto full = Fixture();
  // Runs from the empty stream up to one byte short of the full file; each cut must also give a
  // reason in the error text.
  for (size_t n = 0; n < full.size(); ++n) {
    std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
    std::string error;
    EXPECT_FALSE(nrbf::Read(cut, &error)) << n;
    EXPECT_FALSE(error.empty());
  }
}

TEST(PlayerDataNrbf, ForeignOrDamagedStreamsAreRefused) {
  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
  };
  const auto full = Fixture();
  const size_t valuesEnd = full.size() - 1;
  // The offsets belong to this fixture: the class name's length byte is at 0x5F, its ten letters
  // end at 0x69, the member count follows at 0x6A, and the first member type is at 0xA7.
  const std::vector<Case> cases{
      {"header record type", 0, 7},
      {"major version", 9, 2},
      {"library record type", 17, 13},
      {"library name length larger than the file", 22, 0x7F},
      {"class name", 0x5F + 1, 'X'},
      {"member count", 0x6A, 6},
      {"member type", 0xA7, 10},
      {"end record", valuesEnd, 0},
  };
  for (const Case& c : cases) {
    // Each case damages a new copy, so only one byte differs from a valid file.
    auto bytes = full;
    bytes.at(c.offset) = c.value;
    EXPECT_FALSE(nrbf::Read(bytes)) << c.what;
  }
  auto longer = full;
  longer.push_back(0);
  EXPECT_FALSE(nrbf::Read(longer)) << "trailing bytes";
  // Keeps everything before the library name's length prefix at offset 22. Each 0xFF says that
  // another length byte follows, so the prefix runs past the five bytes a 32-bit length can take.
  std::vector<uint8_t> hugeLength(full.begin(), full.begin() + 22);
  for (int i = 0; i < 6; ++i) hugeLength.push_back(0xFF);
  EXPECT_FALSE(nrbf::Read(hugeLength)) << "over-long length prefix";
  std::vector<uint8_t> text{'{', '"', 'a', '"', ':', '1', '}'};
  EXPECT_FALSE(nrbf::Read(text)) << "a JSON file";
}
