#pragma once

#include "engine/FrameControls.h"
#include "engine/FrameLayout.h"

struct SpectralResonanceEngineTestAccess;

namespace Orvane::Engine
{
// The stereo link and the shaping of both channels' target cut curves (in dB, bin 0 left
// alone): each curve is spread, dilated and smoothed along the frequency axis so that cuts
// do not flutter between neighbouring bins. Holds its tapers, the half-widths that follow
// the sharpness and smoothing, and its working curves; all storage inline.
class CurveShaping
{
public:
    // Widest half-widths of the spread and dilation passes, in bins.
    static constexpr int kMaxSpreadHalfWidth = 48;
    static constexpr int kMaxDilationHalfWidth = 24;

    using Curves = float[2][kNumBins];

    // Builds the tapers and picks the lane form this processor runs.
    void prepare();
    // Follows the rate: above 48 kHz each bin spans more hertz, so the smoothing takes fewer
    // passes and keeps its reach in hertz.
    void prepareRate (double sampleRate) noexcept;
    // Nothing carries from one frame to the next: the half-widths follow the controls alone.
    void reset() noexcept {}
    // Builds the half-widths for these controls ahead of audio.
    void prepareWidths (const FrameControls& controls) noexcept;
    // Links the channels' curves, then shapes each in place.
    void process (Curves& gainDb, const FrameControls& controls) noexcept
    {
        linkChannels (gainDb, controls);
        shapeCurves (gainDb, controls);
    }

private:
    friend struct ::SpectralResonanceEngineTestAccess;

    struct SpreadRun
    {
        int first = 0, end = 0, halfWidth = 0; // bins first .. end - 1
    };
    using BlockPass = void (CurveShaping::*) (int channel, float amount) noexcept;

    void buildTaperTables();
    void linkChannels (Curves& gainDb, const FrameControls& controls) noexcept;
    void shapeCurves (Curves& gainDb, const FrameControls& controls) noexcept;
    void computeSpreadMeans (const Curves& gainDb) noexcept;
    void slideSpreadMeans() noexcept;
    void spreadCurve (float* curve, int channel, float sigma) noexcept;
    void dilateCurve (float* curve, int channel, float smooth) noexcept;
    void runBlockPass (float* curve, int channel, float amount, BlockPass wide, BlockPass generic) noexcept;
    bool passBlockThroughIfUncut (int k0, int halfWidth) noexcept;
    void spreadBlocks (int channel, float sigma) noexcept;
    void spreadBlocksWide (int channel, float sigma) noexcept;
    void dilateBlocks (int channel, float smooth) noexcept;
    void dilateBlocksWide (int channel, float smooth) noexcept;
    void updateSpreadWidths (float sigma) noexcept;
    void updateDilationWidths (float smooth) noexcept;
    void smoothCurve (float* curve, float smooth) noexcept;
    void loadAndCountCuts (const float* curve) noexcept;
    void loadAndCountCutsWide (const float* curve) noexcept;
    bool hasCutWithin (int low, int high) const noexcept;
    float deepestCutWithin (int low, int high) const noexcept;

    float scratch[kNumBins] {};

    // Cosine tapers of the shaping passes, one row per half-width h, centred on the row's
    // middle and zero beyond h, so that every row spans the widest reach.
    static constexpr int kSpreadRow = 2 * kMaxSpreadHalfWidth + 1;
    static constexpr int kDilationRow = 2 * kMaxDilationHalfWidth + 1;
    float spreadTaperSquared[kMaxSpreadHalfWidth + 1][kSpreadRow] {};
    float dilationTaper[kMaxDilationHalfWidth + 1][kDilationRow] {};
    // The spread's mean is taken in double precision: per half-width h, cos and sin of
    // d pi / (h + 1) for d = 0..h, and the taper's sum over the whole row, added in tap order.
    double spreadCosine[kMaxSpreadHalfWidth + 1][kMaxSpreadHalfWidth + 1] {};
    double spreadSine[kMaxSpreadHalfWidth + 1][kMaxSpreadHalfWidth + 1] {};
    double spreadTaperSum[kMaxSpreadHalfWidth + 1] {};

    // Half-width of each bin's spread and dilation, and the reciprocal of the spread's taper
    // sum over the taps that lie inside the spectrum; rebuilt only when the sharpness or the
    // smoothing changes. Padded at the top to a whole block of the passes: four groups of eight
    // lanes.
    static constexpr int kLaneGroup = 8;
    static constexpr int kLaneBlock = 4 * kLaneGroup;
    static constexpr int kPaddedBins = kNumBins + kLaneBlock;
    int spreadHalfWidth[kPaddedBins] {};
    double spreadTaperReciprocal[kPaddedBins] {};
    int dilationHalfWidth[kPaddedBins] {};
    // The smoothing passes' share of their count at 48 kHz: 1 at and below it.
    float smoothingPassScale = 1.0f;
    float spreadWidthFor = -1.0f;
    // The runs of bins whose spread means slide from one start, and how many runs step side
    // by side.
    SpreadRun spreadRuns[kNumBins] {};
    int numSpreadRuns = 0;
    static constexpr int kSpreadRunsSideBySide = 4;
    float dilationWidthFor = -1.0f;
    // The curve being shaped with zeros on both sides, so that taps beyond the spectrum add
    // nothing, and the pass's output.
    static constexpr int kCurvePad = kMaxSpreadHalfWidth;
    float paddedCurve[kCurvePad + kPaddedBins + kCurvePad] {};
    float shapedCurve[kPaddedBins] {};
    // Both channels' curves side by side in double, padded with zeros like paddedCurve, and
    // the spread's mean per channel and bin.
    static constexpr int kPairedBins = kCurvePad + kPaddedBins + kCurvePad;
    double pairedCurves[kPairedBins][2] {};
    float spreadMean[2][kPaddedBins] {};
    // The processor runs the wide lanes (Simd::hasWideLanes): the shaping passes take their
    // wide form. Tests turn it off to compare both forms.
    bool wideLanes = false;
    // Number of non-zero cuts in the curve being shaped below each group of eight bins: a
    // block of the passes is skipped when no group within its reach holds a cut.
    static constexpr int kCutGroups = kNumBins / kLaneGroup;
    int cutCount[kCutGroups + 1] {};
    // The deepest cut of each group of eight bins (0 where none is below 0).
    float groupDeepest[kCutGroups] {};
};
} // namespace Orvane::Engine
