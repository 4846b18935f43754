// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PictureLoader.h"
#include "editor/PictureReadControl.h"
#include "editor/ReadCountingFile.h"
#include "support/NonRegularFiles.h"
#include "support/PictureFiles.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

using MakeFile = std::function<bool(const QString &path)>;
// Lets these file-making functions sit in QTest data columns; each one returns whether it made
// what its row needs at the given path.
Q_DECLARE_METATYPE(MakeFile)
Q_DECLARE_METATYPE(NonRegularFiles::Kind)

namespace {

// The binary megabyte, 1,048,576 bytes, which is the unit the loader's messages use: 4,000,000
// bytes show as 3.8 MB.
constexpr qint64 MB = 1024 * 1024;

// Answers the loader's questions about memory from a list, the last answer standing for all
// later ones, and notes what it was asked.
struct ScriptedMemory
{
    // The answers for available(), taken in order; the list must hold at least one answer, because
    // the last one is read without being removed.
    QList<qint64> free;
    // What confirm returns to every question.
    bool answer = false;
    // Every question text that confirm was given, in order.
    QStringList questions;

    // Both lambdas capture this, so the ScriptedMemory must outlive every use of the returned
    // Memory; in the tests it is a local that lasts past the load call.
    PictureLoader::Memory memory()
    {
        PictureLoader::Memory m;
        m.available = [this]() -> std::optional<qint64> {
            // While two or more answers remain, the first is taken out; the last is then returned
            // for every later call, so {100 MB, 100 KB} gives 100 MB once and 100 KB from then on.
            return free.size() > 1 ? free.takeFirst() : free.first();
        };
        m.confirm = [this](const QString &question) {
            questions << question;
            return answer;
        };
        return m;
    }
};

} // namespace

class TestPictureLoader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void goodPictures_data();
    void goodPictures();
    void badFiles_data();
    void badFiles();
    void whatIsNoFileIsRefused_data();
    void whatIsNoFileIsRefused();
    void whatTakesAPicturesPlaceIsRefused_data();
    void whatTakesAPicturesPlaceIsRefused();
    void peakCountsEveryCopy_data();
    void peakCountsEveryCopy();
    void memoryDecides_data();
    void memoryDecides();
    void failedDecodeBlamesMemoryOnlyWhenShort_data();
    void failedDecodeBlamesMemoryOnlyWhenShort();
    void orientationTagTurnsThePicture();
    void shownSizeIsTheUprightOne_data();
    void shownSizeIsTheUprightOne();
    void orientedAsQtTurnsIt_data();
    void orientedAsQtTurnsIt();
    void cancelledReadsFail();
    void cancelledDecodeSaysNothing();
    void formatBytes_data();
    void formatBytes();

private:
    // The files of every row go into this one directory, named after their row tags, so two rows
    // must not use the same name.
    QTemporaryDir m_dir;
};

void TestPictureLoader::goodPictures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::newRow("png") << "a.png" << QByteArray("PNG") << QSize(40, 30);
    // The file has no extension, so its format has to be found from its contents.
    QTest::newRow("jpeg without extension") << "photo" << QByteArray("JPEG") << QSize(17, 9);
    QTest::newRow("tiff, name with spaces and quotes")
        << "my \"map\" pic.tif" << QByteArray("TIFF") << QSize(5, 6);
    QTest::newRow("bmp, non-ASCII name")
        << QString::fromUtf8("caff\xc3\xa8 \xe5\x9c\xb0\xe5\x9b\xbe.bmp") << QByteArray("BMP")
        << QSize(3, 4);
    // 32767 is the widest size accepted; the "one pixel too wide" row below is refused at 32768.
    QTest::newRow("widest picture") << "wide.png" << QByteArray("PNG") << QSize(32767, 1);
}

void TestPictureLoader::goodPictures()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);

    const QString path = m_dir.filePath(fileName);
    QVERIFY(PictureFiles::writePicture(path, PictureFiles::gradient(size.width(), size.height()),
                                       format.constData()));
    const PictureLoader::Result result = PictureLoader::load(path);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.image.size(), size);
    QVERIFY(result.error.isEmpty());
    // Ready to paint without a further conversion.
    QCOMPARE(result.image.format(), QImage::Format_RGB32);
}

