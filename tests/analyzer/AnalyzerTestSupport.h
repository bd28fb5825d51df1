#pragma once

#include "analyzer/AnalyzerGeometry.h"
#include "analyzer/AnalyzerPaintContext.h"
#include "analyzer/SpectralAnalyzerView.h"
#include "processor/PluginProcessor.h"
#include "support/AnalyzerViewTestAccess.h"
#include "support/ProcessorTestAccess.h"
#include "support/RepaintRecorder.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/ThemePalettes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace Orvane;
using namespace Orvane::Ui;

namespace AnalyzerTest
{
// A view 856 × 460 has the plot (46, 32, 800, 400): round numbers for hand-computed positions.
constexpr int kViewWidth = 856;
constexpr int kViewHeight = 460;

// A node named by the integer a stored state holds for its type.
inline Orvane::EqTargetNode makeNode (int type, float freq, float gain, float q = 1.2f)
{
    return Orvane::makeActiveNode (static_cast<Orvane::EqNodeType> (type), freq, gain, q);
}

inline UiSnapshot flatSnapshot (float inputDb, float outputDb, float reductionDb)
{
    UiSnapshot s;
    s.inputDb.fill (inputDb);
    s.outputDb.fill (outputDb);
    s.reductionDb.fill (reductionDb);
    return s;
}

// A real processor and a view on it, with the shared look reset to theme 0, lights on.
class AnalyzerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& look = OrvaneTheme::getSharedLookAndFeel();
        look.applyTheme (0, OrvaneTheme::getAllThemes()[0].c12);
        look.lightsOn = true;
        look.glowAmount = 1.0f;
        processor = std::make_unique<OrvaneAudioProcessor>();
        view = std::make_unique<SpectralAnalyzerView> (*processor);
        view->setBounds (0, 0, kViewWidth, kViewHeight);
        view->onNodeEditCommitted = [this] { ++commits; };
    }

    void TearDown() override
    {
        view.reset();
        processor.reset();
        OrvaneTheme::getSharedLookAndFeel().lightsOn = true;
    }

    // Replaces the whole node set with the given nodes in slots 0, 1, … and publishes it.
    void setNodes (std::initializer_list<Orvane::EqTargetNode> nodes)
    {
        ProcessorAccess::eqNodes (*processor) = {};
        int slot = 0;
        for (const auto& node : nodes)
            ProcessorAccess::eqNodes (*processor)[static_cast<size_t> (slot++)] = node;
        ProcessorAccess::publishNodes (*processor);
    }

    AnalyzerViewAccess inside() const { return AnalyzerViewAccess (*view); }
    juce::Rectangle<float> plot() const { return view->getPlotBounds(); }
    juce::Point<float> dotOf (int slot) const
    {
        return AnalyzerGeometry::nodeDot (processor->getEqNodes()[static_cast<size_t> (slot)], plot());
    }

    juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys mods = {}, int clicks = 1,
                            juce::Point<float> downAt = { -1.0f, -1.0f }) const
    {
        const auto down = downAt.x < 0.0f ? at : downAt;
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 view.get(), view.get(), juce::Time(), down, juce::Time(), clicks, at != down);
    }

    static juce::ModifierKeys left (int extra = 0) { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extra); }
    static juce::ModifierKeys right() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

    void click (juce::Point<float> at, juce::ModifierKeys mods = left())
    {
        view->mouseDown (event (at, mods));
        view->mouseUp (event (at, mods));
    }

    void drag (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = left())
    {
        view->mouseDown (event (from, mods));
        view->mouseDrag (event (to, mods, 1, from));
        view->mouseUp (event (to, mods, 1, from));
    }

    size_t undoDepth() const { return ProcessorAccess::undoHistory (*processor).size(); }

    std::unique_ptr<OrvaneAudioProcessor> processor;
    std::unique_ptr<SpectralAnalyzerView> view;
    int commits = 0;
};

// u = 0.5 of an 800 px plot: a node here sits on whole pixels at x 446.
inline const float kMidHz = std::pow (10.0f, 1.5f + 1.30103f);
inline constexpr int kMidX = 446;
inline constexpr int kZeroDbY = 232;

inline bool isNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance
        && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
        && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
}

inline int brightness (juce::Colour c)
{
    return c.getRed() + c.getGreen() + c.getBlue();
}

// The drawing tests' view: no nodes and none of the live layers shown, so that each case turns on
// only what it looks at.
class AnalyzerDrawing : public AnalyzerFixture
{
protected:
    void SetUp() override
    {
        AnalyzerFixture::SetUp();
        setNodes ({});
        ProcessorAccess::settings (*processor).liveInputSpectrum = false;
        ProcessorAccess::settings (*processor).processedOutputSpectrum = false;
        ProcessorAccess::settings (*processor).outputPeakTrace = false;
        ProcessorAccess::settings (*processor).suppressionCurtain = false;
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, kViewWidth, kViewHeight, true);
        juce::Graphics g (image);
        view->paintEntireComponent (g, true);
        return image;
    }

    juce::Colour pixel (int x, int y) { return render().getPixelAt (x, y); }

    // Paints the view over areas of a window image at a pixel scale; what lies beneath is
    // cleared first, as the window's parent paints it anew.
    void paintInto (juce::Image& image, float scale, const juce::RectangleList<int>& areas)
    {
        for (const auto& r : areas)
            image.clear (r * static_cast<int> (scale));
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (areas);
        view->paintEntireComponent (g, true);
    }

    // The largest difference of any channel, alpha included, over two images of one size, on
    // every step-th pixel of every step-th row.
    static int worstDifference (const juce::Image& a, const juce::Image& b, int step = 1)
    {
        int worst = 0;
        for (int y = 0; y < a.getHeight(); y += step)
            for (int x = 0; x < a.getWidth(); x += step)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                worst = std::max ({ worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                    std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
            }
        return worst;
    }

    juce::Colour accent() const { return OrvaneTheme::getSharedLookAndFeel().glowColour; }
    void lights (bool on) { OrvaneTheme::getSharedLookAndFeel().lightsOn = on; }

    // The mandala theme, and the view in a parent that records the areas the view asks to repaint.
    RepaintRecorder& recordRepaintsInMandalaTheme (juce::Component& host)
    {
        OrvaneTheme::getSharedLookAndFeel().applyTheme (15, OrvaneTheme::getAllThemes()[15].c12);
        auto* recorder = new RepaintRecorder();
        host.setCachedComponentImage (recorder);
        host.setBounds (view->getBounds());
        host.setVisible (true);
        host.addAndMakeVisible (*view);
        return *recorder;
    }
};
} // namespace AnalyzerTest
