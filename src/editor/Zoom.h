// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

// How large the picture is shown: logical pixels per picture pixel, kept as a fraction so that
// the edges of picture pixels fall on the same logical positions however the picture scrolls,
// and so that the levels compare exactly.
class Zoom
{
public:
    constexpr Zoom() = default;
    constexpr Zoom(int numerator, int denominator)
        : m_numerator(numerator)
        , m_denominator(denominator)
    {}

    static constexpr Zoom actualSize() { return {}; }
    static Zoom smallest();
    static Zoom largest();

    int numerator() const { return m_numerator; }
    int denominator() const { return m_denominator; }
    bool isActualSize() const { return m_numerator == m_denominator; }
    double factor() const { return double(m_numerator) / m_denominator; }

    // The next level of the steps a user expects (50 %, 100 %, 200 % and those between them),
    // from this zoom in either direction; the end levels stay where they are.
    Zoom zoomedIn() const;
    Zoom zoomedOut() const;
    // The largest zoom, within the levels' range, at which a whole picture fits in a room.
    static Zoom fitting(QSize picture, QSize room);

    // The logical length a number of picture pixels takes, rounded up so that a part of a
    // pixel still shows.
    int scaled(int pixels) const;
    QSize scaled(QSize pixels) const { return {scaled(pixels.width()), scaled(pixels.height())}; }

    // "800%", "33.33%", as the level is named to the user.
    QString percentText() const;
    // The number alone: "800", "33.33".
    QString percentNumber() const;

    friend bool operator==(Zoom a, Zoom b)
    {
        return qint64(a.m_numerator) * b.m_denominator == qint64(b.m_numerator) * a.m_denominator;
    }
    friend bool operator<(Zoom a, Zoom b)
    {
        return qint64(a.m_numerator) * b.m_denominator < qint64(b.m_numerator) * a.m_denominator;
    }

private:
    int m_numerator = 1;
    int m_denominator = 1;
};