void TestPictureLoader::badFiles_data()
{
    QTest::addColumn<MakeFile>("make");
    QTest::addColumn<QString>("reason");

    // Makes nothing and reports success, so the path is simply absent.
    QTest::newRow("missing") << MakeFile([](const QString &) { return true; }) << "does not exist";
    QTest::newRow("empty") << MakeFile([](const QString &p) {
        return PictureFiles::writeBytes(p, {});
    }) << "empty";
    // mkpath puts a directory where the picture should be.
    QTest::newRow("folder") << MakeFile([](const QString &p) { return QDir().mkpath(p); })
                            << "folder";
    QTest::newRow("not a picture")
        << MakeFile([](const QString &p) { return PictureFiles::writeBytes(p, "plain words\n"); })
        << "not a picture";
    // A 200 x 200 PNG written only in part.
    QTest::newRow("truncated png")
        << MakeFile([](const QString &p) { return PictureFiles::writeTruncatedPng(p, 200, 200); })
        << "damaged or cut short";
    // Refused on the header alone, and the message names the claimed size.
    QTest::newRow("png header claims 60000 x 60000")
        << MakeFile([](const QString &p) { return PictureFiles::writePngHeader(p, 60000, 60000); })
        << "60000 x 60000";
    // The same claimed size in a BMP header gives a different message; this row pins that message.
    QTest::newRow("bmp header claims 60000 x 60000")
        << MakeFile([](const QString &p) { return PictureFiles::writeBmpHeader(p, 60000, 60000); })
        << "could not be decoded";
    QTest::newRow("one pixel too wide")
        << MakeFile([](const QString &p) { return PictureFiles::writeBmpHeader(p, 32768, 1); })
        << "32768 x 1";
}

void TestPictureLoader::badFiles()
{
    QFETCH(MakeFile, make);
    QFETCH(QString, reason);

    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(make(path));
    const PictureLoader::Result result = PictureLoader::load(path);
    QVERIFY(!result.ok());
    // Each reason is one part of the message, not the whole of it.
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
}

void TestPictureLoader::whatIsNoFileIsRefused_data()
{
    using NonRegularFiles::Kind;
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << Kind::NamedPipe << "It is a named pipe, not a file.";
    QTest::newRow("link to /dev/zero") << Kind::DevZero << "It is a device, not a file.";
    QTest::newRow("socket") << Kind::Socket << "It is a socket, not a file.";
}

void TestPictureLoader::whatIsNoFileIsRefused()
{
    QFETCH(NonRegularFiles::Kind, kind);
    QFETCH(QString, reason);
    // The "link to /dev/zero" tag holds slashes, which would otherwise turn the file name into a
    // path through subfolders.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u'/', u'-');
    // A pipe that hangs the reading is written to after a while, so that the test fails rather
    // than hangs.
    const bool pipe = kind == NonRegularFiles::Kind::NamedPipe;
    // Set only for the pipe, a few lines below.
    std::optional<NonRegularFiles::PipeWatch> watch;

    const QString named = m_dir.filePath(tag + QLatin1String(".png"));
    QVERIFY(NonRegularFiles::make(kind, named));
    if (pipe)
        watch.emplace(named, std::chrono::seconds(5));
    const PictureLoader::Result result = PictureLoader::load(named);
    // stop() is true when the watch had to write to the pipe, meaning the load sat waiting for a
    // writer; the other kinds have no watch and pass this check.
    QVERIFY2(!watch || !watch->stop(), "the load waited for a writer to the pipe");
    QVERIFY(!result.ok());
    // Unlike in badFiles, the whole message must match here.
    QCOMPARE(result.error, reason);
}

void TestPictureLoader::whatTakesAPicturesPlaceIsRefused_data()
{
    // Uses the same kinds and messages as when the non-file is handed over from the start.
    whatIsNoFileIsRefused_data();
}

