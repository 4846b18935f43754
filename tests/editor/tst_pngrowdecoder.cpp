// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PictureReadControl.h"
#include "editor/PngRowDecoder.h"
#include "support/CancellingDevice.h"
#include "support/PictureFiles.h"

#include <QBuffer>
#include <QDataStream>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTest>

#include <cstdlib>
#include <functional>

namespace {

using Outcome = PngRowDecoder::Outcome;

struct PngLayout
{
    int depth = 8;
    int colourType = 2; // 2 RGB, 6 RGBA, 0 grey, 3 palette
    int interlace = 0;
    QByteArray chunkBeforeData; // a whole chunk's type and data, e.g. "tRNS..."
};

// The stored row for one of PNG's five filters, worked out from the row and the one above.
QByteArray filtered(int kind, const QByteArray &row, const QByteArray &up, int bpp)
{
    QByteArray out(1, char(kind));
    for (int i = 0; i < row.size(); ++i) {
        const int left = i >= bpp ? quint8(row[i - bpp]) : 0;
        const int above = quint8(up[i]);
        const int corner = i >= bpp ? quint8(up[i - bpp]) : 0;
        int guess = 0;
        switch (kind) {
        case 1:
            guess = left;
            break;
        case 2:
            guess = above;
            break;
        case 3:
            guess = (left + above) / 2;
            break;
        case 4: {
            const int p = left + above - corner;
            const int pa = std::abs(p - left), pb = std::abs(p - above), pc = std::abs(p - corner);
            guess = pa <= pb && pa <= pc ? left : pb <= pc ? above : corner;
            break;
        }
        default:
            break;
        }
        out += char(quint8(row[i]) - guess);
    }
    return out;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out << quint32(data.size());
    out.writeRawData(type, 4);
    out.writeRawData(data.constData(), int(data.size()));
    out << PictureFiles::crc32(body.mid(4));
    return body;
}

// A PNG of the rows given, 8-bit RGB or RGBA unless the layout says otherwise, each stored with the
// filter `filterOf(y)`, its data split into IDAT chunks of `piece` bytes.
QByteArray pngOf(const QList<QByteArray> &rows, int width, bool alpha,
                 const std::function<int(int)> &filterOf, qsizetype piece = 1000,
                 const PngLayout &layout = {})
{
    // Bytes a pixel, whatever the layout says they hold.
    const int bpp = int(rows.first().size() / width);
    QByteArray stored;
    QByteArray up(rows.first().size(), '\0');
    for (int y = 0; y < rows.size(); ++y) {
        stored += filtered(filterOf(y), rows.at(y), up, bpp);
        up = rows.at(y);
    }
    // qCompress puts the length before zlib's own stream.
    const QByteArray data = qCompress(stored).mid(4);
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out << quint32(width) << quint32(rows.size()) << quint8(layout.depth)
        << quint8(alpha ? 6 : layout.colourType) << quint8(0) << quint8(0)
        << quint8(layout.interlace);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", header);
    if (!layout.chunkBeforeData.isEmpty())
        png += chunk(layout.chunkBeforeData.left(4).constData(), layout.chunkBeforeData.mid(4));
    png += chunk("tEXt", QByteArray("Comment\0rows", 12));
    for (qsizetype at = 0; at < data.size(); at += piece)
        png += chunk("IDAT", data.mid(at, piece));
    png += chunk("IEND", QByteArray());
    return png;
}

QList<QByteArray> noiseRows(int width, int height, int bpp, quint32 seed)
{
    QRandomGenerator random(seed);
    QList<QByteArray> rows;
    for (int y = 0; y < height; ++y) {
        QByteArray row(qsizetype(width) * bpp, '\0');
        for (char &byte : row)
            byte = char(random.bounded(256));
        rows << row;
    }
    return rows;
}

PngRowDecoder::Result decodeBytes(const QByteArray &png, PictureReadControl &control)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    return PngRowDecoder::decode(buffer, control);
}

// What Qt's own reader makes of the file, in the format the window paints.
QImage qtReading(const QByteArray &png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image = reader.read();
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

} // namespace

class TestPngRowDecoder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodesAsQtDoes_data();
    void decodesAsQtDoes();
    void knownPixels();
    void leavesOtherPngsToQt_data();
    void leavesOtherPngsToQt();
    void damagedFiles_data();
    void damagedFiles();
    void cancelStopsBothThreads();
};

