#include "engine/RealFft.h"

#include <fftw3.h>

#include <mutex>

namespace Orvane
{
namespace
{
std::mutex& plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The engine's levels are defined on twice the plain transform.
constexpr float kForwardScale = 2.0f;
} // namespace

RealFft::RealFft()
{
    std::lock_guard<std::mutex> lock (plannerMutex());
    timeBuffer = fftwf_alloc_real (kSize);
    complexBuffer = reinterpret_cast<float*> (fftwf_alloc_complex (kBins + 1));

    if (timeBuffer == nullptr || complexBuffer == nullptr)
        return;

    auto* spectrum = reinterpret_cast<fftwf_complex*> (complexBuffer);
    forwardPlan = fftwf_plan_dft_r2c_1d (kSize, timeBuffer, spectrum, FFTW_ESTIMATE);
    inversePlan = fftwf_plan_dft_c2r_1d (kSize, spectrum, timeBuffer, FFTW_ESTIMATE);
}

RealFft::~RealFft()
{
    std::lock_guard<std::mutex> lock (plannerMutex());
    if (forwardPlan != nullptr)
        fftwf_destroy_plan (static_cast<fftwf_plan> (forwardPlan));
    if (inversePlan != nullptr)
        fftwf_destroy_plan (static_cast<fftwf_plan> (inversePlan));
    fftwf_free (timeBuffer);
    fftwf_free (complexBuffer);
}

void RealFft::forward (const float* frame, float* re, float* im) noexcept
{
    for (int n = 0; n < kSize; ++n)
        timeBuffer[n] = frame[n];
    forwardFromTime (re, im);
}

void RealFft::forwardFromTime (float* re, float* im) noexcept
{
    fftwf_execute (static_cast<fftwf_plan> (forwardPlan));

    const float* spectrum = complexBuffer;
    re[0] = kForwardScale * spectrum[0];
    im[0] = kForwardScale * spectrum[2 * kBins];

    for (int k = 1; k < kBins; ++k)
    {
        re[k] = kForwardScale * spectrum[2 * k];
        im[k] = kForwardScale * spectrum[2 * k + 1];
    }
}

void RealFft::inverse (const float* re, const float* im, float* frame) noexcept
{
    inverseToTime (re, im);
    for (int n = 0; n < kSize; ++n)
        frame[n] = timeBuffer[n];
}

void RealFft::inverseToTime (const float* re, const float* im) noexcept
{
    // FFTW's unnormalised inverse of X gives 2048 * x, so the doubled packed spectrum gives
    // 4096 * x, as the engine's synthesis scale expects.
    float* spectrum = complexBuffer;
    spectrum[0] = re[0];
    spectrum[1] = 0.0f;
    spectrum[2 * kBins] = im[0];
    spectrum[2 * kBins + 1] = 0.0f;

    for (int k = 1; k < kBins; ++k)
    {
        spectrum[2 * k] = re[k];
        spectrum[2 * k + 1] = im[k];
    }

    fftwf_execute (static_cast<fftwf_plan> (inversePlan));
}
} // namespace Orvane
