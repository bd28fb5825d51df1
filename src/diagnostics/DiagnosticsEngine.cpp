#include "diagnostics/DiagnosticsEngine.h"

#include "diagnostics/UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The fatal signals the handler watches, in the order they are installed.
constexpr int kCrashSignals[] = { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL };
constexpr std::size_t kNumCrashSignals = std::size (kCrashSignals);

constexpr std::size_t kLastBreadcrumbBytes = 256;
constexpr std::size_t kCrashFilePathBytes = 1024;
constexpr int kMaxBacktraceFrames = 48;
constexpr mode_t kCrashFileMode = 0644;
// Enough for backtrace() and backtrace_symbols_fd() to run after the thread's own stack
// has overflowed.
constexpr std::size_t kAlternateStackBytes = 64 * 1024;

// A report quotes only the end of a crash trace, so a runaway file cannot swamp it.
constexpr juce::int64 kMaxQuotedTraceBytes = 64 * 1024;
constexpr int kReportRuleWidth = 52;

// Read by the signal handler, which may neither allocate nor lock. The last byte of each
// stays NUL, so a read racing a write still ends inside the buffer.
char gLastBreadcrumb[kLastBreadcrumbBytes] = "Plugin initialized";
char gCrashFilePath[kCrashFilePathBytes] = {};

// The actions that were in place before ours, restored before the signal is raised again
// so that the host's own crash reporting still sees it.
struct sigaction gPreviousActions[kNumCrashSignals];
bool gHasPreviousAction[kNumCrashSignals] = {};

const char* crashSignalName (int sig) noexcept
{
    switch (sig)
    {
        case SIGILL: return "SIGILL (Illegal instruction)";
        case SIGABRT: return "SIGABRT (Abort / Assertion)";
        case SIGFPE: return "SIGFPE (Floating-point exception)";
        case SIGBUS: return "SIGBUS (Bus error)";
        case SIGSEGV: return "SIGSEGV (Invalid memory access)";
        default: return "UNKNOWN SIGNAL";
    }
}

void copyTruncated (char* destination, std::size_t capacity, const char* source) noexcept
{
    const auto length = std::min (std::strlen (source), capacity - 1);
    std::memcpy (destination, source, length);
    destination[length] = '\0';
    destination[capacity - 1] = '\0';
}

void writeText (int fd, const char* text) noexcept
{
    auto remaining = std::strlen (text);
    while (remaining > 0)
    {
        const auto written = ::write (fd, text, remaining);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        text += written;
        remaining -= static_cast<std::size_t> (written);
    }
}

void writeCrashTrace (int sig) noexcept
{
    if (gCrashFilePath[0] == '\0')
        return;

    // Never follow a link planted at the trace's name, and never leak the descriptor into a
    // child the host might be spawning on another thread. Non-blocking, because a pipe at the
    // name would otherwise hold the dying process in open() for ever; then only a regular file
    // is emptied and written, never a pipe or a device.
    const int fd = ::open (gCrashFilePath, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, kCrashFileMode);
    if (fd < 0)
        return;

    struct stat info
    {};
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode) || ::ftruncate (fd, 0) != 0)
    {
        ::close (fd);
        return;
    }

    writeText (fd, "=== Orvane Crash Diagnostic Report ===\n");
    writeText (fd, "Signal: ");
    writeText (fd, crashSignalName (sig));
    writeText (fd, "\nLast Breadcrumb: ");
    writeText (fd, gLastBreadcrumb);
    writeText (fd, "\n\nNative Backtrace:\n");

    void* frames[kMaxBacktraceFrames];
    const int numFrames = ::backtrace (frames, kMaxBacktraceFrames);
    ::backtrace_symbols_fd (frames, numFrames, fd);

    writeText (fd, "\n=== End Crash Report ===\n");
    ::close (fd);
}

void restorePreviousAction (int sig) noexcept
{
    for (std::size_t i = 0; i < kNumCrashSignals; ++i)
    {
        if (kCrashSignals[i] != sig)
            continue;

        if (gHasPreviousAction[i])
        {
            ::sigaction (sig, &gPreviousActions[i], nullptr);
        }
        else
        {
            struct sigaction fallback
            {};
            fallback.sa_handler = SIG_DFL;
            sigemptyset (&fallback.sa_mask);
            ::sigaction (sig, &fallback, nullptr);
        }
        return;
    }
}

