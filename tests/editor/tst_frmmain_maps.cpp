// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaintRecorder.h"
#include "dialogs/frmHTML.h"
#include "editor/MapPageReadRunner.h"
#include "editor/PictureSurface.h"
#include "editor/frmMain.h"
#include "model/MapDocument.h"
#include "model/MapPage.h"
#include "model/MapReadControl.h"
#include "model/PictureUrl.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "platform/RegularFile.h"
#include "support/MapActions.h"
#include "support/NonRegularFiles.h"
#include "support/PictureFiles.h"
#include "support/WhenModal.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

// Drives a frmMain window end to end through its map-file paths: saving, opening, pasting, the
// Recent Maps menu, browser preview and the recovery copy kept for an unsaved close. Each test
// gets a fresh temporary folder and a FakeSystemServices whose queued answers reply to the
// dialogs, prompts and questions, and whose recorded errors, prompts, questions and information
// are then checked. Regions are made through MapActions on the window's document and read back
// through table(), which flattens the modGlobals region table into strings. newWindow() replaces
// the window and its globals but keeps the services and state folder, which is how a restart of
// the program is modelled. The metatype declaration lets NonRegularFiles::Kind serve as a data
// column.
Q_DECLARE_METATYPE(NonRegularFiles::Kind)

// Saving, opening and pasting maps through the window, the caption that names the map file,
// Recent Maps, and the recovery copy that a closed program leaves.
class TestFrmMainMaps : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and data row, so no answers, errors or recent list carry
    // over from one to the next.
    void init();
    // Releases the window and then the folder. Services and globals stay until init replaces them.
    void cleanup();
    void saveThenOpenGivesTheSameMap();
    void mapPropertiesAreSavedAndOpenedAgain();
    void captionNamesTheMapFileAndItsChanges();
    void saveProposesAPageBesideThePicture();
    void failedSaveSaysWhyAndKeepsTheOldFile_data();
    void failedSaveSaysWhyAndKeepsTheOldFile();
    void saveOverThePictureIsRefused_data();
    void saveOverThePictureIsRefused();
    void openRefusesWhatIsNoMapAndChangesNothing_data();
    void openRefusesWhatIsNoMapAndChangesNothing();
    void openAsksForAMissingPicture();
    void openLetsTheUserChooseAmongSeveralMaps();
    void openTellsOfKeptAndLeftOutAreas();
    void openReadsADeepPage();
    void readingAMapPaintsOnAndCanBeCancelled_data();
    void readingAMapPaintsOnAndCanBeCancelled();
    void openFileTellsPicturesFromPages();
    void openRefusesWhatIsNotAFile_data();
    void openRefusesWhatIsNotAFile();
    void openReachesPastThePathLimit();
    void commandLineOpensTheFirstFileAndNamesTheRest_data();
    void commandLineOpensTheFirstFileAndNamesTheRest();
    void recentMapsListTheLatestFirst();
    void previewShowsTheMapInTheBrowserUnsaved();
    void pasteAddsTheCopiedMapInOneStep();
    void pasteOfNoMapSaysSo_data();
    void pasteOfNoMapSaysSo();
    void recoveryCopyIsOfferedAfterAnUnsavedClose_data();
    void recoveryCopyIsOfferedAfterAnUnsavedClose();
    void decliningTheRecoveryForgetsIt();
    void unwritableRecoveryCopyIsToldOnce();

private:
    void newWindow();
    // Finds an action by object name anywhere under the window; it is null when no child has that
    // name, and callers trigger it without checking.
    QAction *action(const char *name) const
    {
        return m_window->findChild<QAction *>(QLatin1String(name));
    }
    // Writes a gradient picture under the test folder, making any subfolders, and returns its full
    // path, or an empty string if writing failed.
    QString writePicture(const QString &name, QSize size = QSize(200, 150));
    // Opens the picture through the New Image Map menu, with the file dialog's answer queued in
    // advance.
    void loadPicture(const QString &path);
    // Opens a page through Open Map; true only when the document's undo stack grew, so a refused,
    // cancelled or declined open reads as false.
    bool openMap(const QString &path);
    // Regions as the user leaves them: marked through the document, as the capture does.
    void act(const QString &action);
    QStringList table() const;
    // Returns the file's text as UTF-8, or empty when it cannot be opened, so a missing file and
    // an empty one read the same.
    QString readFile(const QString &path) const;

    // A folder of its own for each test, so that each sees only the files it made.
    std::unique_ptr<QTemporaryDir> m_folder;
    // The temporary folder as a QDir, for building the paths of pictures and pages inside it.
    QDir m_dir;
    // Given to the services as the program's state folder; the recovery copies appear here as
    // .json files.
    QString m_state;
    // Owned here and handed by reference to each frmMain this test builds.
    std::unique_ptr<modGlobals> m_globals;
    std::unique_ptr<FakeSystemServices> m_services;
    // Always destroyed before m_globals or m_services is replaced: newWindow resets it first, and
    // init replaces the services only after cleanup has released it.
    std::unique_ptr<frmMain> m_window;
};

void TestFrmMainMaps::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_dir = QDir(m_folder->path());
    // Where the program keeps its own files, away from the user's.
    m_state = m_folder->path() + QLatin1String("/.state");
    QVERIFY(m_dir.mkpath(m_state));
    m_services = std::make_unique<FakeSystemServices>();
    // The state folder lies inside the test's folder, so recovery copies are removed with it and
    // never reach the user's own.
    m_services->state = m_state;
    // Made last, since the window is built on the services and globals.
    newWindow();
}

void TestFrmMainMaps::cleanup()
{
    // The window goes first; destroying the folder then removes every file, link and state file
    // the test made.
    m_window.reset();
    m_folder.reset();
}

void TestFrmMainMaps::newWindow()
{
    // The old window is destroyed while the globals it was built with still exist.
    m_window.reset();
    m_globals = std::make_unique<modGlobals>();
    // The services are kept, so queued answers, errors, the recent list and the state folder carry
    // across, as they would across a restart of the program.
    m_window = std::make_unique<frmMain>(*m_globals, *m_services);
}

QString TestFrmMainMaps::writePicture(const QString &name, QSize size)
{
    const QString path = m_dir.filePath(name);
    // Creates folders the name may contain, as in pictures/plan.png.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // An empty path on failure; a caller passing it straight on to loadPicture then opens nothing.
    if (!PictureFiles::writePicture(path, PictureFiles::gradient(size.width(), size.height())))
        return {};
    return path;
}

void TestFrmMainMaps::loadPicture(const QString &path)
{
    // Queued for the picture file dialog: the full path and its file name.
    m_services->fileAnswers << ChosenFile{path, QFileInfo(path).fileName()};
    action("mnuNewImageMap")->trigger();
}

bool TestFrmMainMaps::openMap(const QString &path)
{
    // As in loadPicture, but on the queue the Open Map dialog reads from.
    m_services->mapFileAnswers << ChosenFile{path, QFileInfo(path).fileName()};
    // Counting undo steps before and after is how success is judged: an open that takes the map
    // pushes one step.
    const int steps = m_window->document().undoStack()->count();
    action("mnuOpenMap")->trigger();
    return m_window->document().undoStack()->count() > steps;
}

void TestFrmMainMaps::act(const QString &action)
{
    // Any action MapActions cannot carry out fails the test, with the action text as the message.
    if (!MapActions::act(m_window->document(), *m_globals, action))
        QFAIL(qPrintable(action));
}

// Each region as "x1,y1,x2,y2 url|target|alt|title".
QStringList TestFrmMainMaps::table() const
{
    QStringList regions;
    const RegionTable &t = m_globals->Regions;
    // Rows run from 1 to RegionCount inclusive; rows past the count are never read.
    for (int row = 1; row <= m_globals->RegionCount; ++row) {
        QStringList texts;
        // Example: a region from 1,2 to 30,40 linking x.htm with nothing else set becomes
        // "1,2,30,40 x.htm|||".
        for (const auto column :
             {RegionTable::Url, RegionTable::TargetFrame, RegionTable::Alt, RegionTable::Title})
            texts << t(row, column).toText();
        regions << QStringLiteral("%1,%2,%3,%4 ")
                           .arg(t(row, RegionTable::X1).toText(), t(row, RegionTable::Y1).toText(),
                                t(row, RegionTable::X2).toText(),
                                t(row, RegionTable::Y2).toText()) +
                       texts.join(QLatin1Char('|'));
    }
    return regions;
}

