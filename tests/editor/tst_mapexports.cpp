// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/MapExports.h"
#include "model/MapDocument.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "support/MapActions.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

// Host standing in for the window: it reports a fixed 200 by 150 picture, accepts every picture
// file and counts each call to keepRecoveryCopy.
class FakeHost final : public MapExportsHost, public PictureHost
{
public:
    // These become the width and height of the exported snippet, as
    // snippetOnTheClipboardCountsAsCopied checks.
    QSize pictureSize() const override { return {200, 150}; }
    void keepRecoveryCopy() override { ++recoveryCopies; }
    bool showPictureFile(const QString &) override { return true; }
    // Lets a test tell whether an export asked for a recovery copy. Zero means no export acted.
    int recoveryCopies = 0;
};

} // namespace

// The exports alone, without the window: a document, the fake desktop and a host.
class TestMapExports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void itemsInTheSubmenusOrder();
    void nothingToExportAsksNothing_data();
    void nothingToExportAsksNothing();
    void snippetOnTheClipboardCountsAsCopied();
    void exportOntoThePictureIsRefused_data();
    void exportOntoThePictureIsRefused();

private:
    void act(const QString &action);

    // One folder serves the whole run, because QTemporaryDir is a plain member. init writes
    // plan.png into it again before each test.
    QTemporaryDir m_folder;
    // The file holds text, not an image. Its bytes are read back later to show that no export
    // wrote over it.
    QString m_picture;
    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<modGlobals> m_globals;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<MapDocument> m_document;
    std::unique_ptr<FakeSystemServices> m_services;
    MapExports *m_exports = nullptr;
};

void TestMapExports::init()
{
    QVERIFY(m_folder.isValid());
    m_picture = m_folder.filePath(QStringLiteral("plan.png"));
    QFile picture(m_picture);
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("not really a picture");
    picture.close();

    // Replacing m_parent first destroys the previous test's widget, and whatever it parents, while
    // the previous document and services still exist.
    m_parent = std::make_unique<QWidget>();
    m_globals = std::make_unique<modGlobals>();
    m_host = std::make_unique<FakeHost>();
    // MapDocument takes the globals and the host by reference, so both are made before it and must
    // outlive it.
    m_document = std::make_unique<MapDocument>(*m_globals, *m_host);
    m_services = std::make_unique<FakeSystemServices>();
    // Built last because it takes the globals, document, services and host by reference. m_parent
    // is handed in as its parent.
    m_exports = new MapExports(*m_globals, *m_document, *m_services, *m_host, m_parent.get());
}

// Applies one scripted edit. The test fails, naming the action, whenever MapActions::act returns
// false.
void TestMapExports::act(const QString &action)
{
    if (!MapActions::act(*m_document, *m_globals, action))
        QFAIL(qPrintable(action));
}

// Compares each item's object name and text in the order actions() gives them. The object names
// are what the other tests look up with findChild.
void TestMapExports::itemsInTheSubmenusOrder()
{
    QStringList names;
    for (const QAction *action : m_exports->actions())
        names << action->objectName() + QLatin1Char(' ') + action->text();
    QCOMPARE(names, (QStringList{"mnuCopyHtml5Snippet &Copy HTML5 Snippet",
                                 "mnuSaveHtml5Snippet &Save HTML5 Snippet\u2026",
                                 "mnuSaveSvgMap Save S&VG Map\u2026",
                                 "mnuRescaledCopy &Rescaled Copy\u2026"}));
}

void TestMapExports::nothingToExportAsksNothing_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("picture");
    // Each of the four items runs twice: before any picture is loaded, and after a picture is
    // loaded but no region is marked.
    for (const char *item :
         {"mnuCopyHtml5Snippet", "mnuSaveHtml5Snippet", "mnuSaveSvgMap", "mnuRescaledCopy"}) {
        QTest::addRow("%s, no picture", item) << QString(item) << false;
        QTest::addRow("%s, a picture without regions", item) << QString(item) << true;
    }
}