void orvaneCrashSignalHandler (int sig)
{
    const int savedErrno = errno;
    writeCrashTrace (sig);
    restorePreviousAction (sig);
    // The signal is blocked while this handler runs, so it stays pending and reaches the
    // restored action as soon as we return: the host's handler, or termination by sig.
    ::raise (sig);
    errno = savedErrno;
}

// A stack overflow leaves no room on the thread's own stack for the handler. The alternate
// stack belongs to the installing thread; one the host set up already is kept.
void installAlternateSignalStack()
{
    stack_t current {};
    if (::sigaltstack (nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0)
        return;

    const auto size = std::max (kAlternateStackBytes, static_cast<std::size_t> (SIGSTKSZ));
    stack_t stack {};
    // Never freed: a crash during static destruction may still need it.
    stack.ss_sp = new char[size];
    stack.ss_size = size;
    if (::sigaltstack (&stack, nullptr) != 0)
        delete[] static_cast<char*> (stack.ss_sp);
}

// backtrace() loads the unwinder and may allocate on its first call; pay that now rather
// than inside the handler.
void warmUpBacktrace()
{
    void* frame[1];
    ::backtrace (frame, 1);
}

// A path that does not fit leaves the trace disabled rather than cut into another path.
void storeCrashFilePath (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (static_cast<std::size_t> (path.getNumBytesAsUTF8()) < kCrashFilePathBytes)
        copyTruncated (gCrashFilePath, kCrashFilePathBytes, path.toRawUTF8());
    else
        gCrashFilePath[0] = '\0';
}

// The trace as the handler writes it: a regular file under its own name. A link planted at
// that name, a pipe or a device is never opened or quoted.
bool isNonEmptyTraceFile (const juce::File& file)
{
    struct stat info
    {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode) && info.st_size > 0;
}

juce::String readQuotedTrace (const juce::File& file)
{
    // Non-blocking, so that a pipe swapped in after the check cannot stall the opening.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};

    juce::MemoryBlock bytes;
    juce::int64 start = 0;
    struct stat info
    {};
    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode))
    {
        start = std::max<juce::int64> (0, info.st_size - kMaxQuotedTraceBytes);
        bytes.setSize (static_cast<size_t> (info.st_size - start));
        size_t filled = 0;
        while (filled < bytes.getSize())
        {
            const auto got = ::pread (fd, static_cast<char*> (bytes.getData()) + filled, bytes.getSize() - filled,
                                      static_cast<off_t> (start) + static_cast<off_t> (filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            filled += static_cast<size_t> (got);
        }
        bytes.setSize (filled);
    }
    ::close (fd);

    const auto* data = static_cast<const char*> (bytes.getData());
    std::size_t skip = 0;
    // Starting mid-file may land inside a multi-byte character: begin at the next whole one.
    constexpr unsigned char kContinuationMask = 0xC0, kContinuationBits = 0x80;
    if (start > 0)
        while (skip < bytes.getSize() && (static_cast<unsigned char> (data[skip]) & kContinuationMask) == kContinuationBits)
            ++skip;
    return juce::String::createStringFromData (data + skip, static_cast<int> (bytes.getSize() - skip));
}
} // namespace