QString TestFrmMainMaps::readFile(const QString &path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void TestFrmMainMaps::saveThenOpenGivesTheSameMap()
{
    // A folder with a space and a non-ASCII letter, and the picture in a folder of its own.
    const QString picture = writePicture(QStringLiteral("pictures/piano terra è.png"));
    loadPicture(picture);
    // The second region is given from its larger corner to its smaller, so the round trip must
    // keep whatever the document made of it.
    act(QStringLiteral("mark 10,20 110,80 a.htm _top"));
    act(QStringLiteral("mark 150,140 120,100 b.htm?x=1&y=2 main"));
    // Sets url, target, alt and title of region 2; the alt has quotes and angle brackets and the
    // title an ampersand and CJK letters, all of which must come back unchanged after writing and
    // reading.
    m_window->document().setProperties(2, {QStringLiteral("b.htm?x=1&y=2"), QStringLiteral("main"),
                                           QStringLiteral("Sala \"grande\" <1>"),
                                           QStringLiteral("日本 & co")});
    // Kept to compare with what the reopened window reads.
    const QStringList made = table();

    // The page goes in another folder, whose name holds spaces and accented letters, so the
    // picture's source must be a relative path that climbs out of it.
    const QString page = m_dir.filePath(QStringLiteral("maps de été/plan.html"));
    QDir().mkpath(QFileInfo(page).absolutePath());
    // The prompt answer names the map; the save answer is the page's path.
    m_services->promptAnswers << QStringLiteral("plan");
    m_services->saveFileAnswers << page;
    QVERIFY(m_window->files().saveMap());
    QVERIFY(m_services->errors.isEmpty());
    // The picture by its path from the page, as a URL: a space is not allowed in one.
    const QString written = readFile(page);
    // The accented letter may appear as is or percent-encoded; the spaces must be %20 either way.
    QVERIFY2(written.contains(QStringLiteral("src=\"../pictures/piano%20terra%20è.png\"")) ||
                 written.contains(QStringLiteral("src=\"../pictures/piano%20terra%20%C3%A8.png\"")),
             qPrintable(written));

    // A new window, so everything checked below comes from the page and the picture on disk rather
    // than memory.
    newWindow();
    QVERIFY(openMap(page));
    QCOMPARE(table(), made);
    // ImagePath may use native separators, hence the conversion before comparing with the
    // forward-slash path.
    QCOMPARE(QDir::fromNativeSeparators(m_globals->ImagePath), picture);
    // The file title is the picture's file name, the map name comes from the page, and the picture
    // loads at writePicture's default size of 200 by 150.
    QCOMPARE(m_window->fileTitle(), QString("piano terra è.png"));
    QCOMPARE(m_window->document().mapName(), QString("plan"));
    QCOMPARE(m_window->surface()->picture().size(), QSize(200, 150));
    QVERIFY(m_services->errors.isEmpty());
}

void TestFrmMainMaps::mapPropertiesAreSavedAndOpenedAgain()
{
    const QString picture = writePicture(QStringLiteral("plan.png"));
    loadPicture(picture);
    act(QStringLiteral("mark 10,20 110,80 a.htm _top"));
    // Map name, alt text and title, in that order: the alt's quotes and brackets and the title's
    // ampersand test escaping both ways.
    const MapProperties given{"ground", "Plan of the \"ground\" floor <1>", "Ground & first"};
    m_window->document().setMapProperties(given);

    // Named already: Save asks only where.
    const QString page = m_dir.filePath(QStringLiteral("plan.html"));
    m_services->saveFileAnswers << page;
    QVERIFY(m_window->files().saveMap());
    // No prompt was shown, since the map already had a name from its properties.
    QVERIFY(m_services->prompts.isEmpty());
    const QString written = readFile(page);
    // The title is escaped with &amp; and the alt with &quot;, &lt; and &gt;; the source is the
    // bare file name since the picture sits beside the page.
    QVERIFY2(written.contains("<title>Ground &amp; first</title>\n"), qPrintable(written));
    QVERIFY2(written.contains("<img src=\"plan.png\" usemap=\"#ground\" "
                              "alt=\"Plan of the &quot;ground&quot; floor &lt;1&gt;\""),
             qPrintable(written));
    // Once saved, the caption names the page without a change mark.
    QCOMPARE(m_window->windowTitle(), QString("Velmora by Tarquen - plan.html"));

    newWindow();
    QVERIFY(openMap(page));
    QCOMPARE(m_window->document().mapProperties(), given);
    // Changed and saved in place, the page keeps the new texts.
    m_window->document().setMapProperties({"ground", "", "Ground & first"});
    // Any change shows as a trailing " *"; with the alt cleared, the page written below uses the
    // map name as alt.
    QCOMPARE(m_window->windowTitle(), QString("Velmora by Tarquen - plan.html *"));
    // No path is queued: saveMap writes to the page the window opened.
    QVERIFY(m_window->files().saveMap());
    QVERIFY2(readFile(page).contains("<img src=\"plan.png\" usemap=\"#ground\" alt=\"ground\""),
             qPrintable(readFile(page)));
}

void TestFrmMainMaps::captionNamesTheMapFileAndItsChanges()
{
    loadPicture(writePicture(QStringLiteral("plan.png")));
    act(QStringLiteral("mark 1,1 20,20 a.htm _top"));
    // No map file: the caption stays as it always was, changes or not.
    QCOMPARE(m_window->windowTitle(), QString("Velmora by Tarquen"));

    // The first save asks for both the name and the path.
    m_services->promptAnswers << QStringLiteral("plan");
    m_services->saveFileAnswers << m_dir.filePath(QStringLiteral("plan.html"));
    QVERIFY(m_window->files().saveMap());
    QCOMPARE(m_window->windowTitle(), QString("Velmora by Tarquen - plan.html"));
    // Moving region 1 makes the map differ from the saved page.
    act(QStringLiteral("move 1 2,2 21,21"));
    QCOMPARE(m_window->windowTitle(), QString("Velmora by Tarquen - plan.html *"));
    // Undoing back to the state that was saved removes the mark again.
    act(QStringLiteral("undo"));
    QCOMPARE(m_window->windowTitle(), QString("Velmora by Tarquen - plan.html"));
    // Redo leaves the map changed, so the next save has something to write.
    act(QStringLiteral("redo"));
    // Save writes to the same file without asking again.
    QVERIFY(m_window->files().saveMap());
    // Still one proposed path and one prompt, both from the first save: the second asked neither.
    QCOMPARE(m_services->proposedSavePaths.size(), 1);
    QCOMPARE(m_services->prompts.size(), 1);
    QCOMPARE(m_window->windowTitle(), QString("Velmora by Tarquen - plan.html"));
    // The page on disk holds the moved coordinates, 2,2 to 21,21.
    QVERIFY(readFile(m_dir.filePath(QStringLiteral("plan.html")))
                .contains(QLatin1String("coords=\"2,2,21,21\"")));

    // Another picture is another map, which no file stands for yet.
    loadPicture(writePicture(QStringLiteral("other.png")));
    // Loading a picture drops the map file, so the caption names none.
    QCOMPARE(m_window->windowTitle(), QString("Velmora by Tarquen"));
}

void TestFrmMainMaps::saveProposesAPageBesideThePicture()
{
    // With no picture loaded, neither save action can be used.
    QVERIFY(!action("mnuSaveMap")->isEnabled());
    QVERIFY(!action("mnuSaveMapAs")->isEnabled());
    const QString picture = writePicture(QStringLiteral("pics/ground.floor.jpg"));
    loadPicture(picture);
    QVERIFY(action("mnuSaveMapAs")->isEnabled());
    // Cancelling the name or the file dialog saves nothing.
    m_services->promptAnswers << QStringLiteral("  ");
    // A name of only spaces is refused with a beep rather than an error.
    QVERIFY(!m_window->files().saveMapAs());
    QCOMPARE(m_services->beeps, 1);
    // A valid name this time, but no save-file answer is queued, so the file dialog yields no
    // path.
    m_services->promptAnswers << QStringLiteral("ground");
    QVERIFY(!m_window->files().saveMapAs());
    // The proposed page sits beside the picture with only the last suffix replaced:
    // ground.floor.jpg becomes ground.floor.html.
    QCOMPARE(m_services->proposedSavePaths,
             QStringList{QDir::toNativeSeparators(m_dir.filePath("pics/ground.floor.html"))});
    // The name prompt offered mappa1 by default.
    QCOMPARE(m_services->prompts.at(0).defaultAnswer, QString("mappa1"));
    // Nothing was saved, so the caption still names no file.
    QCOMPARE(m_window->windowTitle(), QString("Velmora by Tarquen"));
}

void TestFrmMainMaps::failedSaveSaysWhyAndKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("why");

    // Rows cover a folder in the way, a missing parent folder, a regular file used as a parent and
    // a write that fails part-way.
    QTest::newRow("a folder") << "folder"
                              << "A folder has that name.";
    // The folder does not exist, and the save must fail rather than succeed there.
    QTest::newRow("in a missing folder") << "missing/plan.html"
                                         << "";
    // old.html is a regular file made by the test, so no path through it can be opened.
    QTest::newRow("in a file as if it were a folder") << "old.html/plan.html"
                                                      << "";
    // The file system refuses the page half-way: here the process may write no large file.
    QTest::newRow("the disk fills up") << "old.html"
                                       << "File too large";
}

