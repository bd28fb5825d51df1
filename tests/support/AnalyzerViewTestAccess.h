#pragma once

#include "analyzer/AnalyzerPaintContext.h"
#include "analyzer/SpectralAnalyzerView.h"

using namespace Orvane::Ui;

// Test-only window on the analyzer view: its display and gesture state, named as the view
// names it, and single steps of its drawing for the tests that check one on its own. Shared
// by the tests and the galleries.
struct SpectralAnalyzerViewTestAccess
{
    using View = SpectralAnalyzerView;

    explicit SpectralAnalyzerViewTestAccess (View& v) : self (v) {}

    // Whether a drawing of the EQ curve's glow was asked of the worker and not yet taken in.
    bool eqGlowAwaited() const
    {
        const std::lock_guard<std::mutex> hold (self.eqGlowBuilds->lock);
        return self.eqGlowBuilds->wanted != 0 || self.eqGlowBuilds->hasFinished;
    }

    View& self;
    UiSnapshot& latestSnapshot = self.latestSnapshot;
    UiSnapshot& displaySnapshot = self.displaySnapshot;
    std::array<float, kUiDisplayPoints>& peakTrace = self.peakTrace;
    std::array<float, kUiDisplayPoints>& peakHoldSec = self.peakHoldSec;
    std::array<float, kUiDisplayPoints>& inFallVel = self.inFallVel;
    std::array<float, kUiDisplayPoints>& redFallVel = self.redFallVel;
    float& animPhase = self.animPhase;
    std::array<DetectorMarker, View::kNumMarkers>& markers = self.markers;
    double& lastMotionMs = self.lastMotionMs;
    double& lastLiveFrameMs = self.lastLiveFrameMs;
    juce::TextButton& detectButton = self.detectButton;
    juce::TextButton& freezeButton = self.freezeButton;
    bool& mouseInPlot = self.mouseInPlot;
    juce::Point<float>& mousePos = self.mousePos;
    int& selectedNode = self.selectedNode;
    int& dragNode = self.dragNode;
    int& hoverNode = self.hoverNode;
    int& dragPart = self.dragPart;
    int& hoverPart = self.hoverPart;

    static juce::String statusText (const View& view)
    {
        return view.makeStatusLine (view.makePaintContext()).text;
    }

    static juce::Rectangle<int> mandalaArea (const View& view) { return view.getMandalaArea(); }

    static float heldMandalaGlowPhase (float phase) { return View::holdMandalaGlowPhase (phase); }

    // The mandala's turning layers alone, as a paint of the view draws them over its backdrop;
    // without shortcuts, its centre's glow drawn at the mandala's own phase instead of kept and
    // every shape within the whole clip.
    static void paintMandala (View& view, juce::Graphics& g, bool shortcuts = true)
    {
        view.mandalaShortcuts = shortcuts;
        view.paintMandala (g, view.makePaintContext());
        view.mandalaShortcuts = true;
    }

    // The mandala's wide glows alone, at the phase given, into an image the size of the view.
    static juce::Image mandalaGlows (const View& view, float phase)
    {
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        const auto ctx = view.makePaintContext();
        View::paintMandalaGlows (g, ctx.plot, ctx.glow, phase);
        return image;
    }
};

using AnalyzerViewAccess = SpectralAnalyzerViewTestAccess;
