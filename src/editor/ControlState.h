#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orvane::Ui
{
inline constexpr float kUnusableControlAlpha = 0.4f;

// A control that cannot be used now refuses clicks and is drawn faded, so that it also looks
// so in every theme.
inline void setControlUsable (juce::Component& control, bool usable)
{
    control.setEnabled (usable);
    control.setAlpha (usable ? 1.0f : kUnusableControlAlpha);
}
} // namespace Orvane::Ui
