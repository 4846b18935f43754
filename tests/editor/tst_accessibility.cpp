// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/frmHTML.h"
#include "dialogs/frmSettings.h"
#include "editor/InstructionMarquee.h"
#include "editor/PictureSurface.h"
#include "editor/RegionListPanel.h"
#include "editor/frmMain.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "platform/InputPromptDialog.h"
#include "support/PictureFiles.h"
#include "support/WhenModal.h"

#include <QAccessible>
#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Reads the name a screen reader would speak for the widget. The result of
// queryAccessibleInterface is used directly, so callers pass only widgets that have an accessible
// interface.
QString accessibleName(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Plain widgets and button boxes only hold others; screen readers pass over them.
bool isControl(const QWidget *widget)
{
    // A subclass has its own meta-object, so the comparison skips only widgets whose class is
    // exactly QWidget. That includes a subclass declared without Q_OBJECT, which reports QWidget's
    // meta-object. Windows and button boxes are skipped as well; their children are still checked
    // one by one.
    return widget->metaObject() != &QWidget::staticMetaObject && !widget->isWindow() &&
           !qobject_cast<const QDialogButtonBox *>(widget);
}

// Every control a screen reader meets in the window has a role and a name, a label is named
// by its text, and a text box gives its current text.
void checkControls(QWidget *window)
{
    // Used only to build the failure message, so a failing widget is named together with the
    // window it sits in.
    const QString windowName = window->objectName();
    // findChildren searches recursively, so controls nested in panels, splitters and docks are
    // reached too.
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // Hidden widgets are skipped. A panel must be opened before this call, as the region-list
        // and problems tests do, or its controls go unchecked.
        if (!widget->isVisibleTo(window) || !isControl(widget))
            continue;
        // Gives each failure a label of the form "window/objectName ClassName", so a QVERIFY2
        // message points at the exact widget.
        const QString where = windowName + QLatin1Char('/') + widget->objectName() +
                              QLatin1Char(' ') + QLatin1String(widget->metaObject()->className());
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(widget);
        // QVERIFY2 returns from the function on failure, so the lines below never dereference a
        // null or invalid interface.
        QVERIFY2(control && control->isValid(), qPrintable(where));
        QVERIFY2(control->role() != QAccessible::NoRole, qPrintable(where));
        const QString name = control->text(QAccessible::Name);
        // A label must be read exactly as it shows. Any difference, such as extra markup or a
        // separately set accessible name, fails the comparison.
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            QCOMPARE(name, label->text());
        } else if (auto *bar = qobject_cast<QMenuBar *>(widget)) {
            QCOMPARE(control->childCount(), bar->actions().size());
            for (int i = 0; i < control->childCount(); ++i)
                QCOMPARE(control->child(i)->text(QAccessible::Name),
                         QString(bar->actions().at(i)->text()).remove(QLatin1Char('&')));
        } else {
            // Any other control needs only some non-empty name; its exact wording is not checked
            // here.
            QVERIFY2(!name.isEmpty(), qPrintable(where));
        }
        // Only single-line and plain-text editors have their contents checked. Every other control
        // moves on to the next widget here.
        QString text;
        if (auto *line = qobject_cast<QLineEdit *>(widget))
            text = line->text();
        else if (auto *code = qobject_cast<QPlainTextEdit *>(widget))
            text = code->toPlainText();
        else
            continue;
        // A missing text interface would leave a screen reader unable to read the box, so it fails
        // before the comparison uses it.
        QAccessibleTextInterface *shown = control->textInterface();
        QVERIFY2(shown, qPrintable(where));
        // The whole text, from character 0 to characterCount, must match what the widget holds,
        // not just a visible part.
        QCOMPARE(shown->text(0, shown->characterCount()), text);
    }
}

} // namespace

// init gives each test function a new window built over new globals and services. m_dir lives as
// long as the test object, so every function writes plan.png into the same folder.
class TestAccessibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readoutAndInstructionAreReadAsShown();
    void everyWindowNamesItsControls();
    void regionListIsReadAsATable();
    void problemsAreReadAsATable();

private:
    void markFirstCorner();

    // Created once with the test object. It stays the same across test functions.
    QTemporaryDir m_dir;
    std::unique_ptr<modGlobals> m_globals;
    std::unique_ptr<FakeSystemServices> m_services;
    // Declared last, so on destruction the window goes before the globals and services it holds
    // references to.
    std::unique_ptr<frmMain> m_window;
};

