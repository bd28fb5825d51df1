#pragma once

#include <dlfcn.h>
#include <initializer_list>

namespace OrvaneTest
{
// A bare X server (Xvfb without a window manager) has not yet made the window-manager atoms
// JUCE expects to exist, and an X server forgets atoms once its last client has gone: this
// process makes them and keeps its connection open while it runs.
class WindowManagerAtoms
{
public:
    WindowManagerAtoms()
    {
        library = dlopen ("libX11.so.6", RTLD_NOW);
        if (library == nullptr)
            return;
        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto* open = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
        auto* intern = reinterpret_cast<InternAtom> (dlsym (library, "XInternAtom"));
        if (open == nullptr || intern == nullptr || (display = open (nullptr)) == nullptr)
            return;
        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                                  "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            intern (display, name, 0);
    }

    ~WindowManagerAtoms()
    {
        if (display != nullptr)
            if (auto* close = reinterpret_cast<int (*) (void*)> (dlsym (library, "XCloseDisplay")))
                close (display);
        if (library != nullptr)
            dlclose (library);
    }

private:
    void* library = nullptr;
    void* display = nullptr;
};
} // namespace OrvaneTest
