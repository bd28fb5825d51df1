#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace Orvane
{
// The process-wide diagnostics service: the audio configuration last prepared, the
// audio-health counters the engine adds to from the audio thread, the breadcrumb ring and
// the crash handler. Several plug-in instances in one process share it.
class DiagnosticsEngine
{
public:
    static constexpr std::size_t kNumCrumbs = 32;

    static DiagnosticsEngine& getInstance();

    juce::File getDiagnosticsDirectory() const;
    void logBreadcrumb (const juce::String& message);
    bool hasPreviousCrashReport() const;
    juce::String generateDiagnosticReport (const juce::String& pluginState) const;
    void installCrashHandler();
    // The breadcrumbs in the ring, oldest first.
    juce::StringArray getBreadcrumbs() const;

    std::atomic<bool> crashHandlerInstalled { false };
    std::atomic<double> audioSampleRate { 48000.0 };
    std::atomic<int> audioBlockSize { 512 };
    std::atomic<int> audioNumChannels { 2 };
    // The audio thread adds to these; 64 bits so that hours of repairs cannot wrap them.
    std::atomic<std::int64_t> blocksRun { 0 };
    std::atomic<std::int64_t> peakDspMicros { 0 };
    std::atomic<std::int64_t> nanInfFixes { 0 };
    std::atomic<std::int64_t> cpuOverruns { 0 };
    int runtimeErrors = 0;

private:
    DiagnosticsEngine() = default;

    mutable std::mutex mutex;
    std::array<juce::String, kNumCrumbs> crumbs;
    std::size_t crumbWriteIndex = 0;
    std::size_t crumbCount = 0;
};
} // namespace Orvane
