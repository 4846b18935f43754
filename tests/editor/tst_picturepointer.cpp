// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawingFixture.h"

#include "editor/CornerReadout.h"
#include "platform/FakeFrameOverlay.h"
#include "platform/FakePointerReports.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(Zoom)

// The test runs at the display scale its environment sets (QT_SCALE_FACTOR or
// QT_SCREEN_SCALE_FACTORS); the tables hold rows for each scale and run those of the current one.
namespace {

constexpr QSize PictureSize{120, 90};
// The surface's top-left in its window when the picture is not scrolled: at 125 % and 150 % it
// falls inside a device pixel.
constexpr QPoint Place{3, 5};
const QColor BandPen(255, 0, 0);
const QColor OutlineGrey(0x80, 0x80, 0x80);

bool onFrame(const QRect &frame, QPoint pixel)
{
    return frame.contains(pixel) && (pixel.x() == frame.left() || pixel.x() == frame.right() ||
                                     pixel.y() == frame.top() || pixel.y() == frame.bottom());
}

qreal currentScale()
{
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

// The picture surface in a window of its own, scrolled as the viewport scrolls it: moved up and
// to the left by the scroll bars' values.
struct SurfaceInWindow
{
    explicit SurfaceInWindow(QPoint scroll, Zoom zoom = Zoom::actualSize())
    {
        // Wide enough that the grabbed window, which the offscreen platform cuts to the
        // window's logical size in device pixels, holds the whole picture at 200 %.
        window.resize(260, 200);
        surface->setPicture(patternPicture(PictureSize));
        surface->setZoom(zoom);
        surface->move(Place - scroll);
        surface->setPointerReports(&reports);
        window.show();
    }

    // A mouse event as Qt hands it to the surface for the pointer at a device position of the
    // window: the window is given the whole device pixel divided by the scale, the widget that
    // position rounded to whole logical pixels.
    void send(QEvent::Type type, QPointF devicePosition, quint64 time)
    {
        const QPointF scene =
            QPointF(std::floor(devicePosition.x()), std::floor(devicePosition.y())) /
            surface->devicePixelRatioF();
        sendWithPositions(type, scene, scene.toPoint() - surface->mapTo(&window, QPoint(0, 0)),
                          time);
    }

    void sendWithPositions(QEvent::Type type, QPointF scene, QPointF local, quint64 time)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, scene, surface->mapToGlobal(local), button, button,
                          Qt::NoModifier);
        event.setTimestamp(time);
        QApplication::sendEvent(surface, &event);
    }

    PointerReport report(QEvent::Type type, QPointF devicePosition, quint64 time)
    {
        return PointerReport{type, time, window.winId(), devicePosition};
    }

    FakePointerReports reports;
    QWidget window;
    PictureSurface *surface = new PictureSurface(&window);
};

} // namespace

class TestPicturePointer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pointerNamesThePixelDrawnUnderIt_data();
    void pointerNamesThePixelDrawnUnderIt();
    void onlyTheReportOfTheEventItselfCounts_data();
    void onlyTheReportOfTheEventItselfCounts();
    void paintingAgreesWithThePointer_data();
    void paintingAgreesWithThePointer();
    void shapeFramesAgreeWithThePointer_data();
    void shapeFramesAgreeWithThePointer();
    void readoutOverIsTheLabelsPainting();
};

