/*
 * Defines the host parameter list as one constexpr table in Param order, and derives the layout's
 * rows, the ids and the raw-value lookups from it. Rows are built through two helpers, so every
 * on/off row gets the same range and default. parameterSpec and parameterId index straight into
 * the table by enum position. The closing asserts fail the build when a row is out of enum order.
 * A row left out at the end is zero-filled with Param::depth, so it fails the same order check.
 */
#pragma once

#include <array>
#include <cstddef>

namespace Orvane
{
// The host parameters in host order. Hosts store automation by id and some by position, so
// neither the order nor an id may ever change; new parameters go at the end.
enum class Param : int
{
    depth,
    sharpness,
    selectivity,
    curveSmooth,
    transientGuard,
    attackMs,
    releaseMs,
    stereoLink,
    msBalance,
    mix,
    hardMode,
    deltaListen,
    autoGain,
    bypass,
    hostBypass,
    lowCutHz,
    bell1Freq,
    bell1Gain,
    bell2Freq,
    bell2Gain,
    highShelfHz,
    highShelfGain,
    // Not a parameter: its value is the number of entries above it, and it sizes the table and the
    // raw value array.
    count
};

constexpr int kNumParameters = static_cast<int> (Param::count);
// Given to every juce::ParameterID as its version hint, so all parameters share one version.
constexpr int kParameterVersion = 1;

// Chooses between a float and a bool host parameter in the layout, and which parameters the switch
// settling touches.
enum class ParamKind
{
    continuous,
    onOff
};

// One host parameter. An on/off parameter's range is 0..1 in whole steps and it starts off.
struct ParameterSpec
{
    Param param;
    const char* id;
    const char* name;
    ParamKind kind;
    // A continuous row hands minimum, maximum, interval and skew to a NormalisableRange. An on/off
    // row's layout reads only defaultValue, as a bool above one half.
    float minimum, maximum, interval, skew, defaultValue;
};

namespace ParameterTableRows
{
constexpr ParameterSpec continuous (Param p, const char* id, const char* name, float minimum, float maximum, float interval,
                                    float skew, float defaultValue)
{
    return { p, id, name, ParamKind::continuous, minimum, maximum, interval, skew, defaultValue };
}

constexpr ParameterSpec onOff (Param p, const char* id, const char* name)
{
    // Range 0..1 with interval 1 and linear skew, default 0. Because 0 is not above 0.5, the bool
    // parameter made from it starts false.
    return { p, id, name, ParamKind::onOff, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f };
}
} // namespace ParameterTableRows

// Ten continuous controls, five switches, then the seven values of the four fixed EQ target
// nodes.
inline constexpr std::array<ParameterSpec, kNumParameters> kParameterTable { {
    ParameterTableRows::continuous (Param::depth, "depth", "Depth", 0.0f, 2.0f, 0.005f, 1.0f, 0.0f),
    ParameterTableRows::continuous (Param::sharpness, "sharpness", "Sharpness", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f),
    ParameterTableRows::continuous (Param::selectivity, "selectivity", "Selectivity", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f),
    ParameterTableRows::continuous (Param::curveSmooth, "curveSmooth", "EQ Smooth", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f),
    ParameterTableRows::continuous (Param::transientGuard, "transientGuard", "Transient Suppress", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f),
    ParameterTableRows::continuous (Param::attackMs, "attackMs", "Attack", 0.5f, 60.0f, 0.1f, 0.45f, 6.0f),
    ParameterTableRows::continuous (Param::releaseMs, "releaseMs", "Release", 15.0f, 350.0f, 1.0f, 0.5f, 85.0f),
    ParameterTableRows::continuous (Param::stereoLink, "stereoLink", "Stereo Link", 0.0f, 1.0f, 0.01f, 1.0f, 0.75f),
    ParameterTableRows::continuous (Param::msBalance, "msBalance", "M/S Focus", -1.0f, 1.0f, 0.01f, 1.0f, 0.0f),
    ParameterTableRows::continuous (Param::mix, "mix", "Mix", 0.0f, 1.0f, 0.01f, 1.0f, 1.0f),
    ParameterTableRows::onOff (Param::hardMode, "hardMode", "Hard Mode"),
    ParameterTableRows::onOff (Param::deltaListen, "deltaListen", "Delta Listen"),
    ParameterTableRows::onOff (Param::autoGain, "autoGain", "Auto Gain"),
    ParameterTableRows::onOff (Param::bypass, "bypass", "Bypass"),
    ParameterTableRows::onOff (Param::hostBypass, "hostBypass", "Power Bypass"),
    ParameterTableRows::continuous (Param::lowCutHz, "lowCutHz", "Sub Protect Hz", 20.0f, 500.0f, 1.0f, 0.35f, 20.0f),
    ParameterTableRows::continuous (Param::bell1Freq, "bell1Freq", "Focus 1 Freq", 120.0f, 2500.0f, 1.0f, 0.35f, 500.0f),
    ParameterTableRows::continuous (Param::bell1Gain, "bell1Gain", "Focus 1 Gain", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f),
    ParameterTableRows::continuous (Param::bell2Freq, "bell2Freq", "Focus 2 Freq", 1000.0f, 11000.0f, 1.0f, 0.35f, 3400.0f),
    ParameterTableRows::continuous (Param::bell2Gain, "bell2Gain", "Focus 2 Gain", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f),
    ParameterTableRows::continuous (Param::highShelfHz, "highShelfHz", "Air Orva Hz", 4000.0f, 18000.0f, 10.0f, 0.45f, 9500.0f),
    ParameterTableRows::continuous (Param::highShelfGain, "highShelfGain", "Air Orva Gain", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f),
} };

// The enum position is both the table row and the slot in the processor's raw value array; p must
// be below Param::count.
constexpr std::size_t parameterIndex (Param p) noexcept { return static_cast<std::size_t> (p); }
constexpr const ParameterSpec& parameterSpec (Param p) noexcept { return kParameterTable[parameterIndex (p)]; }
constexpr const char* parameterId (Param p) noexcept { return parameterSpec (p).id; }

namespace ParameterTableRows
{
// Walks every row and stops at the first whose param is not its position. For example, swapping
// the depth and sharpness rows puts index 1 at position 0 and returns false.
constexpr bool rowsFollowTheEnum() noexcept
{
    for (std::size_t i = 0; i < kParameterTable.size(); ++i)
        if (parameterIndex (kParameterTable[i].param) != i)
            return false;
    return true;
}
} // namespace ParameterTableRows

static_assert (kParameterTable.size() == parameterIndex (Param::count), "one table row per parameter");
static_assert (ParameterTableRows::rowsFollowTheEnum(), "table rows in the order of Param");
} // namespace Orvane
