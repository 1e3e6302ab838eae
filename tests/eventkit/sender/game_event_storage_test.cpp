/*
 * Tests the binary store of events at two levels. The format tests compare Encode with a fixture,
 * walk that fixture by hand, and feed Decode with damaged, truncated and oversized streams, for
 * which nrbf::FormatError is the one accepted failure. The file tests run GameEventStorage in a
 * temporary directory and check missing, empty and unreadable files. TwoEvents supplies the sample
 * that the fixture was made to match, while OneEventReferencedTimes writes a compact stream that
 * grows when it is decoded.
 */
#include "eventkit/sender/game_event_storage.h"

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "eventkit/nrbf/nrbf.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace eventkit {
namespace {
namespace fs = std::filesystem;

const std::string kFixture = std::string(RACE_FIXTURES_DIR) + "/eventkit/two_events.dat";

// These two events must stay in step with the fixture and with the counts in the walk below. The
// first has 3 strings, 1 boolean and 1 long, the second 2, 1 and 1; the -5 covers a negative long.
std::vector<Event> TwoEvents() {
  return {Event::Builder("start_level", R"({"level":1})").Put("installation_id", "id-1").Put("online", false).Put("local_ts_millis", int64_t{1700000000000}).Build(),
          Event::Builder("end_level", "ok").Put("won", true).Put("delta", int64_t{-5}).Build()};
}

// Walks the stream by hand, independently of the library's reader.
class ByteWalker {
 public:
  // Only a reference is kept, so the vector must outlive the walker.
  explicit ByteWalker(const std::vector<uint8_t>& b) : b_(b) {}
  // at() throws past the end, so a stream that is too short fails the test instead of reading
  // stray memory.
  uint8_t U8() { return b_.at(i_++); }
  // Little-endian, lowest byte first: 01 00 00 00 gives 1, and four FF bytes give -1 after the
  // cast.
  int32_t I32() {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= uint32_t{U8()} << (8 * k);
    return static_cast<int32_t>(v);
  }
  int64_t I64() {
    uint64_t v = 0;
    for (int k = 0; k < 8; ++k) v |= uint64_t{U8()} << (8 * k);
    return static_cast<int64_t>(v);
  }
  std::string Str() {
    size_t n = 0;  // 7-bit length prefix
    for (int shift = 0;; shift += 7) {
      uint8_t b = U8();
      // Seven bits per byte, lowest group first; a set top bit means that another byte follows.
      // The length 200 is stored as C8 01: 0x48 is 72, plus 1 shifted by 7 is 128, together 200.
      n |= size_t{b & 0x7Fu} << shift;
      if (!(b & 0x80)) break;
    }
    std::string s(b_.begin() + static_cast<long>(i_), b_.begin() + static_cast<long>(i_ + n));
    i_ += n;
    return s;
  }
  bool AtEnd() const { return i_ == b_.size(); }