void TestPicturePointer::pointerNamesThePixelDrawnUnderIt_data()
{
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<Zoom>("zoom");
    QTest::addColumn<QPointF>("devicePosition");
    QTest::addColumn<QPoint>("pixel");

    // Worked out from where each picture pixel lies in device pixels. Unscrolled, the surface's
    // top-left is at Place * scale: (3, 5) at 100 %, (3.75, 6.25) at 125 %, (4.5, 7.5) at 150 %,
    // (6, 10) at 200 %; scrolled by (40, 20) it is at (-37, -15) logical pixels. A device pixel
    // shows the picture pixel under its centre, the earlier one when the centre is on an edge.
    struct Row
    {
        const char *name;
        qreal scale;
        QPoint scroll;
        QPointF devicePosition;
        QPoint pixel;
        Zoom zoom = Zoom::actualSize();
    };
    const Row rows[] = {
        {"100 %: device pixel (13, 25)", 1, {0, 0}, {13, 25}, {10, 20}},
        {"100 %: a fraction into device pixel (13, 25)", 1, {0, 0}, {13.9, 25.5}, {10, 20}},
        {"100 %, scrolled", 1, {40, 20}, {13, 25}, {50, 40}},
        {"100 %: above and left of the picture", 1, {0, 0}, {1, 2}, {0, 0}},
        // Pixel (2, 0) covers device columns 6 and 7 and rows 6 and 7; the centres of column 7
        // and row 7 lie on its right and lower edges.
        {"125 %: device pixel centred on the edge of pixels 2 and 3", 1.25, {0, 0}, {7, 7}, {2, 0}},
        {"125 %: the device pixel after it", 1.25, {0, 0}, {8, 8}, {3, 1}},
        {"125 %: the next device pixel on an edge", 1.25, {0, 0}, {12, 12}, {6, 4}},
        // Surface at (-46.25, -18.75): pixel 38 spans columns (1.25, 2.5], pixel 16 rows
        // (1.25, 2.5].
        {"125 %, scrolled: device pixel centred on an edge", 1.25, {40, 20}, {2, 2}, {38, 16}},
        // Pixel 20 has device column 35 alone; pixel 21 columns 36 and 37. Pixel 12 has row 26
        // alone, pixel 13 rows 27 and 28.
        {"150 %: a pixel of one device pixel", 1.5, {0, 0}, {35, 26}, {20, 12}},
        {"150 %: first of the two device pixels of a pixel", 1.5, {0, 0}, {36, 27}, {21, 13}},
        {"150 %: second of the two device pixels of a pixel", 1.5, {0, 0}, {37, 28}, {21, 13}},
        // Surface at (-55.5, -22.5): the centre of column 37 is the right edge of pixel 61, the
        // centre of row 28 the lower edge of pixel 33.
        {"150 %, scrolled: device pixel centred on an edge", 1.5, {40, 20}, {37, 28}, {61, 33}},
        // Pixel (10, 10) covers device columns 26 and 27 and rows 30 and 31.
        {"200 %: upper left device pixel of a pixel", 2, {0, 0}, {26, 30}, {10, 10}},
        {"200 %: lower right device pixel of a pixel", 2, {0, 0}, {27, 31}, {10, 10}},
        {"200 %: a fraction short of the next pixel", 2, {0, 0}, {27.9, 31.9}, {10, 10}},
        // Surface at (-74, -30): pixel 87 covers columns 100 and 101, pixel 40 rows 50 and 51.
        {"200 %, scrolled: lower right device pixel of a pixel", 2, {40, 20}, {101, 51}, {87, 40}},
        {"200 %: beyond the picture's last pixel", 2, {0, 0}, {300, 250}, {119, 89}},

        // Zoomed, picture pixel p spans logical pixels [p * zoom, (p + 1) * zoom) of the
        // surface, and the same rule picks the pixel under a device pixel's centre.
        // At 100 % and zoom 2, pixel 0 covers device columns 3 and 4, rows 5 and 6.
        {"100 %, zoom 200 %: second device pixel of a pixel", 1, {0, 0}, {4, 6}, {0, 0}, {2, 1}},
        {"100 %, zoom 200 %: first device pixel of the next", 1, {0, 0}, {5, 7}, {1, 1}, {2, 1}},
        // Column 4's centre is 1.5 logical pixels into the surface, the edge of pixels 2 and 3.
        {"100 %, zoom 50 %: centre on the edge of two pixels", 1, {0, 0}, {4, 6}, {2, 2}, {1, 2}},
        {"100 %, zoom 150 %: centre on the edge of two pixels", 1, {0, 0}, {4, 6}, {0, 0}, {3, 2}},
        {"100 %, zoom 150 %: the device pixel after it", 1, {0, 0}, {5, 7}, {1, 1}, {3, 2}},
        // Surface at (-37, -15): column 13's centre is 50.5 logical pixels in, row 25's 40.5.
        {"100 %, zoom 800 %, scrolled", 1, {40, 20}, {13, 25}, {6, 5}, {8, 1}},
        // Surface at (3.75, 6.25) device pixels: pixel 0 has columns 4 and 5, rows 7 and 8.
        {"125 %, zoom 200 %: last device pixel of a pixel", 1.25, {0, 0}, {5, 8}, {0, 0}, {2, 1}},
        {"125 %, zoom 200 %: first device pixel of the next", 1.25, {0, 0}, {6, 9}, {1, 1}, {2, 1}},
        // Column 7's centre is 3 logical pixels in, row 7's 1: the edges after pixels 8 and 2.
        {"125 %, zoom 33.33 %: centre on the edge of two pixels",
         1.25,
         {0, 0},
         {7, 7},
         {8, 2},
         {1, 3}},
        {"125 %, zoom 33.33 %: centre inside a pixel", 1.25, {0, 0}, {5, 10}, {4, 10}, {1, 3}},
        // Surface at (4.5, 7.5) device pixels; column 5's centre is 2/3 of a logical pixel in,
        // the edge of pixels 1 and 2, row 8's too.
        {"150 %, zoom 33.33 %: centre on the edge of two pixels",
         1.5,
         {0, 0},
         {5, 8},
         {1, 1},
         {1, 3}},
        {"150 %, zoom 33.33 %: the device pixel after it", 1.5, {0, 0}, {6, 9}, {3, 3}, {1, 3}},
        // Column 13's centre is 6 logical pixels in, the edge of pixels 1 and 2 at 300 %.
        {"150 %, zoom 300 %: centre on the edge of two pixels",
         1.5,
         {0, 0},
         {13, 13},
         {1, 1},
         {3, 1}},
        {"150 %, zoom 300 %: the device pixel after it", 1.5, {0, 0}, {14, 14}, {2, 1}, {3, 1}},
        // Surface at (6, 10) device pixels: pixel 0 spans 16 device pixels each way.
        {"200 %, zoom 800 %: last device pixel of a pixel", 2, {0, 0}, {21, 25}, {0, 0}, {8, 1}},
        {"200 %, zoom 800 %: first device pixel of the next", 2, {0, 0}, {22, 26}, {1, 1}, {8, 1}},
        {"200 %, zoom 66.67 %", 2, {0, 0}, {10, 14}, {3, 3}, {2, 3}},
    };
    for (const Row &row : rows) {
        if (qFuzzyCompare(row.scale, currentScale()))
            QTest::newRow(row.name) << row.scroll << row.zoom << row.devicePosition << row.pixel;
    }
}