namespace Orvane
{
DiagnosticsEngine& DiagnosticsEngine::getInstance()
{
    static DiagnosticsEngine instance;
    return instance;
}

juce::File DiagnosticsEngine::getDiagnosticsDirectory() const
{
    const auto stateHome = UserFolders::stateHome();
    if (stateHome == juce::File())
        return {};

    auto dir = stateHome.getChildFile ("QuenmarkAudio/Orvane/Diagnostics");
    if (! dir.exists())
        dir.createDirectory(); // a failure only means no trace file can be written later
    return dir;
}

juce::File DiagnosticsEngine::getCrashFile() const
{
    const auto dir = getDiagnosticsDirectory();
    return dir == juce::File() ? juce::File() : dir.getChildFile (kCrashFileName);
}

void DiagnosticsEngine::logBreadcrumb (const juce::String& message)
{
    const auto text = juce::Time::getCurrentTime().formatted ("%H:%M:%S") + " - " + message;
    {
        std::lock_guard<std::mutex> lock (mutex);
        crumbs[crumbWriteIndex] = text;
        crumbWriteIndex = (crumbWriteIndex + 1) % kNumCrumbs;
        if (crumbCount < kNumCrumbs)
            ++crumbCount;
        // Copied under the ring's lock: instances on different threads log at the same time,
        // and two copies at once would interleave in the one buffer. The signal handler still
        // reads it without the lock.
        copyTruncated (gLastBreadcrumb, kLastBreadcrumbBytes, text.toRawUTF8());
    }
}

juce::StringArray DiagnosticsEngine::getBreadcrumbs() const
{
    std::lock_guard<std::mutex> lock (mutex);
    // With the ring full the oldest sits where the next write goes, otherwise in slot 0.
    const auto oldest = crumbCount == kNumCrumbs ? crumbWriteIndex : std::size_t { 0 };
    juce::StringArray result;
    for (std::size_t i = 0; i < crumbCount; ++i)
        result.add (crumbs[(oldest + i) % kNumCrumbs]);
    return result;
}

bool DiagnosticsEngine::hasPreviousCrashReport() const
{
    return isNonEmptyTraceFile (getCrashFile());
}

juce::String DiagnosticsEngine::generateDiagnosticReport (const juce::String& pluginState) const
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto rule = juce::String::repeatedString ("=", kReportRuleWidth) + "\n";

    juce::String report;
    report << rule
           << "ORVANE // DIAGNOSTIC TELEMETRY REPORT\n"
           << rule
           << "Timestamp:     " << juce::Time::getCurrentTime().toISO8601 (true) << "\n"
           << "OS / CPU:      " << juce::SystemStats::getOperatingSystemName() << " | " << juce::SystemStats::getCpuModel()
           << " (" << juce::SystemStats::getNumCpus() << " cores)\n"
           << "Audio Config:  " << juce::String (audioSampleRate.load (relaxed), 1) << " Hz | Block "
           << audioBlockSize.load (relaxed) << " | Channels " << audioNumChannels.load (relaxed) << "\n"
           << "Blocks Run:    " << juce::String (blocksRun.load (relaxed)) << "\n"
           << "Peak DSP Time: " << juce::String (peakDspMicros.load (relaxed)) << " us\n"
           << "CPU Overruns:  " << juce::String (cpuOverruns.load (relaxed)) << "\n"
           << "NaN/Inf Fixes: " << juce::String (nanInfFixes.load (relaxed)) << "\n"
           << "Runtime Errs:  " << runtimeErrors << "\n";

    if (pluginState.isNotEmpty())
        report << "\n--- Plugin State ---\n"
               << pluginState << "\n";

    report << "\n--- Recent Action Breadcrumbs ---\n";
    for (const auto& crumb : getBreadcrumbs())
        report << "  " << crumb << "\n";

    if (hasPreviousCrashReport())
        report << "\n--- Previous Captured Crash Trace ---\n"
               << readQuotedTrace (getCrashFile()) << "\n";
    else
        report << "\n--- Crash Status ---\nNo crash traces recorded.\n";

    report << rule;
    return report;
}

void DiagnosticsEngine::installCrashHandler()
{
    bool expected = false;
    if (! crashHandlerInstalled.compare_exchange_strong (expected, true))
        return;

    storeCrashFilePath (getCrashFile());
    warmUpBacktrace();
    installAlternateSignalStack();

    for (std::size_t i = 0; i < kNumCrashSignals; ++i)
    {
        struct sigaction action
        {};
        action.sa_handler = orvaneCrashSignalHandler;
        sigemptyset (&action.sa_mask);
        action.sa_flags = SA_ONSTACK;
        gHasPreviousAction[i] = ::sigaction (kCrashSignals[i], &action, &gPreviousActions[i]) == 0;
    }
}
} // namespace Orvane