void TestFrmMainMaps::failedSaveSaysWhyAndKeepsTheOldFile()
{
    QFETCH(QString, target);
    QFETCH(QString, why);
    // A page that already exists; every row must leave its bytes untouched.
    const QByteArray old = "<!DOCTYPE html><title>old</title>\n";
    QVERIFY(PictureFiles::writeBytes(m_dir.filePath(QStringLiteral("old.html")), old));
    QDir(m_dir.path()).mkpath(QStringLiteral("folder"));
    loadPicture(writePicture(QStringLiteral("plan.png")));
    // Forty regions with long links push the page past the 1 KiB limit of the disk-full row: each
    // link is about 42 characters, some 1,700 bytes for the links alone.
    for (int i = 0; i < 40; ++i)
        act(QStringLiteral("mark %1,1 %1,20 a-rather-long-link-to-fill-the-page-%1.htm _top")
                .arg(i));

    // Only this row limits file sizes; the limit applies to the whole process, so it is lifted
    // again right after the save, before any check can end the test.
    const bool diskFull = QTest::currentDataTag() == QByteArray("the disk fills up");
    rlimit before{};
    if (diskFull) {
        // No file may grow past 1 KiB; the page needs more. Writing past it fails with EFBIG
        // instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The old limits are kept so they can be restored exactly.
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit small = before;
        // Only the soft limit is lowered; the hard limit stays, which lets the process raise the
        // soft one back.
        small.rlim_cur = 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    m_services->promptAnswers << QStringLiteral("plan");
    m_services->saveFileAnswers << m_dir.filePath(target);
    const bool saved = m_window->files().saveMap();
    if (diskFull)
        setrlimit(RLIMIT_FSIZE, &before);

    // Every row fails, with exactly one error whose start names the chosen path in native form.
    QVERIFY(!saved);
    QCOMPARE(m_services->errors.size(), 1);
    QVERIFY2(m_services->errors.at(0).startsWith(
                 QStringLiteral("Velmora: The map could not be saved as \"%1\"; nothing was "
                                "changed there.\n\n")
                     .arg(QDir::toNativeSeparators(m_dir.filePath(target)))),
             qPrintable(m_services->errors.at(0)));
    // An empty expected ending leaves the system's wording unchecked.
    if (!why.isEmpty())
        QVERIFY(m_services->errors.at(0).endsWith(why));
    // old.html keeps its exact bytes, also in the disk-full row where it is the target itself.
    QCOMPARE(readFile(m_dir.filePath(QStringLiteral("old.html"))), QString::fromUtf8(old));
    // Only the old file and what the test made are left: no half-written page.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), (QStringList{"old.html", "plan.png"}));
    QCOMPARE(m_window->windowTitle(), QString("Velmora by Tarquen"));
    // The window took no file name from the failed save, which is also why the caption names none.
    QVERIFY(m_window->document().mapFile().isEmpty());
}

void TestFrmMainMaps::saveOverThePictureIsRefused_data()
{
    // The picture is pictures/plan.png; the name typed in the save dialog.
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("fromPage");

    // Only the first two rows name the picture by its own path; the others reach the same file
    // through a symlinked folder, a symlink or a second hard link.
    QTest::newRow("the picture itself") << "pictures/plan.png" << false;
    // Here the map comes from a page opened beside the picture rather than from loading the
    // picture.
    QTest::newRow("the picture, the map opened from its page") << "pictures/plan.png" << true;
    QTest::newRow("the picture through a symlinked folder") << "linked/plan.png" << false;
    QTest::newRow("a symlink to the picture") << "plan-link.png" << false;
    QTest::newRow("a hard link to the picture") << "plan-hard.png" << false;
}

void TestFrmMainMaps::saveOverThePictureIsRefused()
{
    QFETCH(QString, target);
    QFETCH(bool, fromPage);
    const QString picture = writePicture(QStringLiteral("pictures/plan.png"));
    // The picture's bytes are read up front so they can be compared exactly after the refused
    // save.
    QFile original(picture);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray pictureBytes = original.readAll();
    original.close();
    QVERIFY(!pictureBytes.isEmpty());
    // QFile::link makes symbolic links: the pictures folder is also reachable as linked.
    QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("pictures")),
                        m_dir.filePath(QStringLiteral("linked"))));
    QVERIFY(QFile::link(picture, m_dir.filePath(QStringLiteral("plan-link.png"))));
    // A hard link through POSIX link(), which returns 0 on success; QFile::link makes only
    // symbolic ones.
    QCOMPARE(::link(QFile::encodeName(picture).constData(),
                    QFile::encodeName(m_dir.filePath(QStringLiteral("plan-hard.png"))).constData()),
             0);

    const QString page = m_dir.filePath(QStringLiteral("pictures/plan.html"));
    // The page opened in that row; its one area makes one region.
    if (fromPage) {
        QVERIFY(PictureFiles::writeBytes(
            page, "<img src=plan.png usemap=#m><map name=m><area coords=1,1,5,5 href=a.htm>"));
        QVERIFY(openMap(page));
    } else {
        loadPicture(picture);
        // The loaded picture has no map name yet, so the save will prompt for one.
        m_services->promptAnswers << QStringLiteral("plan");
    }
    // A change, after which the state folder must hold exactly one recovery copy.
    act(QStringLiteral("mark 10,20 110,80 b.htm _top"));
    // Everything the refused save must leave alone: caption, recent list, map file, changed flag,
    // and the recovery copy and its content.
    const QString caption = m_window->windowTitle();
    const QStringList recent = m_services->recent;
    const QString mapFile = m_window->document().mapFile();
    const bool modified = m_window->document().isModified();
    const QStringList copies = QDir(m_state).entryList({QStringLiteral("*.json")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    const QString copy = readFile(QDir(m_state).filePath(copies.first()));

    const QString chosen = m_dir.filePath(target);
    m_services->saveFileAnswers << chosen;
    // saveMapAs, so the file dialog is asked even in the row where a map file is already known.
    QVERIFY(!m_window->files().saveMapAs());

    QCOMPARE(m_services->errors,
             QStringList{QStringLiteral("Velmora: The map could not be saved as \"%1\"; nothing "
                                        "was changed there.\n\nThat file is the map's picture; "
                                        "nothing was written to it.")
                             .arg(QDir::toNativeSeparators(chosen))});
    // The file at the chosen path still holds the picture's bytes.
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), pictureBytes);
    QCOMPARE(m_window->windowTitle(), caption);
    QCOMPARE(m_services->recent, recent);
    QCOMPARE(m_window->document().mapFile(), mapFile);
    QCOMPARE(m_window->document().isModified(), modified);
    QCOMPARE(QDir(m_state).entryList({QStringLiteral("*.json")}, QDir::Files), copies);
    QCOMPARE(readFile(QDir(m_state).filePath(copies.first())), copy);
    // The picture still opens.
    newWindow();
    // A new window loading the same picture shows it still decodes at 200 by 150.
    loadPicture(picture);
    QCOMPARE(m_window->surface()->picture().size(), QSize(200, 150));
}

