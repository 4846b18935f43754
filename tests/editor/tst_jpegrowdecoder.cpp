// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/JpegRowDecoder.h"
#include "editor/PictureReadControl.h"
#include "support/CancellingDevice.h"
#include "support/PictureFiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Outcome = JpegRowDecoder::Outcome;

// The bytes come from Qt's own JPEG writer at the given quality, 90 unless a row asks for another.
QByteArray jpegOf(const QImage &image, int quality = 90)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "JPEG", quality);
    return bytes;
}

// A picture with something in every block, so that a wrong row or column shows.
QImage busyPicture(int width, int height)
{
    QImage image = PictureFiles::gradient(width, height);
    // The start column shifts by (y * 3) % 11 from row to row, so the marks do not line up in
    // columns: row 0 starts at 0, row 7 at 10, row 14 at 9.
    for (int y = 0; y < height; y += 7)
        for (int x = (y * 3) % 11; x < width; x += 11)
            image.setPixelColor(x, y, QColor(255 - x % 256, 255, y % 256));
    return image;
}

// The reference picture is Qt's own reader on the same bytes, converted to RGB32, the format the
// decoder has to give.
QImage qtReading(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // Automatic transformation is off, so the reference stays as stored, just as the decoder's
    // whole picture does.
    reader.setAutoTransform(false);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// reducedFirst and orientation default to off and none, the plain case most rows use.
JpegRowDecoder::Result decodeBytes(const QByteArray &jpeg, PictureReadControl &control,
                                   bool reducedFirst = false,
                                   QImageIOHandler::Transformations orientation = {})
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    return JpegRowDecoder::decode(buffer, control, reducedFirst, orientation);
}

} // namespace

class TestJpegRowDecoder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodesAsQtDoes_data();
    void decodesAsQtDoes();
    void reducedFirstIsTurnedAndAnEighth_data();
    void reducedFirstIsTurnedAndAnEighth();
    void damagedAndCutShort();
    void cancelStops();
};

void TestJpegRowDecoder::decodesAsQtDoes_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::newRow("colour") << jpegOf(busyPicture(203, 77));
    QTest::newRow("colour, low quality") << jpegOf(busyPicture(64, 300), 20);
    // Converting to Grayscale8 before saving gives a JPEG with a single grey component.
    QTest::newRow("grey") << jpegOf(busyPicture(91, 45).convertToFormat(QImage::Format_Grayscale8));
    // A 1 x 1 picture, the smallest a JPEG can hold.
    QTest::newRow("one pixel") << jpegOf(busyPicture(1, 1));
}

void TestJpegRowDecoder::decodesAsQtDoes()
{
    QFETCH(QByteArray, jpeg);
    PictureReadControl control;
    const JpegRowDecoder::Result result = decodeBytes(jpeg, control);
    QCOMPARE(result.outcome, Outcome::Read);
    QCOMPARE(result.picture.format(), QImage::Format_RGB32);
    QCOMPARE(result.picture, qtReading(jpeg));
    // Shown row by row, with nothing to turn.
    QCOMPARE(control.rowsDone(), result.picture.height());
    // The partial picture shares the result's pixel buffer, so the rows shown during decoding are
    // the final picture's own memory.
    QCOMPARE(control.partialPicture().constBits(), result.picture.constBits());
    // Without reducedFirst no reduced picture is made.
    QVERIFY(control.reducedPicture().isNull());
}

void TestJpegRowDecoder::reducedFirstIsTurnedAndAnEighth_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("reduced");
    QTest::addColumn<bool>("rowsShown");
    // 203 x 77 at an eighth is 26 x 10, rounding up.
    QTest::newRow("as stored") << 0 << QSize(26, 10) << true;
    QTest::newRow("a quarter turn")
        << int(QImageIOHandler::TransformationRotate90) << QSize(10, 26) << false;
    QTest::newRow("flipped") << int(QImageIOHandler::TransformationFlip) << QSize(26, 10) << false;
}

