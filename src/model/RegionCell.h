// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// Text of a single-precision number: the shortest decimal that reads back as the same
// float, whole numbers as plain digits with no decimal point or exponent.
QString singleToText(float value);

// One cell of the region table: empty, a Single, an Int16 or a text. Each kind has fixed
// rules for how it reads as text and as a number, which the HTML text, the coordinate
// readout and the outline drawing rely on.
class RegionCell
{
public:
    enum class Kind { Empty, Single, Int16, Text };

    RegionCell() = default;
    static RegionCell fromSingle(float value);
    static RegionCell fromInt16(std::int16_t value);
    static RegionCell fromText(const QString &text);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }

    QString toText() const;
    // A text cell is never read as a number; it reads as 0 rather than guessing.
    float toSingle() const;

    bool operator==(const RegionCell &other) const = default;

private:
    Kind m_kind = Kind::Empty;
    float m_single = 0.0f;
    std::int16_t m_int16 = 0;
    QString m_text;
};
