// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/frmHTML.h"
#include "dialogs/frmRescale.h"
#include "editor/MapNamePrompt.h"
#include "editor/frmMain.h"
#include "model/MapDocument.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "support/MapActions.h"
#include "support/PictureFiles.h"
#include "support/WhenModal.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestFrmMainExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Called before each test and before each data row of a data-driven test, so every case starts
    // from a new temporary folder, new fakes and a new window that has no picture and no regions.
    void init();
    // The window is released first, while the folder it worked in still exists. Resetting the
    // folder removes it, with every picture and export the test wrote. The globals and services
    // stay alive until the next init replaces them.
    void cleanup();
    void exportMenuFollowsRecentMaps();
    void exportsWaitForRegions();
    void copyAsksForANameOnlyWhenTheMapHasNone_data();
    void copyAsksForANameOnlyWhenTheMapHasNone();
    void getHtmlOffersTheMapsName_data();
    void getHtmlOffersTheMapsName();
    void savedSnippetAndSvgMapFindThePicture();
    void exportsWriteTheMapsAltTextAndTitle();
    void failedExportSaysWhyAndKeepsTheOldFile();
    void exportOverThePictureIsRefused_data();
    void exportOverThePictureIsRefused();
    void rescaleShowsTheSizeAndWarnsOfRounding_data();
    void rescaleShowsTheSizeAndWarnsOfRounding();
    void rescaleByPercentCopiesTheCode();

private:
    // Creates any missing subfolders first, so names such as "pictures/plan #1.png" work. Returns
    // an empty path if writing fails. The default 200 × 150 size is what the expected widths,
    // heights and coordinates below are worked out from.
    QString writePicture(const QString &name, QSize size = QSize(200, 150));
    // The chosen file has to be queued before the trigger, because New Image Map takes its picture
    // from the next queued file answer rather than from a real dialog.
    void loadPicture(const QString &path);
    // Looks the action up by object name. It returns null if the name is missing, and callers call
    // trigger() on the result directly.
    QAction *action(const char *name) const
    {
        return m_window->findChild<QAction *>(QLatin1String(name));
    }
    // Runs a textual map command, such as "mark" or "delete", against the window's document. If
    // the command is not accepted, the test fails with the command itself as the message.
    void act(const QString &action);
    // Returns the file's bytes decoded as UTF-8, or an empty string if the file cannot be opened.
    QString readFile(const QString &path) const;

    std::unique_ptr<QTemporaryDir> m_folder;
    QDir m_dir;
    std::unique_ptr<modGlobals> m_globals;
    std::unique_ptr<FakeSystemServices> m_services;
    std::unique_ptr<frmMain> m_window;
};

void TestFrmMainExport::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_dir = QDir(m_folder->path());
    m_services = std::make_unique<FakeSystemServices>();
    m_globals = std::make_unique<modGlobals>();
    m_window = std::make_unique<frmMain>(*m_globals, *m_services);
}

void TestFrmMainExport::cleanup()
{
    m_window.reset();
    m_folder.reset();
}

QString TestFrmMainExport::writePicture(const QString &name, QSize size)
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!PictureFiles::writePicture(path, PictureFiles::gradient(size.width(), size.height())))
        return {};
    return path;
}

void TestFrmMainExport::loadPicture(const QString &path)
{
    m_services->fileAnswers << ChosenFile{path, QFileInfo(path).fileName()};
    action("mnuNewImageMap")->trigger();
}

void TestFrmMainExport::act(const QString &action)
{
    if (!MapActions::act(m_window->document(), *m_globals, action))
        QFAIL(qPrintable(action));
}

