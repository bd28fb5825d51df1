/*
 * Replaces every global operator new and delete of the test program so that allocations made while
 * a ScopedAllocationCounter is open on the same thread are counted. All allocation goes to malloc
 * or aligned_alloc and all release to free. A counter records the thread's running total and its
 * previous flag, turns counting on, and restores the flag when it ends, so nested counters each
 * see the allocations made since they opened.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool tCounting = false;
thread_local std::size_t tAllocations = 0;

void* countedAllocate (std::size_t size)
{
    if (tCounting)
        ++tAllocations;

    // Zero-byte requests become one byte, so a null that malloc may return for zero is never taken
    // as failure.
    if (size == 0)
        size = 1;

    if (auto* p = std::malloc (size))
        return p;

    throw std::bad_alloc();
}

void* countedAlignedAllocate (std::size_t size, std::align_val_t alignment)
{
    if (tCounting)
        ++tAllocations;

    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc takes a size that is a multiple of the alignment; size 10 at alignment 16
    // rounds to (10 + 15) / 16 * 16 = 16, and size 0 to 16 too.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (auto* p = std::aligned_alloc (align, rounded))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return countedAllocate (size); }
void* operator new[] (std::size_t size) { return countedAllocate (size); }
// Failure here returns null instead of throwing, as the nothrow form requires.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return countedAllocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return countedAllocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a) { return countedAlignedAllocate (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAlignedAllocate (size, a); }
// free releases blocks from both malloc and aligned_alloc, so the size and alignment arguments are
// ignored; frees are not counted.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace OrvaneTest
{
ScopedAllocationCounter::ScopedAllocationCounter()
    : startCount (tAllocations), wasCounting (tCounting)
{
    tCounting = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter() { tCounting = wasCounting; }

std::size_t ScopedAllocationCounter::count() const { return tAllocations - startCount; }
} // namespace OrvaneTest