// Globals and services are built before the window because frmMain takes references to both.
void TestAccessibility::init()
{
    m_globals = std::make_unique<modGlobals>();
    m_services = std::make_unique<FakeSystemServices>();
    m_window = std::make_unique<frmMain>(*m_globals, *m_services);
}

// Only the window is dropped here. The globals and services it referred to are replaced in the
// next init, after it is gone.
void TestAccessibility::cleanup()
{
    m_window.reset();
}

// Leaves the main window with a 200x150 picture loaded and a new region whose first corner sits at
// (10,20). The next left click on the surface gives the second corner.
void TestAccessibility::markFirstCorner()
{
    const QString path = m_dir.filePath(QStringLiteral("plan.png"));
    QVERIFY(PictureFiles::writePicture(path, PictureFiles::gradient(200, 150)));
    // The fake services hand this queued answer to loadPicture when it asks for a file, so no file
    // dialog is shown.
    m_services->fileAnswers << ChosenFile{path, QStringLiteral("plan.png")};
    m_window->show();
    // The window must be exposed before the mouse events below can reach the surface.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->loadPicture();
    m_window->newRegion();
    // The readout later reads "(10,20)" for this click, so surface and picture coordinates match
    // at the zoom used here.
    QTest::mouseClick(m_window->surface(), Qt::LeftButton, {}, QPoint(10, 20));
}

