/*
 * Keeps the event list in one file, as an MS-NRBF stream shaped like a .NET List whose events each
 * hold three Dictionaries: text, boolean and 64-bit integer fields. Encode goes level by level
 * through list, items array, events, dictionaries, shared comparer and pair arrays, handing out
 * ids before the objects they name are written. Decode walks the parsed document the same way down
 * and throws FormatError where the shape does not fit. GetSavedEvents answers that by moving the
 * file aside and starting empty, while SaveEvents throws when a write fails.
 */
#include "eventkit/sender/game_event_storage.h"

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "eventkit/nrbf/nrbf.h"

#include <cstdint>
#include <filesystem>

namespace eventkit {
namespace {
// Type names as the .NET serialiser writes them, so a standard reader restores Lists and Dictionaries.
const std::string kCorlib = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
// Written into the stream and compared exactly by Decode, so changing it makes existing store
// files unreadable.
const std::string kEventType = "ScriptsCore.Tools.Events.Event";

// Puts a type and its assembly in the brackets that a generic argument needs. Only for types that
// live in kCorlib; ListName names the event's own library instead.
std::string Qualified(const std::string& type) { return "[" + type + ", " + kCorlib + "]"; }
std::string ValueTypeName(nrbf::PrimitiveType p) {
  switch (p) {
    case nrbf::PrimitiveType::Boolean: return "System.Boolean";
    case nrbf::PrimitiveType::Int64: return "System.Int64";
    default: return "System.String";
  }
}
std::string Pair(nrbf::PrimitiveType v) { return Qualified("System.String") + "," + Qualified(ValueTypeName(v)); }
std::string DictionaryName(nrbf::PrimitiveType v) { return "System.Collections.Generic.Dictionary`2[" + Pair(v) + "]"; }
std::string KeyValuePairName(nrbf::PrimitiveType v) { return "System.Collections.Generic.KeyValuePair`2[" + Pair(v) + "]"; }
// Built at start-up from kCorlib, so it has to stay below it: within one source file such
// constants are initialised from top to bottom.
const std::string kComparerName =
    "System.Collections.Generic.GenericEqualityComparer`1[" + Qualified("System.String") + "]";
std::string ListName() {
  return "System.Collections.Generic.List`1[[" + kEventType + ", " + GameEventStorage::kLibraryName + "]]";
}

// The three maps of an event, as (value type, fields) for the writer.
constexpr nrbf::PrimitiveType kMapTypes[3] = {nrbf::PrimitiveType::String, nrbf::PrimitiveType::Boolean,
                                              nrbf::PrimitiveType::Int64};
// Index m means the same map here, in kMapTypes, in MapSize and in the layouts. A change of order
// has to be made in all of them together.
const char* const kMapMembers[3] = {"_stringFields", "_booleanFields", "_longFields"};

size_t MapSize(const Event& e, int map) {
  return map == 0 ? e.stringFields().size() : map == 1 ? e.booleanFields().size() : e.longFields().size();
}

// Bucket count the reference Dictionary gives a copy of `count` entries (its prime table).
int32_t HashSize(size_t count) {
  // The smallest listed prime that is not below the count: 3 gives 3, 4 gives 7, and 0 entries
  // give 0.
  static const int32_t primes[] = {3, 7, 11, 17, 23, 29, 37, 47, 59, 71, 89, 107, 131, 163, 197, 239, 293, 353, 431,
                                   521, 631, 761, 919, 1103, 1327, 1597, 1931, 2333, 2801, 3371, 4049, 4861, 5839};
  if (count == 0) return 0;
  for (int32_t p : primes)
    if (static_cast<size_t>(p) >= count) return p;
  // Past the table the search starts at an odd number and steps by two, so only odd divisors need
  // trying. For 5840 it starts at 5841, which is 3 times 1947, and settles on 5843.
  auto n = static_cast<int32_t>(count) | 1;
  for (;; n += 2) {
    bool prime = true;
    for (int32_t d = 3; d * d <= n; d += 2)
      if (n % d == 0) { prime = false; break; }
    if (prime) return n;
  }
}

nrbf::MemberType ValueMember(nrbf::PrimitiveType v) {
  // Text is a type kind of its own in the format, so it cannot be declared as a Primitive like the
  // other two.
  return v == nrbf::PrimitiveType::String ? nrbf::MemberType::String() : nrbf::MemberType::Primitive(v);
}
}  // namespace

const char* const GameEventStorage::kLibraryName = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

GameEventStorage::GameEventStorage() : path_(EventStorageFilePath()) {}
GameEventStorage::GameEventStorage(std::string path) : path_(std::move(path)) {}

std::string GameEventStorage::EventStorageFilePath() { return eng::Application::persistentDataPath() + "/event-storage-path-3.dat"; }

// [SECTION] encoding

namespace {
// Every layout of the stream, with its type names, made once: encoding only refers to them.
struct Layouts {
  nrbf::ClassLayout list, event, comparer;
  nrbf::ClassLayout dict[3][2];  // per map type, without and with KeyValuePairs
  nrbf::ClassLayout pair[3];
  nrbf::MemberType eventElement;
  nrbf::MemberType pairElement[3];

