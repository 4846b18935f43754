// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RegularFile.h"
#include "support/NonRegularFiles.h"
#include "support/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

// Makes what is to be read in the folder given, and gives its path.
using MakePath = std::function<QString(const QString &folder)>;
Q_DECLARE_METATYPE(MakePath)
Q_DECLARE_METATYPE(FileRefusal)

namespace {

MakePath fileOf(const QByteArray &bytes)
{
    return [bytes](const QString &folder) {
        const QString path = folder + QLatin1String("/file");
        return PictureFiles::writeBytes(path, bytes) ? path : QString();
    };
}

MakePath special(NonRegularFiles::Kind kind)
{
    return [kind](const QString &folder) {
        const QString path = folder + QLatin1String("/special");
        return NonRegularFiles::make(kind, path) ? path : QString();
    };
}

MakePath given(const QString &path)
{
    return [path](const QString &) { return path; };
}

} // namespace

class TestRegularFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reading_data();
    void reading();
    void readsPastThePathLimit();
};

void TestRegularFile::reading_data()
{
    QTest::addColumn<MakePath>("make");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<FileRefusal>("refusal");
    // The error when refused, else the bytes read.
    QTest::addColumn<QByteArray>("expected");

    using NonRegularFiles::Kind;
    QTest::newRow("at the limit") << fileOf("0123456789") << qint64(10) << FileRefusal::None
                                  << QByteArray("0123456789");
    QTest::newRow("empty") << fileOf({}) << qint64(10) << FileRefusal::None << QByteArray();
    QTest::newRow("a byte past the limit")
        << fileOf("0123456789A") << qint64(10) << FileRefusal::TooLarge
        << QByteArray("The file is too large.");
    // The kernel's files say they are empty and then give their text: only the limit on what is
    // read stops them.
    QTest::newRow("saying it is empty, past the limit")
        << given(QStringLiteral("/proc/self/status")) << qint64(10) << FileRefusal::TooLarge
        << QByteArray("The file is too large.");
    QTest::newRow("missing") << given(QStringLiteral("/nonexistent/file")) << qint64(10)
                             << FileRefusal::Missing << QByteArray("The file does not exist.");
    QTest::newRow("in a file as if it were a folder")
        << given(QStringLiteral("/proc/self/status/file")) << qint64(10) << FileRefusal::Missing
        << QByteArray("The file does not exist.");
    QTest::newRow("named pipe") << special(Kind::NamedPipe) << qint64(10) << FileRefusal::NotAFile
                                << QByteArray("It is a named pipe, not a file.");
    QTest::newRow("link to /dev/zero")
        << special(Kind::DevZero) << NoSizeLimit << FileRefusal::NotAFile
        << QByteArray("It is a device, not a file.");
    QTest::newRow("socket") << special(Kind::Socket) << qint64(10) << FileRefusal::NotAFile
                            << QByteArray("It is a socket, not a file.");
    QTest::newRow("folder") << special(Kind::Folder) << qint64(10) << FileRefusal::Folder
                            << QByteArray("It is a folder, not a file.");
    // A name longer than any the system takes: its own reason, not a missing file.
    QTest::newRow("name of 256 characters")
        << given(QStringLiteral("/tmp/") + QString(256, u'n')) << qint64(10) << FileRefusal::Failed
        << QByteArray("The file could not be opened (File name too long).");
    QTest::newRow("name of 5000 characters")
        << given(QStringLiteral("/tmp/") + QString(5000, u'n')) << qint64(10) << FileRefusal::Failed
        << QByteArray("The file could not be opened (File name too long).");
}

void TestRegularFile::reading()
{
    QFETCH(MakePath, make);
    QFETCH(qint64, limit);
    QFETCH(FileRefusal, refusal);
    QFETCH(QByteArray, expected);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = make(folder.path());
    QVERIFY(!path.isEmpty());

    // A pipe that hangs the reading is written to after a while, so that the test fails rather
    // than hangs.
    std::optional<NonRegularFiles::PipeWatch> watch;
    if (QFileInfo(path).fileName() == QLatin1String("special"))
        watch.emplace(path, std::chrono::seconds(5));
    const FileReading reading = readRegularFile(path, limit);
    QVERIFY2(!watch || !watch->stop(), "the reading waited for a writer to the pipe");

    QCOMPARE(reading.refusal, refusal);
    QCOMPARE(reading.ok(), refusal == FileRefusal::None);
    if (reading.ok()) {
        QCOMPARE(reading.bytes, expected);
        QCOMPARE(reading.size, expected.size());
        QVERIFY(reading.error.isEmpty());
        QVERIFY(isRegularFile(path));
    } else {
        QCOMPARE(reading.error, QString::fromUtf8(expected));
        QVERIFY(reading.bytes.isEmpty());
        // Opened for a reader, it is refused the same way and left closed; only a file that
        // hides its size is left for the reader to find out.
        QFile file;
        const FileOpening opening = openRegularFile(path, file, limit);
        if (QFileInfo(path).isFile() && QFileInfo(path).size() == 0) {
            QVERIFY(opening.ok());
        } else {
            QCOMPARE(opening.refusal, refusal);
            QVERIFY(!file.isOpen());
        }
    }
}

void TestRegularFile::readsPastThePathLimit()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    // Through a link on the way, which is followed as open() follows it.
    const QString link = base.filePath(QStringLiteral("link"));
    QVERIFY(QDir(base.path()).mkdir(QStringLiteral("real")));
    QVERIFY(QFile::link(base.filePath(QStringLiteral("real")), link));
    NonRegularFiles::DeepFolder deep(link, 5055);
    QVERIFY(deep.isValid());
    QVERIFY(deep.write(QStringLiteral("page.html"), "<map name=m></map>"));
    const QString page = deep.path() + QLatin1String("/page.html");
    QVERIFY(page.size() > 5055);

    const FileReading reading = readRegularFile(page, 100);
    QVERIFY2(reading.ok(), qPrintable(reading.error));
    QCOMPARE(reading.bytes, QByteArray("<map name=m></map>"));
    QVERIFY(isRegularFile(page));
    QVERIFY(!isRegularFile(deep.path()));

    QFile file;
    QVERIFY(openRegularFile(page, file).ok());
    QCOMPARE(file.readAll(), QByteArray("<map name=m></map>"));
    file.close();

    // What is not there, or is no file, says so there too.
    const FileReading missing = readRegularFile(deep.path() + QLatin1String("/gone.html"), 100);
    QCOMPARE(missing.refusal, FileRefusal::Missing);
    const FileReading folder = readRegularFile(deep.path(), 100);
    QCOMPARE(folder.refusal, FileRefusal::Folder);
    QCOMPARE(readRegularFile(page, 10).refusal, FileRefusal::TooLarge);
}

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