 private:
  const std::vector<uint8_t>& b_;
  size_t i_ = 0;
};

const std::string kCorlib = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
// Builds the full type name for a value type given by its short name, such as "Int64". It is
// compared as text, so spacing and brackets count.
std::string Dict(const std::string& v) {
  return "System.Collections.Generic.Dictionary`2[[System.String, " + kCorlib + "],[System." + v + ", " + kCorlib + "]]";
}
std::string Kvp(const std::string& v) {
  return "System.Collections.Generic.KeyValuePair`2[[System.String, " + kCorlib + "],[System." + v + ", " + kCorlib + "]]";
}

TEST(GameEventStorageFormat, TwoEventFileMatchesTheFixtureFieldByField) {
  std::vector<uint8_t> bytes = GameEventStorage::Encode(TwoEvents());
  auto fixture = eng::Files::ReadBytes(kFixture);
  ASSERT_TRUE(fixture) << kFixture;
  // Equality covers Encode as a whole. The walk that follows reads the fixture itself, so it also
  // shows that the reference file has the intended structure.
  EXPECT_EQ(bytes, *fixture);

  ByteWalker w(*fixture);
  // Stream header: root id 1, header id -1, version 1.0.
  EXPECT_EQ(w.U8(), 0);
  EXPECT_EQ(w.I32(), 1);
  EXPECT_EQ(w.I32(), -1);
  EXPECT_EQ(w.I32(), 1);
  EXPECT_EQ(w.I32(), 0);
  // The library of the Event class, before the record that names it.
  EXPECT_EQ(w.U8(), 12);
  // Object and library ids are read here and compared where they recur, so the walk checks that
  // references agree without fixing their numbers.
  const int32_t lib = w.I32();
  EXPECT_EQ(w.Str(), GameEventStorage::kLibraryName);
  // The List: a system class with _items, _size, _version.
  EXPECT_EQ(w.U8(), 4);
  EXPECT_EQ(w.I32(), 1);
  EXPECT_EQ(w.Str(), std::string("System.Collections.Generic.List`1[[ScriptsCore.Tools.Events.Event, ") + GameEventStorage::kLibraryName + "]]");
  EXPECT_EQ(w.I32(), 3);
  EXPECT_EQ(w.Str(), "_items");
  EXPECT_EQ(w.Str(), "_size");
  EXPECT_EQ(w.Str(), "_version");
  // The type codes of all three members come first. The details follow in the same order: class
  // name and library for _items, then a primitive code for each of the two counters.
  EXPECT_EQ(w.U8(), 4);  // Class
  EXPECT_EQ(w.U8(), 0);  // Primitive
  EXPECT_EQ(w.U8(), 0);
  EXPECT_EQ(w.Str(), "ScriptsCore.Tools.Events.Event[]");
  EXPECT_EQ(w.I32(), lib);
  EXPECT_EQ(w.U8(), 8);  // Int32
  EXPECT_EQ(w.U8(), 8);
  // From here on come the member values. The array is only named by its id and is written as a
  // later record.
  EXPECT_EQ(w.U8(), 9);  // _items by reference
  const int32_t items = w.I32();
  EXPECT_EQ(w.I32(), 2);  // _size
  EXPECT_EQ(w.I32(), 2);  // _version
  // The item array: BinaryArray, single, rank 1, two Event elements by reference.
  EXPECT_EQ(w.U8(), 7);
  EXPECT_EQ(w.I32(), items);
  EXPECT_EQ(w.U8(), 0);
  EXPECT_EQ(w.I32(), 1);
  EXPECT_EQ(w.I32(), 2);
  EXPECT_EQ(w.U8(), 4);
  EXPECT_EQ(w.Str(), "ScriptsCore.Tools.Events.Event");
  EXPECT_EQ(w.I32(), lib);
  int32_t ev[2];
  for (auto& e : ev) {
    EXPECT_EQ(w.U8(), 9);
    e = w.I32();
  }
  // First event: full class record with the three maps in member order.
  EXPECT_EQ(w.U8(), 5);
  EXPECT_EQ(w.I32(), ev[0]);
  EXPECT_EQ(w.Str(), "ScriptsCore.Tools.Events.Event");
  EXPECT_EQ(w.I32(), 3);
  EXPECT_EQ(w.Str(), "_stringFields");
  EXPECT_EQ(w.Str(), "_booleanFields");
  EXPECT_EQ(w.Str(), "_longFields");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(w.U8(), 3);  // SystemClass
  EXPECT_EQ(w.Str(), Dict("String"));
  EXPECT_EQ(w.Str(), Dict("Boolean"));
  EXPECT_EQ(w.Str(), Dict("Int64"));
  EXPECT_EQ(w.I32(), lib);
  // Map ids of both events in one row: 0 to 2 belong to the first event, 3 to 5 to the second, so
  // k % 3 gives the value type.
  int32_t maps[6];
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(w.U8(), 9);
    maps[k] = w.I32();
  }
  // Second event reuses the metadata of the first.
  EXPECT_EQ(w.U8(), 1);
  EXPECT_EQ(w.I32(), ev[1]);
  EXPECT_EQ(w.I32(), ev[0]);
  for (int k = 3; k < 6; ++k) {
    EXPECT_EQ(w.U8(), 9);
    maps[k] = w.I32();
  }
  // Six Dictionaries: Version, Comparer, HashSize, KeyValuePairs.
  const int32_t counts[6] = {3, 1, 1, 2, 1, 1};
  const char* types[3] = {"String", "Boolean", "Int64"};
  int32_t comparer = 0;
  int32_t pairs[6];
  // Id of the first dictionary seen for each value type, 0 while there is none. For k = 4 the type
  // is 1, so the record must point back to maps[1].
  int32_t dictMeta[3] = {0, 0, 0};
  for (int k = 0; k < 6; ++k) {
    int t = k % 3;
    uint8_t rec = w.U8();
    EXPECT_EQ(w.I32(), maps[k]);
    if (dictMeta[t] == 0) {
      EXPECT_EQ(rec, 4);
      dictMeta[t] = maps[k];
      EXPECT_EQ(w.Str(), Dict(types[t]));
      EXPECT_EQ(w.I32(), 4);
      EXPECT_EQ(w.Str(), "Version");
      EXPECT_EQ(w.Str(), "Comparer");
      EXPECT_EQ(w.Str(), "HashSize");
      EXPECT_EQ(w.Str(), "KeyValuePairs");
      // Four type codes, then details only for the two system classes and the two primitives,
      // again in member order.
      EXPECT_EQ(w.U8(), 0);
      EXPECT_EQ(w.U8(), 3);
      EXPECT_EQ(w.U8(), 0);
      EXPECT_EQ(w.U8(), 3);
      EXPECT_EQ(w.U8(), 8);
      EXPECT_EQ(w.Str(), "System.Collections.Generic.GenericEqualityComparer`1[[System.String, " + kCorlib + "]]");
      EXPECT_EQ(w.U8(), 8);
      EXPECT_EQ(w.Str(), Kvp(types[t]) + "[]");
    } else {
      EXPECT_EQ(rec, 1);
      EXPECT_EQ(w.I32(), dictMeta[t]);
    }
    EXPECT_EQ(w.I32(), counts[k]);  // Version
    EXPECT_EQ(w.U8(), 9);
    int32_t c = w.I32();
    // The first map sets the id and the other five must repeat it.
    if (!comparer) comparer = c;
    EXPECT_EQ(c, comparer);  // one shared comparer
    EXPECT_EQ(w.I32(), 3);  // HashSize: the first prime of the table
    EXPECT_EQ(w.U8(), 9);
    pairs[k] = w.I32();
  }
  // The comparer: a system class without members.
  EXPECT_EQ(w.U8(), 4);
  EXPECT_EQ(w.I32(), comparer);
  EXPECT_EQ(w.Str(), "System.Collections.Generic.GenericEqualityComparer`1[[System.String, " + kCorlib + "]]");
  EXPECT_EQ(w.I32(), 0);
  // The pair arrays, entries in insertion order.
  const std::vector<std::vector<std::pair<std::string, std::string>>> texts = {
      {{"event_type", "start_level"}, {"value", R"({"level":1})"}, {"installation_id", "id-1"}}, {}, {},
      {{"event_type", "end_level"}, {"value", "ok"}}, {}, {}};
  // Only a flag, unlike dictMeta: the walk skips the ids in the pair records and checks just that
  // the full layout appears once per value type.
  int32_t kvpMeta[3] = {0, 0, 0};
  for (int k = 0; k < 6; ++k) {
    int t = k % 3;
    EXPECT_EQ(w.U8(), 7);
    EXPECT_EQ(w.I32(), pairs[k]);
    EXPECT_EQ(w.U8(), 0);
    EXPECT_EQ(w.I32(), 1);
    EXPECT_EQ(w.I32(), counts[k]);
    EXPECT_EQ(w.U8(), 3);
    EXPECT_EQ(w.Str(), Kvp(types[t]));
    // The pairs are written in place as elements of the array, not as references, so their records
    // are read right here.
    for (int e = 0; e < counts[k]; ++e) {
      uint8_t rec = w.U8();
      w.I32();
      if (kvpMeta[t] == 0) {
        EXPECT_EQ(rec, 4);
        EXPECT_EQ(w.Str(), Kvp(types[t]));
        EXPECT_EQ(w.I32(), 2);
        EXPECT_EQ(w.Str(), "key");
        EXPECT_EQ(w.Str(), "value");
        EXPECT_EQ(w.U8(), 1);
        // A string needs no further detail, whereas a primitive is followed by the code of its
        // kind.
        EXPECT_EQ(w.U8(), t == 0 ? 1 : 0);
        if (t == 1) {
          EXPECT_EQ(w.U8(), 1);  // Boolean
        } else if (t == 2) {
          EXPECT_EQ(w.U8(), 9);  // Int64
        }
        kvpMeta[t] = 1;
      } else {
        EXPECT_EQ(rec, 1);
        w.I32();
      }
      // A full string record is expected even for a key that occurred before: "event_type" appears
      // in both events and is spelled out twice.
      EXPECT_EQ(w.U8(), 6);
      w.I32();
      std::string key = w.Str();
      if (t == 0) {
        EXPECT_EQ(key, texts[k][e].first);
        EXPECT_EQ(w.U8(), 6);
        w.I32();
        EXPECT_EQ(w.Str(), texts[k][e].second);
      } else if (t == 1) {
        // Only k = 1 and k = 4 get here: "online" is false and stored as 0, "won" is true and
        // stored as 1.
        EXPECT_EQ(key, k == 1 ? "online" : "won");
        EXPECT_EQ(w.U8(), k == 1 ? 0 : 1);
      } else {
        EXPECT_EQ(key, k == 2 ? "local_ts_millis" : "delta");
        EXPECT_EQ(w.I64(), k == 2 ? 1700000000000 : -5);
      }
    }
  }
  EXPECT_EQ(w.U8(), 11);  // MessageEnd
  // Nothing may follow the end record.
  EXPECT_TRUE(w.AtEnd());
}

