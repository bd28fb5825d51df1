#pragma once

#include "processor/UserSettings.h"

#include <atomic>

namespace Orvane
{
// The six user settings the engine hears, as one block takes them. The two modes are kept
// as the user's record holds them: whoever builds the engine's record limits them.
struct EngineSettingValues
{
    bool sub500AdaptiveFocus = true;
    float adaptiveCeilingDb = -14.0f;
    bool notchAuditionInvert = false;
    float auditionBlendAmount = 0.75f;
    int depthOverdrive = 0;
    int mixTelemetry = 0;
};

// Hands the engine-facing settings from the message thread to the audio thread. Each value
// is an atomic of its own, stored and loaded relaxed: they are independent of each other, so
// a block may take some new values and some old, but never a torn one. Never blocks or
// allocates.
class EngineSettingsBridge
{
public:
    // Message thread: derives the engine's values from the user's settings.
    void publish (const Settings& settings) noexcept;

    // Any thread: the values as they stand.
    EngineSettingValues load() const noexcept;

private:
    static constexpr EngineSettingValues kDefaults {};

    std::atomic<bool> sub500AdaptiveFocus { kDefaults.sub500AdaptiveFocus };
    std::atomic<float> adaptiveCeilingDb { kDefaults.adaptiveCeilingDb };
    std::atomic<bool> notchAuditionInvert { kDefaults.notchAuditionInvert };
    std::atomic<float> auditionBlendAmount { kDefaults.auditionBlendAmount };
    std::atomic<int> depthOverdrive { kDefaults.depthOverdrive };
    std::atomic<int> mixTelemetry { kDefaults.mixTelemetry };
};
} // namespace Orvane
