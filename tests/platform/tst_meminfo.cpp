// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MemInfo.h"

#include <QTest>

#include <optional>

// Data-driven QTest case: each row of availableBytes_data gives a /proc/meminfo text, whether a
// value should be found in it, and the byte count expected when one is found.
class TestMemInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void availableBytes_data();
    void availableBytes();
};

void TestMemInfo::availableBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("known");
    // Read only when known is true; every row with known false carries 0, which is never compared.
    QTest::addColumn<qint64>("bytes");

    // The head of a real /proc/meminfo from a 24 GB machine.
    QTest::newRow("linux 6.1") << QByteArray("MemTotal:       24608348 kB\n"
                                             "MemFree:         1933540 kB\n"
                                             "MemAvailable:   20480512 kB\n"
                                             "Buffers:          512136 kB\n"
                                             "Cached:         17201384 kB\n")
                               << true << qint64(20972044288);
    // The line may open the text and end it without a newline: 3 kB × 1024 = 3072.
    QTest::newRow("first line, no trailing newline")
        << QByteArray("MemAvailable: 3 kB") << true << qint64(3072);
    QTest::newRow("kernel before 3.14 has no such line")
        << QByteArray("MemTotal:        2048000 kB\nMemFree:          100000 kB\n") << false
        << qint64(0);
    QTest::newRow("empty") << QByteArray() << false << qint64(0);
    // The field name must match as a whole word, so MemAvailableSoon is passed over and the later
    // line gives 7 × 1024 = 7168.
    QTest::newRow("a longer name is another line")
        << QByteArray("MemAvailableSoon:  100 kB\nMemAvailable:  7 kB\n") << true << qint64(7168);
    QTest::newRow("not a number") << QByteArray("MemAvailable:   lots kB\n") << false << qint64(0);
    QTest::newRow("not kilobytes") << QByteArray("MemAvailable:   7 MB\n") << false << qint64(0);
    QTest::newRow("no unit") << QByteArray("MemAvailable:   7\n") << false << qint64(0);
    QTest::newRow("negative") << QByteArray("MemAvailable:   -7 kB\n") << false << qint64(0);
    // 9223372036854775807 is the largest qint64, so multiplying it by 1024 cannot fit, and no
    // value is expected.
    QTest::newRow("too large for bytes")
        << QByteArray("MemAvailable:   9223372036854775807 kB\n") << false << qint64(0);
}

void TestMemInfo::availableBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, known);
    QFETCH(qint64, bytes);

    const std::optional<qint64> available = MemInfo::availableBytes(text);
    // Comparing has_value first makes the test return on a mismatch before the optional is
    // dereferenced for an absent value.
    QCOMPARE(available.has_value(), known);
    if (known)
        QCOMPARE(*available, bytes);
}

QTEST_GUILESS_MAIN(TestMemInfo)
#include "tst_meminfo.moc"
