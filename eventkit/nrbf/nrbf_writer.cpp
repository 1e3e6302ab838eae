/*
 * Builds an MS-NRBF stream by appending bytes to out_ in call order. Nothing is patched
 * afterwards, so the caller must issue Header first, MessageEnd last, and the records between them
 * in stream order. The class and array calls write only the opening of a record; the caller then
 * writes the member values or elements itself, in layout order. Two tables last across calls:
 * library names with their ids, and class layouts with the object that first described them, which
 * lets later objects of the same class refer back instead of repeating the description.
 */
#include "eventkit/nrbf/nrbf.h"

#include <cstring>

namespace nrbf {

void Writer::WriteByte(uint8_t v) { out_.push_back(v); }
void Writer::WriteBool(bool v) { out_.push_back(v ? 1 : 0); }

void Writer::WriteInt32(int32_t v) {
  // The unsigned copy keeps the shifts well defined for negative values. Low byte first:
  // 0x01020304 goes out as 04 03 02 01, and -2 as FE FF FF FF.
  auto u = static_cast<uint32_t>(v);
  uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
  out_.insert(out_.end(), b, b + 4);
}

void Writer::WriteInt64(int64_t v) {
  auto u = static_cast<uint64_t>(v);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
  out_.insert(out_.end(), b, b + 8);
}

void Writer::WriteDouble(double v) {
  uint64_t u;
  // Copies the bit pattern, not the numeric value: 1.0 becomes 0x3FF0000000000000 and leaves
  // through WriteInt64 low byte first.
  std::memcpy(&u, &v, sizeof u);
  WriteInt64(static_cast<int64_t>(u));
}

void Writer::WriteString(std::string_view v) {
  if (v.size() > 0x7FFFFFFF) throw FormatError("string too long for MS-NRBF");
  auto n = static_cast<uint32_t>(v.size());
  // The length prefix holds seven bits per byte, low group first, with the top bit set while more
  // follow. A length of 300 gives AC 02. The loop body runs before the test, so an empty string
  // still writes its single 0 byte.
  do {
    uint8_t b = n & 0x7F;
    n >>= 7;
    if (n) b |= 0x80;
    out_.push_back(b);
  } while (n);
  out_.insert(out_.end(), v.begin(), v.end());
}

void Writer::Header(int32_t rootId, int32_t headerId) {
  WriteByte(static_cast<uint8_t>(RecordType::SerializedStreamHeader));
  WriteInt32(rootId);
  WriteInt32(headerId);
  WriteInt32(1);  // major version
  WriteInt32(0);  // minor version
}

int32_t Writer::Library(const std::string& name) {
  // A known library writes nothing. A new one puts a whole record into the stream at once, so this
  // must not be called while another record is half written.
  if (auto it = libraries_.find(name); it != libraries_.end()) return it->second;
  int32_t id = NextId();
  libraries_[name] = id;
  WriteByte(static_cast<uint8_t>(RecordType::BinaryLibrary));
  WriteInt32(id);
  WriteString(name);
  return id;
}

void Writer::WriteAdditionalInfo(const MemberType& t) {
  switch (t.binaryType) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray: WriteByte(static_cast<uint8_t>(t.primitive)); break;
    case BinaryType::SystemClass: WriteString(t.className); break;
    case BinaryType::Class:
      WriteString(t.className);
      // at() throws for a library that has no id yet, so callers register it through Library
      // before they open the record.
      WriteInt32(libraries_.at(t.libraryName));
      break;
    default: break;
  }
}

void Writer::WriteMemberTypeInfo(const std::vector<MemberType>& types) {
  // Two passes, because the format wants all the type tags together and then the extra data in the
  // same order. For Class, Primitive, Primitive that is three tags, then a class name with its
  // library id, then two primitive codes.
  for (const auto& t : types) WriteByte(static_cast<uint8_t>(t.binaryType));
  for (const auto& t : types) WriteAdditionalInfo(t);
}