QString TestFrmMainExport::readFile(const QString &path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void TestFrmMainExport::exportMenuFollowsRecentMaps()
{
    const auto *file = m_window->findChild<QMenu *>("mnuFile");
    QVERIFY(file);
    QStringList names;
    for (const QAction *item : file->actions())
        names << item->objectName();
    // The comparison is by exact order, so the export submenu must sit right after the recent-maps
    // item. Adding any File menu item means updating this list.
    QCOMPARE(names, (QStringList{"mnuNewImageMap", "mnuOpenMap", "mnuSaveMap", "mnuSaveMapAs",
                                 "mnuRecentMapsItem", "mnuExportItem", "mnuPreviewInBrowser",
                                 "mnuLine", "mnuExit"}));

    const auto *exports = m_window->findChild<QMenu *>("mnuExport");
    QVERIFY(exports);
    QCOMPARE(exports->title(), QString("&Export"));
    QStringList items;
    for (const QAction *item : exports->actions())
        items << item->objectName() + ' ' + item->text();
    // Each entry is the object name, a space, then the text with its & mnemonic. The ellipsis
    // appears on the items that go on to ask for a file or open a dialog, and not on the copy.
    QCOMPARE(items, (QStringList{"mnuCopyHtml5Snippet &Copy HTML5 Snippet",
                                 "mnuSaveHtml5Snippet &Save HTML5 Snippet\u2026",
                                 "mnuSaveSvgMap Save S&VG Map\u2026",
                                 "mnuRescaledCopy &Rescaled Copy\u2026"}));
}

void TestFrmMainExport::exportsWaitForRegions()
{
    QAction *item = action("mnuExportItem");
    QVERIFY(!item->isEnabled());
    loadPicture(writePicture("plan.png"));
    QVERIFY(!item->isEnabled());
    // The export submenu is enabled only while the map has at least one region.
    act("mark 10,20 110,80 a.htm _top");
    QVERIFY(item->isEnabled());
    // Deleting the only region brings the map back to none, so the submenu must turn off again.
    act("delete 1");
    QVERIFY(!item->isEnabled());
    // Triggered all the same, as a shortcut or a script could, it leaves the clipboard alone.
    m_services->clipboard = "kept";
    action("mnuCopyHtml5Snippet")->trigger();
    QCOMPARE(m_services->clipboard, QString("kept"));
    // Besides leaving the clipboard alone, the refused copy must not ask for a map name either.
    QVERIFY(m_services->prompts.isEmpty());
}

void TestFrmMainExport::copyAsksForANameOnlyWhenTheMapHasNone_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<QString>("clipboard");

    // The %1 fills the alt text, the usemap target and the map name. The picture "plan #1.png"
    // appears URL-encoded, with %20 for the space and %23 for the #.
    const QString code = "<img src=\"plan%20%231.png\" width=\"200\" height=\"150\" alt=\"%1\" "
                         "usemap=\"#%1\">\n<map name=\"%1\">\n"
                         "<area shape=\"rect\" coords=\"10,20,110,80\" href=\"a.htm\" "
                         "target=\"_top\" alt=\"\">\n</map>\n";
    // Saving uses up its own prompt answer, "plan". The copy afterwards asks nothing and takes the
    // saved name.
    QTest::newRow("saved map: its own name") << true << "" << 0 << code.arg("plan");
    // The given name is written with its & escaped as &amp; inside the attributes.
    QTest::newRow("unsaved map: the name given") << false << "m&1" << 1 << code.arg("m&amp;1");
    // An empty answer leaves the clipboard holding what was set just before the trigger.
    QTest::newRow("unsaved map, prompt cancelled") << false << "" << 1 << "before";
}

void TestFrmMainExport::copyAsksForANameOnlyWhenTheMapHasNone()
{
    QFETCH(bool, saved);
    QFETCH(QString, answer);
    QFETCH(int, prompts);
    QFETCH(QString, clipboard);

    loadPicture(writePicture("plan #1.png"));
    act("mark 10,20 110,80 a.htm _top");
    if (saved) {
        m_services->promptAnswers << "plan";
        m_services->saveFileAnswers << m_dir.filePath("plan.html");
        QVERIFY(m_window->files().saveMap());
    }
    // Counted here because saving the map has already recorded a prompt of its own.
    const int promptsBefore = int(m_services->prompts.size());
    m_services->promptAnswers << answer;
    m_services->clipboard = "before";
    action("mnuCopyHtml5Snippet")->trigger();
    QCOMPARE(m_services->prompts.size() - promptsBefore, prompts);
    // "mappa1" is what gets offered when the map has never been named.
    if (prompts > 0)
        QCOMPARE(m_services->prompts.last().defaultAnswer, QString("mappa1"));
    QCOMPARE(m_services->clipboard, clipboard);
}

void TestFrmMainExport::getHtmlOffersTheMapsName_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("offered");

    QTest::newRow("never named") << QStringList{} << "mappa1";
    QTest::newRow("saved as floorplan") << QStringList{"save"} << "floorplan";
    // Only the first field, the name, is read by the expectation here. The two dashes are passed
    // as they stand.
    QTest::newRow("named in Map Properties") << QStringList{"properties ground - -"} << "ground";
    // Undoing the naming puts the default offer back.
    QTest::newRow("named, the naming undone")
        << QStringList{"properties ground - -", "undo"} << "mappa1";
}

