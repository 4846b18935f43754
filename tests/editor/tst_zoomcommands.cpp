// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PictureViewport.h"
#include "editor/ZoomCommands.h"

#include <QAction>
#include <QImage>
#include <QTest>

// The zoom items alone, on a viewport without the window.
class TestZoomCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void itemsInTheMenusOrder();
    void itemsStopAtTheEnds();
};

// Each item reads as its object name, text and shortcuts joined by spaces; an item with two
// shortcuts lists them split by "; ", and one with none ends in a space.
void TestZoomCommands::itemsInTheMenusOrder()
{
    PictureViewport viewport;
    ZoomCommands zoom(viewport, nullptr);
    QStringList names;
    for (const QAction *action : zoom.actions())
        names << action->objectName() + QLatin1Char(' ') + action->text() + QLatin1Char(' ') +
                     QKeySequence::listToString(action->shortcuts(), QKeySequence::PortableText);
    QCOMPARE(names,
             (QStringList{"mnuZoomIn Zoom &In Ctrl++; Ctrl+=", "mnuZoomOut Zoom &Out Ctrl+-",
                          "mnuActualSize &Actual Size Ctrl+0", "mnuFitToWindow &Fit to Window "}));
}

void TestZoomCommands::itemsStopAtTheEnds()
{
    PictureViewport viewport;
    // A picture larger than the viewport, so that zooming has room both ways; it starts shown at
    // 100%.
    viewport.resize(300, 200);
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    viewport.showPicture(picture);
    ZoomCommands zoom(viewport, nullptr);
    QVERIFY(zoom.zoomInAction()->isEnabled());
    QVERIFY(zoom.zoomOutAction()->isEnabled());
    QCOMPARE(viewport.accessibleDescription(), QStringLiteral("Zoom 100%"));

    // At most 50 triggers, so the test ends even if Zoom In never disables.
    for (int i = 0; i < 50 && zoom.zoomInAction()->isEnabled(); ++i)
        zoom.zoomInAction()->trigger();
    QVERIFY(!zoom.zoomInAction()->isEnabled());
    QVERIFY(viewport.zoom() == Zoom::largest());
    QCOMPARE(viewport.accessibleDescription(),
             QStringLiteral("Zoom %1").arg(Zoom::largest().percentText()));

    for (int i = 0; i < 50 && zoom.zoomOutAction()->isEnabled(); ++i)
        zoom.zoomOutAction()->trigger();
    QVERIFY(!zoom.zoomOutAction()->isEnabled());
    // At the smallest zoom, Zoom In is enabled again.
    QVERIFY(zoom.zoomInAction()->isEnabled());
    QVERIFY(viewport.zoom() == Zoom::smallest());

    // Index 2 is Actual Size by the order the first test checks, and it brings the zoom back to
    // 100%.
    zoom.actions().at(2)->trigger();
    QCOMPARE(viewport.accessibleDescription(), QStringLiteral("Zoom 100%"));
}

QTEST_MAIN(TestZoomCommands)
#include "tst_zoomcommands.moc"
