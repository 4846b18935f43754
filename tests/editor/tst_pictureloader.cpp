// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PictureLoader.h"
#include "support/PictureFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using MakeFile = std::function<bool(const QString &path)>;
Q_DECLARE_METATYPE(MakeFile)

class TestPictureLoader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void goodPictures_data();
    void goodPictures();
    void badFiles_data();
    void badFiles();

private:
    QTemporaryDir m_dir;
};

void TestPictureLoader::goodPictures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::newRow("png") << "a.png" << QByteArray("PNG") << QSize(40, 30);
    QTest::newRow("jpeg without extension") << "photo" << QByteArray("JPEG") << QSize(17, 9);
    QTest::newRow("tiff, name with spaces and quotes")
        << "my \"map\" pic.tif" << QByteArray("TIFF") << QSize(5, 6);
    QTest::newRow("bmp, non-ASCII name")
        << QString::fromUtf8("caff\xc3\xa8 \xe5\x9c\xb0\xe5\x9b\xbe.bmp") << QByteArray("BMP")
        << QSize(3, 4);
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

    QTest::newRow("missing") << MakeFile([](const QString &) { return true; }) << "does not exist";
    QTest::newRow("empty") << MakeFile([](const QString &p) {
        return PictureFiles::writeBytes(p, {});
    }) << "empty";
    QTest::newRow("folder") << MakeFile([](const QString &p) { return QDir().mkpath(p); })
                            << "folder";
    QTest::newRow("not a picture")
        << MakeFile([](const QString &p) { return PictureFiles::writeBytes(p, "plain words\n"); })
        << "not a picture";
    QTest::newRow("truncated png")
        << MakeFile([](const QString &p) { return PictureFiles::writeTruncatedPng(p, 200, 200); })
        << "damaged or cut short";
    QTest::newRow("png header claims 60000 x 60000")
        << MakeFile([](const QString &p) { return PictureFiles::writePngHeader(p, 60000, 60000); })
        << "60000 x 60000";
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
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
}

QTEST_GUILESS_MAIN(TestPictureLoader)
#include "tst_pictureloader.moc"
