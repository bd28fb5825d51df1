#pragma once

#include "analyzer/AnalyzerGeometry.h"
#include "analyzer/AnalyzerPaintContext.h"
#include "analyzer/SpectralAnalyzerView.h"
#include "processor/PluginProcessor.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/ThemePalettes.h"

#include <gtest/gtest.h>

#include <memory>

// The view's inside, for the tests that check one of its steps on its own.
struct SpectralAnalyzerViewTestAccess
{
    static juce::String statusText (const SpectralAnalyzerView& view)
    {
        return view.makeStatusLine (view.makePaintContext()).text;
    }

    static float heldMandalaGlowPhase (float phase) { return SpectralAnalyzerView::holdMandalaGlowPhase (phase); }

    // The mandala's wide glows alone, at the phase given, into an image the size of the view.
    static juce::Image mandalaGlows (const SpectralAnalyzerView& view, float phase)
    {
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        const auto ctx = view.makePaintContext();
        SpectralAnalyzerView::paintMandalaGlows (g, ctx.plot, ctx.glow, phase);
        return image;
    }
};

namespace AnalyzerTest
{
// A view 856 × 460 has the plot (46, 32, 800, 400): round numbers for hand-computed positions.
constexpr int kViewWidth = 856;
constexpr int kViewHeight = 460;

inline Orvane::EqTargetNode makeNode (int type, float freq, float gain, float q = 1.2f)
{
    return Orvane::makeActiveNode (type, freq, gain, q);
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
        processor->eqNodes = {};
        int slot = 0;
        for (const auto& node : nodes)
            processor->eqNodes[static_cast<size_t> (slot++)] = node;
        processor->publishNodes();
    }

    juce::Rectangle<float> plot() const { return view->getPlotBounds(); }
    juce::Point<float> dotOf (int slot) const
    {
        return AnalyzerGeometry::nodeDot (processor->eqNodes[static_cast<size_t> (slot)], plot());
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

    size_t undoDepth() const { return processor->undoHistory.size(); }

    std::unique_ptr<OrvaneAudioProcessor> processor;
    std::unique_ptr<SpectralAnalyzerView> view;
    int commits = 0;
};
} // namespace AnalyzerTest
