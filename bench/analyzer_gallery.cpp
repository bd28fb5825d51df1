// Renders the spectrum analyzer view with a synthetic analyzer snapshot and a few nodes in
// several themes, with the lights on and off, into PNG files for looking at, and prints the
// cost of one paint. Usage: analyzer_gallery <output folder>

#include "analyzer/AnalyzerGeometry.h"
#include "analyzer/SpectralAnalyzerView.h"
#include "processor/PluginProcessor.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/ThemePalettes.h"

#include "AnalyzerViewTestAccess.h"
#include "ProcessorTestAccess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>

using namespace Orvane;
using namespace Orvane::Ui;

namespace
{
// The view's size in logical pixels; render multiplies it by the scale, so a 2x picture is
// 1844x784.
constexpr int kViewWidth = 922;
constexpr int kViewHeight = 392;
// Each settle call steps the view's clock by this many frames of kFrameMs, 240 × 8.33 ms = 2000 ms
// of display motion, so the motion has caught up before a picture is taken.
constexpr int kSettleFrames = 240;
constexpr double kFrameMs = 1000.0 / 120.0;
constexpr int kTimedPaints = 200;

struct Resonance
{
    float hz, heightDb, reductionDb;
};
// Each resonance gives a centre frequency, the height of the peak it adds to the spectrum and the
// depth of reduction laid over it.
constexpr Resonance kResonances[] = { { 180.0f, 14.0f, 5.0f }, { 2800.0f, 18.0f, 9.0f }, { 6300.0f, 11.0f, 4.0f } };

// A falling music-like spectrum with three ringing peaks that the engine is pulling down.
UiSnapshot makeSnapshot (float wobble)
{
    UiSnapshot s;

    for (int i = 0; i < kUiDisplayPoints; ++i)
    {
        const float hz = AnalyzerGeometry::displayPointFreq (i);
        // Octaves above 20 Hz: 0 at 20 Hz, 7 at 2560 Hz.
        const float octave = std::log2 (hz / 20.0f);
        // The base level falls 3.2 dB per octave from -24 dB with a ±4 dB ripple that wobble
        // shifts; at 2560 Hz, with wobble 0, that is -24 - 22.4 + 4·sin 6.3 ≈ -46.3 dB.
        float level = -24.0f - 3.2f * octave + 4.0f * std::sin (0.9f * octave + wobble);
        float reduction = 0.0f;

        for (const auto& r : kResonances)
        {
            // d is the distance from the resonance in steps of 0.12 octave, so the peak is a bell
            // in log frequency: 0.12 octave away it adds exp(-0.5) ≈ 0.61 of its height.
            const float d = std::log2 (hz / r.hz) / 0.12f;
            level += r.heightDb * std::exp (-0.5f * d * d);
            // Dividing d² by 2.5 widens the reduction's bell by √2.5 ≈ 1.58, so the pulled-down
            // region spreads wider than the peak itself.
            reduction += r.reductionDb * std::exp (-0.5f * d * d / 2.5f);
        }

        const auto index = static_cast<size_t> (i);
        s.inputDb[index] = juce::jlimit (-90.0f, 0.0f, level);
        s.reductionDb[index] = juce::jlimit (0.0f, 36.0f, reduction);
        // The output is clamped on its own, so a deep reduction on a quiet point still stops at
        // -90 dB.
        s.outputDb[index] = juce::jlimit (-90.0f, 0.0f, level - reduction);
    }

    // Only the first three peak slots are filled, with strengths 0.35, 0.65 and 0.95 for k = 0, 1,
    // 2; the rest keep what UiSnapshot starts them with.
    for (size_t k = 0; k < std::size (kResonances); ++k)
    {
        s.peaks[k].active = 1;
        s.peaks[k].freqHz = kResonances[k].hz;
        s.peaks[k].levelDb = -20.0f;
        s.peaks[k].strength = 0.35f + 0.3f * static_cast<float> (k);
    }

    return s;
}

void placeNodes (OrvaneAudioProcessor& processor)
{
    // Builds an active node from plain numbers, casting the type from int, and hands it to the
    // processor; solo is off unless asked for.
    auto set = [&processor] (int slot, int type, float freq, float gain, float q, bool solo = false) {
        Orvane::EqTargetNode node;
        node.active = true;
        node.type = static_cast<Orvane::EqNodeType> (type);
        node.freq = freq;
        node.gain = gain;
        node.q = q;
        node.solo = solo;
        processor.updateEqNode (slot, node, false);
    };

    // Five nodes; the ones in slots 2 and 4 sit on the 2800 Hz and 6300 Hz resonances of the
    // snapshot.
    set (0, 0, 45.0f, 0.0f, 1.0f);
    set (1, 1, 420.0f, 4.5f, 1.2f);
    set (2, 1, 2800.0f, -6.0f, 2.4f);
    set (3, 2, 9500.0f, 3.0f, 1.0f);
    set (4, 1, 6300.0f, -3.5f, 1.35f);
}

void render (SpectralAnalyzerView& view, const juce::File& file, float scale)
{
    // The image is sized in device pixels and the transform lets the view paint in its own 922x392
    // coordinates; the written PNG's success is not checked.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (kViewWidth * scale), juce::roundToInt (kViewHeight * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    view.paintEntireComponent (g, true);
    // Deleting first makes the stream start an empty file instead of writing after an existing
    // file's bytes.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

void settle (SpectralAnalyzerView& view, double& clockMs)
{
    for (int frame = 0; frame < kSettleFrames; ++frame)
    {
        clockMs += kFrameMs;
        // The wobble grows by 0.002 per frame, 0.478 after 240 frames, so the spectrum drifts a
        // little as live input would.
        view.tickDisplayMotion (makeSnapshot (0.002f * static_cast<float> (frame)), clockMs);
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: analyzer_gallery <output folder>\n";
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    // A relative argument is taken from the working directory; creating a folder that already
    // exists is harmless.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    auto& look = OrvaneTheme::getSharedLookAndFeel();
    // Made the default so the view and its children paint with the shared look whose theme and
    // lights the loop below changes.
    juce::LookAndFeel::setDefaultLookAndFeel (&look);

    OrvaneAudioProcessor processor;
    placeNodes (processor);

    const int themes[] = { 0, 1, 2, 4, 7, 13, 15 };

    for (const int theme : themes)
    {
        const auto& palette = OrvaneTheme::getAllThemes()[static_cast<size_t> (theme)];
        look.applyTheme (theme, palette.c12);
        look.lightsOn = true;

        // A fresh view per theme, with its clock restarted at 1000 ms, so no motion carries over
        // from the previous theme.
        SpectralAnalyzerView view (processor);
        view.setBounds (0, 0, kViewWidth, kViewHeight);
        AnalyzerViewAccess (view).detectButton.setToggleState (true, juce::dontSendNotification);
        double clockMs = 1000.0;
        settle (view, clockMs);

        // Node 2 selected, the pointer resting on node 4's dot.
        const auto plot = view.getPlotBounds();
        // The hover point is node 4's dot inside the plot, and the synthetic move lands there
        // while node 2 stays selected, so both the selection and the hover are drawn.
        const auto hoverAt = AnalyzerGeometry::nodeDot (processor.getEqNodes()[4], plot);
        AnalyzerViewAccess (view).selectedNode = 2;
        view.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), hoverAt, {}, 1.0f, 0, 0, 0, 0,
                                          &view, &view, juce::Time(), hoverAt, juce::Time(), 0, false));

        // File names start with the theme index padded to two digits, then the palette's name with
        // spaces turned to underscores.
        const auto base = juce::String (theme).paddedLeft ('0', 2) + "_" + juce::String (palette.name).replaceCharacter (' ', '_');
        render (view, folder.getChildFile (base + "_lit.png"), 1.0f);
        render (view, folder.getChildFile (base + "_lit_2x.png"), 2.0f);

        // After switching the lights off the view settles again so its motion reaches the dark
        // look before the third picture; the lights are restored for the next theme.
        look.lightsOn = false;
        settle (view, clockMs);
        render (view, folder.getChildFile (base + "_dark.png"), 1.0f);
        look.lightsOn = true;
    }