void TestPictureLoader::whatTakesAPicturesPlaceIsRefused()
{
    QFETCH(NonRegularFiles::Kind, kind);
    QFETCH(QString, reason);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u'/', u'-');
    const bool pipe = kind == NonRegularFiles::Kind::NamedPipe;
    std::optional<NonRegularFiles::PipeWatch> watch;

    // Put in a picture's place between the look at its header and the decoding.
    const QString swapped = m_dir.filePath(tag + QLatin1String(" swapped.png"));
    QVERIFY(PictureFiles::writePicture(swapped, PictureFiles::gradient(8, 8)));
    // prepare looks only at the header; settled is false because a real picture still has to be
    // decoded.
    const PictureLoader::Plan plan = PictureLoader::prepare(swapped, {});
    QVERIFY(!plan.settled);
    // The picture is swapped for the other kind at the same path after prepare has run, so only
    // decode can notice the change.
    QVERIFY(QFile::remove(swapped));
    QVERIFY(NonRegularFiles::make(kind, swapped));
    if (pipe)
        watch.emplace(swapped, std::chrono::seconds(5));
    PictureReadControl control;
    const PictureLoader::Decoded decoded = PictureLoader::decode(plan, control);
    QVERIFY2(!watch || !watch->stop(), "the decoding waited for a writer to the pipe");
    // decode reports the same message that load gives for that kind up front.
    QCOMPARE(decoded.outcome, PictureLoader::Decoded::Outcome::Unreadable);
    QCOMPARE(decoded.readerError, reason);
}

// "peak" is the most bytes held at one time while the file is turned into a picture ready to
// paint.
void TestPictureLoader::peakCountsEveryCopy_data()
{
    QTest::addColumn<MakeFile>("make");
    QTest::addColumn<qint64>("peak");

    // Writes a gradient converted to the given pixel format first, so the file carries that depth.
    const auto picture = [](int width, int height, QImage::Format format, const char *type) {
        return MakeFile([=](const QString &p) {
            return PictureFiles::writePicture(
                p, PictureFiles::gradient(width, height).convertToFormat(format), type);
        });
    };
    // Writes a JPEG that carries the given orientation tag.
    const auto oriented = [](int width, int height, QImage::Format format, quint16 orientation) {
        return MakeFile([=](const QString &p) {
            return PictureFiles::writeJpegWithOrientation(
                p, PictureFiles::gradient(width, height).convertToFormat(format), orientation);
        });
    };
    // 100 x 100 x 4 bytes, already in the painting format.
    QTest::newRow("png 100 x 100 rgb")
        << picture(100, 100, QImage::Format_RGB32, "PNG") << qint64(40000);
    // Premultiplied in place: same depth.
    QTest::newRow("png 100 x 100 with alpha")
        << picture(100, 100, QImage::Format_ARGB32, "PNG") << qint64(40000);
    // 100 x 100 x 1 byte, then a 4-byte copy beside it.
    QTest::newRow("png 100 x 100 palette")
        << picture(100, 100, QImage::Format_Indexed8, "PNG") << qint64(50000);
    // 10 x 10 x 8 bytes, narrowed to 4 in place.
    QTest::newRow("png 10 x 10, 16 bits a channel")
        << picture(10, 10, QImage::Format_RGBA64, "PNG") << qint64(800);
    // Lines of 30 one-byte pixels padded to 32 bytes: 32 x 20 + 30 x 20 x 4.
    QTest::newRow("grayscale jpeg 30 x 20")
        << picture(30, 20, QImage::Format_Grayscale8, "JPEG") << qint64(3040);
    // Orientation 1 means the picture is shown as stored, so no turn is counted: 40 x 30 x 4 =
    // 4800 bytes.
    QTest::newRow("jpeg 40 x 30, no orientation tag")
        << oriented(40, 30, QImage::Format_RGB32, 1) << qint64(4800);
    // Turned a quarter in place: 4800 bytes of picture and a bit for each of its 1200 pixels,
    // in 64-bit words: 19 words, 152 bytes.
    QTest::newRow("jpeg 40 x 30, orientation 6")
        << oriented(40, 30, QImage::Format_RGB32, 6) << qint64(4952);
    // Mirrored in place.
    QTest::newRow("jpeg 40 x 30, orientation 2")
        << oriented(40, 30, QImage::Format_RGB32, 2) << qint64(4800);
    // A half turn is done in place, so no extra memory is counted.
    QTest::newRow("jpeg 40 x 30, orientation 3")
        << oriented(40, 30, QImage::Format_RGB32, 3) << qint64(4800);
    // Converted first (640 + 2400), then turned with the one-byte picture let go (2400 and
    // 600 bits in ten 8-byte words, 2480): the conversion is the worse moment.
    QTest::newRow("grayscale jpeg 30 x 20, orientation 8")
        << oriented(30, 20, QImage::Format_Grayscale8, 8) << qint64(3040);
    // 32767 x 32767 is 1,073,676,289 pixels, and at 4 bytes each that is 4,294,705,156 bytes; only
    // the header is written, so the count comes from the claimed size.
    QTest::newRow("jpeg header claims 32767 x 32767")
        << MakeFile([](const QString &p) { return PictureFiles::writeJpegHeader(p, 32767, 32767); })
        << qint64(4294705156);
    // The quarter turn adds one bit per pixel in 64-bit words: 1,073,676,289 bits need 16,776,193
    // words, which is 134,209,544 bytes, for 4,428,914,700 bytes in all.
    QTest::newRow("jpeg header claims 32767 x 32767, orientation 6")
        << MakeFile(
               [](const QString &p) { return PictureFiles::writeJpegHeader(p, 32767, 32767, 6); })
        << qint64(4428914700);
}

