#pragma once

#include "engine/EngineRecords.h"
#include "engine/FrameLayout.h"

#include <atomic>
#include <cstdint>

struct SpectralResonanceEngineTestAccess;

namespace Orvane::Engine
{
// The analyzer snapshot for the window and the resonance detector: while a reader (an open
// window) is attached, each frame fills the back record and makes it the front one; the window
// copies the front record from any thread. With no reader the frames fill nothing, after one
// last record that shows silence, so that a window opening later starts as on a fresh engine.
class AnalyzerSnapshot
{
public:
    static constexpr int kDisplayPoints = kUiDisplayPoints;

    // What a frame's snapshot reads: the frame's spectra and applied gains, the engine's
    // per-bin tables, and two lists' worth of room the detector may overwrite.
    struct Inputs
    {
        const float (*appliedGainDb)[kNumBins];
        const float (*power)[kNumBins];
        const float (*persistence)[kNumBins];
        const float* meanDb;
        const double* meanPrefix; // running sums of meanDb, from bin 0
        const float* binFreq;
        const float* binWeightDb;
        const int* surroundLow;
        const int* surroundHigh;
        const int* displayBin;
        int* candidateMask;
        int* candidateList;
    };

    // Clears the detector's peaks in both records.
    void prepare() noexcept;
    // Both records show silence.
    void reset() noexcept;
    // While a reader is attached, fills the back record from this frame and makes it the front
    // one; otherwise makes a silent record the front one once after the last reader left.
    void process (const Inputs& inputs, float grScale) noexcept;

    // Any thread. Each attach is matched by one detach.
    void attachReader() noexcept { readers.fetch_add (1, std::memory_order_relaxed); }
    void detachReader() noexcept { readers.fetch_sub (1, std::memory_order_relaxed); }

    // Copies the last published snapshot whole. Safe from any thread while audio runs: a copy
    // that overlapped a rewrite of its record is retried, so the result is never a mix of two
    // frames. Returns false (destination untouched) only if every attempt overlapped a rewrite.
    bool copyFront (UiSnapshot& destination) const noexcept;

private:
    friend struct ::SpectralResonanceEngineTestAccess;

    void fill (UiSnapshot& snapshot, const Inputs& inputs, float grScale) noexcept;
    static void showSilence (UiSnapshot& snapshot) noexcept;
    static void clearPeaks (UiSnapshot& snapshot) noexcept;
    template <typename Write>
    void publishBack (Write&& write) noexcept;
    void detectResonances (UiSnapshot& snapshot, const Inputs& inputs) noexcept;
    static int listCandidates (const Inputs& inputs) noexcept;
    void beginWrite (int index) noexcept;
    void endWrite (int index) noexcept;

    // Per display point while the snapshot is filled: both channels' applied gains (as dB, then
    // linear) and the powers in and out, each channel weighted by its own power.
    float displayGain[2 * kDisplayPoints] {};
    float displayPower[2 * kDisplayPoints] {};
    float displayDb[2 * kDisplayPoints] {};
    UiSnapshot snapshots[2] {};
    std::atomic<int> frontSnapshot { 0 };
    // Odd while the record is being rewritten; the reader retries a copy that saw it change.
    std::atomic<std::uint32_t> snapshotSequence[2] {};
    // Open windows and other readers. Only whether there is one matters, and a frame that
    // sees an attach late fills from the next frame on, so no ordering is needed.
    std::atomic<int> readers { 0 };
    // Audio thread: the front record shows silence and no peaks (as on a fresh engine).
    bool frontIsSilent = true;
};
} // namespace Orvane::Engine
