#pragma once

#include "diagnostics/DiagnosticsEngine.h"
#include "support/ChildProcess.h"

#include <memory>

namespace Orvane
{
// The service is a process-wide singleton; tests that need a known starting state build a
// fresh instance of their own and look into its ring through this.
struct DiagnosticsEngineProbe
{
    static std::unique_ptr<DiagnosticsEngine> makeFresh() { return std::unique_ptr<DiagnosticsEngine> (new DiagnosticsEngine()); }
    static std::size_t crumbCount (const DiagnosticsEngine& engine) { return engine.crumbCount; }
    static std::size_t crumbWriteIndex (const DiagnosticsEngine& engine) { return engine.crumbWriteIndex; }
    static juce::String crumbSlot (const DiagnosticsEngine& engine, std::size_t slot) { return engine.crumbs.at (slot); }
};
} // namespace Orvane

namespace OrvaneTest
{
inline juce::File crashTraceFile()
{
    return Orvane::DiagnosticsEngine::getInstance().getDiagnosticsDirectory().getChildFile (Orvane::DiagnosticsEngine::kCrashFileName);
}
} // namespace OrvaneTest
