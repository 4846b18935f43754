// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DrawingFixture.h"
#include "editor/RegionSelectionEditor.h"
#include "model/MapDocument.h"
#include "model/RegionShape.h"
#include "model/modGlobals.h"

#include <QTest>

// The drawing parts with the map document and the selection editor wired to them as the editor
// window wires them, on the 200 x 150 picture of DrawingFixture.
struct SelectionFixture
{
    class Pictures final : public PictureHost
    {
    public:
        bool showPictureFile(const QString &) override { return true; }
    };

    SelectionFixture()
    {
        QObject::connect(&document, &MapDocument::regionsChanged, &drawing.blinker,
                         &OutlineBlinker::regionsChanged);
    }

    // A region marked with two clicks in the given order, one step on the undo stack.
    void addRegion(QPoint first, QPoint second)
    {
        drawing.addRegion(first, second);
        document.recordMarkedRegion(drawing.globals.RegionCount);
    }

    // A circle or polygon region from its keyword and COORDS, one step on the undo stack.
    void addShape(const QString &keyword, const QString &coords)
    {
        RegionTable::Row row;
        row[RegionTable::Shape] = RegionCell::fromText(keyword);
        row[RegionTable::Coords] = RegionCell::fromText(coords);
        QCOMPARE(document.pasteRegions({row}, {}), 0);
    }

    // The COORDS of a region's shape as the map holds them.
    QString coords(int row) const
    {
        return RegionShape::ofRow(document.globals().Regions, row).coordsText();
    }

    // A press, one movement and the release, with the left button.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        QTest::mouseMove(surface, to);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, to);
    }

    DrawingFixture drawing;
    PictureSurface *surface = drawing.surface;
    Pictures pictures;
    MapDocument document{drawing.globals, pictures};
    RegionSelectionEditor editor{document, drawing.capture, *drawing.surface, *drawing.readout};
};

// The 7 x 7 squares of the eight handles around a frame, given the pixels they are centred on.
inline QList<QRect> handleSquares(const QList<QPoint> &centres)
{
    QList<QRect> squares;
    for (const QPoint centre : centres)
        squares << QRect(centre.x() - 3, centre.y() - 3, 7, 7);
    return squares;
}

// A handle as drawn: a black border one pixel wide around white, or all black where it is
// `chosen`.
inline bool showsHandle(const QImage &image, const QRect &square, bool chosen = false)
{
    for (int y = square.top(); y <= square.bottom(); ++y) {
        for (int x = square.left(); x <= square.right(); ++x) {
            const bool border = x == square.left() || x == square.right() || y == square.top() ||
                                y == square.bottom();
            if (image.pixelColor(x, y) !=
                (border || chosen ? QColor(Qt::black) : QColor(Qt::white)))
                return false;
        }
    }
    return true;
}
