#pragma once

namespace Orvane
{
// The ranges every node holds once it has passed through the editing rule or a state reader.
constexpr float kMinNodeHz = 20.0f;
constexpr float kMaxNodeHz = 20000.0f;
constexpr float kMaxNodeGainDb = 12.0f;
constexpr float kMinNodeQ = 0.3f;
constexpr float kMaxNodeQ = 8.0f;
} // namespace Orvane
