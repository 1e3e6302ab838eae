// Sizes of the procedural stickman, shared by its body, its clips and its ragdoll rig.
#pragma once

namespace eng::stickman_layout {

// About 1.7 units tall, feet at y = 0; every part hangs under "Hips" with no rotation at rest.
inline constexpr float kHipY = 0.82f, kLegLen = 0.82f, kTorso = 0.52f, kArmLen = 0.52f, kShoulder = 0.46f;
inline constexpr float kHeadY = 0.72f, kHeadR = 0.17f, kLimbR = 0.065f;
inline constexpr float kShoulderX = 0.13f, kHipX = 0.08f;
inline constexpr float kTorsoR = kLimbR * 1.6f, kLegR = kLimbR * 1.2f;

}  // namespace eng::stickman_layout