void TestFrmMainMaps::openRefusesWhatIsNoMapAndChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // How the message ends; empty where the system words it.
    QTest::addColumn<QString>("why");

    // The page has an image but no map element.
    QTest::newRow("a page without a map")
        << "nomap.html" << QByteArray("<!DOCTYPE html><p>Hello <img src=plan.png></p>")
        << "This page holds no image map.";
    // A map element with no area counts as no map.
    QTest::newRow("a map without areas")
        << "empty.html" << QByteArray("<map name=m></map>") << "This page holds no image map.";
    // A picture file with a .html suffix, told apart by its content.
    QTest::newRow("a picture named .html")
        << "picture.html" << QByteArray() << "This file is not a web page.";
    // Never created: its content is empty and its name matches neither special case, so the system
    // words the error.
    QTest::newRow("a missing file") << "missing.html" << QByteArray() << QString();
    // A folder named like a page.
    QTest::newRow("a folder") << "folder.html" << QByteArray() << "It is a folder.";
    // 2.2 MB, which held the window for minutes: refused at once.
    QTest::newRow("elements nested 200,000 deep")
        << "deep.html"
        << QByteArray("<div>").repeated(200000) +
               "<map name=m><area coords=1,1,5,5 href=a.htm></map>" +
               QByteArray("</div>").repeated(200000)
        << "The elements nest more than 100,000 levels deep; no web page needs that.";
}

void TestFrmMainMaps::openRefusesWhatIsNoMapAndChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    const QString path = m_dir.filePath(name);
    // Picture and folder rows ignore the content column; elsewhere empty content means the file is
    // not made at all.
    if (name == QLatin1String("picture.html"))
        QVERIFY(PictureFiles::writePicture(path, PictureFiles::gradient(10, 10)));
    else if (name == QLatin1String("folder.html"))
        QVERIFY(QDir(m_dir.path()).mkpath(name));
    else if (!content.isEmpty())
        QVERIFY(PictureFiles::writeBytes(path, content));

    // A map already open, whose regions and picture the refused open must leave in place.
    const QString picture = writePicture(QStringLiteral("plan.png"));
    loadPicture(picture);
    act(QStringLiteral("mark 1,1 20,20 a.htm _top"));
    const QStringList before = table();

    // The undo step count did not grow.
    QVERIFY(!openMap(path));
    QCOMPARE(m_services->errors.size(), 1);
    QVERIFY2(m_services->errors.at(0).startsWith(
                 QStringLiteral("Velmora: The map \"%1\" could not be opened.\n\n")
                     .arg(QDir::toNativeSeparators(path))),
             qPrintable(m_services->errors.at(0)));
    // endsWith with an empty string is always true, so the missing-file row accepts whatever
    // reason the system gives.
    QVERIFY2(m_services->errors.at(0).endsWith(why), qPrintable(m_services->errors.at(0)));
    QCOMPARE(table(), before);
    // ImagePath still names the earlier picture exactly.
    QCOMPARE(m_globals->ImagePath, picture);
}

void TestFrmMainMaps::openAsksForAMissingPicture()
{
    // The page names gone.png, which is never written; the real picture sits in another folder.
    const QString page = m_dir.filePath(QStringLiteral("maps/plan.html"));
    QDir().mkpath(QFileInfo(page).absolutePath());
    QVERIFY(PictureFiles::writeBytes(
        page, "<img src=\"gone.png\" usemap=\"#m\"><map name=\"m\">"
              "<area shape=rect coords=\"1,2,30,40\" href=\"x.htm\"></map>"));
    const QString picture = writePicture(QStringLiteral("elsewhere/found.png"));

    // Declined: nothing opens.
    m_services->askAnswers << false;
    // The question about the missing picture is answered no.
    QVERIFY(!openMap(page));
    QCOMPARE(m_services->questions.size(), 1);
    // The question names the missing picture resolved against the page's folder, maps/gone.png, in
    // native form.
    QVERIFY2(m_services->questions.at(0).contains(
                 QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("maps/gone.png")))),
             qPrintable(m_services->questions.at(0)));
    // Declining leaves no picture loaded.
    QVERIFY(m_globals->ImagePath.isEmpty());

    // Accepted: the picture the user chooses, starting beside the page.
    m_services->askAnswers << true;
    // Yes this time, and the picture file dialog returns the one in elsewhere/.
    m_services->fileAnswers << ChosenFile{picture, QStringLiteral("found.png")};
    QVERIFY(openMap(page));
    // The dialog started in the page's folder.
    QCOMPARE(m_services->openDialogFolders.last(),
             QDir::toNativeSeparators(QFileInfo(page).absolutePath()));
    QCOMPARE(m_globals->ImagePath, picture);
    // The area's coordinates and link, with empty target, alt and title.
    QCOMPARE(table(), QStringList{"1,2,30,40 x.htm|||"});
    // The page on disk still names the missing picture: the map is not as saved.
    QCOMPARE(m_window->windowTitle(), QString("Velmora by Tarquen - plan.html *"));
    // The document counts as needing recovery, as an unsaved map does.
    QVERIFY(m_window->document().needsRecovery());
}

void TestFrmMainMaps::openLetsTheUserChooseAmongSeveralMaps()
{
    // Both pictures exist, so either map can open without a question.
    writePicture(QStringLiteral("a.png"));
    writePicture(QStringLiteral("b.png"));
    const QString page = m_dir.filePath(QStringLiteral("two.html"));
    QVERIFY(PictureFiles::writeBytes(
        page, "<img src=a.png usemap=#first><map name=first>"
              "<area coords=1,1,5,5 href=a.htm></map>"
              "<img src=b.png usemap=#second><map name=second>"
              "<area coords=2,2,6,6 href=b.htm><area coords=3,3,7,7 href=c.htm></map>"));
    // The first choice is cancelled with no item; the second picks index 1, the map named second.
    m_services->itemAnswers << std::nullopt << 1;
    // The cancelled choice makes the first open fail.
    QVERIFY(!openMap(page));
    QVERIFY(openMap(page));
    // Each map is listed by name with its region count, singular for one.
    QCOMPARE(m_services->itemChoices.at(0),
             (QStringList{"first (1 region)", "second (2 regions)"}));
    QCOMPARE(table(), (QStringList{"2,2,6,6 b.htm|||", "3,3,7,7 c.htm|||"}));
    // The window's picture is b.png, the one the chosen map's img names.
    QCOMPARE(m_window->fileTitle(), QString("b.png"));
    QCOMPARE(m_window->document().mapName(), QString("second"));
}

void TestFrmMainMaps::openTellsOfKeptAndLeftOutAreas()
{
    writePicture(QStringLiteral("plan.png"));
    QByteArray areas;
    // 103 rectangles of zero width, r0 to r102, one at each x.
    for (int i = 0; i < 103; ++i)
        areas += QStringLiteral("<area coords=%1,0,%1,9 href=r%1.htm>").arg(i).toUtf8();
    // The circle is a region; the default area and the circle without a radius are kept.
    const QByteArray circle = "<AREA SHAPE=circle COORDS=\"50,50,10\" HREF='c.htm'>";
    const QByteArray others = "<area shape=default href=d.htm><area shape=circle coords=5,5>";
    const QString page = m_dir.filePath(QStringLiteral("big.html"));
    QVERIFY(PictureFiles::writeBytes(page, "<img src=plan.png usemap=#m><map name=m>" + circle +
                                               areas + others + "</map>"));
    // The circle and 103 rectangles are 104 editable areas; the first 100 become regions (the
    // circle, then r0 to r98) and r99 to r102 are the 4 kept. The default area and the radiusless
    // circle are the 2 reported separately.
    QVERIFY(openMap(page));
    QCOMPARE(m_globals->RegionCount, 100);
    QCOMPARE(m_services->information.size(), 1);
    QCOMPARE(m_services->information.at(0),
             QStringLiteral("Velmora: The map has 104 areas; the first 100 are regions to edit. "
                            "The other "
                            "4 are kept as they are and written back when the map is saved.\n\n"
                            "2 default areas, or circles and polygons that browsers draw nothing "
                            "of, cannot be edited here; they are kept as they are and written "
                            "back when the map is saved."));

    // Saved back, nothing of the page is lost: the circle first, as a region is written, then
    // every rectangle.
    QVERIFY(m_window->files().saveMap());
    // The page as saveMap wrote it over the original.
    const QString saved = readFile(page);
    // The circle as a region is written, with quoted attributes and an empty alt.
    const QString savedCircle = R"(<area shape="circle" coords="50,50,10" href="c.htm" alt="">)";
    QVERIFY(saved.contains(savedCircle));
    // The circle comes before the first rectangle, since it was the first region.
    QVERIFY(saved.indexOf(savedCircle) < saved.indexOf(QLatin1String("r0.htm")));
    // Each href may be followed by a quote or by a closing bracket, so rectangles written as
    // regions and areas kept as read are both accepted.
    for (int i = 0; i < 103; ++i)
        QVERIFY2(saved.contains(QStringLiteral("r%1.htm\"").arg(i)) ||
                     saved.contains(QStringLiteral("r%1.htm>").arg(i)),
                 qPrintable(QString::number(i)));
}

