#include "diagnostics/DiagnosticsEngine.h"

namespace Orvane
{
DiagnosticsEngine& DiagnosticsEngine::getInstance()
{
    static DiagnosticsEngine instance;
    return instance;
}

juce::File DiagnosticsEngine::getDiagnosticsDirectory() const
{
    auto dir = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                   .getChildFile (".local/state/QuenmarkAudio/Orvane/Diagnostics");
    if (! dir.exists())
        dir.createDirectory();
    return dir;
}

void DiagnosticsEngine::logBreadcrumb (const juce::String& message)
{
    const auto text = juce::Time::getCurrentTime().formatted ("%H:%M:%S") + " - " + message;
    std::lock_guard<std::mutex> lock (mutex);
    crumbs[crumbWriteIndex] = text;
    crumbWriteIndex = (crumbWriteIndex + 1) % kNumCrumbs;
    if (crumbCount < kNumCrumbs)
        ++crumbCount;
}

juce::StringArray DiagnosticsEngine::getBreadcrumbs() const
{
    std::lock_guard<std::mutex> lock (mutex);
    juce::StringArray result;
    const auto oldest = (crumbWriteIndex + kNumCrumbs - crumbCount) % kNumCrumbs;
    for (std::size_t i = 0; i < crumbCount; ++i)
        result.add (crumbs[(oldest + i) % kNumCrumbs]);
    return result;
}

bool DiagnosticsEngine::hasPreviousCrashReport() const
{
    const auto file = getDiagnosticsDirectory().getChildFile ("last_crash.log");
    return file.existsAsFile() && file.getSize() > 0;
}

juce::String DiagnosticsEngine::generateDiagnosticReport (const juce::String&) const { return {}; }

void DiagnosticsEngine::installCrashHandler()
{
    bool expected = false;
    crashHandlerInstalled.compare_exchange_strong (expected, true);
}
} // namespace Orvane
