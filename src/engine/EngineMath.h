#pragma once

#include "simd/LaneMath.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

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
    while (candidate > current && ! target.compare_exchange_weak (current, candidate, std::memory_order_relaxed))
    {}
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

// Levels in dB of powers on the engine's scale: 10 log10 (power + floor) - 66.2266, in single
// precision, within half a float step plus about 5e-7 dB of the exact level (a few 1e-6 dB
// over the levels a spectrum holds). One float and eight lanes take the same operations in
// the same order, so the engine's vector form and every scalar use (the tests' plain forms)
// give the same float to the last bit, which matters because the cut amplifies it.
namespace LevelTerms
{
constexpr double kDbPerOctave = 3.01029995663981195214; // 10 log10 2
constexpr double kDbPerNeper = 4.34294481903251827651;  // 10 / ln 10
// Multiples of kGrid times a float exponent (at most 128 in size), less one another, need
// fewer than 24 bits: exact in a float.
constexpr double kGrid = 1.0 / 1024.0;
constexpr double onGrid (double positive) noexcept { return static_cast<double> (static_cast<long long> (positive / kGrid + 0.5)) * kGrid; }
constexpr auto kDbPerOctaveOnGrid = static_cast<float> (onGrid (kDbPerOctave));
constexpr auto kDbPerOctaveRest = static_cast<float> (kDbPerOctave - onGrid (kDbPerOctave));
constexpr auto kOffsetOnGrid = static_cast<float> (onGrid (kLevelOffsetDb));
constexpr auto kOffsetRest = static_cast<float> (kLevelOffsetDb - onGrid (kLevelOffsetDb));
} // namespace LevelTerms

// The level of x = power + floor, for x positive, normal and finite as a float: for
// x = 2^e (1 + f), e 10 log10 2 - offset + ln (1 + f) 10 / ln 10, with the large terms on a grid
// where they are exact, so that only the small ones round before the final sum. ln (1 + f) is
// 2 atanh (s) for s = f / (2 + f), at most 0.172 in size: 2 (s + s^3 / 3 + ... + s^9 / 9), the
// terms left out below a float step.
template <typename Value>
[[gnu::always_inline]] inline Value levelOfFlooredPower (const Value& x) noexcept
{
    using namespace LevelTerms;
    constexpr auto kDbPerAtanh = static_cast<float> (2.0 * kDbPerNeper);
    const auto [e, f] = LaneMath::reduceForLog (x);
    const Value s = f / (f + 2.0f);
    const Value z = s * s;
    const Value sDb = s * kDbPerAtanh;
    const Value oddTerms = ((z * (1.0f / 9.0f) + 1.0f / 7.0f) * z + 1.0f / 5.0f) * z + 1.0f / 3.0f;
    const Value onGridDb = e * kDbPerOctaveOnGrid - kOffsetOnGrid;
    const Value restDb = (e * kDbPerOctaveRest - kOffsetRest) + (sDb + sDb * z * oddTerms);
    return onGridDb + restDb;
}

// Floored powers the single-precision level takes; the others (zero, negative, not finite,
// or beyond the float range) take the level in double.
template <typename Value>
[[gnu::always_inline]] inline auto takesNarrowLevel (const Value& x) noexcept
{
    return (x >= std::numeric_limits<float>::min()) & (x <= std::numeric_limits<float>::max());
}

// -inf for a zero, NaN for a negative one or NaN, +inf for +inf.
inline float wideLevelOfFlooredPower (double x) noexcept { return static_cast<float> (10.0 * std::log10 (x) - kLevelOffsetDb); }

constexpr auto kNarrowPowerFloor = static_cast<float> (kPowerFloor);

// The floor is added in the power's own precision.
inline float powerToDb (float power) noexcept
{
    const float x = power + kNarrowPowerFloor;
    return takesNarrowLevel (x) ? levelOfFlooredPower (x) : wideLevelOfFlooredPower (x);
}

inline float powerToDb (double power) noexcept
{
    const double x = power + kPowerFloor;
    const auto narrow = static_cast<float> (x);
    return takesNarrowLevel (narrow) ? levelOfFlooredPower (narrow) : wideLevelOfFlooredPower (x);
}

// A reference ring's mean power: the sum of its powers besides the core's, taken in double
// from running sums (whose differences cancel most of their digits), narrowed to a float and
// divided by the ring's bin count in single precision. Within one float step (1.2e-7) of the
// mean taken wholly in double, about 5e-7 dB on its level, and a single-precision division of
// four lanes costs a quarter of two double ones. One function for one value or four vector
// lanes, so that the engine's lanes and the tests' plain form give the same float.
using Lanes::Double4;
inline float narrowed (double x) noexcept { return static_cast<float> (x); }
[[gnu::always_inline]] inline Lanes::Float4 narrowed (const Double4& x) noexcept { return __builtin_convertvector(x, Lanes::Float4); }

template <typename Wide, typename Narrow>
[[gnu::always_inline]] inline Narrow ringMeanPower (const Wide& excess, const Narrow& bins) noexcept
{
    return narrowed (Lanes::max (excess, Wide {})) / bins;
}

// |msBalance| above this switches the engine to mid/side.
constexpr float kMidSideThreshold = 0.005f;
} // namespace Orvane::EngineMath
