#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace OrvaneTest
{
// Runs body in a forked child, which inherits the temporary HOME of this test program, and
// returns the child's wait status. Failures the child records are printed by the child and
// turn into exit status 1; a child that crashes on purpose leaves no core file behind, and
// one that hangs (a handler calling itself for ever, a parser that runs away) is ended by
// SIGALRM.
template <typename Body>
int runInChild (Body&& body)
{
    std::fflush (stdout);
    std::fflush (stderr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        const rlimit noCore { 0, 0 };
        ::setrlimit (RLIMIT_CORE, &noCore);
        ::prctl (PR_SET_DUMPABLE, 0);
        constexpr unsigned kChildTimeLimitSeconds = 20;
        ::alarm (kChildTimeLimitSeconds);
        body();
        std::fflush (stdout);
        std::fflush (stderr);
        ::_exit (::testing::Test::HasFailure() ? 1 : 0);
    }
    if (pid < 0)
    {
        ADD_FAILURE() << "fork failed";
        return -1;
    }

    int status = 0;
    while (::waitpid (pid, &status, 0) < 0 && errno == EINTR)
    {}
    return status;
}

inline bool diedBySignal (int status, int sig) { return WIFSIGNALED (status) && WTERMSIG (status) == sig; }
inline bool exitedCleanly (int status) { return WIFEXITED (status) && WEXITSTATUS (status) == 0; }
} // namespace OrvaneTest