TEST(GameEventStorageFormat, DecodesWhatItEncodesIncludingEmptyMapsAndLists) {
  std::vector<Event> events = TwoEvents();
  // This event has no boolean or long fields and an empty value, which covers empty maps and an
  // empty string.
  events.push_back(Event::Builder("only", "").Build());
  EXPECT_EQ(GameEventStorage::Decode(GameEventStorage::Encode(events)), events);
  EXPECT_TRUE(GameEventStorage::Decode(GameEventStorage::Encode({})).empty());
}

TEST(GameEventStorageFormat, EveryTruncationAndEveryFlippedByteFailsCleanly) {
  std::vector<uint8_t> good = GameEventStorage::Encode(TwoEvents());
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
    // Even the longest cut fails, since it lacks the end record; a list that happens to be
    // complete is not enough.
    EXPECT_THROW(GameEventStorage::Decode(cut), nrbf::FormatError) << "length " << n;
  }
  // Flipped bytes either still decode to events or fail with a format error; never anything else.
  for (size_t i = 0; i < good.size(); ++i) {
    // The three masks invert the whole byte, its top bit, which is the sign of an Int32 or the
    // continuation mark of a length, and its lowest bit.
    for (uint8_t x : {uint8_t{0xFF}, uint8_t{0x80}, uint8_t{0x01}}) {
      std::vector<uint8_t> bad = good;
      bad[i] ^= x;
      try {
        // The result is ignored because a changed letter inside a text still decodes. Any other
        // exception type passes the handler and fails the test.
        GameEventStorage::Decode(bad);
      } catch (const nrbf::FormatError&) {
      }
    }
  }
}