void TestPicturePointer::pointerNamesThePixelDrawnUnderIt()
{
    QFETCH(QPoint, scroll);
    QFETCH(Zoom, zoom);
    QFETCH(QPointF, devicePosition);
    QFETCH(QPoint, pixel);
    SurfaceInWindow fixture(scroll, zoom);
    QSignalSpy pressed(fixture.surface, &PictureSurface::pressed);
    QSignalSpy moved(fixture.surface, &PictureSurface::moved);

    // First as the platform reported it, then from the event alone.
    fixture.reports.reports = {fixture.report(QEvent::MouseButtonPress, devicePosition, 1000),
                               fixture.report(QEvent::MouseMove, devicePosition, 1001)};
    fixture.send(QEvent::MouseButtonPress, devicePosition, 1000);
    fixture.send(QEvent::MouseMove, devicePosition, 1001);
    fixture.reports.reports.clear();
    fixture.send(QEvent::MouseButtonPress, devicePosition, 1002);
    fixture.send(QEvent::MouseMove, devicePosition, 1003);

    QCOMPARE(pressed.size(), 2);
    QCOMPARE(moved.size(), 2);
    QCOMPARE(pressed.at(0).at(0).toPoint(), pixel);
    QCOMPARE(moved.at(0).at(0).toPoint(), pixel);
    QCOMPARE(pressed.at(1).at(0).toPoint(), pixel);
    QCOMPARE(moved.at(1).at(0).toPoint(), pixel);
}

