// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawingFixture.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

Q_DECLARE_METATYPE(Zoom)

namespace {

const QColor OutlineRed(255, 0, 0);
const QColor Grey(128, 128, 128);
const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
// The selection's blue, the hover's orange, and the label's light yellow, as drawn.
const QColor SelectionBlue(0, 120, 215);
const QColor HoverOrange(255, 128, 0);
const QColor LabelYellow(255, 255, 225);

QImage plainPicture(QSize size, const QColor &colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The pixels of an image in a colour, row by row from the top: "y:a-b,c" for the runs a to b
// and c of row y, the rows apart by spaces.
QString pixelsIn(const QImage &image, const QColor &colour)
{
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QStringList runs;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != colour)
                continue;
            const int first = x;
            while (x + 1 < image.width() && image.pixelColor(x + 1, y) == colour)
                ++x;
            runs << (first == x ? QString::number(x) : QStringLiteral("%1-%2").arg(first).arg(x));
        }
        if (!runs.isEmpty())
            rows << QStringLiteral("%1:%2").arg(y).arg(runs.join(QLatin1Char(',')));
    }
    return rows.join(QLatin1Char(' '));
}

// Within one step of each channel: a translucent colour laid over another is rounded either way.
bool near(const QColor &seen, const QColor &expected)
{
    return std::abs(seen.red() - expected.red()) <= 1 &&
           std::abs(seen.green() - expected.green()) <= 1 &&
           std::abs(seen.blue() - expected.blue()) <= 1;
}

QString colourText(const QColor &colour)
{
    return QStringLiteral("(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

// The 5 x 5 squares of the marks at the corners of a selected region's bounds.
QRegion cornerMarks(const QRect &bounds)
{
    QRegion marks;
    for (const QPoint corner :
         {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight()})
        marks += QRect(corner - QPoint(2, 2), QSize(5, 5));
    return marks;
}

// The 7 x 7 squares of handles centred on the given pixels.
QRegion handleSquares(const QList<QPoint> &centres)
{
    QRegion squares;
    for (const QPoint centre : centres)
        squares += QRect(centre - QPoint(3, 3), QSize(7, 7));
    return squares;
}

// The surface alone at its window's corner, where a logical pixel of the surface is a device
// pixel of the window.
struct Surface
{
    explicit Surface(const QImage &picture, Zoom zoom = Zoom::actualSize())
    {
        surface->setPicture(picture);
        surface->setZoom(zoom);
        surface->setOutlineColor(OutlineRed);
        window.resize(surface->size());
        window.show();
    }

    bool exposed() { return QTest::qWaitForWindowExposed(&window); }
    QImage grabbed() const { return surface->grab().toImage(); }
    QImage onScreen() const
    {
        QCoreApplication::processEvents();
        return window.screen()->grabWindow(window.winId()).toImage().copy(surface->geometry());
    }
    // The device pixel showing the upper left of a picture pixel.
    QPoint at(QPoint pixel) const
    {
        return surface->zoom().isActualSize() ? pixel : pixel * surface->zoom().numerator();
    }

    QWidget window;
    PictureSurface *surface = new PictureSurface(&window);
    PaintRecorder repaints{surface};
};

void sendToolTip(PictureSurface *surface, QPoint at)
{
    QHelpEvent help(QEvent::ToolTip, at, surface->mapToGlobal(at));
    QCoreApplication::sendEvent(surface, &help);
}

} // namespace

class TestPictureSurface : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void selectedGroupShowsEveryFrame_data();
    void selectedGroupShowsEveryFrame();
    void changingTheSelectionRepaintsOnlyTheFramesThatChange();
    void groupDragShowsEveryFrameAtTheOffset_data();
    void groupDragShowsEveryFrameAtTheOffset();
    void groupDragEndsWhereTheMapPutsTheRegions();
    void fillWashesEachRegionAndNumbersIt_data();
    void fillWashesEachRegionAndNumbersIt();
    void withoutFillThePictureIsPaintedAsEver();
    void hoverHighlightsTheRegionABrowserFollows();
    void tooltipIsTheLinkOfTheRegionUnderThePointer();
};

