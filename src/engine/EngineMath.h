#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>

// Small helpers and level constants shared by the engine's source files.
namespace Orvane::EngineMath
{
inline float clamp01 (float x) noexcept { return std::clamp (x, 0.0f, 1.0f); }
inline float smoothstep (float t) noexcept { return t * t * (3.0f - 2.0f * t); }
inline float square (float x) noexcept { return x * x; }

// Raises a published maximum without ever lowering it (another thread may take it meanwhile).
template <typename Value>
void raiseToMaximum (std::atomic<Value>& target, Value candidate) noexcept
{
    auto current = target.load (std::memory_order_relaxed);
    while (candidate > current && ! target.compare_exchange_weak (current, candidate, std::memory_order_relaxed)) {}
}

// Levels are read on the doubled forward-transform scale: 20 log10 2048 below it is 0 dBFS
// for a full-scale tone.
constexpr double kLevelOffsetDb = 66.2266;
constexpr double kPowerFloor = 1.0e-12;
constexpr float kSilentDb = -100.0f;
// The analyzer snapshot's lowest level.
constexpr float kDisplayFloorDb = -90.0f;
constexpr float kSqrtHalf = 0.70710677f;
constexpr float kPi = 3.14159265358979323846f;
// Level in dB of a power on the engine's scale: 10 log10 (power + floor) - 66.2266, taken in
// double precision and rounded once, so that every way of computing it gives the same float.
inline float powerToDb (double power) noexcept { return static_cast<float> (10.0 * std::log10 (power + kPowerFloor) - kLevelOffsetDb); }

// |msBalance| above this switches the engine to mid/side.
constexpr float kMidSideThreshold = 0.005f;
} // namespace Orvane::EngineMath
