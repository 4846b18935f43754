// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Trace Region on the picture: the outline follows the pointer and the crosshair, the wheel and
// the brackets change the tolerance, and a press or a key stores the polygon or its rectangle.
#include "DrawingFixture.h"
#include "editor/KeyboardMarker.h"
#include "editor/RegionTracer.h"
#include "model/RegionShape.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// White paper; a grey frame round a black block, 10 apart in each channel more than the default
// tolerance allows and less than 12 steps of the brackets; a blue disc.
QImage objectsPicture()
{
    QImage picture(DrawingFixture::PictureSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 10; y <= 69; ++y) {
        for (int x = 10; x <= 79; ++x) {
            const bool block = x >= 20 && x <= 69 && y >= 20 && y <= 59;
            picture.setPixel(x, y, block ? qRgb(0, 0, 0) : qRgb(40, 40, 40));
        }
    }
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 100; x < picture.width(); ++x) {
            if ((x - 150) * (x - 150) + (y - 75) * (y - 75) <= 30 * 30)
                picture.setPixel(x, y, qRgb(0, 0, 200));
        }
    }
    return picture;
}

const QString Block = QStringLiteral("19.5,19.5,69.5,19.5,69.5,59.5,19.5,59.5");
const QString BlockAndFrame = QStringLiteral("9.5,9.5,79.5,9.5,79.5,69.5,9.5,69.5");

struct TracerFixture : DrawingFixture
{
    TracerFixture()
    {
        surface->setPicture(objectsPicture());
        surface->setFocus();
    }

    // The COORDS of the outline shown, once a trace has finished; empty while there is none.
    QString shownCoords() const
    {
        return surface->shapeBand() ? surface->shapeBand()->coordsText() : QString();
    }

    void wheel(int angle)
    {
        QWheelEvent turn(QPointF(5, 5), surface->mapToGlobal(QPointF(5, 5)), QPoint(),
                         QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface, &turn);
    }

    // As the editor has them: the crosshair first, the tracer after it.
    KeyboardMarker marker{capture, *surface, tracker, *readout};
    RegionTracer tracer{globals, capture, *surface, *readout};
};

} // namespace

class TestRegionTracer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void outlineFollowsThePointer();
    void sameObjectIsNotTracedAgain();
    void toleranceByWheelAndBrackets();
    void acceptStoresTheRegion_data();
    void acceptStoresTheRegion();
    void staleTracesAreDropped();
    void movingLeavesNoTrace();
    void endingTracingTakesTheOutlineAway();
};

void TestRegionTracer::outlineFollowsThePointer()
{
    TracerFixture f;
    QVERIFY(f.exposed());
    // Not tracing: the pointer traces nothing.
    QTest::mouseMove(f.surface, QPoint(40, 40));
    QVERIFY(!f.tracer.busy());
    QVERIFY(!f.surface->shapeBand());

    f.capture.armTrace();
    QVERIFY(f.capture.tracing());
    QVERIFY(f.capture.NewRegionMode());
    QTest::mouseMove(f.surface, QPoint(41, 40));
    QTRY_COMPARE(f.shownCoords(), Block);
    QCOMPARE(f.surface->tag(), QStringLiteral("Tolerance 32"));
    QCOMPARE(f.readout->text(), QStringLiteral("Tolerance 32: (20,20) - (69,59), 4 vertices"));
    // The tag stands beside the pointer, clear of it.
    QVERIFY(f.surface->tagRect().left() > 41);
    QVERIFY(f.surface->tagRect().top() > 40);

    QTest::mouseMove(f.surface, QPoint(150, 75));
    QTRY_VERIFY(f.shownCoords() != Block && !f.shownCoords().isEmpty());
    const RegionShape disc = *f.surface->shapeBand();
    QCOMPARE(disc.bounds(), QRect(QPoint(120, 45), QPoint(180, 105)));
    QVERIFY(f.readout->text().startsWith(QStringLiteral("Tolerance 32: (120,45) - (180,105), ")));

    // Near the surface's right edge the tag goes left of the pointer, whole; near its lower
    // edge, above it.
    const auto describe = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QTest::mouseMove(f.surface, QPoint(179, 75));
    QTRY_COMPARE(f.surface->tag(), QStringLiteral("Tolerance 32"));
    QRect tag = f.surface->tagRect();
    QVERIFY2(f.surface->rect().contains(tag), qPrintable(describe(tag)));
    QVERIFY(tag.right() < 179 && tag.top() > 75);
    // In sight are only the surface's upper 90 rows.
    f.window.resize(f.window.width(), 90);
    QTest::mouseMove(f.surface, QPoint(40, 69));
    QTRY_COMPARE(f.surface->tag(), QStringLiteral("Tolerance 32"));
    tag = f.surface->tagRect();
    QVERIFY2(QRect(0, 0, 200, 90).contains(tag), qPrintable(describe(tag)));
    QVERIFY(tag.left() > 40 && tag.bottom() < 69);
}

