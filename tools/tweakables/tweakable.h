// Tweakable fields: a mark with the plus/minus steps, and the registration through which a
// component lists its marked fields (name, type, steps, declaring type, instance or class-wide)
// in declaration order, with text read and write access for the tweakables screen.
//
//   class Boat : public eng::Behaviour, public Core::ITweakable {
//     TWEAKABLE_COMPONENT(Game::Boat)
//    public:
//     float speed = 3;
//     static inline int laps = 2;
//   };
//   void Game::Boat::DeclareTweakables(Core::TweakableBuilder<Boat>& b) {
//     b.Field("speed", &Boat::speed, Core::Tweakable(0.5f)).Static("laps", &Boat::laps);
//   }
#pragma once

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace Core {

/// The mark of a tweakable field and the step of its plus and minus buttons.
struct Tweakable {
  float floatDelta = 0.1f;
  int intDelta = 1;
  Tweakable() = default;
  explicit Tweakable(float delta) : floatDelta(delta), intDelta(static_cast<int>(std::floor(delta))) {}
  explicit Tweakable(int delta) : floatDelta(static_cast<float>(delta)), intDelta(delta) {}
};

/// The value types a tweakable field may have; the others are refused when a component registers.
enum class TweakableKind { Int, UInt, Long, Float, Bool, String, Double, SceneObject, Enum, Unsupported };

/// Names and values of an enum, in declaration order (see TWEAKABLE_ENUM).
struct TweakableEnumInfo {
  std::vector<std::string> names;
  std::vector<long long> values;
  /// Splits "A, B, C" (the enumerator list as written) into names.
  static std::vector<std::string> SplitNames(std::string_view list);
};

/// One marked field of a component type.
struct TweakableField {
  std::string name;
  /// Full name of the type that declares the field.
  std::string declaringType;
  /// The C++ type, for the error of an unsupported type.
  std::type_index type = typeid(void);
  std::string typeName;
  Tweakable attribute;
  bool isStatic = false;
  bool isPublic = true;
  TweakableKind kind = TweakableKind::Unsupported;
  /// Enum fields: the enum's names and values.
  const TweakableEnumInfo* enumInfo = nullptr;
  /// The current value as text, or nothing for an empty reference. `obj` is ignored for a
  /// class-wide field.
  std::function<std::optional<std::string>(const eng::Component* obj)> get;
  /// Stores a value converted from text; throws std::invalid_argument (std::out_of_range for an
  /// overflow) when the text does not convert. A scene-object field stores nothing.
  std::function<void(eng::Component* obj, const std::string& text)> set;
};

/// Which fields a query returns (flags may be combined).
enum TweakableBindingFlags : unsigned {
  Instance = 1,
  Static = 2,
  Public = 4,
  NonPublic = 8,
  AllFields = Instance | Static | Public | NonPublic
};

/// The marked fields of one component type, in declaration order.
struct TweakableType {
  std::string name;
  std::vector<TweakableField> fields;
};

/// What a component that wants to be tuned implements (through TWEAKABLE_COMPONENT).
class ITweakable {
 public:
  virtual ~ITweakable() = default;
  virtual const TweakableType& GetTweakableType() const = 0;
};

// [SECTION] text conversions (the apply button's table)
namespace TweakableText {
int ParseInt(const std::string& text);
unsigned ParseUInt(const std::string& text);
long long ParseLong(const std::string& text);
float ParseFloat(const std::string& text);
double ParseDouble(const std::string& text);
/// "True" or "False" in any letter case.
bool ParseBool(const std::string& text);
std::string Format(long long v);
std::string Format(unsigned long long v);
std::string Format(float v);
std::string Format(double v);
std::string Format(bool v);
/// "Name (GameObject)" for a live object; nothing for an empty reference.
std::optional<std::string> Format(const eng::GameObject* go);
/// The C++ name of a type ("std::vector<int, std::allocator<int> >").
std::string ReadableTypeName(const std::type_info& type);
long long EnumValue(const TweakableEnumInfo& info, const std::string& name);
std::string EnumName(const TweakableEnumInfo& info, long long value);
}  // namespace TweakableText

/// Enum names found by argument-dependent lookup: TWEAKABLE_ENUM(E, A, B) beside the enum.
template <class E>
const TweakableEnumInfo& EnumInfoOf() {
  return TweakableEnumInfoFor(E{});
}

/// Builds a TweakableType from member pointers.
template <class T>
class TweakableBuilder {
 public:
  explicit TweakableBuilder(TweakableType& type) : type_(type) {}

  template <class F>
  TweakableBuilder& Field(const char* name, F T::*member, Tweakable mark = {}) {
    TweakableField f = Make<F>(name, mark, false);
    f.get = [member](const eng::Component* obj) -> std::optional<std::string> {
      const T* t = eng::ComponentCast<T>(obj);
      if (!t) return std::nullopt;
      return ToText(t->*member);
    };
    f.set = [member](eng::Component* obj, const std::string& text) {
      if (T* t = eng::ComponentCast<T>(obj)) FromText(t->*member, text);
    };
    type_.fields.push_back(std::move(f));
    return *this;
  }

  template <class F>
  TweakableBuilder& Static(const char* name, F* address, Tweakable mark = {}) {
    TweakableField f = Make<F>(name, mark, true);
    f.get = [address](const eng::Component*) -> std::optional<std::string> { return ToText(*address); };
    f.set = [address](eng::Component*, const std::string& text) { FromText(*address, text); };
    type_.fields.push_back(std::move(f));
    return *this;
  }

  /// A field the component reaches through `ref` (a value of an asset it holds, say); null
  /// while the component has nothing to point at.
  template <class F>
  TweakableBuilder& Ref(const char* name, F* (*ref)(const T&), Tweakable mark = {}) {
    TweakableField f = Make<F>(name, mark, false);
    f.get = [ref](const eng::Component* obj) -> std::optional<std::string> {
      const T* t = eng::ComponentCast<T>(obj);
      F* v = t ? ref(*t) : nullptr;
      if (!v) return std::nullopt;
      return ToText(*v);
    };
    f.set = [ref](eng::Component* obj, const std::string& text) {
      const T* t = eng::ComponentCast<T>(obj);
      if (F* v = t ? ref(*t) : nullptr) FromText(*v, text);
    };
    type_.fields.push_back(std::move(f));
    return *this;
  }

  /// Marks the field added last as non-public.
  TweakableBuilder& NonPublic() {
    if (!type_.fields.empty()) type_.fields.back().isPublic = false;
    return *this;
  }

  /// Appends the marked fields of a base class (declared there, so named after it).
  template <class Base>
  TweakableBuilder& Inherit() {
    TweakableType base;
    base.name = Base::TweakableTypeName();
    TweakableBuilder<Base> b(base);
    Base::DeclareTweakables(b);
    for (auto& f : base.fields) type_.fields.push_back(std::move(f));
    return *this;
  }

 private:
  template <class F>
  TweakableField Make(const char* name, Tweakable mark, bool isStatic) {
    TweakableField f;
    f.name = name;
    f.declaringType = type_.name;
    f.type = typeid(F);
    f.typeName = TypeName<F>();
    f.attribute = mark;
    f.isStatic = isStatic;
    f.kind = KindOf<F>();
    if constexpr (std::is_enum_v<F>) f.enumInfo = &EnumInfoOf<F>();
    return f;
  }

  template <class F>
  static constexpr TweakableKind KindOf() {
    if constexpr (std::is_same_v<F, int32_t>) return TweakableKind::Int;
    else if constexpr (std::is_same_v<F, uint32_t>) return TweakableKind::UInt;
    else if constexpr (std::is_same_v<F, int64_t>) return TweakableKind::Long;
    else if constexpr (std::is_same_v<F, float>) return TweakableKind::Float;
    else if constexpr (std::is_same_v<F, bool>) return TweakableKind::Bool;
    else if constexpr (std::is_same_v<F, std::string>) return TweakableKind::String;
    else if constexpr (std::is_same_v<F, double>) return TweakableKind::Double;
    else if constexpr (std::is_same_v<F, eng::ObjectRef<eng::GameObject>>) return TweakableKind::SceneObject;
    else if constexpr (std::is_enum_v<F>) return TweakableKind::Enum;
    else return TweakableKind::Unsupported;
  }

  template <class F>
  static std::string TypeName() {
    if constexpr (std::is_same_v<F, eng::ObjectRef<eng::GameObject>>) return "GameObject";
    else return TweakableText::ReadableTypeName(typeid(F));
  }

  template <class F>
  static std::optional<std::string> ToText(const F& v) {
    if constexpr (std::is_same_v<F, bool>) return TweakableText::Format(v);
    else if constexpr (std::is_same_v<F, float> || std::is_same_v<F, double>) return TweakableText::Format(v);
    else if constexpr (std::is_enum_v<F>)
      return TweakableText::EnumName(EnumInfoOf<F>(), static_cast<long long>(v));
    else if constexpr (std::is_integral_v<F> && std::is_signed_v<F>) return TweakableText::Format(static_cast<long long>(v));
    else if constexpr (std::is_integral_v<F>) return TweakableText::Format(static_cast<unsigned long long>(v));
    else if constexpr (std::is_same_v<F, std::string>) return v;
    else if constexpr (std::is_same_v<F, eng::ObjectRef<eng::GameObject>>) return TweakableText::Format(v.get());
    else return std::nullopt;
  }

  template <class F>
  static void FromText(F& v, const std::string& text) {
    if constexpr (std::is_same_v<F, std::string>) v = text;
    else if constexpr (std::is_enum_v<F>) v = static_cast<F>(TweakableText::EnumValue(EnumInfoOf<F>(), text));
    else if constexpr (std::is_same_v<F, int32_t>) v = TweakableText::ParseInt(text);
    else if constexpr (std::is_same_v<F, float>) v = TweakableText::ParseFloat(text);
    else if constexpr (std::is_same_v<F, bool>) v = TweakableText::ParseBool(text);
    else if constexpr (std::is_same_v<F, int64_t>) v = TweakableText::ParseLong(text);
    else if constexpr (std::is_same_v<F, uint32_t>) v = TweakableText::ParseUInt(text);
    else if constexpr (std::is_same_v<F, double>) v = TweakableText::ParseDouble(text);
    // Scene objects (and anything else) cannot be typed in: nothing is stored.
  }

  TweakableType& type_;
};

/// The registered type of T, built once.
template <class T>
const TweakableType& TweakableTypeOf() {
  static const TweakableType type = [] {
    TweakableType t;
    t.name = T::TweakableTypeName();
    TweakableBuilder<T> b(t);
    T::DeclareTweakables(b);
    return t;
  }();
  return type;
}

}  // namespace Core