void TestPictureLoader::peakCountsEveryCopy()
{
    QFETCH(MakeFile, make);
    QFETCH(qint64, peak);

    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(make(path));
    // The count is made from the file at path, and each of these rows must get one.
    const std::optional<qint64> counted = PictureLoader::peakBytes(path);
    QVERIFY(counted);
    QCOMPARE(*counted, peak);
}

void TestPictureLoader::memoryDecides_data()
{
    QTest::addColumn<MakeFile>("make");
    QTest::addColumn<qint64>("free");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<QString>("error");    // empty: loaded, or declined when asked and answered no
    QTest::addColumn<bool>("loaded");

    // 1000 x 1000 x 4 bytes: 4,000,000 bytes, 3.8 MB.
    const MakeFile square([](const QString &p) {
        return PictureFiles::writePicture(p, PictureFiles::gradient(1000, 1000));
    });
    // The picture needs 4,000,000 bytes and only 1 MB is free; needing more than is free is
    // refused outright, with no question asked, even though the answer would be yes.
    QTest::newRow("1 MB free: refused")
        << square << MB << true << ""
        << "The picture is 1000 x 1000 pixels and needs 3.8 MB of memory; 1.0 MB is available."
        << false;
    // 3,999,999 and 4,000,000 both show as 3.8 MB, but one byte short is still refused.
    QTest::newRow("one byte short: refused")
        << square << qint64(3999999) << true << ""
        << "needs 3.8 MB of memory; 3.8 MB is available" << false;
    // Having exactly as much free as needed is not refused, but since that is more than half of
    // what is free, the user is asked.
    QTest::newRow("exactly enough: asked")
        << square << qint64(4000000) << true << "more than half of the 3.8 MB available"
        << "" << true;
    // 4,000,000 of 6,666,667 bytes is 0.6, and 6,666,667 bytes show as 6.4 MB; the answer is no,
    // so there is no error and the result is declined.
    QTest::newRow("0.6 of the free memory, declined")
        << square << qint64(6666667) << false
        << "The picture is 1000 x 1000 pixels and needs 3.8 MB of memory, more than half of the "
           "6.4 MB available. Open it anyway?"
        << "" << false;
    QTest::newRow("0.6 of the free memory, accepted")
        << square << qint64(6666667) << true << "more than half"
        << "" << true;
    // 4,000,000 of 8,000,000 bytes is not more than half, so the picture loads without a question;
    // asking starts only above half.
    QTest::newRow("exactly half: not asked") << square << qint64(8000000) << false << ""
                                             << "" << true;
    // 4294705156 bytes of picture and 134209544 of marks for the quarter turn.
    QTest::newRow("the marks of a quarter turn count too")
        << MakeFile(
               [](const QString &p) { return PictureFiles::writeJpegHeader(p, 32767, 32767, 6); })
        << qint64(3435973837) << true << ""
        << "The picture is 32767 x 32767 pixels and needs 4.1 GB of memory; 3.2 GB is available."
        << false;
}

