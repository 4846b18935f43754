// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/MapFiles.h"
#include "editor/MapPageReadRunner.h"
#include "editor/MapPreview.h"
#include "model/MapDocument.h"
#include "model/MapPage.h"
#include "model/PictureUrl.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "support/MapActions.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

namespace {

// Host that shows every picture and never offers recovery. It counts only recovery copies, which
// MapState compares.
class FakeHost final : public MapFilesHost, public PictureHost
{
public:
    bool showPicture(const QString &, const QString &) override { return true; }
    QSize pictureSize() const override { return {200, 150}; }
    void keepRecoveryCopy() override { ++recoveryCopies; }
    void offerRecovery() override {}
    bool showPictureFile(const QString &) override { return true; }

    int recoveryCopies = 0;
};

// Sets an environment variable for as long as it lives, and puts back what was there.
class EnvironmentSetting
{
public:
    // Remembers whether the variable was already set, and its value, so the destructor can restore
    // that value or unset the variable.
    EnvironmentSetting(const char *name, const QByteArray &value)
        : m_name(name)
    {
        // An empty but set variable is told apart from an unset one. m_old stays empty only when
        // the variable was unset.
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        qputenv(name, value);
    }
    ~EnvironmentSetting()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }
    // Copies are deleted, so no second object can restore the old value again.
    EnvironmentSetting(const EnvironmentSetting &) = delete;
    EnvironmentSetting &operator=(const EnvironmentSetting &) = delete;

private:
    // Only the pointer is kept. The name it points to must outlive this object, as a string
    // literal does.
    const char *m_name;
    std::optional<QByteArray> m_old;
};

// What of a map the user sees of it, to compare before and after a preview.
struct MapState
{
    bool modified = false;
    bool needsRecovery = false;
    QString file;
    QString name;
    // Undo stack count and index. A preview that pushed, undid or redid a step would change one of
    // them.
    int steps = 0;
    int index = 0;
    QStringList recent;
    // Recovery copies asked of the host.
    int recoveryCopies = 0;

    // The defaulted comparison compares every field in turn, so QCOMPARE can compare whole states.
    bool operator==(const MapState &) const = default;
};

// QTest calls this to print both sides of a failed MapState QCOMPARE. qstrdup returns a heap copy,
// which QTest deletes. arg(s.file, s.name) fills %3 and %4 together.
char *toString(const MapState &s)
{
    return qstrdup(QStringLiteral("modified %1, recovery %2, file \"%3\", name \"%4\", steps %5 "
                                  "at %6, recent [%7], %8 recovery copies")
                       .arg(s.modified)
                       .arg(s.needsRecovery)
                       .arg(s.file, s.name)
                       .arg(s.steps)
                       .arg(s.index)
                       .arg(s.recent.join(QLatin1String(", ")))
                       .arg(s.recoveryCopies)
                       .toUtf8()
                       .constData());
}

} // namespace

// File > Preview in Browser alone, without the window: a document, the map files whose page it
// writes, the fake desktop and a host.
class TestMapPreview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void withoutAPictureNothingIsShown();
    void pageHoldsTheMapAndNamesThePicture_data();
    void pageHoldsTheMapAndNamesThePicture();
    void mapIsNamedWithoutAsking_data();
    void mapIsNamedWithoutAsking();
    void previewLeavesTheMapAsItWas_data();
    void previewLeavesTheMapAsItWas();
    void secondPreviewShowsTheEdit();
    void browserThatCannotStartIsToldOf();
    void folderThatCannotBeMadeIsToldOf();
    void pageThatCannotBeWrittenIsToldOf();
    void vanishedFolderIsMadeAgain();
    void folderGoesWithThePreview();

private:
    void act(const QString &action);
    QString writeFile(const QString &name, const QByteArray &bytes);
    void loadPicture(const QString &path);
    // The page the browser was given last, read as Open Map reads a page.
    std::optional<PageMap> shownMap(QString *pageFile = nullptr) const;
    // Each region as "x1,y1,x2,y2 url target".
    static QStringList regions(const PageMap &map);
    MapState state() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<modGlobals> m_globals;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<MapDocument> m_document;
    std::unique_ptr<FakeSystemServices> m_services;
    MapFiles *m_files = nullptr;
    MapPreview *m_preview = nullptr;
};

