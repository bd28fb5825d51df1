#include "DiagnosticsTestSupport.h"

#include "processor/PluginProcessor.h"

#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>

using namespace Orvane;

// Every test here crashes or installs handlers in a forked child only, so the test program
// itself never carries the crash handler and each child installs it afresh.
namespace
{
using Orvane::DiagnosticsEngine;
using OrvaneTest::crashTraceFile;
using OrvaneTest::diedBySignal;
using OrvaneTest::exitedCleanly;
using OrvaneTest::runInChild;

constexpr int kPreconditionFailed = 2;

// A child whose precondition fails exits instead of crashing, so the parent sees no signal.
void requireFreshProcess()
{
    if (DiagnosticsEngine::getInstance().crashHandlerInstalled.load())
        ::_exit (kPreconditionFailed);
}

// The store is the fault these tests are about, so the undefined-behaviour checker of a
// sanitizer build must let it happen instead of reporting it.
__attribute__ ((no_sanitize_undefined)) void faultOnInvalidAddress()
{
    volatile std::uintptr_t address = 0; // opaque to the compiler, so a real store is emitted
    *reinterpret_cast<volatile int*> (address) = 1;
}

juce::StringArray traceLines()
{
    return juce::StringArray::fromLines (crashTraceFile().loadFileAsString());
}

class CrashHandler : public ::testing::Test
{
protected:
    void SetUp() override { crashTraceFile().deleteRecursively(); }
    void TearDown() override { crashTraceFile().deleteRecursively(); }
};

// The host's own handler, installed before ours, reports through this pipe that it ran.
int gHostHandlerPipe = -1;

void hostCrashHandler (int sig)
{
    const char ran = 'H';
    [[maybe_unused]] const auto written = ::write (gHostHandlerPipe, &ran, 1);
    ::signal (sig, SIG_DFL);
    ::raise (sig);
}

TEST_F (CrashHandler, InvalidAccessLeavesTraceAndReachesEarlierHandler)
{
    int pipeEnds[2];
    ASSERT_EQ (::pipe2 (pipeEnds, O_CLOEXEC), 0);

    const auto status = runInChild ([&] {
        requireFreshProcess();
        gHostHandlerPipe = pipeEnds[1];
        struct sigaction host
        {};
        host.sa_handler = hostCrashHandler;
        sigemptyset (&host.sa_mask);
        ::sigaction (SIGSEGV, &host, nullptr);

        auto& diagnostics = DiagnosticsEngine::getInstance();
        diagnostics.installCrashHandler();
        diagnostics.logBreadcrumb ("Opening the preset browser");
        faultOnInvalidAddress();
    });
    ::close (pipeEnds[1]);
    char ran = 0;
    const auto readCount = ::read (pipeEnds[0], &ran, 1);
    ::close (pipeEnds[0]);

    EXPECT_TRUE (diedBySignal (status, SIGSEGV)) << "wait status " << status;
    EXPECT_EQ (readCount, 1);
    EXPECT_EQ (ran, 'H') << "the handler installed before ours did not run";

    const auto lines = traceLines();
    ASSERT_GE (lines.size(), 6);
    EXPECT_EQ (lines[0], "=== Orvane Crash Diagnostic Report ===");
    EXPECT_EQ (lines[1], "Signal: SIGSEGV (Invalid memory access)");
    EXPECT_TRUE (lines[2].startsWith ("Last Breadcrumb: ")) << lines[2];
    EXPECT_TRUE (lines[2].endsWith (" - Opening the preset browser")) << lines[2];
    EXPECT_EQ (lines[3], "");
    EXPECT_EQ (lines[4], "Native Backtrace:");
    EXPECT_NE (lines[5], "") << "no backtrace frames";
    EXPECT_TRUE (crashTraceFile().loadFileAsString().endsWith ("]\n\n=== End Crash Report ===\n")) << lines.joinIntoString ("\n");
}

// Each watched signal is named in the trace and still ends the process as itself.
TEST_F (CrashHandler, NamesEachFatalSignal)
{
    const std::pair<int, const char*> signals[] = {
        { SIGSEGV, "SIGSEGV (Invalid memory access)" },
        { SIGABRT, "SIGABRT (Abort / Assertion)" },
        { SIGBUS, "SIGBUS (Bus error)" },
        { SIGFPE, "SIGFPE (Floating-point exception)" },
        { SIGILL, "SIGILL (Illegal instruction)" },
    };

    for (const auto& [sig, name] : signals)
    {
        SCOPED_TRACE (name);
        crashTraceFile().deleteRecursively();
        const auto status = runInChild ([sig = sig] {
            requireFreshProcess();
            DiagnosticsEngine::getInstance().installCrashHandler();
            ::raise (sig);
        });

        EXPECT_TRUE (diedBySignal (status, sig)) << "wait status " << status;
        const auto lines = traceLines();
        ASSERT_GE (lines.size(), 2);
        EXPECT_EQ (lines[1], juce::String ("Signal: ") + name);
    }
}

// Recursion without end on a small thread stack: the handler can only write the trace from
// its alternate stack, which belongs to the thread that installed it.
void* overflowTheStack (void*)
{
    DiagnosticsEngine::getInstance().installCrashHandler();
    DiagnosticsEngine::getInstance().logBreadcrumb ("Recursing");

    struct Recursion
    {
        // Called through a volatile pointer so the compiler can neither loop nor drop frames.
        static int descend (int depth)
        {
            static int (*volatile next) (int) = descend;
            volatile char frame[256];
            frame[0] = static_cast<char> (depth);
            return next (depth + 1) + frame[0];
        }
    };
    return reinterpret_cast<void*> (static_cast<std::intptr_t> (Recursion::descend (0)));
}

TEST_F (CrashHandler, StackOverflowStillLeavesTrace)
{
    constexpr std::size_t kThreadStackBytes = 256 * 1024;
    const auto status = runInChild ([] {
        requireFreshProcess();
        pthread_attr_t attributes;
        pthread_attr_init (&attributes);
        pthread_attr_setstacksize (&attributes, kThreadStackBytes);
        pthread_t thread;
        if (pthread_create (&thread, &attributes, overflowTheStack, nullptr) != 0)
            ::_exit (kPreconditionFailed);
        pthread_join (thread, nullptr);
    });

    EXPECT_TRUE (diedBySignal (status, SIGSEGV)) << "wait status " << status;
    const auto lines = traceLines();
    ASSERT_GE (lines.size(), 3);
    EXPECT_EQ (lines[1], "Signal: SIGSEGV (Invalid memory access)");
    EXPECT_TRUE (lines[2].endsWith (" - Recursing")) << lines[2];
}

// The signal handler's copy of the latest breadcrumb holds at most 255 bytes.
TEST_F (CrashHandler, TraceCutsALongBreadcrumb)
{
    const auto status = runInChild ([] {
        requireFreshProcess();
        auto& diagnostics = DiagnosticsEngine::getInstance();
        diagnostics.installCrashHandler();
        diagnostics.logBreadcrumb (juce::String::repeatedString ("x", 400));
        ::raise (SIGABRT);
    });

    EXPECT_TRUE (diedBySignal (status, SIGABRT)) << "wait status " << status;
    const auto lines = traceLines();
    ASSERT_GE (lines.size(), 3);
    const auto crumb = lines[2].fromFirstOccurrenceOf ("Last Breadcrumb: ", false, false);
    EXPECT_EQ (crumb.getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE (crumb.endsWith (juce::String::repeatedString ("x", 200))) << crumb;
}

// A diagnostics folder whose path does not fit the handler's buffer disables the trace
// rather than writing to a cut path; the signal still ends the process.
TEST_F (CrashHandler, OverlongFolderDisablesTheTrace)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto deepStateHome = home.getChildFile (juce::String::repeatedString ("d", 200)).getChildFile (juce::String::repeatedString ("e", 200)).getChildFile (juce::String::repeatedString ("f", 200)).getChildFile (juce::String::repeatedString ("g", 200)).getChildFile (juce::String::repeatedString ("h", 200));
    const auto status = runInChild ([&] {
        requireFreshProcess();
        ::setenv ("XDG_STATE_HOME", deepStateHome.getFullPathName().toRawUTF8(), 1);
        DiagnosticsEngine::getInstance().installCrashHandler();
        ::raise (SIGSEGV);
    });

    EXPECT_TRUE (diedBySignal (status, SIGSEGV)) << "wait status " << status;
    const auto deepTree = home.getChildFile (juce::String::repeatedString ("d", 200));
    EXPECT_TRUE (deepStateHome.getChildFile ("QuenmarkAudio/Orvane/Diagnostics").isDirectory());
    EXPECT_EQ (deepTree.findChildFiles (juce::File::findFiles, true).size(), 0) << "a trace was written to a cut path";
    EXPECT_FALSE (crashTraceFile().exists());
    deepTree.deleteRecursively();
}

// A pipe at the trace's name: the dying process neither waits in open() for a reader nor
// writes its trace into the pipe when one is there, and still ends by its signal. Without the
// fix the child waits until its alarm ends it.
TEST_F (CrashHandler, APipeAtTheTraceNameIsNeitherWaitedForNorWritten)
{
    const auto path = crashTraceFile().getFullPathName();
    for (const bool readerWaiting : { false, true })
    {
        SCOPED_TRACE (readerWaiting ? "a reader at the other end" : "no reader");
        crashTraceFile().deleteRecursively();
        ASSERT_EQ (::mkfifo (path.toRawUTF8(), 0600), 0);
        const int reader = readerWaiting ? ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        ASSERT_EQ (reader >= 0, readerWaiting);

        const auto status = runInChild ([] {
            requireFreshProcess();
            DiagnosticsEngine::getInstance().installCrashHandler();
            ::raise (SIGSEGV);
        });
        EXPECT_TRUE (diedBySignal (status, SIGSEGV)) << "wait status " << status << (diedBySignal (status, SIGALRM) ? " (hung)" : "");

        if (reader >= 0)
        {
            char byte = 0;
            EXPECT_LE (::read (reader, &byte, 1), 0) << "the trace went into the pipe";
            ::close (reader);
        }
        struct stat info
        {};
        ASSERT_EQ (::lstat (path.toRawUTF8(), &info), 0);
        EXPECT_TRUE (S_ISFIFO (info.st_mode));
    }
}

TEST_F (CrashHandler, TwoProcessorsInstallOnceAndLogTwice)
{
    const auto status = runInChild ([] {
        requireFreshProcess();
        auto& diagnostics = DiagnosticsEngine::getInstance();
        diagnostics.logBreadcrumb ("before the processors");

        OrvaneAudioProcessor first;
        EXPECT_TRUE (diagnostics.crashHandlerInstalled.load());
        struct sigaction current
        {};
        ::sigaction (SIGSEGV, nullptr, &current);
        EXPECT_NE (current.sa_handler, SIG_DFL) << "the first processor installed no handler";

        // Anything the second construction installed would replace this stand-in.
        struct sigaction standIn
        {};
        standIn.sa_handler = hostCrashHandler;
        sigemptyset (&standIn.sa_mask);
        ::sigaction (SIGSEGV, &standIn, nullptr);

        OrvaneAudioProcessor second;
        ::sigaction (SIGSEGV, nullptr, &current);
        EXPECT_EQ (current.sa_handler, &hostCrashHandler) << "the second processor installed the handler again";

        const auto crumbs = diagnostics.getBreadcrumbs();
        int marker = -1;
        for (int i = 0; i < crumbs.size(); ++i)
            if (crumbs[i].endsWith (" - before the processors"))
                marker = i;
        ASSERT_GE (marker, 0);
        int constructed = 0;
        for (int i = marker + 1; i < crumbs.size(); ++i)
            constructed += crumbs[i].endsWith (" - OrvaneAudioProcessor constructed") ? 1 : 0;
        EXPECT_EQ (constructed, 2);
    });

    EXPECT_TRUE (exitedCleanly (status)) << "wait status " << status;
}
} // namespace