// The group's frames in the steady blue with white-bordered blue marks on their bounds'
// corners, a circle's along its pixels; the blink passes them over.
void TestPictureSurface::selectedGroupShowsEveryFrame_data()
{
    QTest::addColumn<Zoom>("zoom");
    QTest::addColumn<QString>("blue");
    QTest::addColumn<QPoint>("circleTop");

    // Region 1 from (5, 4) to (14, 10). At actual size each mark is the 5 x 5 square about a
    // corner, white round a blue 3 x 3 middle; the frame is blue where no mark's white lies:
    // rows 3 to 5 carry the top marks' middles (4-6 and 13-15) and, on row 4, the top side
    // between the white at columns 7 and 12; rows 6 and 8, the marks' white rows, none; row 7
    // the two sides.
    QTest::newRow("actual size")
        << Zoom::actualSize()
        << "3:4-6,13-15 4:4-6,8-11,13-15 5:4-6,13-15 7:5,14 9:4-6,13-15 10:4-6,8-11,13-15 "
           "11:4-6,13-15"
        << QPoint(38, 22);
    // At 200 % the frame is the ring of device pixels 10 to 29 across and 8 to 21 down. A mark
    // is 5 device pixels wide, centred on its pixel's 2 x 2 block as a handle is: about (5, 4),
    // device pixels 8 to 12 across and 6 to 10 down; about (14, 10), 26 to 30 and 18 to 22.
    QTest::newRow("200 %") << Zoom(2, 1)
                           << "7:9-11,27-29 8:9-11,13-25,27-29 9:9-11,27-29 11:10,29 12:10,29 "
                              "13:10,29 14:10,29 15:10,29 16:10,29 17:10,29 19:9-11,27-29 "
                              "20:9-11,27-29 21:9-11,13-25,27-29"
                           << QPoint(76, 44);
}

void TestPictureSurface::selectedGroupShowsEveryFrame()
{
    QFETCH(Zoom, zoom);
    QFETCH(QString, blue);
    QFETCH(QPoint, circleTop);
    Surface fixture(plainPicture(QSize(48, 32), Grey), zoom);
    QVERIFY(fixture.exposed());
    PictureSurface *surface = fixture.surface;
    const QRect first(QPoint(5, 4), QPoint(14, 10));
    // Its handles stand on columns 22, 31 and 40 and rows 4, 11 and 18.
    const QRect second(QPoint(22, 4), QPoint(40, 18));
    // Its top pixel is (38, 22): (y - 26)^2 <= 16 from row 22 on.
    const RegionShape circle = *RegionShape::fromCoords("circle", "38,26,4");
    surface->setOutlines(
        QList<RegionShape>{RegionShape::rectangle(first), RegionShape::rectangle(second), circle});
    surface->setSelectedOutlines({0, 2}, 1);
    QCOMPARE(surface->selectedOutlines(), (QList<int>{0, 1, 2}));
    QCOMPARE(surface->selectedOutline(), 1);

    // Region 1 and its marks lie left of and above the second region's handles.
    const QRect firstArea = zoom.isActualSize() ? QRect(0, 0, 18, 14) : QRect(0, 0, 36, 28);
    for (const QImage &image : {fixture.grabbed(), fixture.onScreen()}) {
        QCOMPARE(pixelsIn(image.copy(firstArea), SelectionBlue), blue);
        QCOMPARE(image.pixelColor(circleTop), SelectionBlue);
        QCOMPARE(image.pixelColor(fixture.at(QPoint(26, 4))), OutlineRed);
    }
    if (zoom.isActualSize()) {
        // The corners of the white border of region 1's upper left mark.
        QCOMPARE(fixture.grabbed().pixelColor(3, 2), White);
        QCOMPARE(fixture.grabbed().pixelColor(7, 6), White);
    }

    // A blink repaints the primary's frame, which blinks as a lone selected region's does, and
    // none of the group's.
    fixture.repaints.takeRepainted();
    surface->setOutlineColor(QColor(0, 160, 0));
    if (zoom.isActualSize())
        QCOMPARE(fixture.repaints.takeRepainted(), frameRegion(second));
    const QImage blinked = fixture.onScreen();
    QCOMPARE(pixelsIn(blinked.copy(firstArea), SelectionBlue), blue);
    QCOMPARE(blinked.pixelColor(circleTop), SelectionBlue);
    QCOMPARE(blinked.pixelColor(fixture.at(QPoint(26, 4))), QColor(0, 160, 0));
}

