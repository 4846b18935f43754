// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Zoom.h"

#include <array>
#include <numeric>

namespace {

// Halves and doubles, with a step between each two from 1/16 to 32 times.
constexpr std::array<Zoom, 19> Levels{Zoom(1, 16), Zoom(1, 12), Zoom(1, 8),  Zoom(1, 6), Zoom(1, 4),
                                      Zoom(1, 3),  Zoom(1, 2),  Zoom(2, 3),  Zoom(1, 1), Zoom(3, 2),
                                      Zoom(2, 1),  Zoom(3, 1),  Zoom(4, 1),  Zoom(6, 1), Zoom(8, 1),
                                      Zoom(12, 1), Zoom(16, 1), Zoom(24, 1), Zoom(32, 1)};

} // namespace

Zoom Zoom::smallest()
{
    return Levels.front();
}

Zoom Zoom::largest()
{
    return Levels.back();
}

Zoom Zoom::zoomedIn() const
{
    for (const Zoom level : Levels) {
        if (*this < level)
            return level;
    }
    return largest();
}

Zoom Zoom::zoomedOut() const
{
    for (auto level = Levels.rbegin(); level != Levels.rend(); ++level) {
        if (*level < *this)
            return *level;
    }
    return smallest();
}

Zoom Zoom::fitting(QSize picture, QSize room)
{
    if (picture.isEmpty() || room.isEmpty())
        return actualSize();
    // The side that runs out of room first decides; as a fraction of the room and the
    // picture, the picture fills that side exactly.
    const bool byWidth =
        qint64(room.width()) * picture.height() <= qint64(room.height()) * picture.width();
    Zoom fit =
        byWidth ? Zoom(room.width(), picture.width()) : Zoom(room.height(), picture.height());
    const int common = std::gcd(fit.m_numerator, fit.m_denominator);
    fit = Zoom(fit.m_numerator / common, fit.m_denominator / common);
    if (fit < smallest())
        return smallest();
    if (largest() < fit)
        return largest();
    return fit;
}

int Zoom::scaled(int pixels) const
{
    const qint64 numerator = qint64(pixels) * m_numerator;
    return int((numerator + m_denominator - 1) / m_denominator);
}

QString Zoom::percentText() const
{
    return percentNumber() + QLatin1Char('%');
}

QString Zoom::percentNumber() const
{
    // Whole percentages as they are, the others to two decimals at most: 12.5, 33.33.
    QString percent = QString::number(100.0 * m_numerator / m_denominator, 'f', 2);
    while (percent.endsWith(QLatin1Char('0')))
        percent.chop(1);
    if (percent.endsWith(QLatin1Char('.')))
        percent.chop(1);
    return percent;
}
