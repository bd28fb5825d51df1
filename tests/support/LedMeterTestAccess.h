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

    static juce::Image drawGlassShade (juce::Point<int> size, float scale, float sway, bool lightsOn, bool copySameRows)
    {
        return Meter::drawGlassShade (size, scale, sway, lightsOn, copySameRows);
    }
};

using MeterAccess = VerticalLedMeterTestAccess;
