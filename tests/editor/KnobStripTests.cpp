/*
 * Checks the editor's strip of knobs against kStrip, which lists each knob from left to right with
 * its parameter, label, help title, a test value and the readout that value gives. textBeneathKnob
 * recovers the text drawn under a knob: it captures the glyphs the editor paints, keeps those
 * below the knob, gives each to the knob with the nearest horizontal centre, and joins them into
 * lines. One test turns each knob and checks its parameter, its two text lines and its hover help.
 * The other sets each parameter directly and checks that only its own knob follows.
 */
#include "EditorTestSupport.h"

#include "support/DrawnText.h"
#include "support/WindowControls.h"

#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

namespace
{
using Orvane::Param;
using Orvane::Ui::OrvaneAudioProcessorEditor;

// A knob as the user meets it, left to right: the parameter it moves, the label beneath it
// (drawn without its spaces), the help its hover shows, and a value with how it reads.
struct KnobCase
{
    Param parameter;
    const char* label;
    const char* helpTitle;
    float value;
    const char* readout;
};

const KnobCase kStrip[] {
    { Param::depth, "DEPTH", "DEPTH (0-200% SUPPRESSION & OVERDRIVE)", 1.5f, "150%" },
    { Param::sharpness, "SHARPNESS", "SHARPNESS (NOTCH Q)", 0.25f, "25%" },
    { Param::selectivity, "SELECT", "SELECTIVITY (THRESHOLD)", 0.8f, "80%" },
    { Param::curveSmooth, "SMOOTH", "SMOOTH (SONIC PEAK WIDENING & ROUNDING)", 0.4f, "40%" },
    { Param::transientGuard, "TRANSIENT", "TRANSIENT SUPPRESSION (0-100%)", 0.3f, "30%" },
    { Param::attackMs, "ATTACK", "ATTACK TIME (ms)", 12.3f, "12.3MS" },
    { Param::releaseMs, "RELEASE", "RELEASE TIME (ms)", 140.0f, "140MS" },
    { Param::stereoLink, "LINK", "STEREO LINK (%)", 0.6f, "60%" },
    { Param::msBalance, "M/SFOCUS", "M/S FOCUS (MID / SIDE)", -0.5f, "MID50" },
    { Param::mix, "MIX", "MIX (PARALLEL DRY / WET)", 0.7f, "70%" },
};

struct KnobStripTest : OrvaneTest::ProcessorTest
{
    OrvaneEditorTest::ScopedLookState lookState;
    std::unique_ptr<OrvaneAudioProcessorEditor> editor = std::make_unique<OrvaneAudioProcessorEditor> (*processor);

    WindowControls ui() { return WindowControls (*editor); }

    // The lines the window writes beneath a knob: the glyphs below the knobs, each given to the
    // knob whose centre lies nearest.
    juce::StringArray textBeneathKnob (size_t knob)
    {
        const auto knobs = ui().knobs();
        std::vector<OrvaneTest::DrawnGlyph> beneath;
        for (const auto& glyph : OrvaneTest::glyphsPaintedBy (*editor))
        {
            // Only glyphs whose position lies below this knob's bottom edge can belong to its
            // label or readout.
            if (glyph.at.y <= (float) knobs[knob]->getBottom())
                continue;
            const auto distance = [&glyph] (const juce::Slider* k) { return std::abs (glyph.at.x - (float) k->getBounds().getCentreX()); };
            // On a tie, min_element returns the first knob, so a glyph exactly midway between two
            // knobs goes to the left one.
            const auto nearest = std::min_element (knobs.begin(), knobs.end(), [&] (const auto& a, const auto& b) { return distance (a) < distance (b); });
            if (nearest == knobs.begin() + (std::ptrdiff_t) knob)
                beneath.push_back (glyph);
        }
        return OrvaneTest::textLines (beneath);
    }
};

TEST_F (KnobStripTest, EachKnobShowsItsLabelAndHelpAndDrivesItsParameter)
{
    ASSERT_EQ (std::size (kStrip), (size_t) OrvaneAudioProcessorEditor::kNumKnobs);

    for (size_t k = 0; k < std::size (kStrip); ++k)
    {
        const auto& expected = kStrip[k];
        SCOPED_TRACE (expected.label);
        auto& knob = ui().knob ((int) k);

        // The change is sent synchronously, so the parameter already holds the value when it is
        // read on the next line.
        knob.setValue (expected.value, juce::sendNotificationSync);
        EXPECT_NEAR (plain (expected.parameter), expected.value, 1.0e-4f);

        const auto lines = textBeneathKnob (k);
        // Exactly two lines are expected, the label and then the readout; stray text given to this
        // knob would add a line.
        ASSERT_EQ (lines.size(), 2) << lines.joinIntoString (" | ");
        EXPECT_EQ (lines[0], expected.label);
        EXPECT_EQ (lines[1], expected.readout);

        EXPECT_EQ (editor->resolveHoverInfo (knob.getBounds().getCentre()).first, expected.helpTitle);
    }
}

// A parameter moved elsewhere (host, preset, undo) moves its own knob and no other.
TEST_F (KnobStripTest, AParameterMovesItsOwnKnobOnly)
{
    for (size_t k = 0; k < std::size (kStrip); ++k)
    {
        SCOPED_TRACE (kStrip[k].label);
        // The snapshot is retaken on every pass, because parameters set on earlier passes stay
        // set.
        std::array<double, OrvaneAudioProcessorEditor::kNumKnobs> before {};
        for (size_t j = 0; j < before.size(); ++j)
            before[j] = ui().knob ((int) j).getValue();

        setParameter (kStrip[k].parameter, kStrip[k].value);
        // The knob follows its parameter through the message loop, so the loop runs until the knob
        // is within 1e-3 of the value.
        OrvaneTest::runMessageLoopUntil ([&] { return std::abs (ui().knob ((int) k).getValue() - kStrip[k].value) < 1.0e-3; });

        for (size_t j = 0; j < before.size(); ++j)
        {
            if (j == k)
            {
                EXPECT_NEAR (ui().knob ((int) j).getValue(), kStrip[k].value, 1.0e-3);
            }
            else
            {
                // The other knobs are compared exactly, so even a small nudge to a neighbour fails
                // the test.
                EXPECT_EQ (ui().knob ((int) j).getValue(), before[j]) << "knob " << j;
            }
        }
    }
}
} // namespace