void TestPictureSurface::changingTheSelectionRepaintsOnlyTheFramesThatChange()
{
    Surface fixture(plainPicture(QSize(40, 24), Grey));
    QVERIFY(fixture.exposed());
    PictureSurface *surface = fixture.surface;
    const QRect a(QPoint(3, 3), QPoint(12, 9));
    const QRect b(QPoint(20, 5), QPoint(30, 15));
    const QRect c(QPoint(5, 14), QPoint(14, 20));
    surface->setOutlines(QList<QRect>{a, b, c});
    // The handles' pixels: the corners, and the middles (of two, the upper or left one).
    const QRegion handlesB = handleSquares(
        {{20, 5}, {25, 5}, {30, 5}, {30, 10}, {30, 15}, {25, 15}, {20, 15}, {20, 10}});
    const QRegion handlesC =
        handleSquares({{5, 14}, {9, 14}, {14, 14}, {14, 17}, {14, 20}, {9, 20}, {5, 20}, {5, 17}});
    fixture.repaints.takeRepainted();

    // Region 1 joins the group: its frame and marks. Region 3 takes the handles: they alone,
    // as its frame blinks on as before.
    surface->setSelectedOutlines({0, 2}, 2);
    QCOMPARE(fixture.repaints.takeRepainted(), frameRegion(a) + cornerMarks(a) + handlesC);

    // Region 1 leaves the group and region 2 joins it; region 3 stays as it was.
    surface->setSelectedOutlines({1, 2}, 2);
    QCOMPARE(surface->selectedOutlines(), (QList<int>{1, 2}));
    QCOMPARE(fixture.repaints.takeRepainted(),
             frameRegion(a) + cornerMarks(a) + frameRegion(b) + cornerMarks(b));

    // No primary: region 3 is one of the group, without handles.
    surface->setSelectedOutlines({1, 2}, -1);
    QCOMPARE(surface->selectedOutline(), -1);
    QCOMPARE(fixture.repaints.takeRepainted(), handlesC + frameRegion(c) + cornerMarks(c));

    // The same selection again changes nothing.
    surface->setSelectedOutlines({2, 1}, -1);
    QVERIFY(fixture.repaints.takeRepainted().isEmpty());

    // One region selected the old way: region 2 takes the handles, region 3 is no more.
    surface->setSelectedOutline(1);
    QCOMPARE(surface->selectedOutlines(), QList<int>{1});
    QCOMPARE(fixture.repaints.takeRepainted(),
             frameRegion(b) + cornerMarks(b) + handlesB + frameRegion(c) + cornerMarks(c));
    QVERIFY(frameHasColor(fixture.onScreen(), b.adjusted(4, 4, -4, -4), Grey));

    // A primary left out of the list is selected too; indexes past the list are dropped.
    surface->setSelectedOutlines({0, 7}, 1);
    QCOMPARE(surface->selectedOutlines(), (QList<int>{0, 1}));
    QCOMPARE(fixture.onScreen(), fixture.grabbed());
}

// Every selected frame, its marks and handles, drawn at the offset and nowhere else, and back.
void TestPictureSurface::groupDragShowsEveryFrameAtTheOffset_data()
{
    QTest::addColumn<Zoom>("zoom");
    QTest::addColumn<QString>("blue");

    // Region 1 from (3, 3) to (12, 9) moved by (2, 1) to (5, 4) to (14, 10): its blue as in
    // selectedGroupShowsEveryFrame.
    QTest::newRow("actual size")
        << Zoom::actualSize()
        << "3:4-6,13-15 4:4-6,8-11,13-15 5:4-6,13-15 7:5,14 9:4-6,13-15 10:4-6,8-11,13-15 "
           "11:4-6,13-15";
    QTest::newRow("200 %") << Zoom(2, 1)
                           << "7:9-11,27-29 8:9-11,13-25,27-29 9:9-11,27-29 11:10,29 12:10,29 "
                              "13:10,29 14:10,29 15:10,29 16:10,29 17:10,29 19:9-11,27-29 "
                              "20:9-11,27-29 21:9-11,13-25,27-29";
}