void Writer::BeginClass(int32_t objectId, const ClassLayout& layout) { WriteClassRecord(objectId, layout); }

int32_t Writer::WriteClassRecord(int32_t objectId, const ClassLayout& layout) {
  // Checked before the first byte is written, so a bad layout leaves no partial record behind.
  if (layout.memberTypes.size() != layout.memberNames.size())
    throw FormatError("class layout " + layout.name + " needs one type per member");
  // Layouts are compared whole, so two classes that share a name but differ in members each get a
  // full description. A match writes only the new object's id and the id of the object that
  // carries the description.
  for (const auto& [known, id] : classes_) {
    if (known == layout) {
      WriteByte(static_cast<uint8_t>(RecordType::ClassWithId));
      WriteInt32(objectId);
      WriteInt32(id);
      return id;
    }
  }
  // Libraries go out before the record that names them.
  for (const auto& t : layout.memberTypes)
    if (t.binaryType == BinaryType::Class) Library(t.libraryName);
  bool system = layout.libraryName.empty();
  int32_t libraryId = system ? 0 : Library(layout.libraryName);
  WriteByte(static_cast<uint8_t>(system ? RecordType::SystemClassWithMembersAndTypes
                                        : RecordType::ClassWithMembersAndTypes));
  WriteInt32(objectId);
  WriteString(layout.name);
  WriteInt32(static_cast<int32_t>(layout.memberNames.size()));
  for (const auto& n : layout.memberNames) WriteString(n);
  WriteMemberTypeInfo(layout.memberTypes);
  if (!system) WriteInt32(libraryId);
  classes_.emplace_back(layout, objectId);
  return objectId;
}

void Writer::BeginClass(int32_t objectId, const ClassLayout& layout, int32_t& metadataId) {
  // Lets a caller with many objects of one class skip the layout search. Zero means not described
  // yet; after that the layout argument is not looked at, so each layout needs a metadataId
  // variable of its own.
  if (metadataId == 0) {
    metadataId = WriteClassRecord(objectId, layout);
    return;
  }
  WriteByte(static_cast<uint8_t>(RecordType::ClassWithId));
  WriteInt32(objectId);
  WriteInt32(metadataId);
}

void Writer::BeginArray(int32_t objectId, int32_t length, const MemberType& elementType) {
  if (elementType.binaryType == BinaryType::Class) Library(elementType.libraryName);
  WriteByte(static_cast<uint8_t>(RecordType::BinaryArray));
  WriteInt32(objectId);
  WriteByte(0);  // single dimension, no offset
  WriteInt32(1);
  // The caller must follow with exactly this many elements; the count is not checked here.
  WriteInt32(length);
  WriteByte(static_cast<uint8_t>(elementType.binaryType));
  WriteAdditionalInfo(elementType);
}

void Writer::ObjectString(int32_t objectId, std::string_view value) {
  WriteByte(static_cast<uint8_t>(RecordType::BinaryObjectString));
  WriteInt32(objectId);
  WriteString(value);
}

void Writer::Reference(int32_t objectId) {
  WriteByte(static_cast<uint8_t>(RecordType::MemberReference));
  WriteInt32(objectId);
}

void Writer::Nulls(int32_t count) {
  // Picks the shortest form: one null takes 1 byte, 2 to 255 take 2 bytes, 256 and up take 5. Zero
  // or a negative count writes nothing.
  if (count <= 0) return;
  if (count == 1) {
    WriteByte(static_cast<uint8_t>(RecordType::ObjectNull));
  } else if (count < 256) {
    WriteByte(static_cast<uint8_t>(RecordType::ObjectNullMultiple256));
    WriteByte(static_cast<uint8_t>(count));
  } else {
    WriteByte(static_cast<uint8_t>(RecordType::ObjectNullMultiple));
    WriteInt32(count);
  }
}

void Writer::MessageEnd() { WriteByte(static_cast<uint8_t>(RecordType::MessageEnd)); }

}  // namespace nrbf