void TestAccessibility::readoutAndInstructionAreReadAsShown()
{
    markFirstCorner();
    auto *readout = m_window->findChild<QLabel *>(QStringLiteral("Label1"));
    auto *instruction = m_window->findChild<QLabel *>(QStringLiteral("lblScroller"));
    // While a region is half-marked, the instruction label is read as the marquee's full
    // instruction text.
    QCOMPARE(accessibleName(instruction), InstructionMarquee::instructionText());
    // The readout must have a description as well as a name, so its purpose can be read out, not
    // just its numbers.
    QVERIFY(
        !QAccessible::queryAccessibleInterface(readout)->text(QAccessible::Description).isEmpty());

    // A move with no button pressed updates the readout to the first corner and the pointer:
    // (10,20) to (110,80).
    QTest::mouseMove(m_window->surface(), QPoint(110, 80));
    QCOMPARE(accessibleName(readout), QString("(10,20) - (110,80)"));

    // The second corner: the instruction goes, and once the settings are confirmed so does
    // the readout.
    whenModal<frmSettings>([](frmSettings *settings) {
        // A null pointer means no settings window appeared after the second corner, and the test
        // fails here.
        QVERIFY(settings);
        settings->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    // This click completes the region and opens the settings that the handler above confirms.
    QTest::mouseClick(m_window->surface(), Qt::LeftButton, {}, QPoint(110, 80));
    // Both names become empty, so a screen reader no longer reads stale marking text.
    QCOMPARE(accessibleName(instruction), QString());
    QCOMPARE(accessibleName(readout), QString());
}

// Each dialog is opened with show() rather than exec(), so checkControls can run on it without a
// modal loop.
void TestAccessibility::everyWindowNamesItsControls()
{
    markFirstCorner();
    QTest::mouseMove(m_window->surface(), QPoint(110, 80));
    checkControls(m_window.get());

    // frmSettings is built from the globals, so the picture path is set before the dialog is
    // constructed.
    m_globals->ImagePath = m_dir.filePath(QStringLiteral("plan.png"));
    frmSettings settings(*m_globals, *m_services, m_window.get());
    settings.show();
    checkControls(&settings);

    // A minimal map is given as the code to display. checkControls then compares its text box with
    // the text the widget holds.
    frmHTML code(QStringLiteral("<MAP NAME=\"m\">\r\n</MAP>\r\n"), *m_services, m_window.get());
    code.show();
    checkControls(&code);

    // Arguments are the title, the prompt text and the default answer "mappa1", which fills the
    // line edit that checkControls reads back.
    InputPromptDialog prompt(QStringLiteral("Image map name"), frmMain::mapNamePrompt(),
                             QStringLiteral("mappa1"), m_window.get());
    prompt.show();
    checkControls(&prompt);
}

// The region gets the URL "hall.htm" in the settings and is completed at (110,80). The region list
// is then opened so that it is visible to checkControls.
void TestAccessibility::regionListIsReadAsATable()
{
    markFirstCorner();
    whenModal<frmSettings>([](frmSettings *settings) {
        QVERIFY(settings);
        // This URL reappears in the table row's URL column below.
        settings->findChild<QLineEdit *>(QStringLiteral("txtURL"))->setText("hall.htm");
        settings->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    QTest::mouseClick(m_window->surface(), Qt::LeftButton, {}, QPoint(110, 80));
    // Triggering the menu action shows the list panel. Without this step, checkControls would skip
    // the table as hidden.
    m_window->findChild<QAction *>(QStringLiteral("mnuRegionList"))->trigger();
    checkControls(m_window.get());

    QLabel *count = m_window->regionList()->countLabel();
    // One region exists and the count is read against 100, the number shown as the region limit.
    QCOMPARE(accessibleName(count), QString("1 of 100 regions"));
    QVERIFY(
        !QAccessible::queryAccessibleInterface(count)->text(QAccessible::Description).isEmpty());

    QTableView *view = m_window->regionList()->view();
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->text(QAccessible::Name), QString("Regions"));
    QAccessibleTableInterface *cells = table->tableInterface();
    QVERIFY(cells);
    // One row per region, and one region has been marked.
    QCOMPARE(cells->rowCount(), 1);
    QStringList columns;
    QStringList row;
    // Column headers come from columnDescription and cell text from each cell's Name, which is
    // what a screen reader speaks when it moves through the table.
    for (int column = 0; column < cells->columnCount(); ++column) {
        columns << cells->columnDescription(column);
        row << cells->cellAt(0, column)->text(QAccessible::Name);
    }
    QCOMPARE(columns,
             (QStringList{"Region", "X1", "Y1", "X2", "Y2", "URL", "Target", "Alt", "Title"}));
    // Region 1 has corners (10,20) and (110,80) and URL hall.htm. The target reads "_top" although
    // the settings handler never set it. Alt and title are empty.
    QCOMPARE(row, (QStringList{"1", "10", "20", "110", "80", "hall.htm", "_top", "", ""}));
    // The row a user picks is the one a screen reader is told is selected.
    m_window->document().selectRegion(1);
    // selectRegion takes region number 1, which is table row 0. The table's selection must follow
    // the document's selection.
    QCOMPARE(cells->selectedRowCount(), 1);
    QCOMPARE(cells->selectedRows(), QList<int>{0});
}

// Builds the same region as the region-list test, with a URL but no alt text, then runs the map
// check. That region yields one error, and the map yields one warning of its own.
void TestAccessibility::problemsAreReadAsATable()
{
    markFirstCorner();
    whenModal<frmSettings>([](frmSettings *settings) {
        QVERIFY(settings);
        settings->findChild<QLineEdit *>(QStringLiteral("txtURL"))->setText("hall.htm");
        settings->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    QTest::mouseClick(m_window->surface(), Qt::LeftButton, {}, QPoint(110, 80));
    // The check action shows the problems table, so checkControls covers it too.
    m_window->findChild<QAction *>(QStringLiteral("mnuCheckMap"))->trigger();
    checkControls(m_window.get());

    auto *view = m_window->findChild<QTableView *>(QStringLiteral("lstProblems"));
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->text(QAccessible::Name), QString("Problems"));
    QAccessibleTableInterface *cells = table->tableInterface();
    QVERIFY(cells);
    // The map's own problem first, then the region's.
    QCOMPARE(cells->rowCount(), 2);
    QStringList columns;
    QStringList map;
    QStringList row;
    for (int column = 0; column < cells->columnCount(); ++column) {
        columns << cells->columnDescription(column);
        // Row 0 holds the map's own problem, and row 1 holds the problem for region 1.
        map << cells->cellAt(0, column)->text(QAccessible::Name);
        row << cells->cellAt(1, column)->text(QAccessible::Name);
    }
    QCOMPARE(columns, (QStringList{"Severity", "Region", "Problem"}));
    // A missing alt on the picture is only a warning. A linked region without alt, in the row
    // below, is an error.
    QCOMPARE(map.first(), QString("Warning"));
    QVERIFY(map.last().startsWith(QLatin1String("The picture has no alt text of its own")));
    QCOMPARE(row, (QStringList{"Error", "1",
                               "No alt text: the HTML standard requires one for a link, and "
                               "screen readers have nothing else to read out."}));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
