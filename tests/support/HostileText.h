#pragma once

#include <cstddef>
#include <string>

// Pieces of hostile document text, shared by the tests and the reader's benchmark.
namespace OrvaneTest
{
// The same ASCII character written in a longer UTF-8 form than it needs (2, 3 or 4 bytes): a
// lenient decoder reads it as the character, a byte scan does not see it.
inline std::string overlongForm (char c, int length)
{
    const auto code = static_cast<unsigned char> (c);
    const auto high = static_cast<char> (0x80 | (code >> 6));
    const auto low = static_cast<char> (0x80 | (code & 0x3F));
    if (length == 2)
        return { static_cast<char> (0xC0 | (code >> 6)), low };
    if (length == 3)
        return { '\xE0', high, low };
    return { '\xF0', '\x80', high, low };
}

// Every occurrence of c in text written in its overlong form.
inline std::string hideCharacter (const std::string& text, char c, int length)
{
    std::string hidden;
    for (const auto t : text)
        hidden += t == c ? overlongForm (c, length) : std::string (1, t);
    return hidden;
}

inline std::string repeated (const std::string& unit, std::size_t count)
{
    std::string text;
    text.reserve (unit.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

// A short distinct name for each number: a letter, then letters and digits.
inline std::string distinctName (std::size_t n)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name (1, kLetters[n % 52]);
    for (n /= 52; n > 0; n /= 62)
        name += kCharacters[n % 62];
    return name;
}
} // namespace OrvaneTest
