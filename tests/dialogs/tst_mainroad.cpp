// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The whole road of a user, through the real windows: load a picture, mark regions, give
// them links, name the map and copy its HTML text.
#include "dialogs/frmHTML.h"
#include "dialogs/frmSettings.h"
#include "editor/PictureSurface.h"
#include "editor/frmMain.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "support/PictureFiles.h"
#include "support/WhenModal.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What the user does in the settings dialog of one region.
struct Settings
{
    enum Action { Confirm, BlankUrlFirst, CloseByTitleBar };
    Action action = Confirm;
    QString url;
    QString target;
};

struct Region
{
    QPoint first;
    QPoint second;
    Settings settings;
};

// Replaces the whole text of a line edit with simulated keys: select all, delete, then type. The
// widget therefore gets the same key events a user would send. An empty text leaves the edit
// empty.
void fill(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

// Registers QList<Region> as a metatype so it can be a column type in the data table.
Q_DECLARE_METATYPE(QList<Region>)

class TestMainRoad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void road_data();
    void road();
};

void TestMainRoad::road_data()
{
    QTest::addColumn<QList<Region>>("regions");
    QTest::addColumn<QString>("mapName"); // a null name cancels the prompt
    QTest::addColumn<QString>("edit");    // typed at the end of the HTML text before copying
    // The expected clipboard, one entry per line. An empty list means nothing may be copied.
    QTest::addColumn<QStringList>("clipboard");
    // Exact number of beeps the fake services must record over the whole run.
    QTest::addColumn<int>("beeps");

    const QString img = "<IMG SRC=\"pic.png\" USEMAP=\"#mappa1\" BORDER=\"0\">";
    QTest::newRow("one region, confirmed")
        << QList<Region>{{{10, 20}, {110, 80}, {Settings::Confirm, "page.htm", "_top"}}} << "mappa1"
        << QString()
        << QStringList{"<MAP NAME=\"mappa1\">",
                       "<AREA SHAPE=\"RECT\" COORDS=\"10,20,110,80\" HREF=\"page.htm\" "
                       "TARGET=\"_top\">",
                       img, "</MAP>"}
        << 0;
    // Closing by the title bar drops the typed x.htm and y, so the AREA line carries an empty HREF
    // and TARGET.
    QTest::newRow("settings closed by the title bar")
        << QList<Region>{{{10, 20}, {110, 80}, {Settings::CloseByTitleBar, "x.htm", "y"}}}
        << "mappa1" << QString()
        << QStringList{"<MAP NAME=\"mappa1\">",
                       "<AREA SHAPE=\"RECT\" COORDS=\"10,20,110,80\" HREF=\"\" TARGET=\"\">", img,
                       "</MAP>"}
        << 0;
    // Three spaces as the URL are refused with one beep. The URL actually kept has inner and outer
    // spaces, and it appears in HREF unchanged.
    QTest::newRow("blank URL refused, then confirmed")
        << QList<Region>{{{1, 2}, {3, 4}, {Settings::BlankUrlFirst, " a b.htm ", "main"}}}
        << "mappa1" << QString()
        << QStringList{"<MAP NAME=\"mappa1\">",
                       "<AREA SHAPE=\"RECT\" COORDS=\"1,2,3,4\" HREF=\" a b.htm \" "
                       "TARGET=\"main\">",
                       img, "</MAP>"}
        << 1;
    // The map name is not trimmed: "  m  " appears as is in both NAME and USEMAP.
    QTest::newRow("name with surrounding spaces")
        << QList<Region>{{{10, 20}, {110, 80}, {Settings::Confirm, "p.htm", "_top"}}} << "  m  "
        << QString()
        << QStringList{"<MAP NAME=\"  m  \">",
                       "<AREA SHAPE=\"RECT\" COORDS=\"10,20,110,80\" HREF=\"p.htm\" "
                       "TARGET=\"_top\">",
                       "<IMG SRC=\"pic.png\" USEMAP=\"#  m  \" BORDER=\"0\">", "</MAP>"}
        << 0;
    // A null name queues no prompt answer. The run then expects one beep, no HTML window and an
    // empty clipboard.
    QTest::newRow("prompt cancelled: a beep and no window")
        << QList<Region>{{{10, 20}, {110, 80}, {Settings::Confirm, "p.htm", "_top"}}} << QString()
        << QString() << QStringList() << 1;
    // The typed comment plus Return becomes a fifth line after </MAP>, so it shows up in the
    // copied text.
    QTest::newRow("edits reach the clipboard")
        << QList<Region>{{{10, 20}, {110, 80}, {Settings::Confirm, "p.htm", "_top"}}} << "mappa1"
        << "<!-- mine -->"
        << QStringList{"<MAP NAME=\"mappa1\">",
                       "<AREA SHAPE=\"RECT\" COORDS=\"10,20,110,80\" HREF=\"p.htm\" "
                       "TARGET=\"_top\">",
                       img, "</MAP>", "<!-- mine -->"}
        << 0;
    // Coordinates are written in click order and not normalised: 110,80,10,20 keeps the
    // lower-right corner first. Areas follow the order the regions were drawn.
    QTest::newRow("two regions clicked lower-right first")
        << QList<Region>{{{110, 80}, {10, 20}, {Settings::Confirm, "a.htm", "_top"}},
                         {{199, 149}, {150, 100}, {Settings::Confirm, "b.htm", "_blank"}}}
        << "mappa1" << QString()
        << QStringList{"<MAP NAME=\"mappa1\">",
                       "<AREA SHAPE=\"RECT\" COORDS=\"110,80,10,20\" HREF=\"a.htm\" "
                       "TARGET=\"_top\">",
                       "<AREA SHAPE=\"RECT\" COORDS=\"199,149,150,100\" HREF=\"b.htm\" "
                       "TARGET=\"_blank\">",
                       img, "</MAP>"}
        << 0;
}

