#pragma once

#include <cstddef>

namespace OrvaneTest
{
// Counts heap allocations made by the calling thread while a scope is open. The global
// operator new of the test programs reports to it.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    std::size_t count() const;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

private:
    std::size_t startCount;
    bool wasCounting;
};
} // namespace OrvaneTest
