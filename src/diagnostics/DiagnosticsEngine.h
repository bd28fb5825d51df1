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
    static constexpr const char* kCrashFileName = "last_crash.log";

    // Created on first use, which may be on the audio thread; lives until the process exits.
    static DiagnosticsEngine& getInstance();

    // The user's log folder for this plug-in; created, with its parents, when missing. An
    // empty File, and nothing created, when the user has no usable home.
    juce::File getDiagnosticsDirectory() const;
    void logBreadcrumb (const juce::String& message);
    bool hasPreviousCrashReport() const;
    // The plain-text report the user attaches to a support request. An empty pluginState
    // leaves its section out. Message thread.
    juce::String generateDiagnosticReport (const juce::String& pluginState) const;
    // Installs the fatal-signal handler once per process; later calls do nothing.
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

    // Tests build fresh instances and look into the ring through this.
    friend struct DiagnosticsEngineProbe;

    juce::File getCrashFile() const;

    mutable std::mutex mutex;
    std::array<juce::String, kNumCrumbs> crumbs;
    std::size_t crumbWriteIndex = 0;
    std::size_t crumbCount = 0;
};
} // namespace Orvane
