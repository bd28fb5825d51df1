#pragma once

namespace Orvane::Engine
{
// Per-frame values derived from the parameters and the transient detector.
struct FrameControls
{
    bool msMode = false;
    float frameRate = 0.0f;
    float s = 0.0f;         // clamped sharpness
    float transient = 0.0f; // held transient amount T
    float protect = 0.0f, push = 0.0f;
    float transientDepth = 1.0f, transientBoost = 0.0f;
    float d0 = 0.0f, depthGain = 0.0f, ceiling = 0.0f, floorCap = 0.0f, threshold = 0.0f;
    float slope = 0.0f, kneeBase = 0.0f;
    float excessScale = 1.0f, persistenceGain = 0.0f;
    bool expand = false;
    float expansion = 0.0f, expansionExponent = 1.0f, expansionTargetScale = 1.0f;
    float weightA = 1.0f, weightB = 1.0f;
    float smooth = 0.0f, link = 0.0f;
    int soloIndex = -1;
};
} // namespace Orvane::Engine
