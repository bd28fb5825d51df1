#pragma once

// The home a test program runs in: a fresh folder under TMPDIR (/tmp when TMPDIR is unset or
// not absolute) that HOME and the XDG folders point at, so that nothing a test constructs
// reads or writes the real home, and that is gone again once the program has ended, however
// it ended. Header-only, so that the host programs that load the built plug-ins use it too.

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace OrvaneTest
{
namespace TemporaryHomeDetail
{
inline std::string& folder()
{
    static std::string path;
    return path;
}

inline pid_t& owner()
{
    static pid_t pid = 0;
    return pid;
}

inline void removeFolder (const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all (path, ignored);
}

// Children forked by tests return through exit too at times; only the program that made the
// folder removes it.
inline void removeAtExit()
{
    if (::getpid() == owner())
        removeFolder (folder());
}

inline std::string temporaryRoot()
{
    const char* tmpdir = std::getenv ("TMPDIR");
    return tmpdir != nullptr && tmpdir[0] == '/' ? std::string (tmpdir) : std::string ("/tmp");
}

// A program that dies by a signal runs no exit handlers, so a process of its own removes the
// folder once every holder of a pipe's write end has gone: this program and the children it
// forks (they work in the same home), but not the programs they start, for the end is closed
// on exec. It is forked twice so that it belongs to no one, and leaves the session, so that
// neither a kill of the test's process tree nor a Ctrl+C at the terminal ends it first; it lets
// go of the program's output, so that nothing reading that output waits for it.
inline void startRemoverForAbnormalEnds (const std::string& path)
{
    int ends[2];
    if (::pipe2 (ends, O_CLOEXEC) != 0)
        return;

    const pid_t intermediate = ::fork();
    if (intermediate == 0)
    {
        if (::fork() != 0)
            ::_exit (0);

        ::setsid();
        ::close (ends[1]);
        const int watched = ::fcntl (ends[0], F_DUPFD, STDERR_FILENO + 1);
        if (const int nothing = ::open ("/dev/null", O_RDWR); nothing >= 0)
        {
            ::dup2 (nothing, STDIN_FILENO);
            ::dup2 (nothing, STDOUT_FILENO);
            ::dup2 (nothing, STDERR_FILENO);
        }
        if (watched < 0)
            ::_exit (1);
        ::close_range (STDERR_FILENO + 1, static_cast<unsigned> (watched) - 1, 0);
        ::close_range (static_cast<unsigned> (watched) + 1, ~0u, 0);

        for (char byte = 0;;)
        {
            const auto got = ::read (watched, &byte, 1);
            if (got == 0)
                break;
            if (got < 0 && errno != EINTR)
                ::_exit (1); // cannot tell when the program ends: better to leave the folder
        }
        removeFolder (path);
        ::_exit (0);
    }

    ::close (ends[0]);
    if (intermediate > 0)
    {
        int status = 0;
        while (::waitpid (intermediate, &status, 0) < 0 && errno == EINTR)
        {}
    }
    // ends[1] stays open for the life of the program.
}
} // namespace TemporaryHomeDetail

// Call first thing in main, while the program has one thread. Returns the folder, or an
// empty string when none could be made (then the environment is left as it was).
inline std::string useTemporaryHome()
{
    namespace detail = TemporaryHomeDetail;
    std::string pattern = detail::temporaryRoot() + "/orvane-test-XXXXXX";
    if (::mkdtemp (pattern.data()) == nullptr)
        return {};

    detail::folder() = pattern;
    detail::owner() = ::getpid();
    std::atexit (&detail::removeAtExit);
    detail::startRemoverForAbnormalEnds (pattern);

    const auto sub = [&pattern] (const char* name) { return pattern + "/" + name; };
    ::setenv ("HOME", pattern.c_str(), 1);
    ::setenv ("XDG_STATE_HOME", sub (".local/state").c_str(), 1);
    ::setenv ("XDG_CONFIG_HOME", sub (".config").c_str(), 1);
    ::setenv ("XDG_DATA_HOME", sub (".local/share").c_str(), 1);
    ::setenv ("XDG_CACHE_HOME", sub (".cache").c_str(), 1);
    ::setenv ("XDG_MUSIC_DIR", sub ("Music").c_str(), 1);
    return pattern;
}
} // namespace OrvaneTest