void TestPictureLoader::memoryDecides()
{
    QFETCH(MakeFile, make);
    QFETCH(qint64, free);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(QString, error);
    QFETCH(bool, loaded);

    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(make(path));
    // A single free answer serves every call, and the scripted answer serves any question.
    ScriptedMemory memory{{free}, answer, {}};
    const PictureLoader::Result result = PictureLoader::load(path, memory.memory());

    QCOMPARE(result.ok(), loaded);
    if (question.isEmpty()) {
        QVERIFY2(memory.questions.isEmpty(), qPrintable(memory.questions.join('\n')));
    } else {
        // Exactly one question must be asked, and only its gist is checked.
        QCOMPARE(memory.questions.size(), 1);
        QVERIFY2(memory.questions.first().contains(question), qPrintable(memory.questions.first()));
    }
    if (error.isEmpty()) {
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        // With no error, a picture that did not load must have been declined at the question.
        QCOMPARE(result.declined, !loaded);
    } else {
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
        // A refusal for lack of memory is an error, not a decline.
        QVERIFY(!result.declined);
    }
    // Every row that loads uses the 1000 x 1000 square.
    if (loaded)
        QCOMPARE(result.image.size(), QSize(1000, 1000));
}

void TestPictureLoader::failedDecodeBlamesMemoryOnlyWhenShort_data()
{
    QTest::addColumn<QList<qint64>>("free"); // before decoding, then after it failed
    QTest::addColumn<QString>("reason");

    // A cut-short 200 x 200 PNG fails to decode; it needs 160,000 bytes.
    QTest::newRow("memory ran short meanwhile")
        << QList<qint64>{100 * MB, 100 * 1024}
        << "There is not enough memory to open the picture. The picture is 200 x 200 pixels and "
           "needs 0.2 MB of memory; 0.1 MB is available.";
    // 100 MB is still free after the failure, so the file gets the blame.
    QTest::newRow("plenty left: the file is at fault")
        << QList<qint64>{100 * MB, 100 * MB} << "damaged or cut short";
    // After the failure 160,000 bytes are free, exactly the 200 x 200 x 4 that is needed, and the
    // file gets the blame; memory is blamed only when less than that is free.
    QTest::newRow("just enough left: the file is at fault")
        << QList<qint64>{100 * MB, 160000} << "damaged or cut short";
}

void TestPictureLoader::failedDecodeBlamesMemoryOnlyWhenShort()
{
    QFETCH(QList<qint64>, free);
    QFETCH(QString, reason);

    const QString path = m_dir.filePath(QStringLiteral("cut.png"));
    QVERIFY(PictureFiles::writeTruncatedPng(path, 200, 200));
    // Free memory is read before decoding and again after decoding fails; in the first row 100 x
    // 1024 = 102,400 bytes is under the 160,000 needed, shown as 0.1 MB against 0.2 MB.
    ScriptedMemory memory{free, true, {}};
    const PictureLoader::Result result = PictureLoader::load(path, memory.memory());
    QVERIFY(!result.ok());
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    // 160,000 bytes is far under half of 100 MB, so no question comes before decoding.
    QVERIFY(memory.questions.isEmpty());
}

void TestPictureLoader::orientationTagTurnsThePicture()
{
    const QString path = m_dir.filePath(QStringLiteral("turned.jpg"));
    QVERIFY(PictureFiles::writeJpegWithOrientation(path, PictureFiles::gradient(40, 30), 6));
    const PictureLoader::Result result = PictureLoader::load(path);
    QVERIFY2(result.ok(), qPrintable(result.error));
    // Orientation 6 is a quarter turn, so a picture stored as 40 x 30 is shown as 30 x 40.
    QCOMPARE(result.image.size(), QSize(30, 40));
}

