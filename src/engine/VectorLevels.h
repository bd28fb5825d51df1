#pragma once

namespace Orvane::EngineMath
{
// Levels in dB of many powers at once: the same float as the scalar powerToDb gives for every
// power (infinite, NaN and negative ones included), eight at a time on vector lanes.
void powersToDb (const double* power, float* levelDb, int count) noexcept;
void powersToDb (const float* power, float* levelDb, int count) noexcept;

// Linear gains of many levels at once: exp (dB * ln 10 / 20), within two units of the last
// place of the float result (0 dB gives exactly 1). Levels are clamped to the float range.
void decibelsToGains (const float* levelDb, float* gain, int count) noexcept;
} // namespace Orvane::EngineMath
