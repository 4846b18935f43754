// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PaintRecorder.h"
#include "editor/CornerReadout.h"
#include "editor/OutlineBlinker.h"
#include "editor/PictureSurface.h"
#include "editor/RubberBandTracker.h"
#include "model/RegionCapture.h"
#include "model/modGlobals.h"

#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// A picture whose every pixel differs from each colour the band and the outlines are drawn
// in (their blue is never 99), so a drawn pixel can never be mistaken for the picture.
inline QImage patternPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(30 + x % 200, 30 + y % 200, 99));
    }
    return picture;
}

// The drawing parts of the editor on a small picture, shown in a window of their own.
struct DrawingFixture
{
    // Stands in for the editor window as the capture's host; the settings dialog is a
    // callback that runs while the new region is counted and its dialog would be open.
    class Host final : public RegionCaptureHost
    {
    public:
        void startInstructionMarquee() override {}
        void stopInstructionMarquee() override {}
        void openRegionSettings() override
        {
            if (duringSettings)
                duringSettings();
        }
        void reportRegionLimitReached() override {}

        std::function<void()> duringSettings;
    };

    static constexpr QSize PictureSize{200, 150};

    DrawingFixture()
    {
        surface->setPicture(patternPicture(PictureSize));
        window.resize(PictureSize.width(), PictureSize.height() + 30);
        readout->setGeometry(0, PictureSize.height(), PictureSize.width(), 30);
        // As the editor window wires it: a region blinks as soon as it is counted.
        QObject::connect(&capture, &RegionCapture::regionAdded, &blinker,
                         &OutlineBlinker::regionsChanged);
        // Timer2 still starts and stops as in the editor, but the test makes its ticks: one
        // firing while the test reads the screen would change the colours under it.
        QObject::disconnect(blinker.timer(), &QTimer::timeout, &blinker, nullptr);
        window.show();
    }

    bool exposed() { return QTest::qWaitForWindowExposed(&window); }

    // What the widget paints of itself, drawn afresh.
    QImage grabbed() const { return surface->grab().toImage(); }
    // What is on the screen now: the result of every partial repaint so far.
    QImage onScreen() const
    {
        QCoreApplication::processEvents();
        return window.screen()->grabWindow(window.winId()).toImage().copy(surface->geometry());
    }

    // A region stored as the capture stores it, with its corners in click order.
    void addRegion(QPoint first, QPoint second)
    {
        capture.arm();
        capture.press(first);
        capture.press(second);
    }

    modGlobals globals;
    Host host;
    RegionCapture capture{globals, host};
    QWidget window;
    PictureSurface *surface = new PictureSurface(&window);
    CornerReadout *readout = new CornerReadout(&window);
    RubberBandTracker tracker{globals, capture, *surface, *readout};
    OutlineBlinker blinker{globals, *surface};
    PaintRecorder repaints{surface};
};

// The one-pixel strips a frame is painted in, as one region.
inline QRegion frameRegion(const QRect &frame)
{
    QRegion region;
    for (const QRect &strip : PictureSurface::frameStrips(frame))
        region += strip;
    return region;
}

// Every pixel of the frame from corner to corner, both included, and no other, has the colour.
inline bool frameHasColor(const QImage &image, const QRect &frame, const QColor &color)
{
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
        for (int x = frame.left(); x <= frame.right(); ++x) {
            const bool onFrame =
                x == frame.left() || x == frame.right() || y == frame.top() || y == frame.bottom();
            if (onFrame && image.pixelColor(x, y) != color)
                return false;
        }
    }
    return true;
}

// Every pixel of an area shows the picture unchanged.
inline bool showsPicture(const QImage &image, const QImage &picture, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != picture.pixel(x, y))
                return false;
        }
    }
    return true;
}