TEST(GameEventStorageFormat, HugeCountsAreRefusedWithoutAllocating) {
  nrbf::Writer w;
  w.Header(1);
  w.WriteByte(16);  // ArraySingleObject claiming two billion elements
  w.WriteInt32(1);
  w.WriteInt32(0x7FFFFFF0);
  // A run of nulls that fills the whole array, so the stream is consistent and only a few bytes
  // long. The refusal has to come from the claimed size.
  w.WriteByte(14);
  w.WriteInt32(0x7FFFFFF0);
  w.MessageEnd();
  EXPECT_THROW(nrbf::Read(w.bytes()), nrbf::FormatError);
}

std::vector<uint8_t> OneEventReferencedTimes(int times, const std::string& value);

class GameEventStorageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart; the remove_all that follows clears what
    // an earlier run with the same id may have left.
    dir_ = fs::temp_directory_path() / ("eventkit_store_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path() const { return (dir_ / "event-storage-path-3.dat").string(); }
  fs::path dir_;
};

TEST_F(GameEventStorageFile, NoFileGivesAnEmptyListAndCreatesNothing) {
  GameEventStorage s(Path());
  EXPECT_TRUE(s.GetSavedEvents().empty());
  EXPECT_FALSE(fs::exists(Path()));
}

TEST_F(GameEventStorageFile, SavesAndReadsBackTheWholeList) {
  GameEventStorage s(Path());
  s.SaveEvents(TwoEvents());
  // A second storage object does the reading, so the list must come from the file.
  EXPECT_EQ(GameEventStorage(Path()).GetSavedEvents(), TwoEvents());
  s.SaveEvents({});
  EXPECT_TRUE(fs::exists(Path()));
  EXPECT_TRUE(s.GetSavedEvents().empty());
}

