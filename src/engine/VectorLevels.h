#pragma once

namespace Orvane::EngineMath
{
// Levels in dB of many powers at once: 10 log10 (power + 1e-12) - 66.2266 for each, taken
// in double precision and rounded once to float, the same value as the scalar powerToDb
// gives (the logarithm is accurate to a few units of the double's last place, far below
// half a float step). Runs on vector lanes, four doubles at a time where the processor
// has them.
void powersToDb (const double* power, float* levelDb, int count) noexcept;
void powersToDb (const float* power, float* levelDb, int count) noexcept;

// Linear gains of many levels at once: exp (dB * ln 10 / 20), within two units of the last
// place of the float result (0 dB gives exactly 1). Levels are clamped to the float range.
void decibelsToGains (const float* levelDb, float* gain, int count) noexcept;
} // namespace Orvane::EngineMath
