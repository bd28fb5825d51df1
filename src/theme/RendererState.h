#pragma once

#include <juce_graphics/juce_graphics.h>

namespace OrvaneTheme
{
using SoftwareSavedState = juce::RenderingHelpers::SoftwareRendererSavedState;
using SoftwareRectangleClip = juce::RenderingHelpers::ClipRegions<SoftwareSavedState>::RectangleListRegion;
using SoftwareEdgeTableClip = juce::RenderingHelpers::ClipRegions<SoftwareSavedState>::EdgeTableRegion;

// The software renderer keeps its target, transform and clip in a protected state stack: read
// through a member pointer named from a subclass, the only way JUCE leaves open to reach them.
struct RendererState : juce::LowLevelGraphicsSoftwareRenderer
{
    static SoftwareSavedState& of (juce::LowLevelGraphicsSoftwareRenderer& renderer) noexcept
    {
        return *(renderer.*(&RendererState::stack));
    }
};
} // namespace OrvaneTheme