void TestFrmMainMaps::openReadsADeepPage()
{
    writePicture(QStringLiteral("plan.png"));
    const QString page = m_dir.filePath(QStringLiteral("deep.html"));
    // 5,000 levels of nesting, well under the 100,000 refused elsewhere, must still be read.
    QVERIFY(PictureFiles::writeBytes(page, QByteArray("<div>").repeated(5000) +
                                               "<img src=plan.png usemap=#m><map name=m>"
                                               "<area coords=1,2,30,40 href=a.htm></map>" +
                                               QByteArray("</div>").repeated(5000)));
    QVERIFY(openMap(page));
    QCOMPARE(table(), QStringList{"1,2,30,40 a.htm|||"});
    QVERIFY(m_services->errors.isEmpty());
}

void TestFrmMainMaps::readingAMapPaintsOnAndCanBeCancelled_data()
{
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("cancelBy");

    // Rows cancel by the dialog's button or by Escape, paste through the clipboard, or read to the
    // end.
    QTest::newRow("open, Cancel pressed") << false << "button";
    QTest::newRow("open, Escape") << false << "escape";
    QTest::newRow("paste, Cancel pressed") << true << "button";
    QTest::newRow("open, read to its end") << false << QString();
}

void TestFrmMainMaps::readingAMapPaintsOnAndCanBeCancelled()
{
    QFETCH(bool, paste);
    QFETCH(QString, cancelBy);
    const bool cancel = !cancelBy.isEmpty();
    // Shown and exposed, since the checks need a window-modal dialog over it and real painting.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QString picture = writePicture(QStringLiteral("plan.png"));
    loadPicture(picture);
    act(QStringLiteral("mark 1,1 20,20 a.htm _top"));
    // A recent list set in advance, which a cancelled read must leave as it is.
    m_services->recent = QStringList{m_dir.filePath(QStringLiteral("old.html"))};
    const QString page = m_dir.filePath(QStringLiteral("plan.html"));
    const QByteArray map =
        "<img src=plan.png usemap=#m><map name=m><area coords=2,3,40,50 href=b.htm></map>";
    QVERIFY(PictureFiles::writeBytes(page, map));
    // The clipboard holds the same code as the page, so paste and open read the same map.
    m_services->clipboard = QString::fromLatin1(map);
    const QStringList before = table();
    const QString caption = m_window->windowTitle();
    const QUndoStack *steps = m_window->document().undoStack();
    const int stepsBefore = steps->count();

    // The reader waits at its start until the test has seen the progress window and chosen.
    auto *runner = m_window->findChild<MapPageReadRunner *>(QStringLiteral("mapPageReadRunner"));
    // The hook below only runs if the runner is found by its object name.
    QVERIFY(runner);
    QSemaphore go;
    // Atomic because the hook stores it on the reader's thread while look reads it from the event
    // loop.
    std::atomic<MapReadControl *> held = nullptr;
    // Looks once the reader has started, from the event loop that waits for it.
    std::function<void()> look;
    // The hook records the control, queues look on the window's event loop, then blocks until look
    // releases the semaphore.
    runner->setBeforeReading([&](MapReadControl &control) {
        held = &control;
        // Queued, so look runs from the event loop that waits for the read, not inside the hook.
        QMetaObject::invokeMethod(m_window.get(), look, Qt::QueuedConnection);
        go.acquire();
    });
    // What look found, checked after the read has ended so failures are reported from the test
    // function itself.
    struct Seen
    {
        bool shown = false;
        bool windowModal = false;
        QString title;
        QString label;
        QString barName;
        bool windowPainted = false;
    } seen;
    look = [&] {
        auto *progress = m_window->findChild<QProgressDialog *>(QStringLiteral("mapProgress"));
        if (progress) {
            // Waits until the progress window is visible rather than checking once.
            seen.shown = QTest::qWaitFor([&] { return progress->isVisible(); });
            // Window-modal, so it blocks the main window only.
            seen.windowModal = progress->windowModality() == Qt::WindowModal;
            seen.title = progress->windowTitle();
            seen.label = progress->labelText();
            // The progress bar must carry an accessible name.
            if (const auto *bar = progress->findChild<QProgressBar *>())
                seen.barName = bar->accessibleName();
            // The window behind the progress window still paints.
            PaintRecorder painted(m_window->centralWidget());
            // A repaint of a 10 by 10 corner is asked for; seeing it delivered shows the main
            // window still paints while the read waits.
            m_window->centralWidget()->update(QRect(0, 0, 10, 10));
            seen.windowPainted =
                QTest::qWaitFor([&] { return !painted.takeRepainted().isEmpty(); });
            auto *button = progress->findChild<QPushButton *>(QStringLiteral("mapProgressCancel"));
            // Cancels through the button named mapProgressCancel when the row asks for it.
            if (cancelBy == QLatin1String("button") && button) {
                button->click();
            } else if (cancelBy == QLatin1String("escape")) {
                // Keys go to the active window, as they would on a desktop.
                progress->activateWindow();
                // Escape is only sent once the progress window has become active.
                if (QTest::qWaitForWindowActive(progress))
                    QTest::keyClick(progress, Qt::Key_Escape);
            }
        }
        // Never leaves the reader waiting, whatever was found.
        if (cancel && !progress)
            held.load()->cancel();
        // If no progress window appeared the read is cancelled through the stored control, which
        // the hook set before queueing look. Without this release the hook would wait forever and
        // the test would hang.
        go.release();
    };
    if (paste)
        action("mnuPasteMap")->trigger();
    else
        openMap(page);
    // The hook is removed so later reads in this window do not block.
    runner->setBeforeReading({});

    QVERIFY(seen.shown);
    QVERIFY(seen.windowModal);
    QCOMPARE(seen.title, QString(paste ? "Pasting Map" : "Opening Map"));
    QCOMPARE(seen.label, QString(paste ? "Reading the map code from the clipboard…"
                                       : "Opening map \"plan.html\"…"));
    QVERIFY(!seen.barName.isEmpty());
    QVERIFY(seen.windowPainted);
    QVERIFY2(m_services->errors.isEmpty(), qPrintable(m_services->errors.join('\n')));
    // The progress window is gone once the read ends, cancelled or not.
    QVERIFY(!m_window->findChild<QProgressDialog *>(QStringLiteral("mapProgress")));
    // A cancelled read changes nothing: regions, undo steps, caption, picture and recent list are
    // as before.
    if (cancel) {
        QCOMPARE(table(), before);
        QCOMPARE(steps->count(), stepsBefore);
        QCOMPARE(m_window->windowTitle(), caption);
        QCOMPARE(m_globals->ImagePath, picture);
        QCOMPARE(m_services->recent, QStringList{m_dir.filePath(QStringLiteral("old.html"))});
    } else {
        // A completed read replaces the regions in one undo step and puts the page first in Recent
        // Maps.
        QCOMPARE(table(), QStringList{"2,3,40,50 b.htm|||"});
        QCOMPARE(steps->count(), stepsBefore + 1);
        QCOMPARE(m_services->recent.first(), page);
    }
}

void TestFrmMainMaps::openFileTellsPicturesFromPages()
{
    const QString picture = writePicture(QStringLiteral("plan.png"));
    // An upper-case .HTM suffix still counts as a page.
    const QString page = m_dir.filePath(QStringLiteral("Plan.HTM"));
    QVERIFY(PictureFiles::writeBytes(
        page, "<img src=plan.png usemap=#m><map name=m><area coords=1,1,5,5 href=a.htm></map>"));
    // openFile decides between page and picture itself.
    QVERIFY(m_window->files().openFile(page));
    QCOMPARE(table(), QStringList{"1,1,5,5 a.htm|||"});
    QCOMPARE(m_window->windowTitle(), QString("Velmora by Tarquen - Plan.HTM"));

    // A picture, also one whose name says otherwise, opens as a picture.
    const QString disguised = m_dir.filePath(QStringLiteral("picture.html"));
    // Its bytes are those of plan.png.
    QVERIFY(QFile::copy(picture, disguised));
    QVERIFY(m_window->files().openFile(disguised));
    QCOMPARE(m_window->fileTitle(), QString("picture.html"));
    // Opened as a picture, it brings no regions.
    QCOMPARE(m_globals->RegionCount, 0);
    QVERIFY(m_services->errors.isEmpty());
}