  Layouts() {
    using nrbf::MemberType;
    using nrbf::PrimitiveType;
    // The last, empty field is the library name, which makes the writer treat List as a system
    // class. The array type in _items still names the event's library. Member order here is the
    // order in which Encode must write the values.
    list = {ListName(),
            {"_items", "_size", "_version"},
            {MemberType::Class(kEventType + "[]", GameEventStorage::kLibraryName), MemberType::Primitive(PrimitiveType::Int32),
             MemberType::Primitive(PrimitiveType::Int32)},
            {}};
    event = {kEventType, {}, {}, GameEventStorage::kLibraryName};
    comparer = {kComparerName, {}, {}, {}};
    eventElement = MemberType::Class(kEventType, GameEventStorage::kLibraryName);
    for (int m = 0; m < 3; ++m) {
      PrimitiveType vt = kMapTypes[m];
      event.memberNames.push_back(kMapMembers[m]);
      event.memberTypes.push_back(MemberType::SystemClass(DictionaryName(vt)));
      // An empty reference Dictionary has no buckets and leaves KeyValuePairs out.
      nrbf::ClassLayout d{DictionaryName(vt),
                          {"Version", "Comparer", "HashSize"},
                          {MemberType::Primitive(PrimitiveType::Int32), MemberType::SystemClass(kComparerName),
                           MemberType::Primitive(PrimitiveType::Int32)},
                          {}};
      // Saved before the fourth member is added, so index 0 keeps the short layout and index 1
      // gets the one with KeyValuePairs.
      dict[m][0] = d;
      d.memberNames.push_back("KeyValuePairs");
      d.memberTypes.push_back(MemberType::SystemClass(KeyValuePairName(vt) + "[]"));
      dict[m][1] = d;
      pair[m] = {KeyValuePairName(vt), {"key", "value"}, {MemberType::String(), ValueMember(vt)}, {}};
      pairElement[m] = MemberType::SystemClass(KeyValuePairName(vt));
    }
  }
};

const Layouts& TheLayouts() {
  // Made on first use. C++ guarantees that this happens once even if two threads arrive together,
  // which matters as saves run off the main thread.
  static const Layouts layouts;
  return layouts;
}

size_t EncodedSizeHint(const std::vector<Event>& events) {
  // A rough guess to spare the buffer repeated growth; a wrong figure costs speed or memory, not
  // correctness. The fixed part leaves room for the type names, which are written once per layout.
  size_t n = 4096;
  for (const Event& e : events) {
    n += 64;
    for (const auto& [k, v] : e.stringFields()) n += k.size() + v.size() + 24;
    for (const auto& [k, v] : e.booleanFields()) n += k.size() + 16;
    for (const auto& [k, v] : e.longFields()) n += k.size() + 24;
  }
  return n;
}
}  // namespace

std::vector<uint8_t> GameEventStorage::Encode(const std::vector<Event>& events) {
  const Layouts& L = TheLayouts();
  nrbf::Writer w;
  w.Reserve(EncodedSizeHint(events));
  const int32_t listId = w.NextId();
  w.Header(listId);

  const int32_t itemsId = w.NextId();
  w.BeginClass(listId, L.list);
  // The three values answer to _items, _size and _version in the layout, with _version given the
  // same number as _size.
  w.Reference(itemsId);
  w.WriteInt32(static_cast<int32_t>(events.size()));
  w.WriteInt32(static_cast<int32_t>(events.size()));

  std::vector<int32_t> eventIds;
  eventIds.reserve(events.size());
  // All event ids are taken before the array goes out, because its elements refer to events that
  // are written only afterwards.
  for (size_t i = 0; i < events.size(); ++i) eventIds.push_back(w.NextId());
  w.BeginArray(itemsId, static_cast<int32_t>(events.size()), L.eventElement);
  for (int32_t id : eventIds) w.Reference(id);

  // Zero until the first event has written the full class description; the remaining events then
  // only point back to it.
  int32_t eventMeta = 0;
  std::vector<int32_t> mapIds;
  mapIds.reserve(events.size() * 3);
  for (size_t i = 0; i < events.size(); ++i) {
    w.BeginClass(eventIds[i], L.event, eventMeta);
    for (int m = 0; m < 3; ++m) {
      // Pushed in event and map order, so the dictionary of map m in event i is later found at i *
      // 3 + m.
      mapIds.push_back(w.NextId());
      w.Reference(mapIds.back());
    }
  }

  // Objects go out in the order they were first referenced, as the reference serialiser does.
  int32_t comparerId = 0;
  // One slot for each map type, with and without pairs, because those are separate layouts and
  // each needs its own first description.
  int32_t dictMeta[3][2] = {};
  std::vector<std::pair<int32_t, std::pair<size_t, int>>> pairArrays;  // id, (event, map)
  pairArrays.reserve(events.size() * 3);
  for (size_t i = 0; i < events.size(); ++i) {
    for (int m = 0; m < 3; ++m) {
      size_t count = MapSize(events[i], m);
      // An event with 6 text fields and no booleans uses dict[0][1] with HashSize 7 for the first
      // map, and dict[1][0] with HashSize 0 for the second.
      w.BeginClass(mapIds[i * 3 + m], L.dict[m][count ? 1 : 0], dictMeta[m][count ? 1 : 0]);
      w.WriteInt32(static_cast<int32_t>(count));
      // All dictionaries share one comparer. Its id is taken when the first dictionary needs it,
      // so an empty event list has none and the record below is left out.
      if (!comparerId) comparerId = w.NextId();
      w.Reference(comparerId);
      w.WriteInt32(HashSize(count));
      if (count) {
        // Remembers which event and map the array belongs to, since its contents are written only
        // after all the dictionaries.
        pairArrays.push_back({w.NextId(), {i, m}});
        w.Reference(pairArrays.back().first);
      }
    }
  }
  if (comparerId) w.BeginClass(comparerId, L.comparer);

  int32_t pairMeta[3] = {};
  for (const auto& [arrayId, where] : pairArrays) {
    const Event& e = events[where.first];
    int m = where.second;
    auto count = static_cast<int32_t>(MapSize(e, m));
    w.BeginArray(arrayId, count, L.pairElement[m]);
    auto element = [&](const std::string& key) {
      // Each pair is written in place as an array element, not referred to. Its first member, the
      // key, follows at once and the caller must add the value right after it.
      w.BeginClass(w.NextId(), L.pair[m], pairMeta[m]);
      w.ObjectString(w.NextId(), key);
    };
    // A text value is a string record with an id of its own. Booleans and integers go out as bare
    // bytes, because the pair layout has already declared their type.
    if (m == 0)
      for (const auto& [k, v] : e.stringFields()) element(k), w.ObjectString(w.NextId(), v);
    if (m == 1)
      for (const auto& [k, v] : e.booleanFields()) element(k), w.WriteBool(v);
    if (m == 2)
      for (const auto& [k, v] : e.longFields()) element(k), w.WriteInt64(v);
  }
  w.MessageEnd();
  return w.TakeBytes();
}

// [SECTION] decoding

namespace {
[[noreturn]] void Bad(const std::string& why) { throw nrbf::FormatError("not an event list: " + why); }

// Counts the text that decoding makes, and stops at the stream's budget.
struct Budget {
  size_t left;
  const std::string& Take(const std::string& text) {
    // Tested before subtracting, so left cannot wrap around. With 100 left, a text of 40 fits
    // twice and the third is refused because only 20 remain. A stream can refer to one string many
    // times, and each use becomes a copy, so the size of the file alone does not bound the result.
    if (text.size() > left) Bad("it decodes to far more than the file holds");
    left -= text.size();
    return text;
  }
};

template <class V>
FieldList<V> ReadMap(const nrbf::Document& doc, const nrbf::Value* member, const char* name, Budget& budget) {
  FieldList<V> out;
  // A member that is absent is an error, while one that is present but null reads as an empty map.
  if (!member) Bad(std::string("missing ") + name);
  if (member->isNull()) return out;
  const nrbf::ClassObject* dict = doc.ClassAt(*member);
  // rfind with position 0 is a prefix test. The type arguments are not compared here; a wrong
  // value type is caught entry by entry below.
  if (!dict || dict->layout->name.rfind("System.Collections.Generic.Dictionary`2", 0) != 0)
    Bad(std::string(name) + " is not a Dictionary");
  const nrbf::Value* pairs = dict->Member("KeyValuePairs");
  // Encode leaves KeyValuePairs out for an empty map, so its absence is normal and not a sign of
  // damage.
  if (!pairs || pairs->isNull()) return out;
  const nrbf::ArrayObject* array = doc.ArrayAt(*pairs);
  if (!array) Bad(std::string(name) + " pairs are not an array");
  for (const nrbf::Value& el : array->elements) {
    const nrbf::ClassObject* kv = doc.ClassAt(el);
    const nrbf::Value* k = kv ? kv->Member("key") : nullptr;
    const nrbf::Value* v = kv ? kv->Member("value") : nullptr;
    const std::string* key = k ? doc.StringAt(*k) : nullptr;
    if (!key || !v) Bad(std::string(name) + " holds an entry without a text key");
    // The key is charged here and a text value further down; booleans and integers cost nothing.
    budget.Take(*key);
    if constexpr (std::is_same_v<V, std::string>) {
      const std::string* text = doc.StringAt(*v);
      if (!text) Bad("text field " + *key + " has no text value");
      out.emplace_back(*key, budget.Take(*text));
    } else {
      const nrbf::Primitive* p = v->primitive();
      if constexpr (std::is_same_v<V, bool>) {
        if (!p || !std::holds_alternative<bool>(*p)) Bad("boolean field " + *key + " has no boolean value");
        out.emplace_back(*key, std::get<bool>(*p));
      } else {
        if (!p || !std::holds_alternative<int64_t>(*p)) Bad("integer field " + *key + " has no integer value");
        out.emplace_back(*key, std::get<int64_t>(*p));
      }
    }
  }
  return out;
}
}  // namespace

std::vector<Event> GameEventStorage::Decode(const std::vector<uint8_t>& bytes, size_t maxEvents) {
  nrbf::Document doc = nrbf::Read(bytes);
  const auto* list = std::get_if<nrbf::ClassObject>(doc.Root());
  if (!list || list->layout->name.rfind("System.Collections.Generic.List`1", 0) != 0) Bad("the root is not a List");
  const nrbf::Value* items = list->Member("_items");
  const nrbf::Value* size = list->Member("_size");
  const nrbf::Primitive* n = size ? size->primitive() : nullptr;
  if (!items || !n || !std::holds_alternative<int64_t>(*n)) Bad("the List has no _items or _size");
  int64_t count = std::get<int64_t>(*n);
  std::vector<Event> out;
  // Returns before _items is looked at, so an empty list may have a null array.
  if (count == 0) return out;
  const nrbf::ArrayObject* array = doc.ArrayAt(*items);
  // A .NET List can have spare slots behind its items, so an array longer than _size is accepted
  // and only the first _size entries are read. A _size beyond the array is refused.
  if (!array || count < 0 || static_cast<uint64_t>(count) > array->elements.size()) Bad("_size does not fit _items");
  // The oldest go first when there are more than we keep, as they would have when stored.
  int64_t first = static_cast<uint64_t>(count) > maxEvents ? count - static_cast<int64_t>(maxEvents) : 0;
  // One budget for the whole file, shared by all events and maps, and scaled to the number of
  // bytes read.
  Budget budget{MaxDecodedBytes(bytes.size())};
  out.reserve(static_cast<size_t>(count - first));
  // With 520 saved and a maximum of 500, first is 20 and items 20 to 519 are read. The skipped
  // ones are not checked at all.
  for (int64_t i = first; i < count; ++i) {
    const nrbf::ClassObject* e = doc.ClassAt(array->elements[static_cast<size_t>(i)]);
    if (!e || e->layout->name != kEventType) Bad("item " + std::to_string(i) + " is not an Event");
    try {
      out.emplace_back(ReadMap<std::string>(doc, e->Member("_stringFields"), "_stringFields", budget),
                       ReadMap<bool>(doc, e->Member("_booleanFields"), "_booleanFields", budget),
                       ReadMap<int64_t>(doc, e->Member("_longFields"), "_longFields", budget));
    } catch (const EventKitError& err) {
      // Turns an error raised while the event is built into a FormatError, the type GetSavedEvents
      // catches, so one bad event makes the whole file count as unreadable.
      Bad(err.what());
    }
  }
  return out;
}

// [SECTION] file

std::vector<Event> GameEventStorage::GetSavedEvents(size_t maxEvents) {
  eng::Files::RemoveStaleTemporaries(path_);
  // No file is the normal state before the first save, so it gives an empty list without a
  // warning.
  if (!eng::Files::Exists(path_)) return {};
  std::string why;
  if (auto bytes = eng::Files::ReadBytes(path_)) {
    try {
      return Decode(*bytes, maxEvents);
    } catch (const nrbf::FormatError& e) {
      why = e.what();
    }
  } else {
    why = "cannot be read";
  }
  // Keep the damaged file for a look later, and start over rather than fail every launch.
  std::string aside = path_ + ".unreadable";
  std::error_code ec;
  // The error_code form reports failure without throwing. If the move fails the file is deleted
  // instead, so the next launch does not meet it again.
  std::filesystem::rename(path_, aside, ec);
  if (ec) std::filesystem::remove(path_, ec);
  eng::Log::Warning("[GameEventStorage] the event store {} is unreadable ({}); moved to {}, starting empty", path_,
                    why, aside);
  return {};
}

void GameEventStorage::SaveEvents(const std::vector<Event>& events) {
  std::string error;
  // The whole list is encoded in memory first, so an exception from Encode leaves the file on disk
  // untouched. Each save replaces the complete file; nothing is appended.
  if (!eng::Files::WriteAtomic(path_, Encode(events), &error))
    throw EventKitError("The event store could not be saved: " + error);
}

}  // namespace eventkit
