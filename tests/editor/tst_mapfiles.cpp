// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/MapFiles.h"
#include "editor/MapPageReadRunner.h"
#include "model/MapDocument.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "support/MapActions.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

namespace {

// Host whose showPicture records every file asked for. When pictureReadable is false it also
// records the failure text. It returns pictureReadable as its result.
class FakeHost final : public MapFilesHost, public PictureHost
{
public:
    bool showPicture(const QString &fileName, const QString &failure) override
    {
        shown << fileName;
        if (!pictureReadable)
            failures << failure;
        return pictureReadable;
    }
    QSize pictureSize() const override { return {200, 150}; }
    void keepRecoveryCopy() override { ++recoveryCopies; }
    void offerRecovery() override { ++recoveryOffers; }
    bool showPictureFile(const QString &) override { return true; }

    QStringList shown;
    QStringList failures;
    // Set to false to make every showPicture call fail, so openGivenFiles can be tested with paths
    // of files that do not exist.
    bool pictureReadable = true;
    int recoveryCopies = 0;
    int recoveryOffers = 0;
};

} // namespace

// The map files alone, without the window: a document, the fake desktop and a host.
class TestMapFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void withoutAPictureNothingIsSaved();
    void savedPageOpensAgainWithItsRegions();
    void pageIsNeverWrittenOverThePicture();
    void givenFiles_data();
    void givenFiles();
    void droppedFile_data();
    void droppedFile();

private:
    void act(const QString &action);
    QString writeFile(const QString &name, const QByteArray &bytes);

    // Made anew in init, so each test starts with a fresh, empty folder. The previous folder is
    // removed when it is replaced.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<modGlobals> m_globals;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<MapDocument> m_document;
    std::unique_ptr<FakeSystemServices> m_services;
    // Both are parented to m_parent. These plain pointers are only for calling them.
    MapPageReadRunner *m_reads = nullptr;
    MapFiles *m_files = nullptr;
};

void TestMapFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_parent = std::make_unique<QWidget>();
    m_globals = std::make_unique<modGlobals>();
    m_host = std::make_unique<FakeHost>();
    m_document = std::make_unique<MapDocument>(*m_globals, *m_host);
    m_services = std::make_unique<FakeSystemServices>();
    // Made before MapFiles, which takes it by reference.
    m_reads = new MapPageReadRunner(m_parent.get());
    m_files = new MapFiles(*m_globals, *m_document, *m_services, *m_reads, *m_host, m_parent.get());
}

void TestMapFiles::act(const QString &action)
{
    if (!MapActions::act(*m_document, *m_globals, action))
        QFAIL(qPrintable(action));
}

// Returns the path, or an empty string when the file cannot be opened or fewer bytes are written
// than given. write returns the count written, and that count is compared with bytes.size().
QString TestMapFiles::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestMapFiles::withoutAPictureNothingIsSaved()
{
    // With no picture loaded, both save items are disabled.
    QVERIFY(!m_files->saveMapAction()->isEnabled());
    QVERIFY(!m_files->saveMapAsAction()->isEnabled());
    // Answers are queued so that a prompt or save dialog, if shown, would be answered. The empty
    // lists below show that neither was shown.
    m_services->promptAnswers << QStringLiteral("plan");
    m_services->saveFileAnswers << m_dir->filePath(QStringLiteral("plan.html"));
    QVERIFY(!m_files->saveMap());
    QVERIFY(m_services->prompts.isEmpty());
    QVERIFY(m_services->proposedSavePaths.isEmpty());
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("plan.html"))));
    // The recent maps submenu is disabled as well.
    QVERIFY(!m_files->recentMapsMenu()->menuAction()->isEnabled());
}

