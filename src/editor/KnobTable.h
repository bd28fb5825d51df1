#pragma once

#include "processor/ParameterIds.h"

#include <array>

namespace Orvane::Ui
{
// How a knob's value reads in the box beneath it.
enum class KnobReadout
{
    percent,
    tenthsOfMs,
    wholeMs,
    midSideBalance
};

// The colour a knob wears: the depth and mix knobs their own accents (and the heavier label),
// the rest the glow colour, with the time knobs' labels in the palette's plain text colour.
enum class KnobAccent
{
    depth,
    mix,
    glow,
    glowPlainLabel
};

// One knob of the strip: the parameter it drives, the label beneath it, how its value reads,
// its colour and the help its hover shows.
struct KnobRow
{
    Orvane::Param parameter;
    const char* label;
    KnobReadout readout;
    KnobAccent accent;
    const char* helpTitle;
    const char* helpBody;
};

// The knobs from left to right. The first is laid out larger than the rest.
inline constexpr std::array<KnobRow, 10> kKnobTable { {
    { Orvane::Param::depth, "DEPTH", KnobReadout::percent, KnobAccent::depth,
      "DEPTH (0-200% SUPPRESSION & OVERDRIVE)",
      "0-100% = SILKY STUDIO RESONANCE CONTROL; 101-200% = DOUBLE-POWER OVERDRIVE SUPPRESSION (CONFIGURE BEHAVIOR IN SETTINGS). DOUBLE-CLICK TO RESET TO 0%." },
    { Orvane::Param::sharpness, "SHARPNESS", KnobReadout::percent, KnobAccent::glow,
      "SHARPNESS (NOTCH Q)",
      "Controls notch precision: low values give broad creamy smoothing; high values carve narrow surgical whistling spikes." },
    { Orvane::Param::selectivity, "SELECT", KnobReadout::percent, KnobAccent::glow,
      "SELECTIVITY (THRESHOLD)",
      "Focuses suppression only on the most prominent resonant spikes so natural tone and harmonics stay untouched." },
    { Orvane::Param::curveSmooth, "SMOOTH", KnobReadout::percent, KnobAccent::glow,
      "SMOOTH (SONIC PEAK WIDENING & ROUNDING)",
      "Widens the suppression shoulders around resonant peaks/tips and rounds spectral transitions from 0% (razor-sharp surgical notches) to 100% (velvety wide analog curves)." },
    { Orvane::Param::transientGuard, "TRANSIENT", KnobReadout::percent, KnobAccent::glow,
      "TRANSIENT SUPPRESSION (0-100%)",
      "0% PRESERVES 99.6% OF DRUM, PLUCK & CONSONANT PUNCH. PUSH TOWARD 100% TO ACTIVELY TAME SHARP ATTACKS, CLICKS & HARSH PERCUSSIVE TRANSIENTS." },
    { Orvane::Param::attackMs, "ATTACK", KnobReadout::tenthsOfMs, KnobAccent::glowPlainLabel,
      "ATTACK TIME (ms)",
      "How fast suppression grabs onto harsh spikes. Faster tames sharp clicks & sibilance; slower preserves lively punch." },
    { Orvane::Param::releaseMs, "RELEASE", KnobReadout::wholeMs, KnobAccent::glowPlainLabel,
      "RELEASE TIME (ms)",
      "How smoothly suppression recovers after a resonance fades. Faster sounds transparent; slower feels lush and glued." },
    { Orvane::Param::stereoLink, "LINK", KnobReadout::percent, KnobAccent::glow,
      "STEREO LINK (%)",
      "100% keeps stereo image locked dead-center; lower values let Left and Right tame independent panned resonances." },
    { Orvane::Param::msBalance, "M/S FOCUS", KnobReadout::midSideBalance, KnobAccent::glow,
      "M/S FOCUS (MID / SIDE)",
      "Biases resonance control toward center vocals/bass (MID) or wide stereo guitars/synths/reverbs (SIDE)." },
    { Orvane::Param::mix, "MIX", KnobReadout::percent, KnobAccent::mix,
      "MIX (PARALLEL DRY / WET)",
      "Blends sample-accurate dry and processed signals for effortless parallel sheen without losing original character." },
} };

// The knob whose row carries the accent (the first such), or -1.
constexpr int knobWithAccent (KnobAccent accent)
{
    for (size_t k = 0; k < kKnobTable.size(); ++k)
        if (kKnobTable[k].accent == accent)
            return (int) k;
    return -1;
}

// The depth and mix knobs stand out: their own accent colours and the heavier label.
constexpr bool isAccentedKnob (const KnobRow& row)
{
    return row.accent == KnobAccent::depth || row.accent == KnobAccent::mix;
}
} // namespace Orvane::Ui
