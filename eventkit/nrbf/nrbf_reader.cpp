/*
 * Parses a binary object stream into a Document in one forward pass. The top-level loop takes one
 * record at a time, and class and array records recurse into their members and elements, so an
 * inline object is stored under its own id and its holder keeps only a Ref. Class layouts and
 * libraries are remembered as they are read, because later records name them by id. References are
 * merely collected on the way and checked once the end record has been read. The Document methods
 * at the bottom then follow those Refs for callers.
 */
#include "eventkit/nrbf/nrbf.h"

#include <cstring>
#include <set>

namespace nrbf {
namespace {
// Reading is recursive, so this bounds the call stack that a deeply nested stream can use.
constexpr int kMaxDepth = 64;
// A null run can claim many slots in a few bytes; this bounds what a damaged file can make us allocate.
constexpr uint64_t kMaxElementsPerByte = 64;

std::string Describe(RecordType t) { return std::to_string(static_cast<int>(t)); }

// Single use: Run moves the document out, so each stream needs a fresh Parser. The input bytes are
// not copied and must outlive the parse.
class Parser {
 public:
  Parser(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

  // The header must come first, since it supplies the root id. After it, library and object
  // records may alternate until MessageEnd.
  Document Run() {
    if (Next() != RecordType::SerializedStreamHeader) throw FormatError("missing stream header");
    doc_.rootId = I32();
    I32();  // header id
    int32_t major = I32(), minor = I32();
    if (major != 1 || minor != 0) throw FormatError("unsupported format version");
    for (;;) {
      RecordType t = Next();
      if (t == RecordType::MessageEnd) break;
      if (t == RecordType::BinaryLibrary) {
        ReadLibrary();
        continue;
      }
      Value v = ReadObjectRecord(t, 0);
      if (!v.ref()) throw FormatError("record " + Describe(t) + " is not allowed at the top level");
    }
    // The end record must also be the last byte, so a stream with anything appended is refused.
    if (p_ != end_) throw FormatError("bytes after the end of the message");
    // This can only be checked here: a member may refer to an object whose record comes later, or
    // to the object still being read, which is not stored until its members are done.
    for (int32_t id : refs_)
      if (!doc_.objects.count(id)) throw FormatError("reference to missing object " + std::to_string(id));
    if (!doc_.objects.count(doc_.rootId)) throw FormatError("root object missing");
    return std::move(doc_);
  }

 private:
  size_t Left() const { return static_cast<size_t>(end_ - p_); }
  // Compares with the bytes left instead of advancing the pointer first, so a huge count cannot
  // push it past the buffer.
  void Need(size_t n) const {
    if (Left() < n) throw FormatError("stream ends early");
  }
  uint8_t U8() {
    Need(1);
    return *p_++;
  }
  // Built byte by byte, lowest first, so the result doesn't depend on the host's byte order or on
  // alignment. FF FF FF FF gives -1.
  int32_t I32() {
    Need(4);
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p_[i]) << (8 * i);
    p_ += 4;
    return static_cast<int32_t>(u);
  }
  uint64_t U64() {
    Need(8);
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(p_[i]) << (8 * i);
    p_ += 8;
    return u;
  }
  // Reads a signed length and refuses negatives, so callers can cast the result to an unsigned
  // type without it turning into a huge number.
  int32_t Count(const char* what) {
    int32_t n = I32();
    if (n < 0) throw FormatError(std::string("negative ") + what);
    return n;
  }
  // The length comes in 7-bit groups, lowest first, with the high bit meaning that another byte
  // follows: AC 02 is 0x2C + (2 << 7) = 300. The shift limit stops after five bytes.
  std::string Str() {
    uint32_t n = 0;
    for (int shift = 0;; shift += 7) {
      if (shift > 28) throw FormatError("bad string length");
      uint8_t b = U8();
      n |= static_cast<uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    if (n > 0x7FFFFFFF) throw FormatError("bad string length");
    Need(n);
    std::string s(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return s;
  }
  RecordType Next() {
    uint8_t t = U8();
    // 21 and 22 are let through here only so that the next line can report them as unsupported and
    // not as unknown.
    if (t > 17 && t != 21 && t != 22) throw FormatError("unknown record type " + std::to_string(t));
    if (t > 17) throw FormatError("method call records are not supported");
    return static_cast<RecordType>(t);
  }

  void ReadLibrary() {
    int32_t id = I32();
    std::string name = Str();
    if (!doc_.libraries.emplace(id, std::move(name)).second) throw FormatError("library id used twice");
  }

  // A repeated id is an error and never replaces the earlier object, because Refs already handed
  // out would change their meaning.
  void AddObject(int32_t id, Object o) {
    if (id == 0 || !doc_.objects.emplace(id, std::move(o)).second)
      throw FormatError("object id " + std::to_string(id) + " is zero or used twice");
  }

  // Widens each type to one of the variant's alternatives: signed integers to int64_t, unsigned to
  // uint64_t, floats to double. TimeSpan and DateTime stay raw 64-bit values. The explicit casts
  // choose the alternative.
  Primitive ReadPrimitive(PrimitiveType t) {
    switch (t) {
      case PrimitiveType::Boolean: return U8() != 0;
      case PrimitiveType::Byte: return static_cast<uint64_t>(U8());
      case PrimitiveType::SByte: return static_cast<int64_t>(static_cast<int8_t>(U8()));
      case PrimitiveType::Int16: {
        Need(2);
        // The cast to 16 bits restores the sign before widening: FE FF is 0xFFFE, which becomes
        // -2.
        auto v = static_cast<int16_t>(p_[0] | (p_[1] << 8));
        p_ += 2;
        return static_cast<int64_t>(v);
      }
      case PrimitiveType::UInt16: {
        Need(2);
        uint64_t v = p_[0] | (p_[1] << 8);
        p_ += 2;
        return v;
      }
      case PrimitiveType::Int32: return static_cast<int64_t>(I32());
      case PrimitiveType::UInt32: return static_cast<uint64_t>(static_cast<uint32_t>(I32()));
      case PrimitiveType::Int64:
      case PrimitiveType::TimeSpan:
      case PrimitiveType::DateTime: return static_cast<int64_t>(U64());
      case PrimitiveType::UInt64: return U64();
      case PrimitiveType::Single: {
        auto u = static_cast<uint32_t>(I32());
        float f;
        std::memcpy(&f, &u, 4);
        return static_cast<double>(f);
      }
      case PrimitiveType::Double: {
        uint64_t u = U64();
        double d;
        std::memcpy(&d, &u, 8);
        return d;
      }
      case PrimitiveType::Decimal: return Str();
      case PrimitiveType::Char: {
        uint8_t c = U8();
        // The first UTF-8 byte tells how many more follow: 0xC3 >> 5 is 6, so one more; 0xE2 >> 4
        // is 0xE, so two. A continuation byte such as 0x80 matches no case, gets 4 and is refused.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 4;
        if (extra > 3) throw FormatError("bad char");
        Need(extra);
        std::string s(1, static_cast<char>(c));
        s.append(reinterpret_cast<const char*>(p_), extra);
        p_ += extra;
        return s;
      }
      default: throw FormatError("bad primitive type " + std::to_string(static_cast<int>(t)));
    }
  }

  MemberType ReadAdditionalInfo(BinaryType b) {
    MemberType t;
    t.binaryType = b;
    switch (b) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: {
        t.primitive = static_cast<PrimitiveType>(U8());
        auto p = static_cast<int>(t.primitive);
        // Narrower than the enum: Null and String are refused as declared element types, as is the
        // unassigned 4.
        if (p < 1 || p > 16 || p == 4) throw FormatError("bad primitive type " + std::to_string(p));
        break;
      }
      case BinaryType::SystemClass: t.className = Str(); break;
      case BinaryType::Class: {
        t.className = Str();
        int32_t lib = I32();
        auto it = doc_.libraries.find(lib);
        if (it == doc_.libraries.end()) throw FormatError("class names an unknown library");
        t.libraryName = it->second;
        break;
      }
      case BinaryType::String:
      case BinaryType::Object:
      case BinaryType::ObjectArray:
      case BinaryType::StringArray: break;
      default: throw FormatError("bad binary type " + std::to_string(static_cast<int>(b)));
    }
    return t;
  }

  // [SECTION] records

  Value ReadClass(RecordType t, int depth) {
    int32_t id = I32();
    std::shared_ptr<const ClassLayout> layout;
    // This short form carries no names or types, only the id of an earlier object whose record
    // spelled them out. Objects written in the short form are not entered in layouts_, so their
    // ids can't serve as metadata ids.
    if (t == RecordType::ClassWithId) {
      int32_t meta = I32();
      auto it = layouts_.find(meta);
      if (it == layouts_.end()) throw FormatError("class metadata " + std::to_string(meta) + " not seen");
      layout = it->second;
    } else {
      auto l = std::make_shared<ClassLayout>();
      l->name = Str();
      int32_t n = Count("member count");
      // Each name takes at least its one length byte, so a count above the bytes left cannot be
      // genuine.
      if (static_cast<size_t>(n) > Left()) throw FormatError("member count larger than the stream");
      for (int32_t i = 0; i < n; ++i) l->memberNames.push_back(Str());
      bool typed = t == RecordType::SystemClassWithMembersAndTypes || t == RecordType::ClassWithMembersAndTypes;
      if (typed) {
        Need(static_cast<size_t>(n));
        // The stream holds all the kind bytes first and the additional info after them, so two
        // loops are needed; merging them would misread any class with more than one member.
        std::vector<BinaryType> kinds;
        for (int32_t i = 0; i < n; ++i) kinds.push_back(static_cast<BinaryType>(U8()));
        for (BinaryType k : kinds) l->memberTypes.push_back(ReadAdditionalInfo(k));
      }
      if (t == RecordType::ClassWithMembersAndTypes || t == RecordType::ClassWithMembers) {
        int32_t lib = I32();
        auto it = doc_.libraries.find(lib);
        if (it == doc_.libraries.end()) throw FormatError("class names an unknown library");
        l->libraryName = it->second;
      }
      layout = l;
      // Registered before the members are read, because a member may hold an inline object of the
      // same class, such as the next node of a list, that refers back to this id.
      layouts_[id] = layout;
    }
    ClassObject obj;
    obj.layout = layout;
    for (size_t i = 0; i < layout->memberNames.size(); ++i) {
      // Without type info even primitives arrive as full records, so every member is read as one.
      if (layout->memberTypes.empty()) {
        obj.members.push_back(ReadValueRecord(depth + 1, false).first);
      } else {
        obj.members.push_back(ReadTyped(layout->memberTypes[i], depth + 1));
      }
    }
    AddObject(id, std::move(obj));
    return Value{Ref{id}};
  }

  // A declared primitive is stored as bare bytes with no record type in front; everything else
  // starts with a record that says what it is.
  Value ReadTyped(const MemberType& t, int depth) {
    if (t.binaryType == BinaryType::Primitive) return Value{ReadPrimitive(t.primitive)};
    return ReadValueRecord(depth, false).first;
  }

  // One record in a member or element position; .second is the number of null slots it covers.
  std::pair<Value, int64_t> ReadValueRecord(int depth, bool inArray) {
    if (depth > kMaxDepth) throw FormatError("objects nested too deeply");
    RecordType t = Next();
    // A library record may stand just before the value that needs it. It fills no slot, so it is
    // consumed and the next record is taken.
    while (t == RecordType::BinaryLibrary) {
      ReadLibrary();
      t = Next();
    }
    switch (t) {
      case RecordType::ObjectNull: return {Value{Null{}}, 1};
      case RecordType::ObjectNullMultiple256:
      case RecordType::ObjectNullMultiple: {
        // A class takes one value per member, so a run covering several slots would shift the
        // members after it.
        if (!inArray) throw FormatError("null run outside an array");
        int64_t n = t == RecordType::ObjectNullMultiple256 ? U8() : Count("null count");
        return {Value{Null{}}, n};
      }
      case RecordType::MemberReference: {
        int32_t id = I32();
        refs_.insert(id);
        return {Value{Ref{id}}, 1};
      }
      case RecordType::MemberPrimitiveTyped: {
        auto p = static_cast<PrimitiveType>(U8());
        return {Value{ReadPrimitive(p)}, 1};
      }
      default: return {ReadObjectRecord(t, depth), 1};
    }
  }

  Value ReadObjectRecord(RecordType t, int depth) {
    if (depth > kMaxDepth) throw FormatError("objects nested too deeply");
    switch (t) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes: return ReadClass(t, depth);
      case RecordType::BinaryObjectString: {
        int32_t id = I32();
        AddObject(id, StringObject{Str()});
        return Value{Ref{id}};
      }
      case RecordType::BinaryArray: return ReadBinaryArray(depth);
      case RecordType::ArraySinglePrimitive: {
        int32_t id = I32();
        int32_t n = Count("array length");
        auto p = static_cast<PrimitiveType>(U8());
        ArrayObject a{MemberType::Primitive(p), {}};
        // Every primitive takes at least one byte, so this bounds the loop before it starts.
        if (static_cast<size_t>(n) > Left()) throw FormatError("array longer than the stream");
        for (int32_t i = 0; i < n; ++i) a.elements.push_back(Value{ReadPrimitive(p)});
        AddObject(id, std::move(a));
        return Value{Ref{id}};
      }
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: {
        int32_t id = I32();
        int32_t n = Count("array length");
        MemberType et{t == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object, PrimitiveType::Null, {}, {}};
        return ReadElements(id, static_cast<uint64_t>(n), et, depth);
      }
      default: throw FormatError("record " + Describe(t) + " is not allowed here");
    }
  }