void TestMapPreview::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_parent = std::make_unique<QWidget>();
    m_globals = std::make_unique<modGlobals>();
    m_host = std::make_unique<FakeHost>();
    m_document = std::make_unique<MapDocument>(*m_globals, *m_host);
    m_services = std::make_unique<FakeSystemServices>();
    // Parented to m_parent and passed only to MapFiles, so the test keeps no pointer to it.
    auto *reads = new MapPageReadRunner(m_parent.get());
    m_files = new MapFiles(*m_globals, *m_document, *m_services, *reads, *m_host, m_parent.get());
    // Made after MapFiles, because it takes that object by reference.
    m_preview = new MapPreview(*m_globals, *m_document, *m_files, *m_services, m_parent.get());
}

void TestMapPreview::cleanup()
{
    // The widget goes first, and with it the files and preview objects that refer to the document.
    // The document goes next, and the test folder last.
    m_parent.reset();
    m_document.reset();
    m_dir.reset();
}

void TestMapPreview::act(const QString &action)
{
    if (!MapActions::act(*m_document, *m_globals, action))
        QFAIL(qPrintable(action));
}

QString TestMapPreview::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    // Also makes any missing folders, for pictures kept in subfolders such as "maps #1/a b/".
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// As Load leaves it; names with spaces cannot go through act().
void TestMapPreview::loadPicture(const QString &path)
{
    // Calls recordLoad directly with the file name as the picture's name.
    m_document->recordLoad(path, QFileInfo(path).fileName());
}

std::optional<PageMap> TestMapPreview::shownMap(QString *pageFile) const
{
    // Returns std::nullopt when no page was opened, when the last address is not a local file, or
    // when the file cannot be read.
    if (m_services->pagesOpened.isEmpty() || !m_services->pagesOpened.last().isLocalFile())
        return std::nullopt;
    const QString page = m_services->pagesOpened.last().toLocalFile();
    if (pageFile)
        *pageFile = page;
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const MapPageReading reading = readMapPage(file.readAll());
    // A page that does not parse, or that holds more or fewer than one map, also gives
    // std::nullopt.
    if (!reading.ok() || reading.maps.size() != 1)
        return std::nullopt;
    return reading.maps.first();
}

QStringList TestMapPreview::regions(const PageMap &map)
{
    QStringList texts;
    for (const RegionTable::Row &row : map.regions) {
        // trimmed() drops trailing spaces left by an empty link or target. For example, a region
        // with corners 150,140 and 120,100 and no link gives "150,140,120,100".
        texts << QStringLiteral("%1,%2,%3,%4 %5 %6")
                     .arg(row[RegionTable::X1].toText(), row[RegionTable::Y1].toText(),
                          row[RegionTable::X2].toText(), row[RegionTable::Y2].toText(),
                          row[RegionTable::Url].toText(), row[RegionTable::TargetFrame].toText())
                     .trimmed();
    }
    return texts;
}

MapState TestMapPreview::state() const
{
    // Gathers every field that a preview must leave as it was, in the order MapState declares
    // them.
    return {m_document->isModified(),
            m_document->needsRecovery(),
            m_document->mapFile(),
            m_document->mapName(),
            m_document->undoStack()->count(),
            m_document->undoStack()->index(),
            m_services->recent,
            m_host->recoveryCopies};
}

void TestMapPreview::withoutAPictureNothingIsShown()
{
    QAction *item = m_preview->previewAction();
    // With no picture loaded, the item is disabled, preview() returns false, and no page is opened
    // or error shown.
    QVERIFY(!item->isEnabled());
    QVERIFY(!m_preview->preview());
    QVERIFY(m_services->pagesOpened.isEmpty());
    QVERIFY(m_services->errors.isEmpty());

    loadPicture(writeFile(QStringLiteral("plan.png"), "a picture"));
    // Loading a picture enables the item.
    QVERIFY(item->isEnabled());
    // Undoing the Load goes back to no picture, and so to nothing to show.
    act(QStringLiteral("undo"));
    QVERIFY(!item->isEnabled());
    QVERIFY(!m_preview->preview());
    QVERIFY(m_services->pagesOpened.isEmpty());
}

void TestMapPreview::pageHoldsTheMapAndNamesThePicture_data()
{
    QTest::addColumn<QString>("picture"); // under the test's folder
    // sourceEnd is the tail the page's picture URL must end with. For example, "my plan #2.png"
    // gives "/my%20plan%20%232.png", with space as %20 and # as %23.
    QTest::addColumn<QString>("sourceEnd");

    QTest::newRow("plain name") << "plan.png"
                                << "/plan.png";
    QTest::newRow("space and #") << "my plan #2.png"
                                 << "/my%20plan%20%232.png";
    QTest::newRow("%, ? and a backslash") << "100% ?\\x.png"
                                          << "/100%25%20%3F%5Cx.png";
    QTest::newRow("letters beyond ASCII") << "été 日本.png"
                                          << "/%C3%A9t%C3%A9%20%E6%97%A5%E6%9C%AC.png";
    QTest::newRow("in a folder with space and #") << "maps #1/a b/plan.png"
                                                  << "/maps%20%231/a%20b/plan.png";
}