    // Solo audition and the precision scale on the first theme.
    {
        look.applyTheme (0, OrvaneTheme::getAllThemes()[0].c12);
        // These settings are written straight into the processor's store, so the view sees them on
        // its next paint without a setSettings call.
        ProcessorAccess::settings (processor).precisionScrollQ = true;
        ProcessorAccess::settings (processor).sub500AdaptiveFocus = false;
        auto soloed = processor.getEqNodes()[2];
        soloed.solo = true;
        processor.updateEqNode (2, soloed, false);

        SpectralAnalyzerView view (processor);
        view.setBounds (0, 0, kViewWidth, kViewHeight);
        double clockMs = 1000.0;
        settle (view, clockMs);
        AnalyzerViewAccess (view).selectedNode = 2;
        render (view, folder.getChildFile ("solo_precision.png"), 1.0f);

        // Paints the whole view 200 times into one image and prints the mean wall-clock ms per
        // paint, not CPU time.
        const auto timePaint = [&view] (const char* label) {
            juce::Image image (juce::Image::ARGB, kViewWidth, kViewHeight, true);
            juce::Graphics g (image);
            const auto start = juce::Time::getMillisecondCounterHiRes();
            for (int i = 0; i < kTimedPaints; ++i)
                view.paintEntireComponent (g, true);
            const auto perPaint = (juce::Time::getMillisecondCounterHiRes() - start) / kTimedPaints;
            std::cout << "paint " << kViewWidth << "x" << kViewHeight << " " << label << ": " << perPaint << " ms\n";
        };

        timePaint ("adaptive load, all layers");
        // The load and layer settings change on the same view between timings, and adaptive load
        // is restored before the layers are turned off.
        ProcessorAccess::settings (processor).visualLoad = Orvane::ecoLoad;
        timePaint ("eco load, all layers");
        ProcessorAccess::settings (processor).visualLoad = Orvane::ultraLoad;
        timePaint ("ultra load, all layers");
        ProcessorAccess::settings (processor).visualLoad = Orvane::adaptiveLoad;
        ProcessorAccess::settings (processor).liveInputSpectrum = ProcessorAccess::settings (processor).processedOutputSpectrum = false;
        ProcessorAccess::settings (processor).outputPeakTrace = ProcessorAccess::settings (processor).suppressionCurtain = false;
        timePaint ("adaptive load, no spectra, trace or curtain");
        // The glow is set back to 1 after the timing so the next section draws with the full glow.
        look.glowAmount = 0.0f;
        timePaint ("adaptive load, no spectra, glow 0");
        look.glowAmount = 1.0f;
    }