  Value ReadBinaryArray(int depth) {
    int32_t id = I32();
    uint8_t kind = U8();
    if (kind > 5) throw FormatError("bad array kind");
    int32_t rank = Count("array rank");
    if (rank < 1 || rank > 32) throw FormatError("bad array rank");
    uint64_t total = 1;
    for (int32_t i = 0; i < rank; ++i) {
      // Checking after each factor keeps the product within 64 bits, as both operands stay below
      // 2^31. A 2 by 3 array becomes six elements in a flat list; the separate lengths are not
      // kept.
      total *= static_cast<uint64_t>(Count("array length"));
      if (total > 0x7FFFFFFF) throw FormatError("array too large");
    }
    // Kinds from 3 up carry one lower bound per dimension. They are read only to reach the element
    // type and then dropped.
    if (kind >= 3)
      for (int32_t i = 0; i < rank; ++i) I32();  // lower bounds
    auto b = static_cast<BinaryType>(U8());
    MemberType et = ReadAdditionalInfo(b);
    return ReadElements(id, total, et, depth);
  }

  Value ReadElements(int32_t id, uint64_t n, const MemberType& et, int depth) {
    // With 10 bytes left, up to 11 * 64 = 704 elements are accepted.
    if (n > (Left() + 1) * kMaxElementsPerByte) throw FormatError("array longer than the stream");
    ArrayObject a{et, {}};
    if (et.binaryType == BinaryType::Primitive) {
      for (uint64_t i = 0; i < n; ++i) a.elements.push_back(Value{ReadPrimitive(et.primitive)});
    } else {
      while (a.elements.size() < n) {
        auto [v, slots] = ReadValueRecord(depth + 1, true);
        // A run must fill at least one slot and no more than remain: with 2 of 5 elements read, a
        // run of 3 fits and a run of 4 fails.
        if (slots < 1 || static_cast<uint64_t>(slots) > n - a.elements.size())
          throw FormatError("null run past the end of the array");
        a.elements.insert(a.elements.end(), static_cast<size_t>(slots), v);
      }
    }
    AddObject(id, std::move(a));
    return Value{Ref{id}};
  }

