#pragma once

// The analysis frame every stage of the engine works on.
namespace Orvane::Engine
{
constexpr int kFftSize = 2048;
constexpr int kNumBins = kFftSize / 2;
// Samples between frames: four-fold overlap.
constexpr int kHop = kFftSize / 4;
} // namespace Orvane::Engine