void TestPictureSurface::groupDragShowsEveryFrameAtTheOffset()
{
    QFETCH(Zoom, zoom);
    QFETCH(QString, blue);
    Surface fixture(plainPicture(QSize(48, 32), Grey), zoom);
    QVERIFY(fixture.exposed());
    PictureSurface *surface = fixture.surface;
    const QRect a(QPoint(3, 3), QPoint(12, 9));
    const QRect b(QPoint(25, 14), QPoint(34, 22));
    const QRect c(QPoint(40, 2), QPoint(45, 8));
    surface->setOutlines(QList<QRect>{a, b, c});
    surface->setSelectedOutlines({0, 1}, 1);
    fixture.onScreen();
    fixture.repaints.takeRepainted();

    surface->setGroupDragOffset(QPoint(2, 1));
    QCOMPARE(surface->groupDragOffset(), QPoint(2, 1));
    const QRect movedA(QPoint(5, 4), QPoint(14, 10));
    const QRect movedB(QPoint(27, 15), QPoint(36, 23));
    QCOMPARE(surface->outlines(), (QList<QRect>{movedA, movedB, c}));
    QCOMPARE(surface->selectedFrame(), movedB);
    if (zoom.isActualSize()) {
        // Region 2's handles: the middles of 10 columns and 9 rows are its 5th.
        const QRegion handles =
            handleSquares(
                {{25, 14}, {29, 14}, {34, 14}, {34, 18}, {34, 22}, {29, 22}, {25, 22}, {25, 18}}) +
            handleSquares(
                {{27, 15}, {31, 15}, {36, 15}, {36, 19}, {36, 23}, {31, 23}, {27, 23}, {27, 19}});
        QCOMPARE(fixture.repaints.takeRepainted(),
                 frameRegion(a) + cornerMarks(a) + frameRegion(movedA) + cornerMarks(movedA) +
                     frameRegion(b) + frameRegion(movedB) + handles);
    }
    const QImage moved = fixture.onScreen();
    QCOMPARE(moved, fixture.grabbed());
    const QRect firstArea = zoom.isActualSize() ? QRect(0, 0, 18, 14) : QRect(0, 0, 36, 28);
    QCOMPARE(pixelsIn(moved.copy(firstArea), SelectionBlue), blue);
    QCOMPARE(moved.pixelColor(fixture.at(QPoint(31, 15))), White);
    QCOMPARE(moved.pixelColor(fixture.at(QPoint(42, 2))), OutlineRed);

    // Back where they were: the preview is gone, however it ended.
    surface->clearGroupDrag();
    QCOMPARE(surface->groupDragOffset(), QPoint());
    QCOMPARE(surface->outlines(), (QList<QRect>{a, b, c}));
    QCOMPARE(fixture.onScreen(), fixture.grabbed());
    if (zoom.isActualSize()) {
        // Region 1's blue where it was: the pattern above moved back by (2, 1).
        QCOMPARE(pixelsIn(fixture.onScreen().copy(firstArea), SelectionBlue),
                 QString("2:2-4,11-13 3:2-4,6-9,11-13 4:2-4,11-13 6:3,12 8:2-4,11-13 "
                         "9:2-4,6-9,11-13 10:2-4,11-13"));
    }
    // Offset (0, 0) shows them where they are as well.
    surface->setGroupDragOffset(QPoint(-1, 0));
    surface->setGroupDragOffset(QPoint(0, 0));
    QCOMPARE(surface->outlines(), (QList<QRect>{a, b, c}));
    QCOMPARE(fixture.onScreen(), fixture.grabbed());
}

// The map telling where the regions now are ends the preview: a next drag starts from there.
void TestPictureSurface::groupDragEndsWhereTheMapPutsTheRegions()
{
    Surface fixture(plainPicture(QSize(48, 32), Grey));
    QVERIFY(fixture.exposed());
    PictureSurface *surface = fixture.surface;
    const QRect a(QPoint(3, 3), QPoint(12, 9));
    const QRect b(QPoint(25, 14), QPoint(34, 22));
    surface->setOutlines(QList<QRect>{a, b});
    surface->setSelectedOutlines({0, 1}, 0);
    surface->setGroupDragOffset(QPoint(2, 1));
    fixture.repaints.takeRepainted();

    const QRect movedA = a.translated(2, 1);
    const QRect movedB = b.translated(2, 1);
    surface->setOutlines(QList<QRect>{movedA, movedB});
    QVERIFY(fixture.repaints.takeRepainted().isEmpty());
    QCOMPARE(surface->groupDragOffset(), QPoint());
    surface->clearGroupDrag();
    QCOMPARE(surface->outlines(), (QList<QRect>{movedA, movedB}));

    surface->setGroupDragOffset(QPoint(1, 0));
    QCOMPARE(surface->outlines(), (QList<QRect>{movedA.translated(1, 0), movedB.translated(1, 0)}));
    // A new selection drops the preview of the old one.
    surface->setSelectedOutline(1);
    QCOMPARE(surface->outlines(), (QList<QRect>{movedA, movedB}));
    QCOMPARE(fixture.onScreen(), fixture.grabbed());
}

