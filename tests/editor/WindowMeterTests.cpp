#include "EditorTestSupport.h"

#include "support/LedMeterTestAccess.h"

#include <gtest/gtest.h>

// The meters and the gain reduction readout.

using namespace Orvane::Ui;
using namespace OrvaneEditorTest;

namespace
{
TEST_F (EditorTest, FrameDrainsTheMetersAndShowsGainReduction)
{
    processor->getEngine().inPeakL = 0.5f;
    processor->getEngine().inPeakR = 0.25f;
    processor->getEngine().outPeakL = 0.5f;
    processor->getEngine().grPeak = 9.0f;
    frame();
    EXPECT_EQ (processor->getEngine().inPeakL.load(), 0.0f);
    EXPECT_EQ (processor->getEngine().outPeakL.load(), 0.0f);
    EXPECT_EQ (processor->getEngine().grPeak.load(), 0.0f);
    EXPECT_GT (MeterAccess (ui().inMeter()).level[0], 0.0f);
    EXPECT_GT (MeterAccess (ui().inMeter()).level[0], MeterAccess (ui().inMeter()).level[1]);
    EXPECT_GT (MeterAccess (ui().outMeter()).level[0], 0.0f);
    EXPECT_FLOAT_EQ (inside().grReadoutDb, 9.0f);

    // The GR column reaches half scale at 9 dB.
    for (int i = 0; i < 60; ++i)
    {
        processor->getEngine().grPeak = 9.0f;
        frame();
    }
    EXPECT_NEAR (MeterAccess (ui().grMeter()).level[0], 0.5f, 0.01f);
    EXPECT_EQ (MeterAccess (ui().grMeter()).level[0], MeterAccess (ui().grMeter()).level[1]);

    // Lights off: the reading decays to exactly 0 while the engine's peak is still drained.
    setParameter (Orvane::Param::bypass, 1.0f);
    for (int i = 0; i < 120; ++i)
    {
        processor->getEngine().grPeak = 12.0f;
        frame();
    }
    EXPECT_EQ (processor->getEngine().grPeak.load(), 0.0f);
    EXPECT_EQ (inside().grReadoutDb, 0.0f);
    EXPECT_EQ (MeterAccess (ui().grMeter()).level[0], 0.0f);
}

TEST_F (EditorTest, GainReadoutTextFollowsTheLights)
{
    inside().grReadoutDb = 3.2f;
    const auto readout = inside().getGainReadoutArea();
    const auto render = [this] {
        return OrvaneEditorTest::renderImage (e().getWidth(), e().getHeight(), [this] (juce::Graphics& g) { e().paint (g); });
    };
    const auto lit = render();
    look().lightsOn = false;
    const auto dark = render();
    look().lightsOn = true;

    // The lit text takes the meter accent, the dark one is grey: the readout differs.
    auto differs = false;
    for (int y = readout.getY() + 4; y < readout.getBottom() - 4 && ! differs; ++y)
        for (int x = readout.getX() + 10; x < readout.getRight() - 10 && ! differs; ++x)
            differs = lit.getPixelAt (x, y) != dark.getPixelAt (x, y);
    EXPECT_TRUE (differs);
}

// A reading that rounds to nothing shows no sign: at rest the readout is 0.0, never -0.0.
TEST_F (EditorTest, GainReadoutShowsACutWithItsSignAndNoneAtRest)
{
    const struct
    {
        float reductionDb;
        const char* shown;
    } cases[] = { { 0.0f, "GR  0.0 DB" }, { 0.04f, "GR  0.0 DB" }, { 0.06f, "GR  -0.1 DB" }, { 3.2f, "GR  -3.2 DB" }, { 18.0f, "GR  -18.0 DB" } };
    for (const auto& c : cases)
    {
        inside().grReadoutDb = c.reductionDb;
        EXPECT_EQ (inside().getGainReadoutText(), juce::String (c.shown)) << c.reductionDb;
    }

    look().lightsOn = false;
    EXPECT_EQ (inside().getGainReadoutText(), juce::String ("GR  --.- DB"));
    look().lightsOn = true;

    // A fresh window with nothing cut.
    inside().grReadoutDb = 0.0f;
    frame();
    EXPECT_EQ (inside().getGainReadoutText(), juce::String ("GR  0.0 DB"));
}
} // namespace
