// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/InstructionMarquee.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

// The strip with its ticks made by the test: Timer1 still starts and stops, but a tick of its
// own would move the text under the test.
struct Marquee
{
    // Passing nullptr as the method cuts every connection from the timer's timeout to the strip at
    // once. The timer pointer is already set here, because members are initialised before the
    // constructor body runs.
    Marquee() { QObject::disconnect(timer, &QTimer::timeout, &strip, nullptr); }

    // The strip must stay declared before label and timer: members are initialised in declaration
    // order, and their findChild calls search the strip's children.
    InstructionMarquee strip;
    // findChild gives null when no child has that object name; the first test checks both pointers
    // before anything else uses them.
    QLabel *label = strip.findChild<QLabel *>("lblScroller");
    QTimer *timer = strip.findChild<QTimer *>("Timer1");

    // Each tick calls advance() directly, as a timeout would; a count of zero moves nothing.
    void ticks(int count)
    {
        for (int tick = 0; tick < count; ++tick)
            strip.advance();
    }
};

// The columns of the strip in which blue text is painted.
QList<int> blueColumns(QWidget &strip)
{
    // grab() renders the widget into a pixmap whether or not it is shown, so this works before
    // start() as well.
    const QImage image = strip.grab().toImage();
    QList<int> columns;
    // Columns are scanned left to right, so the list comes out ascending and first() is the
    // leftmost painted column.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor color = image.pixelColor(x, y);
            if (color.blue() > 200 && color.red() < 120 && color.green() < 120) {
                columns << x;
                // One blue pixel is enough for its column, which stops that column's scan so that
                // no column is listed twice.
                break;
            }
        }
    }
    return columns;
}

} // namespace

class TestInstructionMarquee : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startShowsTheInstructionAtTheRightEdge();
    void movesOneCellPerTick_data();
    void movesOneCellPerTick();
    void comesRoundOnceWhollyOut();
    void secondStartBeginsAgainAtTheRightEdge_data();
    void secondStartBeginsAgainAtTheRightEdge();
    void stopEmptiesAndHolds();
    void pauseHoldsTheTextWhereItStands_data();
    void pauseHoldsTheTextWhereItStands();
    void timerDrivesTheTicks();
};