void TestJpegRowDecoder::reducedFirstIsTurnedAndAnEighth()
{
    QFETCH(int, orientation);
    QFETCH(QSize, reduced);
    QFETCH(bool, rowsShown);
    // Dark on top, light below, so that the reduced picture's turn shows.
    QImage picture(203, 77, QImage::Format_RGB32);
    picture.fill(QColor(250, 250, 250));
    // The top 38 of the 77 rows are dark.
    for (int y = 0; y < 38; ++y)
        for (int x = 0; x < 203; ++x)
            picture.setPixelColor(x, y, QColor(10, 10, 10));
    const QByteArray jpeg = jpegOf(picture);
    PictureReadControl control;
    const JpegRowDecoder::Result result =
        decodeBytes(jpeg, control, true,
                    QImageIOHandler::Transformations(QImageIOHandler::Transformation(orientation)));
    QCOMPARE(result.outcome, Outcome::Read);
    // The whole is as stored, for the loader to turn.
    QCOMPARE(result.picture, qtReading(jpeg));
    const QImage small = control.reducedPicture();
    // 203 / 8 = 25.4 and 77 / 8 = 9.6 round up to 26 x 10; a quarter turn swaps them to 10 x 26.
    QCOMPARE(small.size(), reduced);
    // Where the dark half went: a quarter turn clockwise takes the top to the right.
    const QPoint darkCorner =
        orientation == QImageIOHandler::TransformationRotate90 ? QPoint(reduced.width() - 1, 0)
        : orientation == QImageIOHandler::TransformationFlip   ? QPoint(0, reduced.height() - 1)
                                                               : QPoint(0, 0);
    // With dark at 10 and light at 250, a corner below 60 in lightness can only come from the dark
    // half.
    QVERIFY(small.pixelColor(darkCorner).lightness() < 60);
    // Rows as stored are reported only when nothing needs turning: all 77 of them, or none.
    QCOMPARE(control.rowsDone(), rowsShown ? 77 : 0);
    QCOMPARE(control.partialPicture().isNull(), !rowsShown);
}

void TestJpegRowDecoder::damagedAndCutShort()
{
    const QByteArray jpeg = jpegOf(busyPicture(120, 90));
    PictureReadControl control;
    // No frame at all after the start of the file: libjpeg gives its own words.
    const JpegRowDecoder::Result noFrame =
        decodeBytes(QByteArray("\xff\xd8\xff\xd9", 4) + QByteArray(50, 'x'), control);
    QCOMPARE(noFrame.outcome, Outcome::Damaged);
    QVERIFY(!noFrame.error.isEmpty());

    // Cut short, a photo opens with the rest filled in, as Qt's reader opens it.
    const QByteArray cut = jpeg.left(jpeg.size() / 2);
    // A fresh control is used, so counts from the failed decode do not carry over.
    PictureReadControl again;
    const JpegRowDecoder::Result shortened = decodeBytes(cut, again);
    QCOMPARE(shortened.outcome, Outcome::Read);
    // The decoder has to match however Qt's reader fills in the missing part of the cut file.
    QCOMPARE(shortened.picture, qtReading(cut));
}

void TestJpegRowDecoder::cancelStops()
{
    // A large picture, so that the decode has plenty of rows left when the device has read a third
    // of the bytes.
    const QByteArray jpeg = jpegOf(busyPicture(800, 2000));
    PictureReadControl control;
    CancellingDevice device(control, jpeg.size() / 3);
    device.setData(jpeg);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const JpegRowDecoder::Result result = JpegRowDecoder::decode(device, control, false, {});
    // The device is given the control and a third of the byte count; the decode has to end as
    // Cancelled.
    QCOMPARE(result.outcome, Outcome::Cancelled);
    // A cancelled decode hands back no picture, not the rows read so far.
    QVERIFY(result.picture.isNull());
    // Fewer than all 2000 rows were reported; the message shows the count if this fails.
    QVERIFY2(control.rowsDone() < 2000, qPrintable(QString::number(control.rowsDone())));
}

// Only QImage work is done, so no widgets and no GUI application are needed.
QTEST_GUILESS_MAIN(TestJpegRowDecoder)
#include "tst_jpegrowdecoder.moc"