/// In a tunable component's class (which also derives from Core::ITweakable): declares
/// DeclareTweakables, defined in the .cpp. `T` is the class's fully qualified name.
#define TWEAKABLE_COMPONENT(T)                                                                    \
 public:                                                                                          \
  static const char* TweakableTypeName() { return #T; }                                           \
  static void DeclareTweakables(::Core::TweakableBuilder<T>& b);                                  \
  const ::Core::TweakableType& GetTweakableType() const override { return ::Core::TweakableTypeOf<T>(); } \
                                                                                                  \
 private:

/// Beside an enum (in its namespace): its enumerators' names and values for tweakable fields.
#define TWEAKABLE_ENUM(E, ...)                                                           \
  inline const ::Core::TweakableEnumInfo& TweakableEnumInfoFor(E) {                      \
    static const ::Core::TweakableEnumInfo info = [] {                                   \
      using enum E;                                                                      \
      const E values[] = {__VA_ARGS__};                                                  \
      ::Core::TweakableEnumInfo i;                                                       \
      i.names = ::Core::TweakableEnumInfo::SplitNames(#__VA_ARGS__);                     \
      for (E v : values) i.values.push_back(static_cast<long long>(v));                  \
      return i;                                                                          \
    }();                                                                                 \
    return info;                                                                         \
  }