void TestInstructionMarquee::startShowsTheInstructionAtTheRightEdge()
{
    Marquee marquee;
    QVERIFY(marquee.label && marquee.timer);
    QCOMPARE(marquee.strip.objectName(), QString("picContainScroller"));
    QCOMPARE(marquee.label->parentWidget(), marquee.strip.scroller());
    QCOMPARE(marquee.strip.scroller()->objectName(), QString("picScroller"));
    QVERIFY(!marquee.strip.isVisible());
    QVERIFY(!marquee.timer->isActive());

    marquee.strip.start();

    QVERIFY(marquee.strip.isVisible());
    QVERIFY(marquee.timer->isActive());
    // A tick every 100 ms, so ten cells a second.
    QCOMPARE(marquee.timer->interval(), 100);
    QCOMPARE(marquee.label->text(),
             QString("Click on the spot where you want the upper-left edge of the region to be . "
                     "Then move the mouse and click on the lower-right edge."));
    const QFont font = marquee.label->font();
    QCOMPARE(font.family(), QString("Tahoma"));
    QCOMPARE(font.pointSizeF(), 7.5);
    QVERIFY(font.bold());
    QCOMPARE(marquee.label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // The whole text is carried, just past the strip's right edge.
    QCOMPARE(marquee.strip.textLeft(), marquee.strip.width());
    // The scroller holds the label's whole preferred width, so no part of the text is cut off
    // inside it.
    QVERIFY(marquee.strip.scroller()->width() >= marquee.label->sizeHint().width());
    // With the text starting at the strip's width, none of it lies inside the strip yet.
    QVERIFY(blueColumns(marquee.strip).isEmpty());
}

void TestInstructionMarquee::movesOneCellPerTick_data()
{
    QTest::addColumn<int>("ticks");
    QTest::newRow("one tick") << 1;
    QTest::newRow("ten ticks") << 10;
    // 44 ticks move the text 352 pixels; on the 353-pixel strip its left edge ends at column 1.
    QTest::newRow("across the whole strip") << 44;
}

void TestInstructionMarquee::movesOneCellPerTick()
{
    QFETCH(int, ticks);
    Marquee marquee;
    marquee.strip.start();
    marquee.ticks(ticks);
    // Each tick moves the text 8 pixels left: after ten ticks on a 353-pixel strip, 353 - 80 =
    // 273.
    const int left = marquee.strip.width() - 8 * ticks;
    QCOMPARE(marquee.strip.textLeft(), left);
    // The text is painted from its left edge to the strip's right edge.
    const QList<int> blue = blueColumns(marquee.strip);
    QVERIFY(!blue.isEmpty());
    // Once the text's left edge has gone past column 0, painting starts at column 0. The first
    // glyph may start a few pixels right of the edge, so it only has to fall within 8 columns of
    // it.
    QVERIFY(blue.first() >= std::max(0, left));
    QVERIFY(blue.first() < std::max(0, left) + 8);
}

// Once the text has left the strip wholly on the left, it comes in again from the right edge,
// for as long as the marquee runs.
void TestInstructionMarquee::comesRoundOnceWhollyOut()
{
    Marquee marquee;
    marquee.strip.start();
    const int width = marquee.strip.width();
    const int textWidth = marquee.strip.scroller()->width();
    // Ticks from the right edge until the text's right end has passed the left edge.
    const int crossing = (width + textWidth + 7) / 8;

    // One tick short of crossing, the text's right end is still right of column 0, so some blue
    // still shows.
    marquee.ticks(crossing - 1);
    QVERIFY(marquee.strip.textLeft() + textWidth > 0);
    QVERIFY(!blueColumns(marquee.strip).isEmpty());

    // On the crossing tick the text goes back to the strip's width rather than further left.
    marquee.ticks(1);
    QCOMPARE(marquee.strip.textLeft(), width);

    // A whole further crossing ends on the right edge again, so the wrap repeats rather than
    // happening once.
    marquee.ticks(crossing);
    QCOMPARE(marquee.strip.textLeft(), width);
    marquee.ticks(1);
    QCOMPARE(marquee.strip.textLeft(), width - 8);
    // Wrapping leaves the timer running.
    QVERIFY(marquee.timer->isActive());
}

void TestInstructionMarquee::secondStartBeginsAgainAtTheRightEdge_data()
{
    QTest::addColumn<bool>("stoppedBetween");
    QTest::newRow("New Region chosen twice") << false;
    QTest::newRow("New Region after a completed region") << true;
}

void TestInstructionMarquee::secondStartBeginsAgainAtTheRightEdge()
{
    QFETCH(bool, stoppedBetween);
    Marquee marquee;
    marquee.strip.start();
    // Twelve ticks move the text 96 pixels from the right edge, so a reset is visible.
    marquee.ticks(12);
    if (stoppedBetween)
        marquee.strip.stop();

    // Whether the first run was still moving or had been stopped, start() puts the text back on
    // the right edge.
    marquee.strip.start();
    QCOMPARE(marquee.strip.textLeft(), marquee.strip.width());
    // stop() empties the label, so the second start() has to set the instruction again.
    QCOMPARE(marquee.label->text(), InstructionMarquee::instructionText());
    QVERIFY(marquee.timer->isActive());
    marquee.ticks(1);
    QCOMPARE(marquee.strip.textLeft(), marquee.strip.width() - 8);
}

void TestInstructionMarquee::stopEmptiesAndHolds()
{
    Marquee marquee;
    marquee.strip.start();
    // Twenty ticks put the left edge 160 pixels in, at 193 on a 353-pixel strip, well inside it.
    marquee.ticks(20);
    QVERIFY(!blueColumns(marquee.strip).isEmpty());

    marquee.strip.stop();

    QVERIFY(!marquee.timer->isActive());
    QVERIFY(marquee.label->text().isEmpty());
    QVERIFY(blueColumns(marquee.strip).isEmpty());
    // stop() only empties the text and halts the timer: the strip stays shown and the offset stays
    // where it was.
    QVERIFY(marquee.strip.isVisible());
    QCOMPARE(marquee.strip.textLeft(), marquee.strip.width() - 8 * 20);
}

void TestInstructionMarquee::pauseHoldsTheTextWhereItStands_data()
{
    // startedBefore starts the strip and runs five ticks before the pause. whilePaused names the
    // call made during the pause, empty for none. runsAfter and leftAfter are the expected running
    // state and offset after the pause ends.
    QTest::addColumn<bool>("startedBefore");
    QTest::addColumn<QString>("whilePaused");
    QTest::addColumn<bool>("runsAfter");
    QTest::addColumn<int>("leftAfter");

    // The strip is 353 pixels wide; five ticks before the pause take the text 40 to the left.
    QTest::newRow("paused while moving") << true << "" << true << 313;
    // Never started: start() during the pause still sets the offset to the right edge and marks
    // the strip running, but the timer waits for the pause to end.
    QTest::newRow("New Region chosen while paused") << false << "start" << true << 353;
    // stop() during the pause leaves it not running, so ending the pause does not restart the
    // timer, and the offset stays at 313.
    QTest::newRow("marking ended while paused") << true << "stop" << false << 313;
}

void TestInstructionMarquee::pauseHoldsTheTextWhereItStands()
{
    QFETCH(bool, startedBefore);
    QFETCH(QString, whilePaused);
    QFETCH(bool, runsAfter);
    QFETCH(int, leftAfter);
    Marquee marquee;
    if (startedBefore) {
        marquee.strip.start();
        marquee.ticks(5);
    }

    // Pausing halts the timer whether or not the strip was started.
    marquee.strip.setPaused(true);
    QVERIFY(!marquee.timer->isActive());
    if (whilePaused == "start")
        marquee.strip.start();
    else if (whilePaused == "stop")
        marquee.strip.stop();
    // Neither start() nor stop() restarts the timer while paused.
    QVERIFY(!marquee.timer->isActive());
    QCOMPARE(marquee.strip.isRunning(), runsAfter);

    marquee.strip.setPaused(false);
    // Ending the pause restarts the timer only when the strip is running.
    QCOMPARE(marquee.timer->isActive(), runsAfter);
    QCOMPARE(marquee.strip.textLeft(), leftAfter);
    if (runsAfter) {
        marquee.ticks(1);
        QCOMPARE(marquee.strip.textLeft(), leftAfter - 8);
    }
}

// A bare strip keeps the timer's connection, so real timeouts move the text here; QTRY_VERIFY
// spins the event loop until one has.
void TestInstructionMarquee::timerDrivesTheTicks()
{
    InstructionMarquee strip;
    strip.start();
    QTRY_VERIFY(strip.textLeft() < strip.width());
    // However many real ticks have passed, or a wrap back to the edge, the offset from the right
    // edge stays a whole number of 8-pixel cells.
    QCOMPARE((strip.width() - strip.textLeft()) % 8, 0);
}

QTEST_MAIN(TestInstructionMarquee)
#include "tst_instructionmarquee.moc"