void TestPictureLoader::shownSizeIsTheUprightOne_data()
{
    QTest::addColumn<MakeFile>("make");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("error");

    const auto oriented = [](quint16 orientation) {
        return MakeFile([=](const QString &p) {
            return PictureFiles::writeJpegWithOrientation(p, PictureFiles::gradient(40, 30),
                                                          orientation);
        });
    };
    QTest::newRow("png") << MakeFile([](const QString &p) {
        return PictureFiles::writePicture(p, PictureFiles::gradient(40, 30));
    }) << QSize(40, 30) << QString();
    QTest::newRow("jpeg, orientation 3") << oriented(3) << QSize(40, 30) << QString();
    QTest::newRow("jpeg, orientation 6") << oriented(6) << QSize(30, 40) << QString();
    QTest::newRow("jpeg, orientation 5") << oriented(5) << QSize(30, 40) << QString();
    // Refused from the header alone, as a load refuses it.
    QTest::newRow("png header of 60000 x 10")
        << MakeFile([](const QString &p) { return PictureFiles::writePngHeader(p, 60000, 10); })
        << QSize()
        << "The picture is 60000 x 10 pixels; Velmora opens pictures of up to 32767 "
           "pixels in width and in height.";
    QTest::newRow("words") << MakeFile([](const QString &p) {
        return PictureFiles::writeBytes(p, "plain words\n");
    }) << QSize() << "It is not a picture in a format Velmora can read.";
}

void TestPictureLoader::shownSizeIsTheUprightOne()
{
    QFETCH(MakeFile, make);
    QFETCH(QSize, size);
    QFETCH(QString, error);
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + " size");
    QVERIFY(make(path));
    // Works from the file at path and gives the upright size, with width and height swapped for
    // tags 5 to 8, or an error text when the picture is refused.
    const PictureLoader::ShownSize shown = PictureLoader::shownSize(path);
    QCOMPARE(shown.size, size);
    QVERIFY2(shown.error.contains(error), qPrintable(shown.error));
}

void TestPictureLoader::orientedAsQtTurnsIt_data()
{
    QTest::addColumn<quint16>("orientation");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("size"); // as shown, worked out from the tag

    // Each tag's shown size: tags 1 to 4 keep 7 x 4, and tags 5 to 8 swap it to 4 x 7.
    const struct
    {
        quint16 tag;
        const char *name;
        QSize shown;
    } tags[] = {
        {1, "1 as stored", QSize(7, 4)},           {2, "2 mirrored", QSize(7, 4)},
        {3, "3 half turn", QSize(7, 4)},           {4, "4 flipped", QSize(7, 4)},
        {5, "5 flipped and turned", QSize(4, 7)},  {6, "6 turned clockwise", QSize(4, 7)},
        {7, "7 mirrored and turned", QSize(4, 7)}, {8, "8 turned anticlockwise", QSize(4, 7)},
    };
    // Each tag is tried on both a colour source and a grayscale source.
    for (const auto &tag : tags) {
        QTest::addRow("colour, orientation %s", tag.name)
            << tag.tag << QImage::Format_RGB32 << QSize(7, 4) << tag.shown;
        QTest::addRow("grayscale, orientation %s", tag.name)
            << tag.tag << QImage::Format_Grayscale8 << QSize(7, 4) << tag.shown;
    }
    // Sides of prime lengths give long cycles of moves, none of them lined up with the lines.
    QTest::newRow("colour 307 x 157, orientation 6")
        << quint16(6) << QImage::Format_RGB32 << QSize(307, 157) << QSize(157, 307);
    QTest::newRow("grayscale 157 x 307, orientation 7")
        << quint16(7) << QImage::Format_Grayscale8 << QSize(157, 307) << QSize(307, 157);
}