void TestMapFiles::savedPageOpensAgainWithItsRegions()
{
    const QString picture = writeFile(QStringLiteral("plan.png"), "a picture");
    act(QStringLiteral("load ") + picture);
    // Loading a picture is enough to enable Save Map, even before any region exists.
    QVERIFY(m_files->saveMapAction()->isEnabled());
    act(QStringLiteral("mark 10,20 110,80 a.htm _top"));
    const QString page = m_dir->filePath(QStringLiteral("plan.html"));
    m_services->promptAnswers << QStringLiteral("plan");
    m_services->saveFileAnswers << page;

    QVERIFY(m_files->saveMap());
    // Proposed beside the picture, under its name.
    QCOMPARE(m_services->proposedSavePaths,
             QStringList{QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("plan.html")))});
    // A successful save adds the page to the recent list once, in native separators.
    QCOMPARE(m_services->recent, QStringList{QDir::toNativeSeparators(page)});
    // The save asks the host for one recovery copy and leaves the document unmodified.
    QCOMPARE(m_host->recoveryCopies, 1);
    QVERIFY(!m_document->isModified());

    // Deleting region 1 leaves zero regions, so the single region counted after openFile can only
    // have come from the page.
    act(QStringLiteral("delete 1"));
    QCOMPARE(m_globals->RegionCount, 0);
    // Opening the page shows the picture it names and brings back its region, link and map name.
    QVERIFY(m_files->openFile(page));
    QCOMPARE(m_host->shown, QStringList{QDir::toNativeSeparators(picture)});
    QCOMPARE(m_globals->RegionCount, 1);
    QCOMPARE(m_globals->Regions(1, RegionTable::Url).toText(), QStringLiteral("a.htm"));
    QCOMPARE(m_document->mapName(), QStringLiteral("plan"));
    QVERIFY(m_services->errors.isEmpty());
}

void TestMapFiles::pageIsNeverWrittenOverThePicture()
{
    const QString picture = writeFile(QStringLiteral("plan.png"), "a picture");
    act(QStringLiteral("load ") + picture);
    act(QStringLiteral("mark 10,20 110,80 a.htm _top"));
    m_services->promptAnswers << QStringLiteral("plan");
    // The save dialog answers with the picture's own path.
    m_services->saveFileAnswers << picture;

    // The refusal makes saveMapAs return false.
    QVERIFY(!m_files->saveMapAs());
    QCOMPARE(m_services->errors,
             QStringList{"Velmora: The map could not be saved as \"" +
                         QDir::toNativeSeparators(picture) +
                         "\"; nothing was changed there.\n\nThat file is the map's picture; "
                         "nothing was written to it."});
    // The picture's bytes are unchanged and the recent list stays empty, so the refused save left
    // no trace.
    QFile file(picture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("a picture"));
    QVERIFY(m_services->recent.isEmpty());
}

void TestMapFiles::givenFiles_data()
{
    QTest::addColumn<QStringList>("files");
    // Expected counts: offers is recovery offers, opened is showPicture calls, and told is
    // information messages.
    QTest::addColumn<int>("offers");
    QTest::addColumn<int>("opened");
    QTest::addColumn<int>("told");
    // With no file given there is nothing to open, so the host is asked to offer recovery instead.
    QTest::newRow("none: the recovery is offered") << QStringList{} << 1 << 0 << 0;
    QTest::newRow("one") << QStringList{"a.png"} << 0 << 1 << 0;
    // With two files, only the first is shown. One message then names the rest.
    QTest::newRow("two: the second is named") << QStringList{"a.png", "b.png"} << 0 << 1 << 1;
}

void TestMapFiles::givenFiles()
{
    QFETCH(QStringList, files);
    QFETCH(int, offers);
    QFETCH(int, opened);
    QFETCH(int, told);
    QStringList paths;
    for (const QString &file : files)
        paths << m_dir->filePath(file);
    // Every picture fails to show, so the paths need no real files. The counts still show which of
    // them were tried.
    m_host->pictureReadable = false;

    m_files->openGivenFiles(paths);

    QCOMPARE(m_host->recoveryOffers, offers);
    QCOMPARE(m_host->shown.size(), opened);
    QCOMPARE(m_services->information.size(), told);
    // The message lists only b.png, in native separators, after the fixed text.
    if (told > 0)
        QCOMPARE(m_services->information.at(0),
                 "Velmora: Velmora opens one file at a time, the first one given. These were not "
                 "opened:\n\n" +
                     QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("b.png"))));
}

// Expected path from the static droppedFile. Only a single local-file URL gives a path; every
// other case expects an empty string.
void TestMapFiles::droppedFile_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one local file") << QList<QUrl>{QUrl::fromLocalFile("/p/a.png")} << "/p/a.png";
    // Two local files give nothing, not the first of them.
    QTest::newRow("two local files")
        << QList<QUrl>{QUrl::fromLocalFile("/p/a.png"), QUrl::fromLocalFile("/p/b.png")} << "";
    QTest::newRow("a web address") << QList<QUrl>{QUrl("https://example.com/a.png")} << "";
    QTest::newRow("no address") << QList<QUrl>{} << "";
}

void TestMapFiles::droppedFile()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, expected);
    QMimeData data;
    // Mime data built by hand, as a drop would carry it.
    data.setUrls(urls);
    QCOMPARE(MapFiles::droppedFile(&data), expected);
}

QTEST_MAIN(TestMapFiles)
#include "tst_mapfiles.moc"