void TestFrmMainExport::getHtmlOffersTheMapsName()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, offered);

    loadPicture(writePicture("plan.png"));
    act("mark 10,20 110,80 a.htm _top");
    for (const QString &step : actions) {
        if (step == QLatin1String("save")) {
            m_services->promptAnswers << "floorplan";
            m_services->saveFileAnswers << m_dir.filePath("floorplan.html");
            QVERIFY(m_window->files().saveMap());
        } else {
            act(step);
        }
    }
    const qsizetype promptsBefore = m_services->prompts.size();
    // The code is written under the name given, whatever was offered.
    m_services->promptAnswers << "given";
    QString html;
    // Registered before the trigger, because the dialog is modal and would otherwise block the
    // test. The handler copies the HTML out and then closes the window.
    whenModal<frmHTML>([&html](frmHTML *window) {
        QVERIFY(window);
        html = window->html();
        window->close();
    });
    action("mnuGetHTML")->trigger();
    QCOMPARE(m_services->prompts.size(), promptsBefore + 1);
    const FakeSystemServices::Prompt &prompt = m_services->prompts.last();
    QCOMPARE(prompt.defaultAnswer, offered);
    QCOMPARE(prompt.title, QString("Image map name"));
    QCOMPARE(prompt.prompt, mapNamePrompt());
    // Unlike the HTML5 snippet, this code uses an upper-case MAP tag and \r\n line ends, and it
    // takes the name typed rather than the one offered.
    QVERIFY2(html.startsWith("<MAP NAME=\"given\">\r\n"), qPrintable(html));
}

void TestFrmMainExport::exportsWriteTheMapsAltTextAndTitle()
{
    loadPicture(writePicture("plan.png"));
    act("mark 10,20 110,80 a.htm _top");
    // The three values are the name, the alt text and the title. The quotes and the & test
    // escaping in each output.
    m_window->document().setMapProperties(
        {"ground", "Plan of the \"ground\" floor", "Ground & first"});
    const QString snippet = m_dir.filePath("snippet.html");
    const QString svg = m_dir.filePath("svg.html");
    // Consumed in order: by Save HTML5 Snippet, then by Save SVG Map. The copy consumes no file
    // answer.
    m_services->saveFileAnswers << snippet << svg;
    action("mnuCopyHtml5Snippet")->trigger();
    action("mnuSaveHtml5Snippet")->trigger();
    action("mnuSaveSvgMap")->trigger();
    // Named already: no export asks.
    QVERIFY(m_services->prompts.isEmpty());
    const QString img = "<img src=\"plan.png\" width=\"200\" height=\"150\" "
                        "alt=\"Plan of the &quot;ground&quot; floor\" usemap=\"#ground\">\n";
    QVERIFY2(m_services->clipboard.startsWith(img), qPrintable(m_services->clipboard));
    QVERIFY2(readFile(snippet).startsWith(img), qPrintable(readFile(snippet)));
    const QString page = readFile(svg);
    // The title lands in the page's <title> with & escaped. The alt text becomes the aria-label of
    // the group.
    QVERIFY2(page.contains("<title>Ground &amp; first</title>\n"), qPrintable(page));
    QVERIFY2(page.contains("role=\"group\" aria-label=\"Plan of the &quot;ground&quot; floor\">"),
             qPrintable(page));
}

void TestFrmMainExport::savedSnippetAndSvgMapFindThePicture()
{
    const QString picture = writePicture("pictures/plan #1.png");
    loadPicture(picture);
    // The corners are given bottom-right first. The snippet still writes them as 120,100,150,140,
    // smallest first.
    act("mark 150,140 120,100 b.htm main");
    // The map is unnamed and stays so, so each of the two exports asks for a name and uses up one
    // "m1".
    m_services->promptAnswers << "m1"
                              << "m1";
    const QString snippet = m_dir.filePath("pictures/snippet.html");
    const QString svg = m_dir.filePath("pages/svg map.html");
    // The fake save dialog only returns the path, so the folder the page goes into is made here.
    QVERIFY(QDir().mkpath(QFileInfo(svg).absolutePath()));
    m_services->saveFileAnswers << snippet << svg;
    action("mnuSaveHtml5Snippet")->trigger();
    action("mnuSaveSvgMap")->trigger();
    // Each proposed path is the picture's base name plus "-snippet.html" or "-svgmap.html", in the
    // picture's own folder and with native separators.
    QCOMPARE(m_services->exportDialogTitles, (QStringList{"Save HTML5 Snippet", "Save SVG Map"}));
    // Proposed beside the picture.
    QCOMPARE(
        m_services->proposedSavePaths,
        (QStringList{QDir::toNativeSeparators(m_dir.filePath("pictures/plan #1-snippet.html")),
                     QDir::toNativeSeparators(m_dir.filePath("pictures/plan #1-svgmap.html"))}));
    QVERIFY(m_services->errors.isEmpty());

    QCOMPARE(readFile(snippet),
             QString("<img src=\"plan%20%231.png\" width=\"200\" height=\"150\" alt=\"m1\" "
                     "usemap=\"#m1\">\n<map name=\"m1\">\n"
                     "<area shape=\"rect\" coords=\"120,100,150,140\" href=\"b.htm\" "
                     "target=\"main\" alt=\"\">\n</map>\n"));
    // The SVG page is a whole page, which finds the picture from its own folder.
    const QString page = readFile(svg);
    // The page is in "pages", beside "pictures", so the picture is reached through "..", still
    // URL-encoded.
    QVERIFY2(page.contains("<image href=\"../pictures/plan%20%231.png\" width=\"200\" "
                           "height=\"150\"/>"),
             qPrintable(page));
    // The width and height count both edge pixels: 150 - 120 + 1 = 31 and 140 - 100 + 1 = 41.
    QVERIFY2(page.contains("<a href=\"b.htm\" target=\"main\"><title>b.htm</title>"
                           "<rect x=\"120\" y=\"100\" width=\"31\" height=\"41\"/></a>"),
             qPrintable(page));
    // An export is not the map's own file: the map stays unsaved and unnamed.
    QVERIFY(m_window->document().mapFile().isEmpty());
    QVERIFY(m_window->document().mapName().isEmpty());
}

