// Debug logging by topic, asserts that log, readable byte sizes, and debug drawing of boxes,
// points, arrows, colliders and transforms (lines for one frame, or immediate lines with a material).
#pragma once

#include "engine/core/math.h"

#include <memory>
#include <string>
#include <string_view>

namespace eng {
class Collider;
class Material;
class Transform;
struct Bounds;
struct Rect;
}  // namespace eng

namespace Core {

class DebugTools {
 public:
  enum class AssetStyle { None = 0, Warning = 1, Error = 2 };

  // Topic switches the game's systems read before logging in detail.
  static inline bool isDebugPathfinding = false;
  static inline bool isDebugSaveLoad = false;
  static inline bool isDebugSequences = false;
  static inline bool isDebugTracking = false;
  static inline bool isShowAllTrackEvent = false;

  static constexpr float OneKb = 1024.0f;
  static constexpr float OneMb = OneKb * 1024.0f;
  static constexpr float OneGb = OneMb * 1024.0f;
  static constexpr float OneTb = OneGb * 1024.0f;

  // [SECTION] logs
  static void LogPathfinding(std::string_view text);
  static void LogSaveLoad(std::string_view text);
  static void LogSequence(std::string_view text);
  static void LogTracking(std::string_view text);
  /// Acts when `condition` holds: Error logs and stops in an attached debugger, Warning logs.
  static void Assert(bool condition, std::string_view text, AssetStyle assetType);

  /// "2Kb (1536 bytes)": the largest unit whose rounded count is above 1.
  static std::string byteToPrettySize(long long nbBytes);

  // [SECTION] drawing (debug lines last one frame; GL lines go through `mat`)
  static void DrawCube(const eng::Vec3& pos, const eng::Color& col, const eng::Vec3& scale);
  static void DrawCubeGL(const eng::Vec3& pos, std::shared_ptr<eng::Material> mat, const eng::Vec3& scale);
  static void DrawBoundsGL(const eng::Bounds& bound, std::shared_ptr<eng::Material> mat);
  static void DrawRect(const eng::Rect& rect, const eng::Color& col);
  static void DrawRect(const eng::Vec3& pos, const eng::Color& col, const eng::Vec2& scale);
  static void DrawPoint(const eng::Vec3& pos, const eng::Color& col, float scale);
  /// The point figure drawn as gizmo lines (the game has no editor: debug lines serve).
  static void PointForGizmo(const eng::Vec3& pos, const eng::Color& col, float scale);
  static void DrawCollider(const eng::Collider& collider, const eng::Color& col);
  static void ArrowForDebug(const eng::Vec3& pos, const eng::Vec3& direction, float arrowHeadLength = 0.25f,
                            float arrowHeadAngle = 20.0f);
  static void ArrowForDebug(const eng::Vec3& pos, const eng::Vec3& direction, const eng::Color& color,
                            float arrowHeadLength = 0.25f, float arrowHeadAngle = 20.0f);
  static void ArrowForGizmo(const eng::Vec3& pos, const eng::Vec3& direction, float arrowHeadLength = 0.25f,
                            float arrowHeadAngle = 20.0f);
  static void ArrowForGizmo(const eng::Vec3& pos, const eng::Vec3& direction, const eng::Color& color,
                            float arrowHeadLength = 0.25f, float arrowHeadAngle = 20.0f);
  static void ArrowForGizmoXZ(const eng::Vec3& pos, const eng::Vec3& direction, float arrowHeadLength = 0.25f,
                              float arrowHeadAngle = 20.0f);
  static void ArrowGL(const eng::Vec3& pos, const eng::Vec3& direction, std::shared_ptr<eng::Material> mat,
                      float arrowHeadLength = 0.25f, float arrowHeadAngle = 20.0f);
  static void TransformGizmo(const eng::Transform& transform, float size, float arrowHeadLength = 0.25f,
                             float arrowHeadAngle = 20.0f);
  static void TransformDebug(const eng::Transform& transform, float size, float arrowHeadLength = 0.25f,
                             float arrowHeadAngle = 20.0f);

  /// The two head lines' far ends of an arrow from pos along direction (tests and GL arrows).
  static void ArrowHead(const eng::Vec3& pos, const eng::Vec3& direction, float arrowHeadLength,
                        float arrowHeadAngle, eng::Vec3& right, eng::Vec3& left);
};

}  // namespace Core
