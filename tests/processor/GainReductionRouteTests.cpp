#include "ProcessorTestSupport.h"
#include "support/RingingSaw.h"

#include <cmath>

using namespace Orvane;

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlock = 512;

// A processor with audio running: a bright sawtooth with a ringing partial, the kind of
// material the factory programs cut hard.
struct GainReductionRouteTest : OrvaneTest::ProcessorTest
{
    juce::AudioBuffer<float> buffer { 2, kBlock };
    juce::MidiBuffer midi;
    OrvaneTest::RingingSaw source { kSampleRate };

    void SetUp() override { processor->prepareToPlay (kSampleRate, kBlock); }

    // Runs the given time of audio.
    void run (double seconds)
    {
        const int blocks = (int) std::ceil (seconds * kSampleRate / kBlock);
        for (int b = 0; b < blocks; ++b)
        {
            source.fill (buffer, kBlock);
            processor->processBlock (buffer, midi);
        }
    }

    float grNow() const { return processor->getEngine().grNow.load(); }
};

// With depth 0 and every node flat nothing is cut: after any route to that state the engine's
// reading falls to nothing (0.0 at the one decimal the window shows) and stays there.
TEST_F (GainReductionRouteTest, EngineReadingFallsToNothingAfterSlotsAndUndoReachTheTransparentProgram)
{
    const auto expectNothingCut = [this] (const char* route) {
        ASSERT_EQ (plain (Param::depth), 0.0f) << route;
        for (const auto& node : processor->getEqNodes())
            ASSERT_EQ (node.gain, 0.0f) << route;
        run (2.0);
        processor->getEngine().grPeak = 0.0f;
        run (0.1);
        EXPECT_LT (grNow(), 0.05f) << route;
        EXPECT_LT (processor->getEngine().grPeak.load(), 0.05f) << route;
    };

    processor->setCurrentProgram (2); // the harsh synth program
    processor->commitUndoPoint();
    run (1.0);
    ASSERT_GT (grNow(), 1.0f) << "the program cuts the test signal";

    processor->switchComparisonSlot(); // slot A becomes B
    run (0.3);
    processor->applyInitPreset();
    processor->commitUndoPoint();
    run (0.3);
    processor->switchComparisonSlot(); // back to A, the harsh program
    run (0.3);
    processor->switchComparisonSlot(); // B again: the transparent program
    expectNothingCut ("slots");

    processor->setCurrentProgram (2);
    processor->commitUndoPoint();
    run (1.0);
    processor->applyInitPreset();
    processor->commitUndoPoint();
    run (0.3);
    ASSERT_TRUE (processor->undoStep());
    run (0.3);
    ASSERT_TRUE (processor->redoStep());
    expectNothingCut ("undo and redo");
}
} // namespace
