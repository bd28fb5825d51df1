#pragma once

namespace Orvane::Simd
{
// Whether this processor runs the functions written for the wide lanes (ORVANE_WIDE_LANES).
// Asked once; later calls cost a load.
bool hasWideLanes() noexcept;
} // namespace Orvane::Simd