void TestFrmMainMaps::openRefusesWhatIsNotAFile_data()
{
    using NonRegularFiles::Kind;
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("name");
    // Else the file is given by name, as on the command line or by a drop.
    QTest::addColumn<bool>("openMap");
    QTest::addColumn<QString>("message");

    // Message starts, with %1 for the path: one for a map, one for a picture.
    const QString map = QStringLiteral("Velmora: The map \"%1\" could not be opened.\n\n");
    const QString picture = QStringLiteral("Velmora: The picture \"%1\" could not be opened.\n\n");
    const QString pipe = QStringLiteral("It is a named pipe, not a file.");
    const QString device = QStringLiteral("It is a device, not a file.");
    const QString socket = QStringLiteral("It is a socket, not a file.");
    // Each row makes one kind of non-regular file named .html or .png; the suffix picks the map or
    // picture wording, and the last column says how it is opened.
    QTest::newRow("named pipe .html by name") << Kind::NamedPipe << "f.html" << false << map + pipe;
    QTest::newRow("named pipe .html, Open Map")
        << Kind::NamedPipe << "f.html" << true << map + pipe;
    QTest::newRow("named pipe .png by name")
        << Kind::NamedPipe << "f.png" << false << picture + pipe;
    // A link to the zero device, which reads as endless zero bytes.
    QTest::newRow("link to /dev/zero .html by name")
        << Kind::DevZero << "z.html" << false << map + device;
    QTest::newRow("link to /dev/zero .html, Open Map")
        << Kind::DevZero << "z.html" << true << map + device;
    QTest::newRow("link to /dev/zero .png by name")
        << Kind::DevZero << "z.png" << false << picture + device;
    QTest::newRow("socket .html, Open Map") << Kind::Socket << "s.html" << true << map + socket;
    QTest::newRow("socket .png by name") << Kind::Socket << "s.png" << false << picture + socket;
    // A folder named as a picture has its own ending.
    QTest::newRow("folder .png by name")
        << Kind::Folder << "d.png" << false << picture + "It is a folder, not a picture file.";
}

void TestFrmMainMaps::openRefusesWhatIsNotAFile()
{
    QFETCH(NonRegularFiles::Kind, kind);
    QFETCH(QString, name);
    QFETCH(bool, openMap);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(name);
    // Creates the requested kind at the path, failing the test if it cannot.
    QVERIFY(NonRegularFiles::make(kind, path));

    // A pipe that hangs the opening is written to after a while, so that the test fails rather
    // than hangs.
    std::optional<NonRegularFiles::PipeWatch> watch;
    // Only a named pipe can block an open waiting for a writer.
    if (kind == NonRegularFiles::Kind::NamedPipe)
        watch.emplace(path, std::chrono::seconds(5));
    // this-> is needed because the data column openMap shadows the member function.
    const bool opened = openMap ? this->openMap(path) : m_window->files().openFile(path);
    // stop() returning true is taken to mean the watch had to write, that is, the open blocked on
    // the pipe.
    QVERIFY2(!watch || !watch->stop(), "the opening waited for a writer to the pipe");

    QVERIFY(!opened);
    // Exactly one error: the row's message with the path filled in.
    QCOMPARE(m_services->errors, QStringList{message.arg(QDir::toNativeSeparators(path))});
    // The refused open loaded no picture.
    QVERIFY(m_globals->ImagePath.isEmpty());
}

void TestFrmMainMaps::openReachesPastThePathLimit()
{
    // A chain of folders whose full path runs to about 5,040 characters; deep.write puts files at
    // its bottom.
    NonRegularFiles::DeepFolder deep(m_dir.path(), 5040);
    QVERIFY(deep.isValid());
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // The PNG is made in memory, since deep.write, not a path, puts it on disk.
    QVERIFY(PictureFiles::gradient(37, 23).save(&buffer, "PNG"));
    QVERIFY(deep.write(QStringLiteral("plan.png"), png));
    QVERIFY(deep.write(QStringLiteral("plan.html"), "<img src=plan.png usemap=#m><map name=m>"
                                                    "<area coords=1,2,30,20 href=a.htm></map>"));
    const QString picture = deep.path() + QLatin1String("/plan.png");
    const QString page = deep.path() + QLatin1String("/plan.html");
    // Confirms the path really is longer than 5,000 characters.
    QVERIFY(picture.size() > 5000);

    QVERIFY(m_window->files().openFile(picture));
    QCOMPARE(m_services->errors, QStringList());
    QCOMPARE(m_window->surface()->picture().size(), QSize(37, 23));
    // The last pixel, at (36, 22), reads back as qRgb(36, 22, 0x80), so the picture was decoded to
    // its end.
    QCOMPARE(m_window->surface()->picture().pixel(36, 22), qRgb(36, 22, 0x80));

    QVERIFY(m_window->files().openFile(page));
    QCOMPARE(m_services->errors, QStringList());
    QCOMPARE(table(), QStringList{"1,2,30,20 a.htm|||"});
    // The map file is kept in native form, unlike the forward-slash path built here.
    QCOMPARE(m_window->document().mapFile(), QDir::toNativeSeparators(page));
    QCOMPARE(QDir::fromNativeSeparators(m_globals->ImagePath), picture);

    // Saved there, the page is either written or the user is told the true reason, not that
    // something is missing.
    act(QStringLiteral("mark 3,3 9,9 b.htm _top"));
    // Either outcome passes, since whether a page can be rewritten at that depth depends on the
    // system.
    if (m_window->files().saveMap()) {
        // Reads the page back with a 1 MiB cap (1 << 20).
        QVERIFY(readRegularFile(page, 1 << 20).bytes.contains("b.htm"));
    } else {
        QCOMPARE(m_services->errors.size(), 1);
        // On failure, the single error must end with the system's reason for an overlong name.
        QVERIFY2(m_services->errors.at(0).endsWith(QLatin1String("\n\nFile name too long")),
                 qPrintable(m_services->errors.at(0).right(200)));
    }
}

void TestFrmMainMaps::commandLineOpensTheFirstFileAndNamesTheRest_data()
{
    // Names in the test's folder, which holds the pictures a.png and b.png and the map page
    // a.html of a.png.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<int>("errors");
    QTest::addColumn<QStringList>("notOpened");

    // No files given: the recovered map is offered instead, and its picture opens.
    QTest::newRow("none: the map left unsaved is offered")
        << QStringList{} << "recovered.png" << 0 << QStringList{};
    QTest::newRow("one picture") << QStringList{"a.png"} << "a.png" << 0 << QStringList{};
    // Only the first file opens; the rest are named in one information message, in the order
    // given.
    QTest::newRow("a picture, a page and a picture")
        << QStringList{"a.png", "a.html", "b.png"} << "a.png" << 0
        << QStringList{"a.html", "b.png"};
    // A page opens its picture, so a.png is the file title.
    QTest::newRow("a page and a picture")
        << QStringList{"a.html", "b.png"} << "a.png" << 0 << QStringList{"b.png"};
    // The missing first file gives one error and nothing opens; the file after it is named as not
    // opened, not tried in its place.
    QTest::newRow("a missing file and a picture")
        << QStringList{"gone.png", "b.png"} << "" << 1 << QStringList{"b.png"};
}