void TestPictureSurface::fillWashesEachRegionAndNumbersIt_data()
{
    QTest::addColumn<QColor>("picture");
    QTest::addColumn<Zoom>("zoom");
    QTest::addColumn<QColor>("first");  // region 1's wash over the picture
    QTest::addColumn<QColor>("second"); // region 2's

    // Region 1's blue (40, 120, 255) and region 2's orange (255, 150, 0) at 96 / 255 of full
    // strength: over white each channel c becomes c * 96 / 255 + 159, over black c * 96 / 255.
    const QColor onWhite1(174, 204, 255);
    const QColor onWhite2(255, 215, 159);
    const QColor onBlack1(15, 45, 96);
    const QColor onBlack2(96, 56, 0);
    QTest::newRow("white, actual size") << White << Zoom::actualSize() << onWhite1 << onWhite2;
    QTest::newRow("black, actual size") << Black << Zoom::actualSize() << onBlack1 << onBlack2;
    QTest::newRow("white, 200 %") << White << Zoom(2, 1) << onWhite1 << onWhite2;
    QTest::newRow("black, 200 %") << Black << Zoom(2, 1) << onBlack1 << onBlack2;
}

void TestPictureSurface::fillWashesEachRegionAndNumbersIt()
{
    QFETCH(QColor, picture);
    QFETCH(Zoom, zoom);
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    Surface fixture(plainPicture(QSize(60, 40), picture), zoom);
    QVERIFY(fixture.exposed());
    PictureSurface *surface = fixture.surface;
    // The circle holds the pixels whose upper left corners lie within 8 of (45, 20): columns
    // 37 to 53, rows 12 to 28.
    const QRect rectangle(QPoint(2, 2), QPoint(25, 30));
    const RegionShape circle = *RegionShape::fromCoords("circle", "45,20,8");
    surface->setOutlines(QList<RegionShape>{RegionShape::rectangle(rectangle), circle});
    fixture.onScreen();
    QVERIFY(!surface->fillRegions());
    surface->setFillRegions(true);
    QVERIFY(surface->fillRegions());

    // Each number 5 logical pixels in from its region's upper left corner pixel.
    const int scale = zoom.isActualSize() ? 1 : zoom.numerator();
    QCOMPARE(surface->numberLabelRect(0).topLeft(), QPoint(2, 2) * scale + QPoint(5, 5));
    QCOMPARE(surface->numberLabelRect(1).topLeft(), QPoint(37, 12) * scale + QPoint(5, 5));
    const auto check = [&](const QImage &image) {
        const auto expect = [&](QPoint pixel, const QColor &colour) {
            const QColor seen = image.pixelColor(fixture.at(pixel));
            QVERIFY2(near(seen, colour), qPrintable(QStringLiteral("(%1, %2) is %3, not %4")
                                                        .arg(pixel.x())
                                                        .arg(pixel.y())
                                                        .arg(colourText(seen))
                                                        .arg(colourText(colour))));
        };
        expect(QPoint(20, 25), first);
        // Inside the circle, left of its number; inside its bounds but outside the circle, as
        // (38, 13) lies 7 across and 7 down from the centre.
        expect(QPoint(39, 20), second);
        expect(QPoint(38, 13), picture);
        expect(QPoint(30, 5), picture);
        // The frames are drawn over the wash.
        expect(QPoint(2, 20), OutlineRed);
        for (int region = 0; region < 2; ++region) {
            const QRect label = surface->numberLabelRect(region);
            QCOMPARE(image.pixelColor(label.topLeft() + QPoint(1, 1)), LabelYellow);
            QCOMPARE(image.pixelColor(label.bottomRight()), Black);
        }
    };
    check(fixture.grabbed());
    check(fixture.onScreen());
    if (QTest::currentTestFailed())
        return;

    // A blink repaints the frames and leaves the wash as it is.
    surface->setOutlineColor(QColor(0, 160, 0));
    QCOMPARE(fixture.onScreen(), fixture.grabbed());

    // Region 1 moved right: the wash goes with it, and where it was the picture shows again.
    surface->setOutlines(
        QList<RegionShape>{RegionShape::rectangle(rectangle.translated(10, 0)), circle});
    const QImage moved = fixture.onScreen();
    QCOMPARE(moved, fixture.grabbed());
    QVERIFY(near(moved.pixelColor(fixture.at(QPoint(4, 25))), picture));
    QVERIFY(near(moved.pixelColor(fixture.at(QPoint(30, 25))), first));

    surface->setFillRegions(false);
    const QImage plain = fixture.onScreen();
    QVERIFY(near(plain.pixelColor(fixture.at(QPoint(30, 25))), picture));
    QVERIFY(near(plain.pixelColor(fixture.at(QPoint(39, 20))), picture));
}

