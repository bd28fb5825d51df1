#pragma once

struct RealFftTestAccess;

namespace Orvane
{
// The engine's 2048-point real transform over FFTW (single precision), with the engine's
// own scaling and packing:
// - forward: bin k (1..1023) holds 2 * X_k; bin 0 holds 2 * X_0 in the real part and
//   2 * X_1024 in the imaginary part;
// - inverse of such a packed spectrum returns the frame times 4096.
// Plans are made and destroyed under one process-wide mutex (FFTW's planner is not
// thread-safe); execution uses the arrays the plans were made with, so it allocates nothing.
class RealFft
{
public:
    static constexpr int kSize = 2048;
    static constexpr int kBins = kSize / 2;

    RealFft();
    ~RealFft();

    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;

    bool isValid() const noexcept { return forwardPlan != nullptr && inversePlan != nullptr; }

    // frame: kSize samples in natural order. re, im: kBins values each.
    void forward (const float* frame, float* re, float* im) noexcept;
    // re, im: a packed spectrum as forward gives it. frame: kSize samples, times 4096.
    void inverse (const float* re, const float* im, float* frame) noexcept;

    // The same without copying the frame: the caller writes the kSize samples into
    // timeSamples() before forwardFromTime, and reads them from it after inverseToTime.
    float* timeSamples() noexcept { return timeBuffer; }
    void forwardFromTime (float* re, float* im) noexcept;
    void inverseToTime (const float* re, const float* im) noexcept;

private:
    friend struct ::RealFftTestAccess;

    float* timeBuffer = nullptr;    // kSize reals
    float* complexBuffer = nullptr; // kBins + 1 interleaved complex values
    void* forwardPlan = nullptr;
    void* inversePlan = nullptr;
};
} // namespace Orvane