void TestFrmMainMaps::commandLineOpensTheFirstFileAndNamesTheRest()
{
    QFETCH(QStringList, files);
    QFETCH(QString, opened);
    QFETCH(int, errors);
    QFETCH(QStringList, notOpened);
    // A map left unsaved by the last program, which only a start without files offers.
    loadPicture(writePicture(QStringLiteral("recovered.png")));
    // The mark makes a recovery copy that the next window can offer.
    act(QStringLiteral("mark 1,1 20,20 a.htm _top"));
    writePicture(QStringLiteral("a.png"));
    writePicture(QStringLiteral("b.png"));
    QVERIFY(PictureFiles::writeBytes(
        m_dir.filePath(QStringLiteral("a.html")),
        "<img src=a.png usemap=#m><map name=m><area coords=1,1,5,5 href=a.htm></map>"));
    // The unsaved close: a new window over the same state folder.
    newWindow();

    QStringList paths;
    for (const QString &file : files)
        paths << m_dir.filePath(file);
    // A yes for the recovery question, used only by the row with no files.
    m_services->askAnswers << true;
    m_window->files().openGivenFiles(paths);

    // A question is asked only when no files were given.
    QCOMPARE(m_services->questions.size(), files.isEmpty() ? 1 : 0);
    QCOMPARE(m_window->fileTitle(), opened);
    QCOMPARE(m_services->errors.size(), errors);
    // Rows with nothing left over show no information at all.
    if (notOpened.isEmpty()) {
        QVERIFY(m_services->information.isEmpty());
        return;
    }
    QStringList names;
    for (const QString &file : notOpened)
        names << QDir::toNativeSeparators(m_dir.filePath(file));
    QCOMPARE(m_services->information,
             QStringList{QLatin1String("Velmora: Velmora opens one file at a time, the first one "
                                       "given. These were not opened:\n\n") +
                         names.join(QLatin1Char('\n'))});
}

// Ctrl+Shift+B shows the map as it stands in the browser, the picture where it is, and the
// window and its map stay as they were.
void TestFrmMainMaps::previewShowsTheMapInTheBrowserUnsaved()
{
    QAction *item = action("mnuPreviewInBrowser");
    QVERIFY(item);
    // Disabled until there is a picture.
    QVERIFY(!item->isEnabled());
    // A # in the name must not stay bare in a URL, so the written src has to resolve back to this
    // file.
    const QString picture = writePicture(QStringLiteral("plan #1.png"));
    loadPicture(picture);
    QVERIFY(item->isEnabled());
    act(QStringLiteral("mark 10,20 110,80 a.htm _top"));
    const QString caption = m_window->windowTitle();
    // Caption and undo count kept to show the preview changed neither.
    const int steps = m_window->document().undoStack()->count();

    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The shortcut is pressed on the active window rather than triggering the action, so the key
    // binding itself is exercised.
    QTest::keyClick(m_window.get(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);

    QCOMPARE(m_services->pagesOpened.size(), 1);
    QVERIFY(m_services->errors.isEmpty());
    // The services record the URL they were asked to open; its local file is the written page.
    const QString page = m_services->pagesOpened.first().toLocalFile();
    const QString html = readFile(page);
    // Shown at the picture's own size, named as Save Map As would offer to name it.
    QVERIFY2(html.contains(QLatin1String("usemap=\"#mappa1\" alt=\"mappa1\" width=\"200\" "
                                         "height=\"150\">")),
             qPrintable(html));
    // The page is parsed with readMapPage and must hold one map whose source, resolved against the
    // page, is the original picture.
    const MapPageReading reading = readMapPage(html.toUtf8());
    QVERIFY(reading.ok());
    QCOMPARE(reading.maps.size(), 1);
    QCOMPARE(picturePathFor(page, reading.maps.first().pictureSource), picture);
    QCOMPARE(reading.maps.first().regions.size(), 1);
    QCOMPARE(reading.maps.first().regions.first()[RegionTable::Url].toText(), QString("a.htm"));

    // The preview did not name, save or change the map: no file, still needing recovery, same undo
    // count, empty recent list.
    QCOMPARE(m_window->windowTitle(), caption);
    QVERIFY(m_window->document().mapFile().isEmpty());
    QVERIFY(m_window->document().needsRecovery());
    QCOMPARE(m_window->document().undoStack()->count(), steps);
    QVERIFY(m_services->recent.isEmpty());
}

void TestFrmMainMaps::recentMapsListTheLatestFirst()
{
    // Recent Maps starts disabled.
    const QMenu *recent = m_window->findChild<QMenu *>(QStringLiteral("mnuRecentMaps"));
    QVERIFY(recent);
    QVERIFY(!recent->menuAction()->isEnabled());

    loadPicture(writePicture(QStringLiteral("plan.png")));
    act(QStringLiteral("mark 1,1 20,20 a.htm _top"));
    QStringList pages;
    // Ten saves to m1 to m10 with Save As; pages is built newest first.
    for (int i = 1; i <= 10; ++i) {
        pages.prepend(QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("m%1.html").arg(i))));
        m_services->saveFileAnswers << pages.first();
        // Only the first save asks for the map name.
        if (i == 1)
            m_services->promptAnswers << QStringLiteral("plan");
        QVERIFY(m_window->files().saveMapAs());
    }
    // Eight entries kept, m10 down to m3; m1 and m2 fell off.
    QCOMPARE(m_services->recent, pages.mid(0, 8));
    QCOMPARE(recent->actions().size(), 8);
    // Entries are numbered with an accelerator, &1 to &8.
    QCOMPARE(recent->actions().at(0)->text(), QString("&1 m10.html"));
    QCOMPARE(recent->actions().at(7)->text(), QString("&8 m3.html"));

    // Opening one moves it to the top.
    newWindow();
    // The new window's own menu, built from the recent list the services kept.
    recent = m_window->findChild<QMenu *>(QStringLiteral("mnuRecentMaps"));
    // Index 2 is m8.html; it holds the map with its _top target.
    recent->actions().at(2)->trigger();
    QCOMPARE(m_window->document().mapFile(), pages.at(2));
    QCOMPARE(table(), QStringList{"1,1,20,20 a.htm|_top||"});
    QCOMPARE(m_services->recent.first(), pages.at(2));

    // One that has gone says so and leaves the list.
    QFile::remove(pages.at(3));
    // Index 3 is m7.html both in the old order (m10, m9, m8, m7) and after m8 moved up (m8, m10,
    // m9, m7), so it is pages.at(3), the file just removed.
    recent->actions().at(3)->trigger();
    QCOMPARE(m_services->errors.size(), 1);
    // The missing file is dropped from the list after its error.
    QVERIFY(!m_services->recent.contains(pages.at(3)));
}

void TestFrmMainMaps::pasteAddsTheCopiedMapInOneStep()
{
    // Disabled with no picture loaded.
    QVERIFY(!action("mnuPasteMap")->isEnabled());
    loadPicture(writePicture(QStringLiteral("plan.png")));
    act(QStringLiteral("mark 1,1 20,20 a.htm _top"));
    // The code Get HTML gives, IMG inside MAP, as copied from its window.
    m_services->clipboard = QStringLiteral(
        "<MAP NAME=\"mappa1\">\r\n"
        "<AREA SHAPE=\"RECT\" COORDS=\"30,40,10,20\" HREF=\"b.htm\" TARGET=\"_top\">\r\n"
        "<AREA SHAPE=\"RECT\" COORDS=\"5,6,7,8\" HREF=\"c&amp;d.htm\" TARGET=\"main\" "
        "ALT=\"C\">\r\n"
        "<IMG SRC=\"plan.png\" USEMAP=\"#mappa1\" BORDER=\"0\">\r\n</MAP>\r\n");
    // Enabled once a picture is loaded and the clipboard holds code.
    QVERIFY(action("mnuPasteMap")->isEnabled());
    action("mnuPasteMap")->trigger();
    // Pasted regions follow the one already there. Coordinates 30,40,10,20 stay in the order
    // given, and &amp; is decoded to &.
    QCOMPARE(table(), (QStringList{"1,1,20,20 a.htm|_top||", "30,40,10,20 b.htm|_top||",
                                   "5,6,7,8 c&d.htm|main|C|"}));
    // The whole paste is one undo step named Paste Map, so one undo removes both pasted regions.
    QCOMPARE(m_window->document().undoStack()->undoText(), QString("Paste Map"));
    act(QStringLiteral("undo"));
    QCOMPARE(table(), QStringList{"1,1,20,20 a.htm|_top||"});
}

void TestFrmMainMaps::pasteOfNoMapSaysSo_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("why");

    QTest::newRow("words") << "just some words"
                           << "This page holds no image map.";
    // 200,000 nested divs as clipboard text, refused by the same depth rule as pages.
    QTest::newRow("a map nested 200,000 deep")
        << QString("<div>").repeated(200000) + "<map name=m><area coords=1,1,5,5 href=a.htm></map>"
        << "The elements nest more than 100,000 levels deep; no web page needs that.";
}