void TestMapExports::nothingToExportAsksNothing()
{
    QFETCH(QString, item);
    QFETCH(bool, picture);
    if (picture)
        act(QStringLiteral("load ") + m_picture);
    // Every service is primed, so an item that did go on would find a clipboard to change, a name
    // to take and a file to save to. The checks below then show that none of them was used.
    m_services->clipboard = QStringLiteral("kept");
    m_services->promptAnswers << QStringLiteral("plan");
    m_services->saveFileAnswers << m_folder.filePath(QStringLiteral("out.html"));

    // Triggered through the widget tree, as the menu would trigger it, not by calling the export
    // method directly.
    m_parent->findChild<QAction *>(item)->trigger();

    QVERIFY(m_services->prompts.isEmpty());
    QVERIFY(m_services->proposedSavePaths.isEmpty());
    QCOMPARE(m_services->clipboard, QStringLiteral("kept"));
    QCOMPARE(m_services->clipboardClears, 0);
    QVERIFY(m_services->errors.isEmpty());
    QCOMPARE(m_host->recoveryCopies, 0);
    // Even with a save path queued, no file appears, so the item stopped before the save dialog.
    QVERIFY(!QFile::exists(m_folder.filePath(QStringLiteral("out.html"))));
}

void TestMapExports::snippetOnTheClipboardCountsAsCopied()
{
    act(QStringLiteral("load ") + m_picture);
    act(QStringLiteral("mark 10,20 110,80 a.htm _top"));
    // Marking a region leaves the document needing recovery. That makes the later check show that
    // the copy cleared it.
    QVERIFY(m_document->needsRecovery());
    m_services->promptAnswers << QStringLiteral("plan");

    m_exports->copyHtml5Snippet();

    QCOMPARE(m_services->prompts.size(), 1);
    // Because the map was never named, the prompt offers "mappa1". The queued answer "plan" is
    // what the snippet uses.
    QCOMPARE(m_services->prompts.at(0).defaultAnswer, QStringLiteral("mappa1"));
    QCOMPARE(m_services->clipboardClears, 1);
    QVERIFY(m_services->clipboard.contains(QLatin1String("<map name=\"plan\">")));
    // The coords come straight from the mark: corners 10,20 and 110,80 give "10,20,110,80",
    // followed by the link and target.
    QVERIFY(m_services->clipboard.contains(QLatin1String(
        "<area shape=\"rect\" coords=\"10,20,110,80\" href=\"a.htm\" target=\"_top\"")));
    QVERIFY(m_services->clipboard.contains(QLatin1String("width=\"200\" height=\"150\"")));
    // Copying to the clipboard counts as copied: recovery is no longer needed, and the host was
    // asked for exactly one recovery copy.
    QVERIFY(!m_document->needsRecovery());
    QCOMPARE(m_host->recoveryCopies, 1);
}

void TestMapExports::exportOntoThePictureIsRefused_data()
{
    QTest::addColumn<QString>("item");
    // Only the two items that save to a file are run here.
    QTest::newRow("HTML5 snippet") << QStringLiteral("mnuSaveHtml5Snippet");
    QTest::newRow("SVG map") << QStringLiteral("mnuSaveSvgMap");
}

void TestMapExports::exportOntoThePictureIsRefused()
{
    QFETCH(QString, item);
    act(QStringLiteral("load ") + m_picture);
    // Saving under the name "plan" first names the map, so the export has no name to ask for.
    act(QStringLiteral("save ") + m_folder.filePath(QStringLiteral("plan.html")) +
        QStringLiteral(" plan"));
    act(QStringLiteral("mark 10,20 110,80 a.htm _top"));
    // The save dialog answers with the picture's own path.
    m_services->saveFileAnswers << m_picture;

    m_parent->findChild<QAction *>(item)->trigger();

    // Named when saved: nothing is asked.
    QVERIFY(m_services->prompts.isEmpty());
    QCOMPARE(m_services->errors,
             QStringList{"Velmora: The map could not be exported as \"" + m_picture +
                         "\"; nothing was changed there.\n\nThat file is the map's picture; "
                         "nothing was written to it."});
    // The picture's bytes are read back to show that the refused export wrote nothing to it.
    QFile picture(m_picture);
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QCOMPARE(picture.readAll(), QByteArray("not really a picture"));
}

QTEST_MAIN(TestMapExports)
#include "tst_mapexports.moc"