void TestPicturePointer::onlyTheReportOfTheEventItselfCounts_data()
{
    QTest::addColumn<int>("reportType");
    QTest::addColumn<int>("timeDifference");
    QTest::addColumn<bool>("sameWindow");
    QTest::addColumn<QPoint>("pixel");

    // The report puts the pointer on the window's corner, above and left of the picture; the
    // event alone puts it at (10.5, 20.5) in the surface, inside pixel (10, 20) at any scale.
    const int press = QEvent::MouseButtonPress;
    QTest::newRow("the press itself") << press << 0 << true << QPoint(0, 0);
    QTest::newRow("an earlier press") << press << -1 << true << QPoint(10, 20);
    QTest::newRow("a press in another window") << press << 0 << false << QPoint(10, 20);
    QTest::newRow("the release of the same click")
        << int(QEvent::MouseButtonRelease) << 0 << true << QPoint(10, 20);
}

void TestPicturePointer::onlyTheReportOfTheEventItselfCounts()
{
    QFETCH(int, reportType);
    QFETCH(int, timeDifference);
    QFETCH(bool, sameWindow);
    QFETCH(QPoint, pixel);
    SurfaceInWindow fixture({0, 0});
    QWidget otherWindow;
    QSignalSpy pressed(fixture.surface, &PictureSurface::pressed);

    PointerReport report =
        fixture.report(QEvent::Type(reportType), QPointF(0.5, 0.5), 500 + timeDifference);
    if (!sameWindow)
        report.window = otherWindow.winId();
    fixture.reports.reports = {report};
    // The window was given (13.5, 25.5); the widget that rounded, less its place (3, 5).
    fixture.sendWithPositions(QEvent::MouseButtonPress, QPointF(13.5, 25.5), QPointF(11, 21), 500);

    QCOMPARE(pressed.size(), 1);
    QCOMPARE(pressed.at(0).at(0).toPoint(), pixel);
}

void TestPicturePointer::paintingAgreesWithThePointer_data()
{
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<Zoom>("zoom");
    // The band shown by an overlay over the window, in the device pixels it says, rather than
    // painted by the surface.
    QTest::addColumn<bool>("overlaid");
    const Zoom actual = Zoom::actualSize();
    for (const bool overlaid : {false, true}) {
        const auto row = [overlaid](const char *name) -> QTestData & {
            return QTest::addRow("%s%s", name, overlaid ? ", band overlaid" : "");
        };
        row("surface at the window's corner") << Place << actual << overlaid;
        row("surface a few pixels into the window") << QPoint(0, 0) << actual << overlaid;
        row("surface scrolled") << QPoint(40, 20) << actual << overlaid;
        row("zoom 200 %") << QPoint(0, 0) << Zoom(2, 1) << overlaid;
        row("zoom 150 %, scrolled") << QPoint(41, 23) << Zoom(3, 2) << overlaid;
        row("zoom 50 %") << QPoint(0, 0) << Zoom(1, 2) << overlaid;
        row("zoom 33.33 %") << QPoint(0, 0) << Zoom(1, 3) << overlaid;
        row("zoom 66.67 %, scrolled") << QPoint(7, 3) << Zoom(2, 3) << overlaid;
        // The picture's own edges are out of sight, where the grid would start with them.
        row("zoom 800 %, with the grid") << QPoint(77, 61) << Zoom(8, 1) << overlaid;
    }
}

