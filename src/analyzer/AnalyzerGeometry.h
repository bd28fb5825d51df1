#pragma once

#include "engine/EngineRecords.h"

#include <juce_graphics/juce_graphics.h>

// The graph's plot rectangle and its value-to-pixel mappings. Everything that places or
// reads a point of the graph (hit tests, gestures, painting) goes through these, so a dot is
// always drawn exactly where it is grabbed.
namespace Orvane::Ui::AnalyzerGeometry
{
constexpr float kPlotLeft = 46.0f;
constexpr float kPlotTop = 32.0f;
// Width and height the plot loses to the axis labels, title strip and panel margins.
constexpr float kPlotWidthInset = 56.0f;
constexpr float kPlotHeightInset = 60.0f;

constexpr float kMinFreqHz = 20.0f;
constexpr float kMaxFreqHz = 20000.0f;
constexpr float kLog10MinFreq = 1.30103f;
constexpr float kDecades = 3.0f;
// log2 (20000 / 20): the octaves the plot spans.
constexpr float kPlotOctaves = 9.965784f;
constexpr float kMaxGainDb = 12.0f;
constexpr float kSpectrumFloorDb = -84.0f;

// The mini-bar flips above the dot when the dot is closer than this to the plot bottom.
constexpr float kMiniBarFlipDistance = 34.0f;
constexpr float kMiniBarSideOffsetX = 15.5f;
constexpr float kMiniBarSideOffsetY = 16.5f;
constexpr float kMiniBarCentreOffsetY = 22.5f;
constexpr float kMiniBarHitRadius = 8.0f;
// The drawn buttons' radius: the bar slides sideways so that they stay inside the plot.
constexpr float kMiniBarButtonRadius = 6.8f;
// The largest drawn node (a dragged one with its outline) reaches this far from its dot; the
// gain axis labels end that far and a little more left of the plot, so a node on the left
// edge never covers them.
constexpr float kNodeReach = 12.4f;
constexpr float kGainLabelGap = 1.6f;
constexpr float kGainLabelLeft = 1.0f;
constexpr float kGainLabelHeight = 16.0f;
// Space kept between marker labels that were moved apart, and between them and the plot edge.
constexpr float kLabelGap = 2.0f;
constexpr float kHandleHitRadius = 10.0f;
// Width handles keep this distance from the dot and this inset from the plot's side edges.
constexpr float kHandleMinDistance = 16.0f;
constexpr float kHandleEdgeInset = 4.0f;

juce::Rectangle<float> plotBounds (float viewWidth, float viewHeight) noexcept;
bool isInsidePlot (juce::Point<float> p, juce::Rectangle<float> plot) noexcept;

float freqToX (float hz, juce::Rectangle<float> plot) noexcept;
float xToFreq (float x, juce::Rectangle<float> plot) noexcept;
float gainToY (float gainDb, juce::Rectangle<float> plot) noexcept;
float yToGain (float y, juce::Rectangle<float> plot) noexcept;
float levelToY (float levelDb, juce::Rectangle<float> plot) noexcept;
float displayPointX (int index, juce::Rectangle<float> plot) noexcept;
// The frequency of display point i when the 128 points are spread evenly over the log axis.
float displayPointFreq (int index) noexcept;

// A low cut sits at mid-height; the other types at their gain.
juce::Point<float> nodeDot (const Orvane::EqTargetNode& node, juce::Rectangle<float> plot) noexcept;

// The box a gain axis label is drawn in, for the label's line at height y.
juce::Rectangle<float> gainLabelBox (float y, juce::Rectangle<float> plot) noexcept;

// The mini-bar's S, O and X button centres (in that order) for a dot: beside and below it
// (above near the plot bottom), slid sideways as far as the buttons need to stay inside the
// plot's side edges.
struct MiniBarCentres
{
    juce::Point<float> solo, bypass, remove;
};
MiniBarCentres miniBarCentres (juce::Point<float> dot, juce::Rectangle<float> plot) noexcept;

// Moves marker label boxes apart where they would overlap: taken from left to right, a box
// that overlaps one already placed moves right past it, or below it when that would leave
// the plot. Boxes that overlap nothing keep their place.
void separateLabelBoxes (juce::Rectangle<float>* boxes, int count, juce::Rectangle<float> plot) noexcept;

// The width handles sit half the node's bandwidth either side of the dot, at least
// kHandleMinDistance from it and never outside the inset band of the plot.
struct WidthHandles
{
    float left, right;
};
float handleSpreadFactor (float q) noexcept;
WidthHandles widthHandles (const Orvane::EqTargetNode& node, juce::Rectangle<float> plot) noexcept;
} // namespace Orvane::Ui::AnalyzerGeometry
