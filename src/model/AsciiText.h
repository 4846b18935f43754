// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The ASCII-only character rules of HTML's and URLs' parsing algorithms, shared by the code
// that reads and writes markup: no locale and no Unicode case folding, as browsers read it.
#pragma once

#include <QChar>

#include <cstddef>
#include <string_view>

inline bool isAsciiWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

inline bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool isAsciiHexDigit(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline bool isAsciiAlphanumeric(char c)
{
    return isAsciiLetter(c) || isAsciiDigit(c);
}

// The same rules for text already decoded: nothing past ASCII qualifies.
inline bool isAsciiWhitespace(QChar c)
{
    return c.unicode() < 0x80 && isAsciiWhitespace(char(c.unicode()));
}

inline bool isAsciiLetter(QChar c)
{
    return c.unicode() < 0x80 && isAsciiLetter(char(c.unicode()));
}

inline bool isAsciiDigit(QChar c)
{
    return c.unicode() < 0x80 && isAsciiDigit(char(c.unicode()));
}

inline bool isAsciiHexDigit(QChar c)
{
    return c.unicode() < 0x80 && isAsciiHexDigit(char(c.unicode()));
}

inline bool isAsciiAlphanumeric(QChar c)
{
    return c.unicode() < 0x80 && isAsciiAlphanumeric(char(c.unicode()));
}

inline char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}