void TestFrmMainExport::failedExportSaysWhyAndKeepsTheOldFile()
{
    loadPicture(writePicture("plan.png"));
    act("mark 10,20 110,80 a.htm _top");
    // A folder of that name cannot be replaced by the file.
    const QString taken = m_dir.filePath("taken.html");
    // mkpath makes a folder named like the page, so writing the file there cannot succeed.
    QVERIFY(m_dir.mkpath(taken));
    m_services->promptAnswers << "m";
    m_services->saveFileAnswers << taken;
    action("mnuSaveSvgMap")->trigger();
    QCOMPARE(m_services->errors.size(), 1);
    QVERIFY2(m_services->errors.first().contains("could not be exported"),
             qPrintable(m_services->errors.first()));
    // The folder is still there, not replaced or removed by the failed export.
    QVERIFY(QFileInfo(taken).isDir());
}

void TestFrmMainExport::exportOverThePictureIsRefused_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("throughLink");

    QTest::newRow("Save HTML5 Snippet onto the picture")
        << QByteArray("mnuSaveHtml5Snippet") << false;
    // A symbolic link that resolves to the picture has to be refused just like the picture's own
    // path.
    QTest::newRow("Save SVG Map onto a symlink to the picture")
        << QByteArray("mnuSaveSvgMap") << true;
}

void TestFrmMainExport::exportOverThePictureIsRefused()
{
    QFETCH(QByteArray, command);
    QFETCH(bool, throughLink);
    const QString picture = writePicture("plan.png");
    QFile original(picture);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray pictureBytes = original.readAll();
    original.close();
    // With the link, the target is a different path from the picture, and the error must name the
    // path that was chosen, not the resolved one.
    const QString target = throughLink ? m_dir.filePath("plan-link.png") : picture;
    if (throughLink)
        QVERIFY(QFile::link(picture, target));
    loadPicture(picture);
    act("mark 10,20 110,80 a.htm _top");
    m_services->promptAnswers << "m";
    m_services->saveFileAnswers << target;
    action(command.constData())->trigger();

    // Exactly one error is expected: the general failure line, then the reason.
    QCOMPARE(m_services->errors,
             QStringList{QString("Velmora: The map could not be exported as \"%1\"; nothing was "
                                 "changed there.\n\nThat file is the map's picture; nothing was "
                                 "written to it.")
                             .arg(QDir::toNativeSeparators(target))});
    QFile file(picture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The picture's bytes are compared with the copy read before the export, so any write to it
    // would show here.
    QCOMPARE(file.readAll(), pictureBytes);
    // The link is left as a link and not replaced by a regular file.
    QVERIFY(QFileInfo(target).isSymLink() == throughLink);
}

void TestFrmMainExport::rescaleShowsTheSizeAndWarnsOfRounding_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<QString>("firstArea");

    // The region covers [10, 111) x [20, 81) of the 200 x 150 picture.
    QTest::newRow("half") << 100 << "100 \u00d7 75 pixels" << false << "coords=\"5,10,55,40\"";
    // 150 × 101 / 200 = 75.75, which must be rounded to 76. That rounding breaks the exact aspect
    // ratio, so the dialog warns.
    QTest::newRow("height 75.75, rounded to 76")
        << 101 << "101 \u00d7 76 pixels" << true << "coords=\"5,10,56,41\"";
    // Doubling [10, 111) gives [20, 222), whose last pixel is 221, which is why the right edge
    // reads 221 and not 220.
    QTest::newRow("double") << 400 << "400 \u00d7 300 pixels" << false
                            << "coords=\"20,40,221,161\"";
}