// With Fill Regions off, and after it has been on, the surface shows what it always has: the
// picture, the frames in the outline colour and the selected region's handles, drawn here by
// hand.
void TestPictureSurface::withoutFillThePictureIsPaintedAsEver()
{
    const QImage picture = patternPicture(QSize(60, 40));
    Surface fixture(picture);
    QVERIFY(fixture.exposed());
    PictureSurface *surface = fixture.surface;
    const QRect a(QPoint(2, 2), QPoint(25, 30));
    const QRect b(QPoint(30, 5), QPoint(55, 35));
    surface->setOutlines(QList<QRect>{a, b});
    surface->setSelectedOutline(1);

    QImage expected = picture;
    for (const QRect &frame : {a, b}) {
        for (int x = frame.left(); x <= frame.right(); ++x) {
            expected.setPixelColor(x, frame.top(), OutlineRed);
            expected.setPixelColor(x, frame.bottom(), OutlineRed);
        }
        for (int y = frame.top(); y <= frame.bottom(); ++y) {
            expected.setPixelColor(frame.left(), y, OutlineRed);
            expected.setPixelColor(frame.right(), y, OutlineRed);
        }
    }
    // Region 2 is 26 columns and 31 rows: its middles are column 42 and row 20.
    for (const QPoint centre : {QPoint(30, 5), QPoint(42, 5), QPoint(55, 5), QPoint(55, 20),
                                QPoint(55, 35), QPoint(42, 35), QPoint(30, 35), QPoint(30, 20)}) {
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                const bool border = std::abs(dx) == 3 || std::abs(dy) == 3;
                expected.setPixelColor(centre + QPoint(dx, dy), border ? Black : White);
            }
        }
    }

    QCOMPARE(fixture.grabbed(), expected);
    QCOMPARE(fixture.onScreen(), expected);
    surface->setFillRegions(true);
    QVERIFY(fixture.onScreen() != expected);
    surface->setFillRegions(false);
    QCOMPARE(fixture.onScreen(), expected);
    QCOMPARE(fixture.grabbed(), expected);
}

