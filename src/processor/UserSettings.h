#pragma once

namespace Orvane
{
enum VisualLoadMode : int
{
    ecoLoad = 0,
    ultraLoad = 1,
    adaptiveLoad = 2
};

// The user's interface and behaviour settings. Not host parameters: they are never automated
// and take no part in undo snapshots, programs or user presets. Six of them also reach the
// engine through the processor's engine-facing copies.
struct Settings
{
    bool hoverGuidancePopouts = true;
    bool outputPeakTrace = true;
    bool liveInputSpectrum = true;
    bool processedOutputSpectrum = true;
    bool suppressionCurtain = true;
    bool sub500AdaptiveFocus = true;
    bool notchAuditionInvert = false;
    bool precisionScrollQ = false;
    int auditionBlend = 1; // 0 SUBTLE, 1 BALANCED, 2 FULL
    int ballistics = 2;    // 0 SILKY, 1 MUSICAL, 2 SNAPPY
    int visualLoad = VisualLoadMode::adaptiveLoad;
    float adaptiveCeilingDb = -14.0f;
    int fontIndex = 0;
    int depthOverdrive = 0; // 0 2X UNLOCK, 1 CEILING CAP, 2 EARLY 2X
    int mixTelemetry = 0;   // 0 GR + DELTA, 1 GR ONLY, 2 AUDIO ONLY
};

constexpr float kMinAdaptiveCeilingDb = -18.0f;
constexpr float kMaxAdaptiveCeilingDb = -3.0f;
constexpr int kMaxSettingsMode = 2;
constexpr int kMaxFontIndex = 99;

// The solo audition strength an audition blend choice gives the engine.
float auditionBlendAmountFor (int auditionBlend) noexcept;
} // namespace Orvane
