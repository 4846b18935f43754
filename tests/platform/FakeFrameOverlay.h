// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FrameOverlay.h"

#include <QList>
#include <QPainter>

#include <optional>

// Stands in for the display's overlay: keeps what it was last asked to show, and lays it over
// a picture of the window as the display would.
class FakeFrameOverlay final : public FrameOverlay
{
public:
    void showStrips(std::span<const QRect> shown, const QColor &colour) override
    {
        strips = QList<QRect>(shown.begin(), shown.end());
        stripColour = colour;
        ++stripCalls;
    }
    void hideStrips() override { strips.clear(); }
    void showPicture(const QImage &shown, QPoint at) override
    {
        picture = shown;
        pictureAt = at;
    }
    void hidePicture() override { picture = QImage(); }

    // The window's device pixels with the overlay over them.
    QImage over(QImage window) const
    {
        const qreal ratio = window.devicePixelRatio();
        window.setDevicePixelRatio(1);
        {
            QPainter painter(&window);
            for (const QRect &strip : strips)
                painter.fillRect(strip, stripColour);
            if (!picture.isNull()) {
                QImage unscaled = picture;
                unscaled.setDevicePixelRatio(1);
                painter.drawImage(pictureAt, unscaled);
            }
        }
        window.setDevicePixelRatio(ratio);
        return window;
    }

    QList<QRect> strips;
    QColor stripColour;
    int stripCalls = 0;
    QImage picture;
    QPoint pictureAt;
};