TEST_F(GameEventStorageFile, AnUnreadableFileIsMovedAsideWithAWarning) {
  ASSERT_TRUE(eng::Files::WriteAtomic(Path(), std::string("not a store at all")));
  eng::LogCapture log;
  GameEventStorage s(Path());
  EXPECT_TRUE(s.GetSavedEvents().empty());
  EXPECT_FALSE(fs::exists(Path()));
  EXPECT_TRUE(fs::exists(Path() + ".unreadable"));
  EXPECT_EQ(log.Count(eng::LogLevel::Warning, "unreadable"), 1);
  s.SaveEvents(TwoEvents());
  // With the unreadable file moved aside, the same object can save to the original path again.
  EXPECT_EQ(s.GetSavedEvents().size(), 2u);
}

TEST_F(GameEventStorageFile, AStoreOutOfProportionIsMovedAsideAndACrashedSavesTemporaryRemoved) {
  auto bytes = OneEventReferencedTimes(20000, std::string(100, 'v'));
  ASSERT_TRUE(eng::Files::WriteAtomic(Path(), bytes));
  // A save that died between writing and renaming, under a process id no longer running.
  pid_t child = ::fork();
  // _exit ends the child without running the exit handlers or flushing the output buffers it
  // inherited from the test process. The waitpid after it matters too: until the child is reaped,
  // its id still counts as existing.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // The temporary's name ends in the id of the process that wrote it, which is how a leftover can
  // be told from a save still in progress.
  std::string stale = Path() + ".tmp" + std::to_string(child);
  ASSERT_TRUE(eng::Files::WriteAtomic(stale, std::string("half a store")));
  GameEventStorage s(Path());
  EXPECT_TRUE(s.GetSavedEvents().empty());
  EXPECT_TRUE(fs::exists(Path() + ".unreadable"));
  EXPECT_FALSE(fs::exists(stale));
}