void TestRegionTracer::sameObjectIsNotTracedAgain()
{
    TracerFixture f;
    QVERIFY(f.exposed());
    f.capture.armTrace();
    QTest::mouseMove(f.surface, QPoint(30, 30));
    QTRY_COMPARE(f.shownCoords(), Block);
    QSignalSpy shown(&f.tracer, &RegionTracer::outlineShown);
    // Another pixel of the same colour in the same object: the outline shown stands.
    QTest::mouseMove(f.surface, QPoint(60, 50));
    QVERIFY(!f.tracer.busy());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(f.shownCoords(), Block);
    // The grey frame is another object.
    QTest::mouseMove(f.surface, QPoint(12, 12));
    QVERIFY(f.tracer.busy());
    QTRY_COMPARE(f.shownCoords().section(',', 0, 1), QStringLiteral("9.5,9.5"));
}

void TestRegionTracer::toleranceByWheelAndBrackets()
{
    TracerFixture f;
    QVERIFY(f.exposed());
    f.capture.armTrace();
    QTest::mouseMove(f.surface, QPoint(40, 40));
    QTRY_COMPARE(f.shownCoords(), Block);

    // A notch away from the user: one step wider; 40 takes the grey frame in.
    f.wheel(120);
    QCOMPARE(f.tracer.tolerance(), 36);
    QTest::keyClick(f.surface, Qt::Key_BracketRight);
    QCOMPARE(f.tracer.tolerance(), 40);
    QTRY_COMPARE(f.shownCoords(), BlockAndFrame);
    QCOMPARE(f.surface->tag(), QStringLiteral("Tolerance 40"));
    QTest::keyClick(f.surface, Qt::Key_BracketLeft);
    QCOMPARE(f.tracer.tolerance(), 36);
    QTRY_COMPARE(f.shownCoords(), Block);
    // Half notches of a fine wheel add up; towards the user narrows.
    f.wheel(-60);
    QCOMPARE(f.tracer.tolerance(), 36);
    f.wheel(-60);
    QCOMPARE(f.tracer.tolerance(), 32);
    // Held within the range.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(f.surface, Qt::Key_BracketLeft);
    QCOMPARE(f.tracer.tolerance(), 0);
    f.tracer.setTolerance(1000);
    QCOMPARE(f.tracer.tolerance(), 255);
    // Ctrl with the wheel is the zoom's, and the brackets with Ctrl move regions.
    f.tracer.setTolerance(32);
    QWheelEvent zoom(QPointF(5, 5), f.surface->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                     Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.surface, &zoom);
    QTest::keyClick(f.surface, Qt::Key_BracketRight, Qt::ControlModifier);
    QCOMPARE(f.tracer.tolerance(), 32);
}

void TestRegionTracer::acceptStoresTheRegion_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("traceFirst");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("coords");

    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    QTest::newRow("click") << false << Qt::Key_unknown << none << true << "poly" << Block;
    QTest::newRow("shift-click") << false << Qt::Key_unknown << shift << true << "rect"
                                 << "20,20,69,59";
    // A press before any outline is shown traces there and then.
    QTest::newRow("click at once") << false << Qt::Key_unknown << none << false << "poly" << Block;
    QTest::newRow("space at the crosshair")
        << true << Qt::Key_Space << none << false << "poly" << Block;
    QTest::newRow("shift-enter at the crosshair")
        << true << Qt::Key_Return << shift << false << "rect"
        << "20,20,69,59";
}