void TestPicturePointer::paintingAgreesWithThePointer()
{
    QFETCH(QPoint, scroll);
    QFETCH(Zoom, zoom);
    QFETCH(bool, overlaid);
    // Made first, so that it outlasts the surface that shows through it.
    FakeFrameOverlay overlay;
    SurfaceInWindow fixture(scroll, zoom);
    PictureSurface *surface = fixture.surface;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    if (overlaid)
        surface->setFrameOverlay(&overlay);

    // What is on the screen after the partial repaints of moving bands and blinking outlines,
    // one pixel wide and tall ones included. Zoomed out, a frame narrower than a device pixel
    // has no pixel of its own to be drawn on, so the zoomed rows draw wider ones.
    const QList<QRect> outlines =
        zoom.isActualSize()
            ? QList<QRect>{QRect(QPoint(5, 5), QPoint(40, 30)),
                           QRect(QPoint(50, 20), QPoint(51, 60)), QRect(70, 70, 1, 1)}
            : QList<QRect>{QRect(QPoint(5, 5), QPoint(40, 30)),
                           QRect(QPoint(50, 20), QPoint(56, 60)), QRect(70, 70, 7, 7)};
    surface->setOutlines(outlines);
    QCoreApplication::processEvents();
    for (const auto &[corner, opposite] :
         {std::pair(QPoint(10, 7), QPoint(33, 21)), std::pair(QPoint(60, 40), QPoint(20, 11)),
          std::pair(QPoint(117, 88), QPoint(2, 1)), std::pair(QPoint(44, 45), QPoint(99, 46))}) {
        surface->setBand(corner, opposite, BandPen);
        QCoreApplication::processEvents();
    }
    surface->setOutlineColor(OutlineGrey);
    QCoreApplication::processEvents();
    QImage screen = fixture.window.screen()->grabWindow(fixture.window.winId()).toImage();
    const QRect band = *surface->band();
    QCOMPARE(surface->bandOverlaid(), overlaid);
    if (overlaid) {
        // Nothing of the band may reach past the window, where the display would show it over
        // whatever lies beside the picture.
        const QRect windowPixels(
            QPoint(0, 0), (QSizeF(fixture.window.size()) * surface->devicePixelRatioF()).toSize());
        for (const QRect &strip : std::as_const(overlay.strips))
            QVERIFY2(windowPixels.contains(strip) || strip.isEmpty(),
                     qPrintable(QStringLiteral("strip (%1, %2) %3 x %4")
                                    .arg(strip.x())
                                    .arg(strip.y())
                                    .arg(strip.width())
                                    .arg(strip.height())));
        QCOMPARE(overlay.stripColour, BandPen);
        screen = overlay.over(screen);
    }

    const qreal scale = surface->devicePixelRatioF();
    const QRectF pictureInWindow(surface->mapTo(&fixture.window, QPoint(0, 0)),
                                 QSizeF(PictureSize) * zoom.factor());
    const QRectF inSight =
        pictureInWindow.intersected(QRectF(QPointF(0, 0), fixture.window.size()));
    // Zoomed in, the picture reaches past the window, and the rows check the part in sight.
    if (zoom.isActualSize()) {
        QVERIFY(QRectF(screen.rect())
                    .contains(QRectF(inSight.topLeft() * scale, inSight.size() * scale)));
    }
    const QImage picture = patternPicture(PictureSize);
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            // Device pixels whose centre lies on the picture, not on its left or upper edge.
            const QPointF centre = (QPointF(x, y) + QPointF(0.5, 0.5)) / scale;
            if (centre.x() <= pictureInWindow.left() || centre.x() > pictureInWindow.right() ||
                centre.y() <= pictureInWindow.top() || centre.y() > pictureInWindow.bottom())
                continue;
            const QPoint pixel = surface->pixelOnDevicePixel(QPoint(x, y));
            QColor expected = picture.pixelColor(pixel);
            // At actual size a frame is the picture pixels along its edge; zoomed, the device
            // pixels along the edge of the frame's picture pixels.
            const auto framed = [&](const QRect &frame) {
                if (zoom.isActualSize())
                    return onFrame(frame, pixel);
                const auto inside = [&](QPoint at) {
                    return frame.contains(surface->pixelOnDevicePixel(at));
                };
                return inside({x, y}) && !(inside({x - 1, y}) && inside({x + 1, y}) &&
                                           inside({x, y - 1}) && inside({x, y + 1}));
            };
            for (const QRect &outline : outlines) {
                if (framed(outline))
                    expected = OutlineGrey;
            }
            if (framed(band))
                expected = BandPen;
            const QColor shown = screen.pixelColor(x, y);
            // From 800 % a grid shades the first device pixels of every picture pixel.
            const bool gridLine = !(zoom < PictureSurface::GridZoom) &&
                                  expected == picture.pixelColor(pixel) &&
                                  (surface->pixelOnDevicePixel({x - 1, y}) != pixel ||
                                   surface->pixelOnDevicePixel({x, y - 1}) != pixel);
            if (gridLine) {
                const auto near = [](int a, int b) { return std::abs(a - b) <= 48; };
                QVERIFY2(shown != expected && near(shown.red(), expected.red()) &&
                             near(shown.green(), expected.green()) &&
                             near(shown.blue(), expected.blue()),
                         qPrintable(QStringLiteral("device pixel (%1, %2): shows %3, a faint "
                                                   "line over %4 expected")
                                        .arg(x)
                                        .arg(y)
                                        .arg(shown.name(), expected.name())));
                continue;
            }
            QVERIFY2(shown == expected,
                     qPrintable(QStringLiteral("device pixel (%1, %2), picture pixel (%3, %4): "
                                               "shows %5, expected %6")
                                    .arg(x)
                                    .arg(y)
                                    .arg(pixel.x())
                                    .arg(pixel.y())
                                    .arg(shown.name(), expected.name())));
        }
    }
}