void TestMapPreview::pageHoldsTheMapAndNamesThePicture()
{
    QFETCH(QString, picture);
    QFETCH(QString, sourceEnd);
    const QString path = writeFile(picture, "a picture");
    QVERIFY(!path.isEmpty());
    loadPicture(path);
    act(QStringLiteral("mark 10,20 110,80 a.htm _top"));
    // Corners clicked lower right first, and a region without a link.
    act(QStringLiteral("mark 150,140 120,100"));

    QVERIFY(m_preview->preview());
    QVERIFY(m_services->errors.isEmpty());
    QCOMPARE(m_services->pagesOpened.size(), 1);
    QString page;
    const std::optional<PageMap> map = shownMap(&page);
    QVERIFY(map);
    // Corners stay as marked, 150,140 before 120,100, and are not reordered. A region with no link
    // keeps no trailing text.
    QCOMPARE(regions(*map), (QStringList{"10,20,110,80 a.htm _top", "150,140,120,100"}));

    // In a folder of the program's own, away from the user's files.
    QVERIFY2(!page.startsWith(m_dir->path()), qPrintable(page));
    // The page lies under the system temp folder and not in the user's folder.
    QVERIFY2(page.startsWith(QDir::tempPath() + QLatin1Char('/')), qPrintable(page));
    QCOMPARE(QFileInfo(page).fileName(), QString("preview.html"));
    // The picture's folder holds only the picture, hidden files included, so nothing was written
    // beside it.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(path).fileName()});

    // The picture where it is, as a URL of ASCII alone.
    const QString source = map->pictureSource;
    QVERIFY2(source.startsWith(QLatin1String("file:///")), qPrintable(source));
    QVERIFY2(source.endsWith(sourceEnd), qPrintable(source));
    // Every character must lie between 0x21 and 0x7E, so the URL holds no space, control character
    // or non-ASCII letter.
    for (const QChar c : source)
        QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x7F, qPrintable(source));
    // The URL turns back into the path, and resolving it against the page with picturePathFor
    // gives the same path.
    QCOMPARE(QUrl(source).toLocalFile(), path);
    QCOMPARE(picturePathFor(page, source), path);
}

void TestMapPreview::mapIsNamedWithoutAsking_data()
{
    QTest::addColumn<QString>("action"); // after the Load; empty for none
    QTest::addColumn<QString>("name");

    // The name the prompt of Save Map As would offer.
    QTest::newRow("never named") << ""
                                 << "mappa1";
    QTest::newRow("named in Map Properties") << "properties plan - -"
                                             << "plan";
    QTest::newRow("saved under a name") << "save /site/ground.html ground"
                                        << "ground";
}

void TestMapPreview::mapIsNamedWithoutAsking()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    loadPicture(writeFile(QStringLiteral("plan.png"), "a picture"));
    act(QStringLiteral("mark 10,20 110,80 a.htm"));
    if (!action.isEmpty())
        act(action);

    // The preview names the map on its own: no prompt and no beep.
    QVERIFY(m_preview->preview());
    QVERIFY(m_services->prompts.isEmpty());
    QCOMPARE(m_services->beeps, 0);
    const std::optional<PageMap> map = shownMap();
    QVERIFY(map);
    QCOMPARE(map->name, name);
}

void TestMapPreview::previewLeavesTheMapAsItWas_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("after"); // an action after the save; empty for none

    QTest::newRow("never saved") << false << "";
    QTest::newRow("saved") << true << "";
    // A save followed by a new mark, so the saved page and the document differ when the preview
    // runs.
    QTest::newRow("changed since it was saved") << true << "mark 30,40 60,70 b.htm";
}

