#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Orvane::Ui::AnalyzerPaint
{
using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;
using RectangleClip = juce::RenderingHelpers::ClipRegions<SavedState>::RectangleListRegion;

// The software renderer keeps its target, transform and clip in a protected state stack: read
// through a member pointer named from a subclass, the only way JUCE leaves open to reach them.
struct RendererState : juce::LowLevelGraphicsSoftwareRenderer
{
    static SavedState& of (juce::LowLevelGraphicsSoftwareRenderer& renderer) noexcept
    {
        return *(renderer.*(&RendererState::stack));
    }
};
} // namespace Orvane::Ui::AnalyzerPaint
