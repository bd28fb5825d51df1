#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Orvane::Ui
{
// The action wrapped so that it runs only while the owner component still exists: popups in
// call-out boxes can outlive the window that opened them.
template <typename Argument>
std::function<void (Argument)> guardedByComponent (juce::Component& owner, std::function<void (Argument)> action)
{
    return [safeOwner = juce::Component::SafePointer<juce::Component> (&owner), action = std::move (action)] (Argument value) {
        if (safeOwner != nullptr && action)
            action (value);
    };
}

// The anchor's bounds in the parent's coordinates: where a call-out box opened in the parent
// points.
inline juce::Rectangle<int> getAreaInParent (juce::Component& parent, const juce::Component& anchor)
{
    return parent.getLocalArea (anchor.getParentComponent(), anchor.getBounds());
}
} // namespace Orvane::Ui
