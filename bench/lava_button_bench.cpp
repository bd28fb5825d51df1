// Cost of the BYPASS key's lava paint, which runs every frame while bypass is on: the field
// alone and the whole key at its usual size and at a large one.

#include "editor/CustomButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
constexpr int kRuns = 2000;
constexpr float kFrameStep = 1.0f / 120.0f;

template <typename Work>
double microsecondsPerRun (Work&& work)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; i < kRuns; ++i)
        work (i);
    return 1000.0 * (juce::Time::getMillisecondCounterHiRes() - start) / kRuns;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;

    juce::Image field;
    std::cout << "lava field 76x38:      "
              << microsecondsPerRun ([&] (int i) { Orvane::Ui::LavaLampBypassButton::renderLavaField (field, kFrameStep * static_cast<float> (i)); })
              << " us\n";

    for (const auto& [width, height] : { std::pair { 84, 30 }, std::pair { 240, 90 } })
    {
        Orvane::Ui::LavaLampBypassButton button;
        button.setSize (width, height);
        button.lavaActive = true;
        juce::Image target (juce::Image::ARGB, width + 40, height + 40, true, juce::SoftwareImageType());

        const auto us = microsecondsPerRun ([&] (int i) {
            button.lavaPhase = kFrameStep * static_cast<float> (i);
            juce::Graphics g (target);
            g.setOrigin (20, 20);
            button.paintButton (g, false, false);
        });
        std::cout << "lava key " << width << "x" << height << ":        " << us << " us\n";
    }
    return 0;
}