void TestRegionTracer::acceptStoresTheRegion()
{
    QFETCH(bool, byKey);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, traceFirst);
    QFETCH(QString, keyword);
    QFETCH(QString, coords);

    TracerFixture f;
    // As the editor wires it: the outline follows the crosshair.
    QObject::connect(&f.marker, &KeyboardMarker::crosshairMoved, &f.tracer,
                     [&f](QPoint pixel) { f.tracer.pointAt(pixel); });
    QVERIFY(f.exposed());
    int settingsAsked = 0;
    bool tracingDuringSettings = true;
    f.host.duringSettings = [&] {
        ++settingsAsked;
        tracingDuringSettings = f.capture.tracing();
    };
    f.capture.armTrace();
    if (traceFirst) {
        // Qt lets a move to where the pointer already is go unreported: the last row's click
        // left it there.
        QTest::mouseMove(f.surface, QPoint(46, 31));
        QTest::mouseMove(f.surface, QPoint(45, 30));
        QTRY_COMPARE(f.shownCoords(), Block);
    }
    if (byKey) {
        // The crosshair comes at the picture's middle, (100,75); fifty-five steps left.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(f.surface, Qt::Key_Left, Qt::ShiftModifier);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(f.surface, Qt::Key_Left);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(f.surface, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(f.surface->crosshair(), QPoint(45, 45));
        QTest::keyClick(f.surface, key, modifiers);
    } else {
        QTest::mouseClick(f.surface, Qt::LeftButton, modifiers, QPoint(45, 30));
    }
    QCOMPARE(settingsAsked, 1);
    QVERIFY(!tracingDuringSettings);
    QCOMPARE(f.globals.RegionCount, 1);
    const RegionShape stored = RegionShape::ofRow(f.globals.Regions, 1);
    QCOMPARE(stored.keyword(), keyword);
    QCOMPARE(stored.coordsText(), coords);
    // Tracing is over: the outline and the tag are gone, and a press is a press again.
    QVERIFY(!f.capture.tracing());
    QVERIFY(!f.capture.NewRegionMode());
    QVERIFY(!f.surface->shapeBand());
    QVERIFY(f.surface->tag().isEmpty());
}

void TestRegionTracer::staleTracesAreDropped()
{
    TracerFixture f;
    QVERIFY(f.exposed());
    f.capture.armTrace();
    // Three positions in a row, faster than any trace: only the last one's outline shows.
    QTest::mouseMove(f.surface, QPoint(40, 40));
    QTest::mouseMove(f.surface, QPoint(12, 12));
    QTest::mouseMove(f.surface, QPoint(150, 75));
    QSignalSpy shown(&f.tracer, &RegionTracer::outlineShown);
    QTRY_VERIFY(!f.tracer.busy());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(f.surface->shapeBand()->bounds(), QRect(QPoint(120, 45), QPoint(180, 105)));
}

// What is on the screen after the partial repaints of the outline and the tag is what the whole
// surface paints afresh: the tag's old place shows the picture again.
void TestRegionTracer::movingLeavesNoTrace()
{
    // A room large enough for the tag to lie inside its outline.
    QImage plan(400, 300, QImage::Format_RGB32);
    plan.fill(Qt::white);
    for (int y = 20; y <= 199; ++y) {
        for (int x = 20; x <= 299; ++x)
            plan.setPixel(x, y, qRgb(200, 220, 255));
    }
    TracerFixture f;
    f.surface->setPicture(plan);
    f.window.resize(420, 340);
    f.readout->setGeometry(0, 305, 400, 30);
    QVERIFY(f.exposed());
    f.capture.armTrace();
    // Within the room (a new pen, the tag moved), out onto the paper and back.
    for (const QPoint pixel :
         {QPoint(190, 130), QPoint(200, 135), QPoint(350, 250), QPoint(100, 100), QPoint(60, 40)}) {
        QTest::mouseMove(f.surface, pixel);
        QTRY_VERIFY(!f.tracer.busy());
        QCOMPARE(f.onScreen(), f.grabbed());
    }
    f.capture.cancel();
    QCOMPARE(f.onScreen(), f.grabbed());
}

void TestRegionTracer::endingTracingTakesTheOutlineAway()
{
    TracerFixture f;
    QVERIFY(f.exposed());
    f.capture.armTrace();
    QTest::mouseMove(f.surface, QPoint(40, 40));
    QTRY_COMPARE(f.shownCoords(), Block);
    f.capture.cancel();
    QVERIFY(!f.surface->shapeBand());
    QVERIFY(f.surface->tag().isEmpty());

    // A trace still running when tracing ends shows nothing when it finishes.
    f.capture.armTrace();
    QTest::mouseMove(f.surface, QPoint(12, 12));
    QVERIFY(f.tracer.busy());
    f.capture.arm(RegionShape::Kind::Polygon);
    QVERIFY(!f.capture.tracing());
    QVERIFY(!f.tracer.busy());
    QSignalSpy shown(&f.tracer, &RegionTracer::outlineShown);
    f.tracer.finishWork();
    QCoreApplication::processEvents();
    QCOMPARE(shown.count(), 0);
    QVERIFY(!f.surface->shapeBand());
    // Marking a polygon now places vertices again.
    f.capture.press(QPointF(5, 5));
    QCOMPARE(f.capture.placed().size(), 1U);
}

QTEST_MAIN(TestRegionTracer)
#include "tst_regiontracer.moc"
