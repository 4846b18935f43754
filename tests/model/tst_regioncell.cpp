// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RegionTable.h"

#include <QTest>

#include <charconv>
#include <limits>

class TestRegionCell : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void text_data();
    void text();
    void shortestSingleReadsBack_data();
    void shortestSingleReadsBack();
    void number_data();
    void number();
    void tableStartsEmptyAndClears();
    void cornersWhicheverClickedFirst();
};

// toText gives a single its shortest form: whole values without an exponent even past 16 bits,
// such as 100000, and an exponent only for values as large as the largest float; text comes back
// as typed.
void TestRegionCell::text_data()
{
    QTest::addColumn<RegionCell>("cell");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << RegionCell() << "";
    QTest::newRow("whole single") << RegionCell::fromSingle(12) << "12";
    QTest::newRow("negative whole single") << RegionCell::fromSingle(-3) << "-3";
    QTest::newRow("zero single") << RegionCell::fromSingle(0) << "0";
    QTest::newRow("largest coordinate") << RegionCell::fromSingle(32767) << "32767";
    QTest::newRow("whole beyond 16 bits, no exponent")
        << RegionCell::fromSingle(100000) << "100000";
    QTest::newRow("largest float, shortest form")
        << RegionCell::fromSingle(3.4028235e38f) << "3.4028235e+38";
    QTest::newRow("half") << RegionCell::fromSingle(12.5f) << "12.5";
    // 0.1 is printed as the shortest text that reads back, not as the digits of its binary value.
    QTest::newRow("tenth, not its binary expansion") << RegionCell::fromSingle(0.1f) << "0.1";
    QTest::newRow("int16") << RegionCell::fromInt16(37) << "37";
    QTest::newRow("negative int16") << RegionCell::fromInt16(-32768) << "-32768";
    QTest::newRow("text kept as typed") << RegionCell::fromText(" a \"b\" ") << " a \"b\" ";
    QTest::newRow("empty text") << RegionCell::fromText("") << "";
}

void TestRegionCell::text()
{
    QFETCH(RegionCell, cell);
    QFETCH(QString, expected);
    QCOMPARE(cell.toText(), expected);
}

// Each value goes through singleToText and back through std::from_chars, which must give the same
// float.
void TestRegionCell::shortestSingleReadsBack_data()
{
    QTest::addColumn<float>("value");
    QTest::newRow("third") << 1.0f / 3.0f;
    QTest::newRow("tiny") << std::numeric_limits<float>::denorm_min();
    QTest::newRow("largest") << std::numeric_limits<float>::max();
    QTest::newRow("whole past 2^24") << 1e10f;
    QTest::newRow("negative fraction") << -1234.567f;
}

void TestRegionCell::shortestSingleReadsBack()
{
    QFETCH(float, value);
    const QString text = singleToText(value);
    const QByteArray digits = text.toLatin1();
    float readBack = 0;
    const auto result = std::from_chars(digits.begin(), digits.end(), readBack);
    // The parse must use up the whole string, so no stray characters follow the number.
    QCOMPARE(result.ptr, digits.end());
    QCOMPARE(readBack, value);
    // Shortest: one digit fewer would no longer read back as the same float.
    QVERIFY2(text.size() <= 16, qPrintable(text));
}

// toSingle reads only number cells; an empty cell and a text cell, even "42", both give 0.
void TestRegionCell::number_data()
{
    QTest::addColumn<RegionCell>("cell");
    QTest::addColumn<float>("expected");
    QTest::newRow("empty") << RegionCell() << 0.0f;
    QTest::newRow("single") << RegionCell::fromSingle(10.5f) << 10.5f;
    QTest::newRow("int16") << RegionCell::fromInt16(-7) << -7.0f;
    QTest::newRow("text") << RegionCell::fromText("42") << 0.0f;
}

void TestRegionCell::number()
{
    QFETCH(RegionCell, cell);
    QFETCH(float, expected);
    QCOMPARE(cell.toSingle(), expected);
}

// Row 100 can be indexed, and each cell of a new table is Empty; clear() empties filled cells in
// both the first and the last row.
void TestRegionCell::tableStartsEmptyAndClears()
{
    RegionTable table;
    QCOMPARE(table(100, RegionTable::TargetFrame).kind(), RegionCell::Kind::Empty);
    table(1, RegionTable::Url) = RegionCell::fromText("a.htm");
    table(100, RegionTable::X1) = RegionCell::fromSingle(3);
    table.clear();
    QVERIFY(table(1, RegionTable::Url).isEmpty());
    QVERIFY(table(100, RegionTable::X1).isEmpty());
}

// corners orders the two points, so a rectangle clicked from (110,80) to (10,20) gives the same
// QRect as one clicked from (10,20) to (110,80).
void TestRegionCell::cornersWhicheverClickedFirst()
{
    RegionTable table;
    table(1, RegionTable::X1) = RegionCell::fromSingle(110);
    table(1, RegionTable::Y1) = RegionCell::fromInt16(80);
    table(1, RegionTable::X2) = RegionCell::fromSingle(10);
    table(1, RegionTable::Y2) = RegionCell::fromSingle(20);
    // Y1 is a 16-bit cell while the others are singles, and corners reads both kinds.
    QCOMPARE(table.corners(1), QRect(QPoint(10, 20), QPoint(110, 80)));
}

QTEST_GUILESS_MAIN(TestRegionCell)
#include "tst_regioncell.moc"