  const uint8_t* p_;
  const uint8_t* end_;
  Document doc_;
  // Keyed by the id of the object whose record spelled the layout out; shared by all objects of
  // that layout.
  std::map<int32_t, std::shared_ptr<const ClassLayout>> layouts_;
  std::set<int32_t> refs_;
};
}  // namespace

Document Read(const uint8_t* data, size_t size) { return Parser(data, size).Run(); }

// [SECTION] document

const Value* ClassObject::Member(std::string_view name) const {
  // Names and values are paired by index, and the first match wins. The second bound covers an
  // object holding fewer values than its layout has names.
  for (size_t i = 0; i < layout->memberNames.size() && i < members.size(); ++i)
    if (layout->memberNames[i] == name) return &members[i];
  return nullptr;
}

const Object* Document::Find(int32_t id) const {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : &it->second;
}
// Null and primitive values give nullptr, as does an id that is not in the document.
const Object* Document::Resolve(const Value& v) const { return v.ref() ? Find(v.ref()->id) : nullptr; }
const ClassObject* Document::ClassAt(const Value& v) const {
  const Object* o = Resolve(v);
  return o ? std::get_if<ClassObject>(o) : nullptr;
}
const ArrayObject* Document::ArrayAt(const Value& v) const {
  const Object* o = Resolve(v);
  return o ? std::get_if<ArrayObject>(o) : nullptr;
}
// Finds string objects only: Char and Decimal text is held as a primitive and gives nullptr. The
// pointer refers into the document and is valid only while that object exists.
const std::string* Document::StringAt(const Value& v) const {
  const Object* o = Resolve(v);
  const auto* s = o ? std::get_if<StringObject>(o) : nullptr;
  return s ? &s->value : nullptr;
}

}  // namespace nrbf
