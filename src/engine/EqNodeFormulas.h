#pragma once

#include "engine/EngineRecords.h"

namespace Orvane
{
// The EQ target node shapes, shared by the engine's cut bias and the analyzer view's EQ
// curve so that what is drawn is what is applied. f is a frequency in Hz.

// Bell (type 1): a Gaussian in octaves whose width grows as q falls.
float bellBiasDb (float f, const EqTargetNode& node) noexcept;

// High shelf (type 2): a logistic in octaves, half its gain at its frequency.
float shelfBiasDb (float f, const EqTargetNode& node) noexcept;

// Low cut (type 0): 0 at and below its frequency, opening smoothly above it over a span set
// by q; always open when the frequency is at the very bottom of the range.
float lowCutGate (float f, const EqTargetNode& node) noexcept;

// The shapes work on log2 of the frequency, floored at 10 Hz: this, for any frequency.
float shapeLog2Hz (float f) noexcept;

// The bell's and the shelf's values at many frequencies at once, given each frequency's
// shapeLog2Hz: the same arithmetic as one at a time, to the last bit, with what depends only
// on the node worked out once.
void bellBiasDb (const float* log2Hz, const EqTargetNode& node, float* biasDb, int count) noexcept;
void shelfBiasDb (const float* log2Hz, const EqTargetNode& node, float* biasDb, int count) noexcept;

// A node takes part in the engine's computation only when in use and not bypassed.
inline bool isNodeApplied (const EqTargetNode& node) noexcept { return node.active && ! node.bypassed; }
} // namespace Orvane
