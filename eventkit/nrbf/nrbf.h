// MS-NRBF (.NET Remoting Binary Format): a record writer and a checked reader.
//
// Writing: allocate ids with NextId(), then emit records in stream order. A class record is
//   followed by its member values in member order: primitives with the Write* calls, strings
//   with ObjectString (inline), other objects with Reference(id) and their own record later.
//
//   nrbf::Writer w;
//   int32_t root = w.NextId();
//   w.Header(root);
//   nrbf::ClassLayout pd{"PlayerData", {"level"}, {nrbf::MemberType::Primitive(nrbf::PrimitiveType::Int32)},
//                        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"};
//   w.BeginClass(root, pd);   // writes the BinaryLibrary record first when needed
//   w.WriteInt32(3);
//   w.MessageEnd();
//
// Reading: Read() parses a whole stream into a Document of objects by id. Every length and count
//   is checked against the bytes left, nesting is bounded, and any fault raises nrbf::FormatError,
//   so a damaged file never reads past its end or allocates what it does not hold.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nrbf {

/// A stream that is not valid MS-NRBF (or uses what this reader does not support).
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class RecordType : uint8_t {
  SerializedStreamHeader = 0, ClassWithId = 1, SystemClassWithMembers = 2, ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4, ClassWithMembersAndTypes = 5, BinaryObjectString = 6,
  BinaryArray = 7, MemberPrimitiveTyped = 8, MemberReference = 9, ObjectNull = 10, MessageEnd = 11,
  BinaryLibrary = 12, ObjectNullMultiple256 = 13, ObjectNullMultiple = 14, ArraySinglePrimitive = 15,
  ArraySingleObject = 16, ArraySingleString = 17,
};

enum class BinaryType : uint8_t {
  Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, ObjectArray = 5, StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
  Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9, SByte = 10,
  Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16, Null = 17, String = 18,
};

/// The declared type of one member (or of array elements), with its additional info.
struct MemberType {
  BinaryType binaryType = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
  std::string className;                          // SystemClass and Class
  std::string libraryName;                        // Class only

  static MemberType Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
  static MemberType String() { return {BinaryType::String, PrimitiveType::Null, {}, {}}; }
  static MemberType SystemClass(std::string name) { return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), {}}; }
  static MemberType Class(std::string name, std::string library) {
    return {BinaryType::Class, PrimitiveType::Null, std::move(name), std::move(library)};
  }
  bool operator==(const MemberType&) const = default;
};

/// A class: its full type name, member names and types, and library (empty = a system class).
struct ClassLayout {
  std::string name;
  std::vector<std::string> memberNames;
  std::vector<MemberType> memberTypes;  // empty when the stream carried no type info
  std::string libraryName;
  bool operator==(const ClassLayout&) const = default;
};

// [SECTION] writer

/// Emits records into a byte buffer. Reuses a class's metadata (ClassWithId) when the same
/// layout was written before, and writes each library record once, before its first use.
class Writer {
 public:
  /// A new object or library id (they share one space, from 1 up).
  int32_t NextId() { return nextId_++; }

  void Header(int32_t rootId, int32_t headerId = -1);
  /// The library's id, writing its BinaryLibrary record now if it has not been written.
  int32_t Library(const std::string& name);
  /// A class record for object `objectId`; its member values must follow in member order.
  void BeginClass(int32_t objectId, const ClassLayout& layout);
  /// The same for a layout written many times: `metadataId` starts at 0, is set by the first
  /// call, and later calls refer to that metadata without comparing layouts.
  void BeginClass(int32_t objectId, const ClassLayout& layout, int32_t& metadataId);
  /// Room for `bytes` more without growing the buffer.
  void Reserve(size_t bytes) { out_.reserve(out_.size() + bytes); }
  /// A single-dimension BinaryArray of `length` elements; the elements follow.
  void BeginArray(int32_t objectId, int32_t length, const MemberType& elementType);
  /// An inline string object (a member value or array element).
  void ObjectString(int32_t objectId, std::string_view value);
  /// A member value or element that points at an object written elsewhere.
  void Reference(int32_t objectId);
  /// `count` null elements (ObjectNull, or the run-length records for longer runs).
  void Nulls(int32_t count = 1);
  void MessageEnd();

  // Raw values, for primitive members and the inside of records.
  void WriteByte(uint8_t v);
  void WriteBool(bool v);
  void WriteInt32(int32_t v);
  void WriteInt64(int64_t v);
  void WriteDouble(double v);
  /// A LengthPrefixedString: 7-bit encoded byte length, then UTF-8 bytes.
  void WriteString(std::string_view v);

  const std::vector<uint8_t>& bytes() const { return out_; }
  /// The stream, leaving the writer empty.
  std::vector<uint8_t> TakeBytes() { return std::move(out_); }

 private:
  // The id of the object whose record holds the layout's metadata.
  int32_t WriteClassRecord(int32_t objectId, const ClassLayout& layout);
  void WriteMemberTypeInfo(const std::vector<MemberType>& types);
  void WriteAdditionalInfo(const MemberType& t);

  std::vector<uint8_t> out_;
  int32_t nextId_ = 1;
  std::map<std::string, int32_t> libraries_;
  std::vector<std::pair<ClassLayout, int32_t>> classes_;  // layouts written, with their object id
};

// [SECTION] reader

struct Value;
/// A primitive member value; Decimal and Char are kept as their text.
using Primitive = std::variant<bool, int64_t, uint64_t, double, std::string>;
/// Points at an object of the document.
struct Ref {
  int32_t id;
};
struct Null {};

/// A member value or array element: null, a primitive, or a reference to an object. Inline
/// objects (strings, structs, arrays) are stored in the document under their id and referenced.
struct Value {
  std::variant<Null, Primitive, Ref> v;
  bool isNull() const { return std::holds_alternative<Null>(v); }
  const Ref* ref() const { return std::get_if<Ref>(&v); }
  const Primitive* primitive() const { return std::get_if<Primitive>(&v); }
};

struct ClassObject {
  std::shared_ptr<const ClassLayout> layout;
  std::vector<Value> members;
  /// The member called `name`, or nullptr.
  const Value* Member(std::string_view name) const;
};
struct ArrayObject {
  MemberType elementType;
  std::vector<Value> elements;
};
struct StringObject {
  std::string value;
};
using Object = std::variant<ClassObject, ArrayObject, StringObject>;

/// A parsed stream: its objects by id and the root's id.
struct Document {
  int32_t rootId = 0;
  std::map<int32_t, Object> objects;
  std::map<int32_t, std::string> libraries;

  const Object* Find(int32_t id) const;
  const Object* Resolve(const Value& v) const;
  const ClassObject* ClassAt(const Value& v) const;
  const ArrayObject* ArrayAt(const Value& v) const;
  /// The text of a string value, or nullptr when it is not a string.
  const std::string* StringAt(const Value& v) const;
  const Object* Root() const { return Find(rootId); }
};

/// Parses a whole stream; throws FormatError on any fault.
Document Read(const uint8_t* data, size_t size);
inline Document Read(const std::vector<uint8_t>& bytes) { return Read(bytes.data(), bytes.size()); }

}  // namespace nrbf