void TestPngRowDecoder::decodesAsQtDoes_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<QImage::Format>("format");

    const auto cycling = [](int y) { return y % 5; };
    QTest::newRow("rgb, every filter in turn")
        << pngOf(noiseRows(37, 23, 3, 1), 37, false, cycling) << QImage::Format_RGB32;
    QTest::newRow("rgba, every filter in turn, all alphas")
        << pngOf(noiseRows(41, 19, 4, 2), 41, true, cycling) << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("one pixel") << pngOf(noiseRows(1, 1, 3, 3), 1, false, [](int) { return 4; })
                               << QImage::Format_RGB32;
    QTest::newRow("one column, paeth")
        << pngOf(noiseRows(1, 300, 4, 4), 1, true, [](int) { return 4; })
        << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("one row, data in one-byte chunks")
        << pngOf(noiseRows(300, 1, 3, 5), 300, false, cycling, 1) << QImage::Format_RGB32;
    // More rows than the ring between the threads holds, so that it goes round many times.
    QTest::newRow("rgb, 2000 x 1500")
        << pngOf(noiseRows(2000, 1500, 3, 6), 2000, false, cycling, 65536) << QImage::Format_RGB32;
    // As another program writes them, with its own choice of filters.
    QImage written = PictureFiles::gradient(301, 203).convertToFormat(QImage::Format_ARGB32);
    written.setPixelColor(7, 9, QColor(200, 100, 50, 0));
    written.setPixelColor(8, 9, QColor(200, 100, 50, 77));
    QByteArray qtPng;
    QBuffer out(&qtPng);
    out.open(QIODevice::WriteOnly);
    QVERIFY(written.save(&out, "PNG"));
    QTest::newRow("written by Qt, with alpha") << qtPng << QImage::Format_ARGB32_Premultiplied;
}

void TestPngRowDecoder::decodesAsQtDoes()
{
    QFETCH(QByteArray, png);
    QFETCH(QImage::Format, format);

    PictureReadControl control;
    const PngRowDecoder::Result result = decodeBytes(png, control);
    QCOMPARE(result.outcome, Outcome::Read);
    QCOMPARE(result.picture.format(), format);
    const QImage expected = qtReading(png);
    QCOMPARE(result.picture.size(), expected.size());
    QCOMPARE(result.picture, expected);
    // What the window was shown is the picture itself, every row of it done.
    QCOMPARE(control.rowsDone(), result.picture.height());
    QCOMPARE(control.partialPicture().constBits(), result.picture.constBits());
}

void TestPngRowDecoder::knownPixels()
{
    // Two rows of two pixels, the second row stored with Paeth, which guesses from the left,
    // the pixel above and the one above-left.
    const QList<QByteArray> rows{QByteArray("\x10\x20\x30\xff\x40\x50\x60\x80", 8),
                                 QByteArray("\x11\x22\x33\x00\xf0\xe0\xd0\x40", 8)};
    PictureReadControl control;
    const PngRowDecoder::Result result =
        decodeBytes(pngOf(rows, 2, true, [](int y) { return y == 0 ? 1 : 4; }), control);
    QCOMPARE(result.outcome, Outcome::Read);
    const auto *top = reinterpret_cast<const QRgb *>(result.picture.constScanLine(0));
    const auto *bottom = reinterpret_cast<const QRgb *>(result.picture.constScanLine(1));
    QCOMPARE(top[0], QRgb(0xff102030));
    // 0x40, 0x50, 0x60 at alpha 0x80, premultiplied: 0x20, 0x28, 0x30.
    QCOMPARE(top[1], QRgb(0x80202830));
    // Fully transparent is all zeros.
    QCOMPARE(bottom[0], QRgb(0x00000000));
    // 0xf0, 0xe0, 0xd0 at alpha 0x40: 0x3c, 0x38, 0x34.
    QCOMPARE(bottom[1], QRgb(0x403c3834));
}

void TestPngRowDecoder::leavesOtherPngsToQt_data()
{
    QTest::addColumn<QByteArray>("png");
    const auto none = [](int) { return 0; };
    const QList<QByteArray> rgb = noiseRows(4, 3, 3, 7);
    const QList<QByteArray> grey = noiseRows(4, 3, 1, 8);
    const QList<QByteArray> wide = noiseRows(4, 3, 6, 9);
    QTest::newRow("16 bits a channel") << pngOf(wide, 4, false, none, 1000, {16, 2, 0, {}});
    QTest::newRow("grey") << pngOf(grey, 4, false, none, 1000, {8, 0, 0, {}});
    QTest::newRow("palette") << pngOf(grey, 4, false, none, 1000,
                                      {8, 3, 0, QByteArray("PLTE") + QByteArray(768, '\x40')});
    QTest::newRow("interlaced") << pngOf(rgb, 4, false, none, 1000, {8, 2, 1, {}});
    QTest::newRow("a transparent colour")
        << pngOf(rgb, 4, false, none, 1000, {8, 2, 0, QByteArray("tRNS\0\1\0\2\0\3", 10)});
    QTest::newRow("an unknown chunk that must be understood")
        << pngOf(rgb, 4, false, none, 1000, {8, 2, 0, QByteArray("ZZZZ1")});
    QTest::newRow("not a png") << QByteArray("GIF89a and more bytes after it");
}

