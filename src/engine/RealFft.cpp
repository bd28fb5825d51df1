#include "engine/RealFft.h"

#include "simd/Platform.h"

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

// The plans FFTW's exhaustive planner picks for these two transforms with AVX, as FFTW wisdom:
// with it, planning by estimate takes them without measuring anything (they run a third faster
// than the plans the estimate picks on its own), and every instance gets the same plans. Where
// the wisdom does not fit (another FFTW version, a processor without AVX) FFTW leaves it aside
// and plans by its estimate as before. Imported once, under the planner's lock.
constexpr const char* kTransformWisdom = R"((fftw-3.3.10 fftwf_wisdom #x9e7d4dee #xdb14fed1 #x34bf76a4 #xeb6e8fdf
  (fftwf_codelet_n2fv_16_avx 0 #x1040 #x1040 #x0 #xf246dd1d #x433be1dd #x669fbc87 #xe433ec82)
  (fftwf_codelet_r2cf_2 2 #x1040 #x1040 #x0 #xc4589152 #x2c904887 #x3df0c9d3 #x054d1070)
  (fftwf_codelet_n2bv_16_avx 0 #x40 #x40 #x0 #x09828f7b #x31d0c35d #xa617d809 #x4ccb96bd)
  (fftwf_codelet_r2cfII_2 2 #x1040 #x1040 #x0 #xf4706e13 #x6e8bbca0 #x9c704b36 #x8e8181fc)
  (fftwf_codelet_t2bv_64_avx 0 #x40 #x40 #x0 #xd86f0fcc #x804581bb #x5ccfdfba #x14108c49)
  (fftwf_codelet_hc2cfdft_2 0 #x1040 #x1040 #x0 #xc447d79d #x3bb36c12 #x2e7c8386 #xc241521c)
  (fftwf_codelet_t2fv_64_avx 0 #x1040 #x1040 #x0 #xc6ca45ce #xf08c5f4a #x61a53ade #xe5e374c8)
  (fftwf_codelet_r2cb_2 2 #x40 #x40 #x0 #xbf76898c #x7d78c8ce #x8377740c #x9d79896b)
  (fftwf_codelet_r2cbIII_2 2 #x40 #x40 #x0 #xc266d7ae #xcc604c28 #xabefc5b9 #x5c765009)
  (fftwf_codelet_hc2cbdft_2 0 #x40 #x40 #x0 #x1f5f22d9 #xed218381 #x10c9c094 #xe9e7bb90)
))";

void importTransformWisdom()
{
    [[maybe_unused]] static const bool imported = fftwf_import_wisdom_from_string (kTransformWisdom) != 0;
}
} // namespace

RealFft::RealFft()
{
    std::lock_guard<std::mutex> lock (plannerMutex());
    timeBuffer = fftwf_alloc_real (kSize);
    complexBuffer = reinterpret_cast<float*> (fftwf_alloc_complex (kBins + 1));

    if (timeBuffer == nullptr || complexBuffer == nullptr)
        return;

    importTransformWisdom();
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

// The packing loops take the AVX2 copy where the processor has it: twice the lanes for the
// scaling and the (de)interleaving of every bin.
ORVANE_LANE_CLONES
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

ORVANE_LANE_CLONES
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