void TestFrmMainMaps::pasteOfNoMapSaysSo()
{
    QFETCH(QString, code);
    QFETCH(QString, why);
    loadPicture(writePicture(QStringLiteral("plan.png")));
    m_services->clipboard = code;
    // A refused paste must leave the undo count as it was.
    const int steps = m_window->document().undoStack()->count();
    action("mnuPasteMap")->trigger();
    QCOMPARE(m_services->errors.size(), 1);
    // The clipboard wording first, then the reader's reason.
    QCOMPARE(m_services->errors.at(0),
             "Velmora: The clipboard holds no image map code to paste.\n\n" + why);
    QCOMPARE(m_window->document().undoStack()->count(), steps);
}

void TestFrmMainMaps::recoveryCopyIsOfferedAfterAnUnsavedClose_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("offered");

    // Each row lists steps before the close and whether the next window offers a recovery.
    QTest::newRow("marked, closed") << QStringList{"mark"} << true;
    QTest::newRow("marked, saved, closed") << QStringList{"mark", "save"} << false;
    QTest::newRow("marked, saved, changed, closed") << QStringList{"mark", "save", "mark"} << true;
    // Copying the HTML counts as keeping the map, like saving; a change after it makes a recovery
    // due again.
    QTest::newRow("marked, copied, closed") << QStringList{"mark", "copy"} << false;
    QTest::newRow("marked, copied as an HTML5 snippet, closed")
        << QStringList{"mark", "snippet"} << false;
    QTest::newRow("marked, snippet copied, changed, closed")
        << QStringList{"mark", "snippet", "mark"} << true;
    // A picture with no regions leaves nothing to recover.
    QTest::newRow("a picture only") << QStringList{} << false;
    // An opened map with no change matches the page on disk.
    QTest::newRow("a map opened") << QStringList{"open"} << false;
    QTest::newRow("a map opened, changed") << QStringList{"open", "mark"} << true;
}

void TestFrmMainMaps::recoveryCopyIsOfferedAfterAnUnsavedClose()
{
    QFETCH(QStringList, actions);
    QFETCH(bool, offered);
    const QString picture = writePicture(QStringLiteral("plan.png"));
    loadPicture(picture);
    // Numbers each mark, so repeated marks make distinct zero-width regions r1, r2 at different x.
    int marked = 0;
    for (const QString &step : actions) {
        if (step == QLatin1String("mark")) {
            ++marked;
            act(QStringLiteral("mark %1,1 %1,20 r%1.htm _top").arg(marked));
        } else if (step == QLatin1String("open")) {
            const QString page = m_dir.filePath(QStringLiteral("plan.html"));
            QVERIFY(PictureFiles::writeBytes(
                page, "<img src=plan.png usemap=#m><map name=m><area coords=1,1,5,5 href=a.htm>"));
            QVERIFY(openMap(page));
        } else if (step == QLatin1String("snippet")) {
            m_services->promptAnswers << QStringLiteral("plan");
            action("mnuCopyHtml5Snippet")->trigger();
            // The snippet uses the name given at the prompt.
            QVERIFY(m_services->clipboard.contains(QLatin1String("<map name=\"plan\">")));
        } else if (step == QLatin1String("save")) {
            m_services->promptAnswers << QStringLiteral("plan");
            m_services->saveFileAnswers << m_dir.filePath(QStringLiteral("plan.html"));
            QVERIFY(m_window->files().saveMap());
        } else {
            // Any other step is copy: Get HTML opens frmHTML modally, and whenModal presses its
            // cmdFine button once it appears.
            m_services->promptAnswers << QStringLiteral("mappa1");
            whenModal<frmHTML>([](frmHTML *window) {
                window->findChild<QPushButton *>(QStringLiteral("cmdFine"))->click();
            });
            action("mnuGetHTML")->trigger();
        }
    }
    // The regions as the old window left them, to compare with the recovered map.
    const QStringList made = table();

    newWindow();
    m_services->askAnswers << true;
    // The new window looks for a copy and, with a yes queued, recovers it.
    m_window->recovery().offer();
    QCOMPARE(m_services->questions.size(), offered ? 1 : 0);
    if (!offered)
        return;
    QCOMPARE(table(), made);
    QCOMPARE(m_globals->ImagePath, picture);
    // The recovery is one undo step named Recover Map.
    QCOMPARE(m_window->document().undoStack()->undoText(), QString("Recover Map"));
    // Once: a second window started now has nothing to offer.
    modGlobals otherGlobals;
    // A second window on globals of its own but the same services and state folder.
    frmMain second(otherGlobals, *m_services);
    second.recovery().offer();
    // Still the one question from before: the copy is not offered twice.
    QCOMPARE(m_services->questions.size(), 1);
}

void TestFrmMainMaps::decliningTheRecoveryForgetsIt()
{
    loadPicture(writePicture(QStringLiteral("plan.png")));
    act(QStringLiteral("mark 1,1 20,20 a.htm _top"));
    newWindow();
    // The recovery question is answered no.
    m_services->askAnswers << false;
    m_window->recovery().offer();
    QCOMPARE(m_services->questions.size(), 1);
    // No regions were brought back.
    QCOMPARE(m_globals->RegionCount, 0);
    newWindow();
    // A later window asks nothing: the declined copy is not offered again.
    m_window->recovery().offer();
    QCOMPARE(m_services->questions.size(), 1);
}

void TestFrmMainMaps::unwritableRecoveryCopyIsToldOnce()
{
    // The data folder runs through a regular file: no folder can be made there, whoever runs
    // the test.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    // A regular file named blocker, under which the state folder is then placed.
    QVERIFY(PictureFiles::writeBytes(blocker, "not a folder"));
    // The state folder would lie inside that file, so it can never be made.
    m_services->state = blocker + QLatin1String("/Velmora");
    newWindow();
    loadPicture(writePicture(QStringLiteral("plan.png")));
    // Loading a picture alone reports nothing.
    QVERIFY(m_services->errors.isEmpty());

    // The common start of both failure messages, with the state folder in native form.
    const QString told =
        QStringLiteral("Velmora: The map is not being kept in case Velmora ends unexpectedly: "
                       "\"%1\" cannot be written.\n\n")
            .arg(QDir::toNativeSeparators(m_services->state));
    act(QStringLiteral("mark 1,1 20,20 a.htm _top"));
    // The first change fails to make the folder and says so.
    QCOMPARE(m_services->errors,
             QStringList{told + QLatin1String("The folder could not be made.\n\n"
                                              "Save the map to keep it.")});
    // A further change and its undo add no second error while the failure lasts.
    act(QStringLiteral("mark 2,2 30,30 b.htm _top"));
    act(QStringLiteral("undo"));
    QCOMPARE(m_services->errors.size(), 1);

    // Once a copy is written again, the next failure is news again.
    QVERIFY(QFile::remove(blocker));
    // With the blocker gone the folder can be made; the redo writes a copy and reports nothing.
    act(QStringLiteral("redo"));
    QCOMPARE(m_services->errors.size(), 1);
    const QStringList copies =
        QDir(m_services->state).entryList({QStringLiteral("*.json")}, QDir::Files);
    // Exactly one copy file now exists in the state folder.
    QCOMPARE(copies.size(), 1);
    // A folder in the copy's place, which no file can replace.
    const QString copy = QDir(m_services->state).filePath(copies.first());
    // The copy file is removed so a folder can be made at its path.
    QVERIFY(QFile::remove(copy));
    // mkpath makes a folder at the copy's own path.
    QVERIFY(QDir().mkpath(copy));
    act(QStringLiteral("mark 3,3 40,40 c.htm _top"));
    // The first failure after a success is told again, so the count goes to 2.
    QCOMPARE(m_services->errors.size(), 2);
    QCOMPARE(m_services->errors.at(1), told + QLatin1String("A folder has that name.\n\n"
                                                            "Save the map to keep it."));
    act(QStringLiteral("mark 4,4 50,50 d.htm _top"));
    // The same failure once more is not repeated.
    QCOMPARE(m_services->errors.size(), 2);
    // Nothing of the map was lost on the way.
    QCOMPARE(m_globals->RegionCount, 4);
}

// Builds the test's main(), which creates the QApplication the windows need.
QTEST_MAIN(TestFrmMainMaps)
#include "tst_frmmain_maps.moc"
