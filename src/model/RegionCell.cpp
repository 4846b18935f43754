// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionCell.h"

#include <array>
#include <charconv>
#include <cmath>

QString singleToText(float value)
{
    std::array<char, 64> buffer{};
    // Whole numbers are written out in full; std::to_chars alone would pick "1e+05" for
    // 100000 because it is shorter. Past 2^24 a float no longer holds every whole number,
    // and its full digits would only pretend to a precision it does not have.
    constexpr float exactWholeLimit = 16777216.0f;
    const bool plainWhole = std::fabs(value) <= exactWholeLimit && std::trunc(value) == value;
    const auto format = plainWhole ? std::chars_format::fixed : std::chars_format::general;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

RegionCell RegionCell::fromSingle(float value)
{
    RegionCell cell;
    cell.m_kind = Kind::Single;
    cell.m_single = value;
    return cell;
}

RegionCell RegionCell::fromInt16(std::int16_t value)
{
    RegionCell cell;
    cell.m_kind = Kind::Int16;
    cell.m_int16 = value;
    return cell;
}

RegionCell RegionCell::fromText(const QString &text)
{
    RegionCell cell;
    cell.m_kind = Kind::Text;
    cell.m_text = text;
    return cell;
}

QString RegionCell::toText() const
{
    switch (m_kind) {
    case Kind::Empty:
        return {};
    case Kind::Single:
        return singleToText(m_single);
    case Kind::Int16:
        return QString::number(m_int16);
    case Kind::Text:
        return m_text;
    }
    return {};
}

float RegionCell::toSingle() const
{
    switch (m_kind) {
    case Kind::Single:
        return m_single;
    case Kind::Int16:
        return m_int16;
    case Kind::Empty:
    case Kind::Text:
        break;
    }
    return 0.0f;
}
