#pragma once

// Lists of the bins a per-frame step works on, taken from lane masks (-1 where a bin is
// listed, 0 where not), in ascending order.
namespace Orvane::LaneLists
{
// Lists first, first + 1, .. first + count - 1 where mask is set, from list[0] on, and returns
// how many were listed. The list needs room for count entries: those past the last one listed
// may be overwritten. Without branches on the mask, whose lanes are as good as random.
int listSetLanes (const int* mask, int first, int count, int* list) noexcept;
} // namespace Orvane::LaneLists
