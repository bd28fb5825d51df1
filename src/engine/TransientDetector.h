#pragma once

struct SpectralResonanceEngineTestAccess;

namespace Orvane::Engine
{
// The held transient amount T of each analysis frame, from the envelope peak ratio of the
// samples since the last frame and the frame's spectral flux. Each term counts only by how far
// it stands above what it usually reads on this signal: noise, a held note or a vowel have a
// steady envelope ratio and a steady scatter of their bins from frame to frame, however loud
// or quiet, and at whatever rate. Durations are kept in seconds, so that a frame count means
// the same time at every rate. All storage inline.
class TransientDetector
{
public:
    // One frame's spectral flux over both channels: the bins above the activity floor, those
    // that rose against the last frame, and the sum of their rises in dB.
    struct Flux
    {
        int active = 0, rising = 0;
        float sum = 0.0f;
        // The channels changed basis (left/right against mid/side) since the last frame, so
        // the rises compare two different signals and say nothing.
        bool basisChanged = false;
    };

    void prepare (double sampleRate) noexcept;
    // Nothing usual known and no transient held.
    void reset() noexcept;
    // T of this frame, 0..1.
    float process (float peakRatio, const Flux& flux) noexcept;

private:
    friend struct ::SpectralResonanceEngineTestAccess;

    // Whether this frame, with the raw transient amount raw, stays out of the recent values.
    bool keepsOutOfUsual (float raw) noexcept;

    // The recent values of one term, over about the last second, in arrival order and sorted:
    // the usual value is their median (which a few strong frames among them do not move) plus
    // an allowance for their own scatter. Onsets are kept out of them (see keepsOutOfUsual).
    class RecentValues
    {
    public:
        // Room for a second of frames up to 192 kHz and more (a shorter stretch at higher rates).
        static constexpr int kCapacity = 512;

        void setSpan (int frames) noexcept;
        void clear() noexcept { count = next = 0; }
        void add (float value) noexcept;
        // The median plus scatterWeight times half the distance between the one-sigma
        // quantiles; 0 while nothing is known.
        float usual (float scatterWeight) const noexcept;

    private:
        float quantile (float fraction) const noexcept;

        float arrival[kCapacity] {};
        float sorted[kCapacity] {};
        int span = 1, count = 0, next = 0;
    };

    float frameRate = 0.0f;
    float decay = 0.0f;
    int holdLength = 0;
    float transientHold = 0.0f;
    int holdFrames = 0;
    // The envelope ratio (as log2), the mean rise and the share of rising bins.
    RecentValues ratioValues, fluxValues, spreadValues;
    // Which of the last second's frames were kept out of the recent values (in arrival order),
    // how many, and how many frames are left of the latest onset's hold.
    bool keptOut[RecentValues::kCapacity] {};
    int keptOutSpan = 1, keptOutNext = 0, keptOutCount = 0, seenFrames = 0;
    int onsetFramesLeft = 0;
};
} // namespace Orvane::Engine