void TestMapPreview::previewLeavesTheMapAsItWas()
{
    QFETCH(bool, save);
    QFETCH(QString, after);
    loadPicture(writeFile(QStringLiteral("plan.png"), "a picture"));
    act(QStringLiteral("mark 10,20 110,80 a.htm"));
    const QString saved = m_dir->filePath(QStringLiteral("plan.html"));
    if (save) {
        m_services->promptAnswers << QStringLiteral("plan");
        m_services->saveFileAnswers << saved;
        // Saving asks one prompt and proposes one save path. These are the counts checked at the
        // end.
        QVERIFY(m_files->saveMap());
    }
    if (!after.isEmpty())
        act(after);
    QFile page(saved);
    // Empty when the map was never saved. The bytes are only compared when it was saved.
    const QByteArray savedBytes = page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray();
    page.close();
    const MapState before = state();
    // The test folder's entries, hidden ones included, to show later that the preview added
    // nothing there.
    const QStringList files = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden);
    int changes = 0;
    // Both signals are counted. A preview that changed the saved state or the regions, even for a
    // moment, would raise the count.
    connect(m_document.get(), &MapDocument::savedStateChanged, this, [&] { ++changes; });
    connect(m_document.get(), &MapDocument::regionsChanged, this, [&] { ++changes; });

    QVERIFY(m_preview->preview());
    QCOMPARE(state(), before);
    QCOMPARE(changes, 0);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden), files);
    if (save) {
        QVERIFY(page.open(QIODevice::ReadOnly));
        QCOMPARE(page.readAll(), savedBytes);
    }
    // The one prompt and the one proposed path are those of the save above. The preview added
    // neither.
    QCOMPARE(m_services->prompts.size(), save ? 1 : 0);
    QCOMPARE(m_services->proposedSavePaths.size(), save ? 1 : 0);
}

void TestMapPreview::secondPreviewShowsTheEdit()
{
    loadPicture(writeFile(QStringLiteral("plan.png"), "a picture"));
    act(QStringLiteral("mark 10,20 110,80 a.htm"));
    QVERIFY(m_preview->preview());
    std::optional<PageMap> map = shownMap();
    QVERIFY(map);
    QCOMPARE(regions(*map), QStringList{"10,20,110,80 a.htm"});

    // Moves region 1 to corners 5,6 and 105,66.
    act(QStringLiteral("move 1 5,6 105,66"));
    act(QStringLiteral("mark 30,40 60,70 b.htm main"));
    QVERIFY(m_preview->preview());
    // Each preview opens a page, so two previews give two entries.
    QCOMPARE(m_services->pagesOpened.size(), 2);
    map = shownMap();
    QVERIFY(map);
    QCOMPARE(regions(*map), (QStringList{"5,6,105,66 a.htm", "30,40,60,70 b.htm main"}));

    // Undone, the edit is gone from the next preview too.
    act(QStringLiteral("undo"));
    QVERIFY(m_preview->preview());
    map = shownMap();
    QVERIFY(map);
    QCOMPARE(regions(*map), QStringList{"5,6,105,66 a.htm"});
    QVERIFY(m_services->errors.isEmpty());
}

void TestMapPreview::browserThatCannotStartIsToldOf()
{
    loadPicture(writeFile(QStringLiteral("plan.png"), "a picture"));
    act(QStringLiteral("mark 10,20 110,80 a.htm"));
    const MapState before = state();
    // Makes opening the page in a browser fail.
    m_services->openInBrowserResult = false;

    QVERIFY(!m_preview->preview());
    // The attempt to open is still recorded, so the page was written before the browser failed.
    QCOMPARE(m_services->pagesOpened.size(), 1);
    QString page;
    const std::optional<PageMap> map = shownMap(&page);
    QCOMPARE(m_services->errors.size(), 1);
    const QString error = m_services->errors.first();
    QVERIFY2(error.contains(QLatin1String("no web browser could be started")), qPrintable(error));
    // The page is still there, for the user to open by hand.
    QVERIFY2(error.contains(QLatin1Char('"') + QDir::toNativeSeparators(page) + QLatin1Char('"')),
             qPrintable(error));
    QVERIFY(map);
    QCOMPARE(regions(*map), QStringList{"10,20,110,80 a.htm"});
    // A failed browser leaves the map state as it was.
    QCOMPARE(state(), before);
}