void TestMainRoad::road()
{
    QFETCH(QList<Region>, regions);
    QFETCH(QString, mapName);
    QFETCH(QString, edit);
    QFETCH(QStringList, clipboard);
    QFETCH(int, beeps);

    // The picture is a 200 by 150 gradient, so every clicked point in the rows, up to 199,149,
    // lies inside it.
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("pic.png"));
    QVERIFY(PictureFiles::writePicture(picture, PictureFiles::gradient(200, 150)));

    modGlobals globals;
    FakeSystemServices services;
    // Exactly one file answer is queued before the window is built.
    services.fileAnswers << ChosenFile{picture, QStringLiteral("pic.png")};
    frmMain window(globals, services);
    window.show();
    // Waiting for exposure lets the later mouse clicks reach a visible surface.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QAction *>(QStringLiteral("mnuNewImageMap"))->trigger();
    QLabel *readout = window.findChild<QLabel *>(QStringLiteral("Label1"));

    for (const Region &region : regions) {
        window.findChild<QAction *>(QStringLiteral("mnuNewRegion"))->trigger();
        QTest::mouseClick(window.surface(), Qt::LeftButton, {}, region.first);

        // The flag proves the handler ran. The readout is given a non-empty marker so the check
        // after the loop can tell whether OK cleared it.
        bool settingsSeen = false;
        readout->setText(QStringLiteral("(readout)"));
        // The handler is installed before the second click because the settings dialog is expected
        // to open modally from that click.
        whenModal<frmSettings>([&](frmSettings *settings) {
            QVERIFY(settings);
            settingsSeen = true;
            auto *url = settings->findChild<QLineEdit *>(QStringLiteral("txtURL"));
            auto *target = settings->findChild<QLineEdit *>(QStringLiteral("txtFrame"));
            auto *ok = settings->findChild<QPushButton *>(QStringLiteral("cmdOK"));
            // The dialog opens with defaults: the picture's path with .htm in place of .png, and
            // target _top.
            QCOMPARE(url->text(), dir.filePath(QStringLiteral("pic.htm")));
            QCOMPARE(target->text(), QString("_top"));
            fill(url, region.settings.url);
            fill(target, region.settings.target);
            switch (region.settings.action) {
            case Settings::CloseByTitleBar:
                settings->close();
                // Returning here skips the final OK click, so the dialog ends only through
                // close().
                return;
            case Settings::BlankUrlFirst: {
                // The typed URL is saved so it can be restored after the refused press.
                const QString typed = url->text();
                fill(url, QStringLiteral("   "));
                QTest::mouseClick(ok, Qt::LeftButton);
                // A blank URL must not close the dialog.
                QVERIFY(settings->isVisible());
                fill(url, typed);
                break;
            }
            case Settings::Confirm:
                break;
            }
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        QTest::mouseClick(window.surface(), Qt::LeftButton, {}, region.second);
        QVERIFY(settingsSeen);
        // No modal dialog may stay open once the region is finished.
        QVERIFY(!QApplication::activeModalWidget());
        // OK clears the corner readout; the title bar's close leaves it.
        QCOMPARE(readout->text().isEmpty(), region.settings.action != Settings::CloseByTitleBar);
    }

    // With no answer queued the prompt counts as cancelled, per the mapName column's rule.
    if (!mapName.isNull())
        services.promptAnswers << mapName;
    bool htmlSeen = false;
    // The HTML handler is installed only when a window is expected. The cancelled row expects
    // none, and htmlSeen stays false.
    if (!clipboard.isEmpty()) {
        whenModal<frmHTML>([&](frmHTML *html) {
            QVERIFY(html);
            htmlSeen = true;
            QVERIFY(html->isMaximized());
            auto *text = html->findChild<QPlainTextEdit *>(QStringLiteral("txtHTML"));
            // On opening, the whole text must be selected; the check compares the selection's
            // length with the full text length.
            QCOMPARE(text->textCursor().selectedText().size(), text->toPlainText().size());
            if (!edit.isEmpty()) {
                QTextCursor end = text->textCursor();
                end.movePosition(QTextCursor::End);
                text->setTextCursor(end);
                QTest::keyClicks(text, edit);
                QTest::keyClick(text, Qt::Key_Return);
            }
            QTest::mouseClick(html->findChild<QPushButton *>(QStringLiteral("cmdFine")),
                              Qt::LeftButton);
        });
    }
    window.findChild<QAction *>(QStringLiteral("mnuGetHTML"))->trigger();

    // The name prompt is shown exactly once, whether answered or cancelled, and offers mappa1 as
    // the default.
    QCOMPARE(services.prompts.size(), 1);
    QCOMPARE(services.prompts[0].title, QString("Image map name"));
    QCOMPARE(services.prompts[0].prompt,
             QString("Give a name for the image map: \r\n(for the <MAP NAME=\"...\"> tag)"));
    QCOMPARE(services.prompts[0].defaultAnswer, QString("mappa1"));
    QCOMPARE(htmlSeen, !clipboard.isEmpty());
    // The expected clipboard is the lines joined with CR LF plus a trailing CR LF. For example,
    // four lines give four CR LF pairs. An empty list expects a null string.
    QCOMPARE(services.clipboard, clipboard.isEmpty() ? QString() : clipboard.join("\r\n") + "\r\n");
    QCOMPARE(services.beeps, beeps);
    // After the HTML window is closed with cmdFine, no modal widget may remain.
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestMainRoad)
#include "tst_mainroad.moc"