void TestPictureLoader::orientedAsQtTurnsIt()
{
    QFETCH(quint16, orientation);
    QFETCH(QImage::Format, format);
    QFETCH(QSize, stored);
    QFETCH(QSize, size);

    // No turn or mirror maps these colours onto themselves.
    QImage picture(stored, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 36 % 256, y * 80 % 256, (x + y * 7) * 9 % 256));
    }
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".jpg");
    QVERIFY(
        PictureFiles::writeJpegWithOrientation(path, picture.convertToFormat(format), orientation));

    // The expected picture is Qt's own decoding of the same file with its orientation applied, so
    // the loss in JPEG is the same on both sides and the comparison can be exact.
    QImageReader qtReader(path);
    qtReader.setAutoTransform(true);
    const QImage expected = qtReader.read().convertToFormat(QImage::Format_RGB32);
    // Checks the table's shown size against Qt before the loader is compared.
    QCOMPARE(expected.size(), size);

    const PictureLoader::Result result = PictureLoader::load(path);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.image.format(), QImage::Format_RGB32);
    QCOMPARE(result.image.size(), size);
    QCOMPARE(result.image, expected);
}

void TestPictureLoader::cancelledReadsFail()
{
    const QString path = m_dir.filePath(QStringLiteral("bytes"));
    QVERIFY(PictureFiles::writeBytes(path, QByteArray(100, 'x')));
    PictureReadControl control;
    ReadCountingFile file(path, control);
    // Unbuffered, each read goes straight to the file's own reading, so bytesRead counts exactly
    // what was asked for and nothing read ahead.
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    QCOMPARE(file.read(30).size(), 30);
    QCOMPARE(control.bytesRead(), qint64(30));
    // After cancel, a read fails with -1 and adds nothing to the count.
    control.cancel();
    char rest[70];
    QCOMPARE(file.read(rest, sizeof rest), qint64(-1));
    QCOMPARE(control.bytesRead(), qint64(30));
}

void TestPictureLoader::cancelledDecodeSaysNothing()
{
    const QString path = m_dir.filePath(QStringLiteral("cancelled.png"));
    QVERIFY(PictureFiles::writePicture(path, PictureFiles::gradient(300, 200)));
    const PictureLoader::Plan plan = PictureLoader::prepare(path, {});
    QVERIFY(!plan.settled);
    // The size comes from the header before any decoding.
    QCOMPARE(plan.size, QSize(300, 200));

    PictureReadControl control;
    // The read is cancelled before decode starts, so not one byte of the file is read.
    control.cancel();
    PictureLoader::Decoded decoded = PictureLoader::decode(plan, control);
    QCOMPARE(decoded.outcome, PictureLoader::Decoded::Outcome::Cancelled);
    QCOMPARE(control.bytesRead(), qint64(0));
    // finish turns the cancelled decode into a Result marked as cancelled, with no error to show.
    const PictureLoader::Result result = PictureLoader::finish(plan, std::move(decoded), {});
    QVERIFY(result.cancelled);
    QVERIFY(!result.ok());
    QVERIFY(result.error.isEmpty());
}

void TestPictureLoader::formatBytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // Zero is still shown in MB, with one decimal.
    QTest::newRow("nothing") << qint64(0) << "0.0 MB";
    // 1,073,689,395 bytes is just under 1023.95 MB, so it is shown as 1023.9.
    QTest::newRow("just under 1024 MB") << qint64(1073689395) << "1023.9 MB";
    QTest::newRow("1000 x 1000 x 4") << qint64(4000000) << "3.8 MB";
    // 1,073,741,823 bytes is about 1023.999 MB; it is shown in GB as 1.0 rather than as 1024.0 MB.
    QTest::newRow("just under a gigabyte rounds up to one") << qint64(1073741823) << "1.0 GB";
    QTest::newRow("a gigabyte") << qint64(1073741824) << "1.0 GB";
    // 2 x 4,294,705,156 bytes is about 7.9995 GB, which rounds to 8.0.
    QTest::newRow("two full copies of 32767 x 32767 x 4") << qint64(8589410312) << "8.0 GB";
}

void TestPictureLoader::formatBytes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(PictureLoader::formatBytes(bytes), text);
}

// No window is needed, so the test runs with a QCoreApplication.
QTEST_GUILESS_MAIN(TestPictureLoader)
#include "tst_pictureloader.moc"