void TestMapPreview::folderThatCannotBeMadeIsToldOf()
{
#ifndef Q_OS_UNIX
    QSKIP("The temporary folder is moved through TMPDIR, which only Unix systems read.");
#else
    loadPicture(writeFile(QStringLiteral("plan.png"), "a picture"));
    act(QStringLiteral("mark 10,20 110,80 a.htm"));
    const MapState before = state();
    // A file where the temporary folder should be: no folder can be made in it, even by root.
    const QString notAFolder = writeFile(QStringLiteral("not a folder"), "text");
    {
        // TMPDIR is pointed at a file, so no temp folder can be made. The setting is scoped, so
        // the old value is back before the second preview.
        const EnvironmentSetting tmp("TMPDIR", QFile::encodeName(notAFolder));
        QVERIFY(!m_preview->preview());
    }
    // No page is opened when its folder cannot be made.
    QVERIFY(m_services->pagesOpened.isEmpty());
    QCOMPARE(m_services->errors.size(), 1);
    const QString error = m_services->errors.first();
    QVERIFY2(error.contains(QLatin1String("no folder for its page could be made in \"") +
                            notAFolder + QLatin1Char('"')),
             qPrintable(error));
    // The system's reason follows the message.
    QVERIFY2(error.contains(QLatin1String("Not a directory")), qPrintable(error));
    // The failure leaves the map state as it was.
    QCOMPARE(state(), before);

    // Once the folder can be made, the preview is shown.
    QVERIFY(m_preview->preview());
    // Still one error, so the second preview added none.
    QCOMPARE(m_services->errors.size(), 1);
    QCOMPARE(m_services->pagesOpened.size(), 1);
#endif
}

void TestMapPreview::pageThatCannotBeWrittenIsToldOf()
{
    loadPicture(writeFile(QStringLiteral("plan.png"), "a picture"));
    act(QStringLiteral("mark 10,20 110,80 a.htm"));
    QVERIFY(m_preview->preview());
    // The first preview's page, whose place the test now fills with a folder.
    const QString page = m_services->pagesOpened.first().toLocalFile();
    // A folder in the page's place: no file can be written there, even by root.
    QVERIFY(QFile::remove(page));
    QVERIFY(QDir().mkdir(page));
    const MapState before = state();

    // The page cannot be written, so preview() returns false.
    QVERIFY(!m_preview->preview());
    // No second page is opened when the page cannot be written.
    QCOMPARE(m_services->pagesOpened.size(), 1);
    QCOMPARE(m_services->errors.size(), 1);
    const QString error = m_services->errors.first();
    QVERIFY2(error.contains(QLatin1String("The preview page \"") + QDir::toNativeSeparators(page) +
                            QLatin1String("\" could not be written")),
             qPrintable(error));
    QVERIFY2(error.endsWith(QLatin1String("A folder has that name.")), qPrintable(error));
    // The failure leaves the map state as it was.
    QCOMPARE(state(), before);
}

void TestMapPreview::vanishedFolderIsMadeAgain()
{
    loadPicture(writeFile(QStringLiteral("plan.png"), "a picture"));
    act(QStringLiteral("mark 10,20 110,80 a.htm"));
    // The first preview makes the folder that the test then removes.
    QVERIFY(m_preview->preview());
    const QString first = m_services->pagesOpened.first().toLocalFile();
    // As a system that empties its temporary folder would.
    QVERIFY(QDir(QFileInfo(first).absolutePath()).removeRecursively());

    QVERIFY(m_preview->preview());
    QVERIFY(m_services->errors.isEmpty());
    QString second;
    const std::optional<PageMap> map = shownMap(&second);
    QVERIFY(map);
    QCOMPARE(regions(*map), QStringList{"10,20,110,80 a.htm"});
    // The page lands in a different folder from the removed one, so a new folder was made, not the
    // old one rebuilt.
    QVERIFY(QFileInfo(second).absolutePath() != QFileInfo(first).absolutePath());
}

void TestMapPreview::folderGoesWithThePreview()
{
    loadPicture(writeFile(QStringLiteral("plan.png"), "a picture"));
    act(QStringLiteral("mark 10,20 110,80 a.htm"));
    QVERIFY(m_preview->preview());
    QVERIFY(m_preview->preview());
    QCOMPARE(m_services->pagesOpened.size(), 2);
    // Every preview of a session writes the same page anew.
    QCOMPARE(m_services->pagesOpened.at(1), m_services->pagesOpened.at(0));
    const QString folder = QFileInfo(m_services->pagesOpened.first().toLocalFile()).absolutePath();
    // The folder exists while the preview object lives.
    QVERIFY(QFileInfo(folder).isDir());

    // Deleted directly and the pointer cleared. The folder is gone as soon as the preview is
    // destroyed.
    delete m_preview;
    m_preview = nullptr;
    QVERIFY(!QFileInfo::exists(folder));
}

QTEST_MAIN(TestMapPreview)
#include "tst_mappreview.moc"
