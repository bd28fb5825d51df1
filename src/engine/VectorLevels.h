#pragma once

namespace Orvane::EngineMath
{
// Levels in dB of many powers at once: 10 log10 (power + 1e-12) - 66.2266 for each, the
// same float as the scalar powerToDb gives for every power (infinite, NaN and negative ones
// included). Runs on vector lanes, four doubles at a time where the processor has them, with
// a table of 8 KB the compiler works out.
void powersToDb (const double* power, float* levelDb, int count) noexcept;
void powersToDb (const float* power, float* levelDb, int count) noexcept;

// Linear gains of many levels at once: exp (dB * ln 10 / 20), within two units of the last
// place of the float result (0 dB gives exactly 1). Levels are clamped to the float range.
void decibelsToGains (const float* levelDb, float* gain, int count) noexcept;
} // namespace Orvane::EngineMath
