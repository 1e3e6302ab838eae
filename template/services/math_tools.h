// Small shared helpers: chance draws from the frame's generator, grid ordering, flag bits.
#pragma once

#include <type_traits>

namespace eng {
class Transform;
}

namespace tpl {

class MathTools {
 public:
  /// Nothing to prepare; kept so callers can set every service up the same way.
  static void Init() {}
  /// True with the given chance (0: never, 1 or more: always), drawn from the frame's generator.
  static bool CheckProbability(double factorChanceToHappen);
  /// Orders tiles by world z, then x; never 0, so equal tiles compare as 1 both ways.
  static int ComparerOrderInGridXZ(const eng::Transform& tileA, const eng::Transform& tileB);
};

/// Bit operations on flag enumerations.
struct FlagsHelper {
  template <class E>
  static bool IsSet(E flags, E flag) {
    using U = std::underlying_type_t<E>;
    return (static_cast<U>(flags) & static_cast<U>(flag)) != 0;
  }
  template <class E>
  static void Set(E& flags, E flag) {
    using U = std::underlying_type_t<E>;
    flags = static_cast<E>(static_cast<U>(flags) | static_cast<U>(flag));
  }
  template <class E>
  static void Unset(E& flags, E flag) {
    using U = std::underlying_type_t<E>;
    flags = static_cast<E>(static_cast<U>(flags) & ~static_cast<U>(flag));
  }
};

}  // namespace tpl