void TestPictureSurface::hoverHighlightsTheRegionABrowserFollows()
{
    Surface fixture(plainPicture(QSize(40, 24), Grey));
    QVERIFY(fixture.exposed());
    PictureSurface *surface = fixture.surface;
    const QRect a(QPoint(3, 3), QPoint(12, 9));
    const QRect b(QPoint(20, 5), QPoint(30, 15));
    // Region 3 overlaps both: where it does, they come first.
    const QRect d(QPoint(8, 6), QPoint(24, 12));
    surface->setOutlines(QList<QRect>{a, b, d});
    QVERIFY(!surface->hoverEnabled());
    QTest::mouseMove(surface, QPoint(35, 20));
    QTest::mouseMove(surface, QPoint(5, 5));
    QCOMPARE(surface->hoveredOutline(), -1);

    // Without Fill Regions the regions look as they always have: nothing is highlighted.
    surface->setHoverEnabled(true);
    QCOMPARE(surface->hoveredOutline(), -1);
    surface->setHoverEnabled(false);
    surface->setFillRegions(true);
    QTest::qWait(0);
    fixture.repaints.takeRepainted();
    // The regions' numbers stand over parts of these small frames: the rest of each frame shows
    // its colour.
    const auto frameHasColor = [surface](const QImage &image, const QRect &frame,
                                         const QColor &color) {
        for (int y = frame.top(); y <= frame.bottom(); ++y) {
            for (int x = frame.left(); x <= frame.right(); ++x) {
                const bool onFrame = x == frame.left() || x == frame.right() || y == frame.top() ||
                                     y == frame.bottom();
                bool labelled = false;
                for (int i = 0; i < 3; ++i)
                    labelled = labelled || surface->numberLabelRect(i).contains(x, y);
                if (onFrame && !labelled && image.pixelColor(x, y) != color)
                    return false;
            }
        }
        return true;
    };
    surface->setHoverEnabled(true);
    QCOMPARE(surface->hoveredOutline(), 0);
    QCOMPARE(fixture.repaints.takeRepainted(), frameRegion(a));
    QVERIFY(frameHasColor(fixture.onScreen(), a, HoverOrange));
    QVERIFY(frameHasColor(fixture.grabbed(), a, HoverOrange));
    // Grabbing the widget paints it whole.
    fixture.repaints.takeRepainted();

    struct Move
    {
        QPoint to;
        int hovered;
        QRegion repainted;
    };
    const QList<Move> moves{
        {{6, 6}, 0, {}},
        {{10, 8}, 0, {}}, // in region 1 and region 3
        {{16, 10}, 2, frameRegion(a) + frameRegion(d)},
        {{22, 8}, 1, frameRegion(b) + frameRegion(d)}, // in region 2 and region 3
        {{35, 20}, -1, frameRegion(b)},
    };
    for (const Move &move : moves) {
        QTest::mouseMove(surface, move.to);
        QCOMPARE(surface->hoveredOutline(), move.hovered);
        QCOMPARE(fixture.repaints.takeRepainted(), move.repainted);
        if (move.hovered >= 0)
            QVERIFY(frameHasColor(fixture.onScreen(), surface->outlines().at(move.hovered),
                                  HoverOrange));
    }
    QVERIFY(frameHasColor(fixture.onScreen(), a, OutlineRed));
    QVERIFY(frameHasColor(fixture.onScreen(), b, OutlineRed));

    // A held button shows what it drags, not what it is over.
    QTest::mouseMove(surface, QPoint(22, 9));
    QCOMPARE(surface->hoveredOutline(), 1);
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(22, 9));
    QCOMPARE(surface->hoveredOutline(), -1);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(22, 9));
    QCOMPARE(surface->hoveredOutline(), 1);

    // While regions are marked nothing is highlighted.
    fixture.repaints.takeRepainted();
    surface->setHoverEnabled(false);
    QCOMPARE(surface->hoveredOutline(), -1);
    QCOMPARE(fixture.repaints.takeRepainted(), frameRegion(b));
    QTest::mouseMove(surface, QPoint(5, 5));
    QCOMPARE(surface->hoveredOutline(), -1);

    // Leaving the picture leaves no region highlighted.
    surface->setHoverEnabled(true);
    QCOMPARE(surface->hoveredOutline(), 0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(surface, &leave);
    QCOMPARE(surface->hoveredOutline(), -1);
    QCOMPARE(fixture.onScreen(), fixture.grabbed());
    QVERIFY(frameHasColor(fixture.onScreen(), a, OutlineRed));
}

void TestPictureSurface::tooltipIsTheLinkOfTheRegionUnderThePointer()
{
    Surface fixture(plainPicture(QSize(40, 24), Grey));
    QVERIFY(fixture.exposed());
    PictureSurface *surface = fixture.surface;
    surface->setOutlines(QList<QRect>{QRect(QPoint(3, 3), QPoint(12, 9)),
                                      QRect(QPoint(20, 5), QPoint(30, 15)),
                                      QRect(QPoint(8, 6), QPoint(24, 12))});
    const QStringList links{"a.htm", "", "https://example.org/d?x=1&y=2"};
    surface->setLinkSource([&links](int index) { return links.value(index); });
    surface->setHoverEnabled(true);

    sendToolTip(surface, QPoint(5, 5));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString("a.htm"));
    // Region 3 where it overlaps neither of the others.
    sendToolTip(surface, QPoint(16, 10));
    QTRY_COMPARE(QToolTip::text(), QString("https://example.org/d?x=1&y=2"));
    // A region without a link, and the picture outside every region, show none.
    sendToolTip(surface, QPoint(22, 8));
    QTRY_VERIFY(!QToolTip::isVisible());
    sendToolTip(surface, QPoint(5, 5));
    QTRY_COMPARE(QToolTip::text(), QString("a.htm"));
    sendToolTip(surface, QPoint(35, 20));
    QTRY_VERIFY(!QToolTip::isVisible());

    // Nor while regions are marked.
    surface->setHoverEnabled(false);
    sendToolTip(surface, QPoint(5, 5));
    QVERIFY(!QToolTip::isVisible());
}

QTEST_MAIN(TestPictureSurface)
#include "tst_picturesurface.moc"