void TestFrmMainExport::rescaleShowsTheSizeAndWarnsOfRounding()
{
    QFETCH(int, width);
    QFETCH(QString, size);
    QFETCH(bool, warned);
    QFETCH(QString, firstArea);

    loadPicture(writePicture("plan.png"));
    act("mark 10,20 110,80 a.htm _top");
    m_services->promptAnswers << "m";
    // Set only inside the handler, so the check after the trigger shows that the dialog really
    // opened.
    bool seen = false;
    whenModal<frmRescale>([&](frmRescale *window) {
        seen = window != nullptr;
        if (!window)
            return;
        // Closed even when a check fails, so that a failure cannot leave the test waiting.
        const auto closing = qScopeGuard([window] { window->reject(); });
        auto *spin = window->findChild<QSpinBox *>("spnWidth");
        // The picture's own width to start with, then the one typed.
        QCOMPARE(spin->value(), 200);
        QVERIFY(window->findChild<QLabel *>("lblWarning")->isHidden());
        // Selecting first makes the typed digits replace the starting 200 instead of being added
        // to it.
        spin->selectAll();
        QTest::keyClicks(spin, QString::number(width));
        QCOMPARE(window->shownSize().width(), width);
        QCOMPARE(window->findChild<QLabel *>("lblSize")->text(), size);
        // The aspect ratio counts as kept only when the height needed no rounding, and the warning
        // label shows in exactly the opposite case.
        QCOMPARE(window->keepsAspectRatio(), !warned);
        QCOMPARE(!window->findChild<QLabel *>("lblWarning")->isHidden(), warned);
        const QString code = window->findChild<QPlainTextEdit *>("txtCode")->toPlainText();
        QVERIFY2(code.contains(firstArea), qPrintable(code));
        window->findChild<QPushButton *>("cmdClose")->click();
    });
    // The prompt answer "m" queued above names the unnamed map for the code the dialog shows.
    action("mnuRescaledCopy")->trigger();
    QVERIFY(seen);
    // Closed without copying, the clipboard is left as it was.
    QCOMPARE(m_services->clipboardClears, 0);
}

void TestFrmMainExport::rescaleByPercentCopiesTheCode()
{
    loadPicture(writePicture("plan.png"));
    act("mark 10,20 110,80 a.htm _top");
    m_services->promptAnswers << "m";
    bool seen = false;
    whenModal<frmRescale>([&](frmRescale *window) {
        seen = window != nullptr;
        if (!window)
            return;
        // Closed even when a check fails, so that a failure cannot leave the test waiting.
        const auto closing = qScopeGuard([window] { window->reject(); });
        auto *unit = window->findChild<QComboBox *>("cboUnit");
        auto *spin = window->findChild<QSpinBox *>("spnWidth");
        // Switching to percent changes the unit only. The width stays 200 pixels, which reads as
        // 100 percent.
        unit->setCurrentIndex(frmRescale::Percent);
        // The same width in the other unit.
        QCOMPARE(spin->value(), 100);
        // 50 percent of 200 × 150 gives 100 × 75, the same size as the "half" row above.
        spin->setValue(50);
        QCOMPARE(window->shownSize(), QSize(100, 75));
        // Enter on the focused button presses it.
        auto *copy = window->findChild<QPushButton *>("cmdCopy");
        copy->setFocus();
        QTest::keyClick(copy, Qt::Key_Return);
        window->findChild<QPushButton *>("cmdClose")->click();
    });
    // The handler registered above runs when this trigger opens the modal dialog, and it copies
    // the code before closing.
    action("mnuRescaledCopy")->trigger();
    QVERIFY(seen);
    // The copied code matches the "half" row: the region [10, 111) × [20, 81) becomes coords
    // 5,10,55,40, and it carries the name "m" answered at the prompt.
    QCOMPARE(m_services->clipboard,
             QString("<img src=\"plan.png\" width=\"100\" height=\"75\" alt=\"m\" usemap=\"#m\">\n"
                     "<map name=\"m\">\n<area shape=\"rect\" coords=\"5,10,55,40\" href=\"a.htm\" "
                     "target=\"_top\" alt=\"\">\n</map>\n"));
}

// Generates main(), which sets up the application and runs every private slot as a test, with each
// _data function feeding rows to the test of the same name.
QTEST_MAIN(TestFrmMainExport)
#include "tst_frmmain_export.moc"