// A list whose `times` items all refer to one event holding `value`: a small file that a
// reader following references would turn into `times` copies.
std::vector<uint8_t> OneEventReferencedTimes(int times, const std::string& value) {
  using nrbf::MemberType;
  using nrbf::PrimitiveType;
  const std::string lib = GameEventStorage::kLibraryName;
  const std::string eventType = "ScriptsCore.Tools.Events.Event";
  nrbf::Writer w;
  // The ids are drawn before anything is written because the records refer forward to objects that
  // come later.
  const int32_t list = w.NextId(), items = w.NextId(), event = w.NextId(), map = w.NextId(), pairs = w.NextId();
  w.Header(list);
  w.BeginClass(list, {"System.Collections.Generic.List`1[[" + eventType + ", " + lib + "]]",
                      {"_items", "_size", "_version"},
                      {MemberType::Class(eventType + "[]", lib), MemberType::Primitive(PrimitiveType::Int32),
                       MemberType::Primitive(PrimitiveType::Int32)},
                      {}});
  w.Reference(items);
  w.WriteInt32(times);
  w.WriteInt32(times);
  w.BeginArray(items, times, MemberType::Class(eventType, lib));
  // An item costs five bytes, one for the record type and four for the id, so 20,000 of them take
  // 100,000 bytes however large the event is.
  for (int i = 0; i < times; ++i) w.Reference(event);
  w.BeginClass(event, {eventType,
                       {"_stringFields", "_booleanFields", "_longFields"},
                       {MemberType::SystemClass(Dict("String")), MemberType::SystemClass(Dict("Boolean")),
                        MemberType::SystemClass(Dict("Int64"))},
                       lib});
  w.Reference(map);
  // The boolean and long maps are null here rather than empty, and Decode accepts that.
  w.Nulls();
  w.Nulls();
  // Only the member that holds the entries is written; Version, Comparer and HashSize are left
  // out, and the event still decodes.
  w.BeginClass(map, {Dict("String"), {"KeyValuePairs"}, {MemberType::SystemClass(Kvp("String") + "[]")}, {}});
  w.Reference(pairs);
  w.BeginArray(pairs, 2, MemberType::SystemClass(Kvp("String")));
  nrbf::ClassLayout pair{Kvp("String"), {"key", "value"}, {MemberType::String(), MemberType::String()}, {}};
  int32_t meta = 0;
  for (const auto& [k, v] : {std::pair<std::string, std::string>{"event_type", "big"}, {"value", value}}) {
    w.BeginClass(w.NextId(), pair, meta);
    w.ObjectString(w.NextId(), k);
    w.ObjectString(w.NextId(), v);
  }
  w.MessageEnd();
  return w.bytes();
}

TEST(GameEventStorageFormat, ReadsAtMostTheCapAndRefusesAStoreThatDecodesOutOfProportion) {
  // 20,000 references in about 100 KB: the newest 500 are read, the whole list is refused.
  auto many = OneEventReferencedTimes(20000, std::string(100, 'v'));
  ASSERT_LT(many.size(), 120000u);
  auto capped = GameEventStorage::Decode(many, 500);
  ASSERT_EQ(capped.size(), 500u);
  EXPECT_EQ(capped[0].FindString("value")->size(), 100u);
  // Without the cap all 20,000 items count, which would turn about 100 KB into 2,000,000
  // characters of values alone.
  EXPECT_THROW(GameEventStorage::Decode(many), nrbf::FormatError);
  // Within the cap, but one 64 KB text 500 times.
  EXPECT_THROW(GameEventStorage::Decode(OneEventReferencedTimes(500, std::string(65536, 'v')), 500), nrbf::FormatError);
  // An honest full store is well within the budget.
  std::vector<Event> full;
  // About 150,000 characters of values, but the file holds them all too, so the decoded size stays
  // in proportion to the stored one.
  for (int i = 0; i < 500; ++i) full.push_back(Event::Builder("e", std::string(300, 'x')).Put("i", int64_t{i}).Build());
  EXPECT_EQ(GameEventStorage::Decode(GameEventStorage::Encode(full), 500).size(), 500u);
}

}  // namespace
}  // namespace eventkit
