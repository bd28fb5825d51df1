#pragma once

#include "theme/VerticalLedMeter.h"

// Test-only window on an LED meter's motion state, named as the meter names it: a case sets
// the levels directly or reads where the ballistics left them. Shared by the tests and the
// galleries.
struct VerticalLedMeterTestAccess
{
    using Meter = OrvaneTheme::VerticalLedMeter;

    explicit VerticalLedMeterTestAccess (Meter& m) : self (m) {}

    Meter& self;
    Meter::Mode& mode = self.mode;
    juce::String& label = self.label;
    Meter::ChannelPair& level = self.level;
    Meter::ChannelPair& releaseVelocity = self.releaseVelocity;
    Meter::ChannelPair& peak = self.peak;
    Meter::ChannelPair& peakHold = self.peakHold;
    Meter::ChannelPair& peakFallVelocity = self.peakFallVelocity;
    double& lastUpdateMs = self.lastUpdateMs;
    float& glassPhase = self.glassPhase;
    float& clickFlash = self.clickFlash;

    // The meter's drawing steps, as the meter uses them.
    static void paintRim (juce::Graphics& g, juce::Point<int> size, juce::Colour colour, float strokeWidth)
    {
        OrvaneTheme::LedMeter::paintRim (g, size, colour, strokeWidth);
    }
    static juce::Rectangle<int> rimClearArea (juce::Point<int> size) { return OrvaneTheme::LedMeter::rimClearArea (size); }

    static juce::Image drawGlassShade (juce::Point<int> size, float scale, float sway, bool lightsOn, bool copySameRows)
    {
        juce::Image image;
        OrvaneTheme::LedMeter::drawGlassShade (image, size, scale, sway, lightsOn, copySameRows);
        return image;
    }
    static void drawGlassShadeInto (juce::Image& image, juce::Point<int> size, float scale, float sway, bool lightsOn)
    {
        OrvaneTheme::LedMeter::drawGlassShade (image, size, scale, sway, lightsOn);
    }
};

using MeterAccess = VerticalLedMeterTestAccess;