void TestPicturePointer::readoutOverIsTheLabelsPainting()
{
    // A place whose edges fall inside a device pixel at 125 % and on the middle of one at 150 %,
    // and a text both drawn from the readout's own glyphs and, with its letters, laid out by Qt.
    // Twice the readout's size, so that the grab, which the offscreen platform cuts to the
    // window's logical size in device pixels, holds it at 200 %.
    FakeFrameOverlay overlay;
    QWidget window;
    window.resize(500, 240);
    auto *readout = new CornerReadout(&window);
    readout->place(QRect(QPoint(7, 33), QSize(231, 20)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    readout->setFrameOverlay(&overlay);
    const auto screen = [&window] {
        QCoreApplication::processEvents();
        return window.screen()->grabWindow(window.winId()).toImage();
    };

    for (const QString &text : {QStringLiteral("(120,33) - (7,9)"),
                                QStringLiteral("Centre (61,5), radius 1024 pixels, Wq")}) {
        readout->setText(text);
        const QImage painted = screen();
        readout->setText(QString());
        QVERIFY(screen() != painted);

        readout->showOver(text);
        QVERIFY(readout->shownOver());
        QCOMPARE(readout->text(), text);
        // The label painted nothing of the new text: the window still shows it empty.
        const QImage beneath = screen();
        QVERIFY(beneath != painted);
        QVERIFY(!overlay.picture.isNull());
        QCOMPARE(overlay.over(beneath), painted);

        // Any other text is the label's own again.
        readout->setText(QStringLiteral("(1,2) - (3,4)"));
        QVERIFY(!readout->shownOver());
        QVERIFY(overlay.picture.isNull());
        QVERIFY(screen() != painted);
    }
}

void TestPicturePointer::shapeFramesAgreeWithThePointer_data()
{
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<Zoom>("zoom");
    QTest::newRow("actual size") << QPoint(0, 0) << Zoom::actualSize();
    QTest::newRow("zoom 200 %") << QPoint(0, 0) << Zoom(2, 1);
    QTest::newRow("zoom 150 %, scrolled") << QPoint(41, 23) << Zoom(3, 2);
    QTest::newRow("zoom 300 %, scrolled") << QPoint(100, 50) << Zoom(3, 1);
}

// A circle's and a polygon's frames, and a circle's band, lie where the pointer names the
// pixels a browser counts inside them: at actual size on those of their pixels beside one
// outside, zoomed on the device pixels beside a device pixel that shows a pixel outside.
void TestPicturePointer::shapeFramesAgreeWithThePointer()
{
    QFETCH(QPoint, scroll);
    QFETCH(Zoom, zoom);
    SurfaceInWindow fixture(scroll, zoom);
    PictureSurface *surface = fixture.surface;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));

    const QList<RegionShape> outlines{
        *RegionShape::fromCoords(QStringLiteral("circle"), QStringLiteral("30,25,9.5")),
        *RegionShape::fromCoords(QStringLiteral("poly"),
                                 QStringLiteral("45,10,90,20,70,50,55,30,40,45"))};
    const RegionShape band =
        *RegionShape::fromCoords(QStringLiteral("circle"), QStringLiteral("80,60,7"));
    // Drawn over the frames of other shapes first, which the partial repaints must wipe.
    surface->setOutlines(QList<RegionShape>{
        *RegionShape::fromCoords(QStringLiteral("circle"), QStringLiteral("33,28,8")),
        *RegionShape::fromCoords(QStringLiteral("poly"), QStringLiteral("50,12,88,25,60,48"))});
    surface->setShapeBand(
        *RegionShape::fromCoords(QStringLiteral("circle"), QStringLiteral("60,60,5")), BandPen);
    QCoreApplication::processEvents();
    surface->setOutlines(outlines);
    surface->setShapeBand(band, BandPen);
    surface->setOutlineColor(OutlineGrey);
    QCoreApplication::processEvents();
    const QImage screen = fixture.window.screen()->grabWindow(fixture.window.winId()).toImage();

    const qreal scale = surface->devicePixelRatioF();
    const QRectF pictureInWindow(surface->mapTo(&fixture.window, QPoint(0, 0)),
                                 QSizeF(PictureSize) * zoom.factor());
    const QImage picture = patternPicture(PictureSize);
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const QPointF centre = (QPointF(x, y) + QPointF(0.5, 0.5)) / scale;
            if (centre.x() <= pictureInWindow.left() || centre.x() > pictureInWindow.right() ||
                centre.y() <= pictureInWindow.top() || centre.y() > pictureInWindow.bottom())
                continue;
            const QPoint pixel = surface->pixelOnDevicePixel(QPoint(x, y));
            const auto framed = [&](const RegionShape &shape) {
                if (zoom.isActualSize()) {
                    return shape.contains(pixel) && !(shape.contains(pixel + QPoint(1, 0)) &&
                                                      shape.contains(pixel - QPoint(1, 0)) &&
                                                      shape.contains(pixel + QPoint(0, 1)) &&
                                                      shape.contains(pixel - QPoint(0, 1)));
                }
                const auto inside = [&](QPoint at) {
                    return shape.contains(surface->pixelOnDevicePixel(at));
                };
                return inside({x, y}) && !(inside({x - 1, y}) && inside({x + 1, y}) &&
                                           inside({x, y - 1}) && inside({x, y + 1}));
            };
            QColor expected = picture.pixelColor(pixel);
            for (const RegionShape &outline : outlines) {
                if (framed(outline))
                    expected = OutlineGrey;
            }
            if (framed(band))
                expected = BandPen;
            const QColor shown = screen.pixelColor(x, y);
            QVERIFY2(shown == expected,
                     qPrintable(QStringLiteral("device pixel (%1, %2), picture pixel (%3, %4): "
                                               "shows %5, expected %6")
                                    .arg(x)
                                    .arg(y)
                                    .arg(pixel.x())
                                    .arg(pixel.y())
                                    .arg(shown.name(), expected.name())));
        }
    }
}

QTEST_MAIN(TestPicturePointer)
#include "tst_picturepointer.moc"
