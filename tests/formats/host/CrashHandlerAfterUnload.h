#pragma once

// After a host closes a plug-in module, every fatal-signal handler the process holds must
// still point into loaded code: a handler left pointing into an unloaded module turns the
// host's next crash, or its own crash protection, into a jump into nothing.

#include <dlfcn.h>

#include <csignal>
#include <cstdio>
#include <initializer_list>

inline bool fatalSignalHandlersAreLoaded()
{
    bool loaded = true;
    for (const int sig : { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL })
    {
        struct sigaction current
        {};
        if (sigaction (sig, nullptr, &current) != 0)
            continue;

        const auto handler = (current.sa_flags & SA_SIGINFO) != 0 ? reinterpret_cast<void*> (current.sa_sigaction)
                                                                  : reinterpret_cast<void*> (current.sa_handler);
        if (handler == reinterpret_cast<void*> (SIG_DFL) || handler == reinterpret_cast<void*> (SIG_IGN))
            continue;

        Dl_info info {};
        if (dladdr (handler, &info) == 0)
        {
            std::fprintf (stderr, "the handler of signal %d points into unloaded code\n", sig);
            loaded = false;
        }
    }
    return loaded;
}