    // Crowded corners: the low cut at 20 Hz selected, its mini-bar beside the gain labels, and
    // detector markers a third of an octave apart.
    {
        look.applyTheme (0, OrvaneTheme::getAllThemes()[0].c12);
        // A separate processor keeps its default nodes, so the low cut in slot 0 moved to 20 Hz is
        // the only change.
        OrvaneAudioProcessor crowded;
        auto sub = crowded.getEqNodes()[0];
        sub.freq = 20.0f;
        crowded.updateEqNode (0, sub, false);

        SpectralAnalyzerView view (crowded);
        view.setBounds (0, 0, kViewWidth, kViewHeight);
        double clockMs = 1000.0;
        settle (view, clockMs);

        const float thirdOctave[] = { 1000.0f, 1260.0f, 1590.0f, 5000.0f, 5300.0f };
        // Ratios of about 1.26 between 1000, 1260 and 1590 Hz put those markers a third of an
        // octave apart; levels step down 2 dB from -30 dB.
        for (size_t k = 0; k < std::size (thirdOctave); ++k)
            AnalyzerViewAccess (view).markers[k] = { true, thirdOctave[k], -30.0f - 2.0f * static_cast<float> (k), 0.6f, 2.0f };

        AnalyzerViewAccess (view).selectedNode = 0;
        render (view, folder.getChildFile ("crowded_2x.png"), 2.0f);
    }

    // Hands JUCE back its own default look before the initialiser goes out of scope.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    std::cout << "wrote " << folder.getFullPathName() << "\n";
    return 0;
}