void TestPngRowDecoder::leavesOtherPngsToQt()
{
    QFETCH(QByteArray, png);
    PictureReadControl control;
    const PngRowDecoder::Result result = decodeBytes(png, control);
    QCOMPARE(result.outcome, Outcome::NotTaken);
    QVERIFY(result.picture.isNull());
    // Nothing was shown of it.
    QVERIFY(control.partialPicture().isNull());
    QCOMPARE(control.rowsDone(), 0);
}

void TestPngRowDecoder::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<QString>("reason");

    const QList<QByteArray> rows = noiseRows(50, 40, 3, 10);
    const auto cycling = [](int y) { return y % 5; };
    const QByteArray good = pngOf(rows, 50, false, cycling, 500);
    // The first IDAT chunk's data starts after the signature (8), IHDR (25) and tEXt (24),
    // and its own length and type (8).
    constexpr int FirstData = 8 + 25 + 24 + 8;

    QTest::newRow("cut short in its data") << good.left(FirstData + 2000) << "ends after";
    QByteArray flipped = good;
    // The first chunk's CRC, right after its 500 bytes of data.
    flipped[FirstData + 500] = char(flipped[FirstData + 500] ^ 0x01);
    QTest::newRow("a chunk's checksum wrong") << flipped << "checksum";
    // The rows stored again, with row 31's filter byte said to be 7.
    QByteArray raw;
    QByteArray up(150, '\0');
    for (int y = 0; y < rows.size(); ++y) {
        QByteArray row = filtered(y == 30 ? 0 : 1, rows.at(y), up, 3);
        if (y == 30)
            row[0] = 7;
        raw += row;
        up = rows.at(y);
    }
    const QByteArray header = good.mid(8, 25);
    const QByteArray withBadFilter = QByteArray("\x89PNG\r\n\x1a\n", 8) + header +
                                     chunk("IDAT", qCompress(raw).mid(4)) +
                                     chunk("IEND", QByteArray());
    QTest::newRow("a row with an unknown filter")
        << withBadFilter << "row 31 has an unknown filter";
    QTest::newRow("too few rows in its data")
        << QByteArray("\x89PNG\r\n\x1a\n", 8) + header +
               chunk("IDAT", qCompress(raw.left(raw.size() / 2)).mid(4)) +
               chunk("IEND", QByteArray())
        << "ends after 20 of 40 rows";
    QTest::newRow("not deflated data")
        << QByteArray("\x89PNG\r\n\x1a\n", 8) + header + chunk("IDAT", QByteArray(300, '\x55')) +
               chunk("IEND", QByteArray())
        << "its data is damaged";
}

void TestPngRowDecoder::damagedFiles()
{
    QFETCH(QByteArray, png);
    QFETCH(QString, reason);

    PictureReadControl control;
    const PngRowDecoder::Result result = decodeBytes(png, control);
    QCOMPARE(result.outcome, Outcome::Damaged);
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    QVERIFY(result.picture.isNull());
    QVERIFY(control.rowsDone() < 40);
}

void TestPngRowDecoder::cancelStopsBothThreads()
{
    const QByteArray png = pngOf(
        noiseRows(1000, 1000, 3, 11), 1000, false, [](int y) { return y % 5; }, 8192);
    PictureReadControl control;
    CancellingDevice device(control, png.size() / 3);
    device.setData(png);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const PngRowDecoder::Result result = PngRowDecoder::decode(device, control);
    QCOMPARE(result.outcome, Outcome::Cancelled);
    QVERIFY(result.picture.isNull());
    // Stopped about a third of the way down, with the rows before shown.
    QVERIFY2(control.rowsDone() > 100 && control.rowsDone() < 500,
             qPrintable(QString::number(control.rowsDone())));
}

QTEST_GUILESS_MAIN(TestPngRowDecoder)
#include "tst_pngrowdecoder.moc"
