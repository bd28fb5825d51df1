#pragma once

#include "theme/KeptImageBlit.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <tuple>
#include <type_traits>

namespace OrvaneTheme
{
// A hash of everything a cached drawing depends on. Two drawings with the same key must be the
// same drawing: whatever a painter reads goes into its key.
class LayerKey
{
public:
    LayerKey& add (std::uint64_t value) noexcept;
    LayerKey& add (int value) noexcept { return add ((std::uint64_t) (std::uint32_t) value); }
    LayerKey& add (bool value) noexcept { return add ((std::uint64_t) (value ? 1 : 0)); }
    LayerKey& add (float value) noexcept;
    LayerKey& add (juce::Colour value) noexcept { return add ((std::uint64_t) value.getARGB()); }
    LayerKey& add (const juce::String& value) noexcept { return add ((std::uint64_t) value.hashCode64()); }
    template <typename Enum, std::enable_if_t<std::is_enum_v<Enum>, int> = 0>
    LayerKey& add (Enum value) noexcept
    {
        return add (static_cast<int> (value));
    }
    // Every field of a record's tie(), in order.
    template <typename... Fields>
    LayerKey& addAll (const std::tuple<Fields...>& fields) noexcept
    {
        std::apply ([this] (const auto&... field) { (add (field), ...); }, fields);
        return *this;
    }

    std::uint64_t get() const noexcept { return hash; }

private:
    std::uint64_t hash = 14695981039346656037ull;
};

// One drawing kept as an image at the screen's pixel scale and copied while its key stays the
// same. Compositing the image gives what drawing its layers one by one would, so a widget can
// keep whatever does not move out of its per-frame work. Message thread only.
class LayerCache
{
public:
    using Painter = std::function<void (juce::Graphics&)>;

    // Draws the area of the painter's drawing (painter coordinates are those of g) and keeps it;
    // the painter runs again only when the key, the area or the pixel scale changes.
    void draw (juce::Graphics& g, juce::Rectangle<int> area, std::uint64_t key, const Painter& painter);

    // The same for a drawing made at the origin, copied with its top-left at the position.
    void drawAt (juce::Graphics& g, juce::Point<int> topLeft, juce::Point<int> size, std::uint64_t key, const Painter& painter);

    bool isEmpty() const noexcept { return image.isNull(); }

    // The image of a drawing made at the origin, at the pixel scale: what the cache keeps. It
    // reads nothing but its arguments, so it may run on any thread.
    static juce::Image drawImage (juce::Point<int> size, float scale, const Painter& painter);
    // The same into an image given, whose pixels are drawn over (cleared first) when it has the
    // size already.
    static void redrawImage (juce::Image& image, juce::Point<int> size, float scale, const Painter& painter);
    // Whether the kept image is the drawing of the key, at the size and the pixel scale.
    bool holds (std::uint64_t key, juce::Point<int> size, float scale) const noexcept;
    // Keeps an image drawImage made elsewhere as the drawing of the key.
    void keep (juce::Image drawn, std::uint64_t key, juce::Point<int> size, float scale);
    // Copies the kept image, whatever it was drawn for, with its top-left at the position.
    void drawKeptAt (juce::Graphics& g, juce::Point<int> topLeft) const;

private:
    juce::Image image;
    mutable KeptImageCover cover;
    std::uint64_t key = 0;
    juce::Point<int> size;
    float scale = 0.0f;
};

// A handful of cached drawings reused by key, the least recently used one redrawn when none
// matches: for widgets drawn by the shared look, which keeps nothing per widget.
template <size_t capacity>
class LayerCachePool
{
public:
    void draw (juce::Graphics& g, juce::Rectangle<int> area, std::uint64_t key, const LayerCache::Painter& painter)
    {
        ++clock;
        auto* chosen = &entries[0];

        for (auto& e : entries)
        {
            if (! e.cache.isEmpty() && e.key == key && e.area == area)
            {
                chosen = &e;
                break;
            }

            if (e.lastUse < chosen->lastUse)
                chosen = &e;
        }

        chosen->lastUse = clock;
        chosen->key = key;
        chosen->area = area;
        chosen->cache.draw (g, area, key, painter);
    }

private:
    struct Entry
    {
        LayerCache cache;
        std::uint64_t key = 0;
        juce::Rectangle<int> area;
        std::uint64_t lastUse = 0;
    };

    std::array<Entry, capacity> entries;
    std::uint64_t clock = 0;
};
} // namespace OrvaneTheme
