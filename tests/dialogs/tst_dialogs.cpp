// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/MapPropertiesDialog.h"
#include "dialogs/RegionPropertiesDialog.h"
#include "dialogs/SeveralRegionsDialog.h"
#include "dialogs/frmHTML.h"
#include "dialogs/frmSettings.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <QDialogButtonBox>

#include <algorithm>
#include <memory>

namespace {

// A region's outline as the rows write it: "corners x1,y1,x2,y2" for a rectangle's corners in
// click order, "circle 50,60,10" or "poly 10,10,50,10,30,40"; "" for none.
RegionOutline outlineOf(const QString &text)
{
    // Splits at the first space: "circle 50,60,10" gives the keyword "circle" and the numbers
    // "50,60,10".
    const QString keyword = text.section(QLatin1Char(' '), 0, 0);
    const QString numbers = text.section(QLatin1Char(' '), 1);
    // A rectangle's corners are kept in the order they were clicked, which a RegionShape does not
    // keep, so they become ClickedCorners.
    if (keyword == QLatin1String("corners")) {
        const QStringList n = numbers.split(QLatin1Char(','));
        return ClickedCorners{QPoint(n[0].toInt(), n[1].toInt()),
                              QPoint(n[2].toInt(), n[3].toInt())};
    }
    // Every other keyword goes to RegionShape::fromCoords, whose result is taken without a test,
    // so the rows must give well-formed outlines.
    return *RegionShape::fromCoords(keyword, numbers);
}

// The reverse of outlineOf, so that a test can compare an outline as one string; an absent outline
// gives "".
QString textOf(const std::optional<RegionOutline> &outline)
{
    if (!outline)
        return QString();
    if (const auto *corners = std::get_if<ClickedCorners>(&*outline))
        return QStringLiteral("corners %1,%2,%3,%4")
            .arg(corners->first.x())
            .arg(corners->first.y())
            .arg(corners->second.x())
            .arg(corners->second.y());
    const RegionShape &shape = std::get<RegionShape>(*outline);
    // A shape gives its keyword, a space and its coordinates as RegionShape writes them.
    return shape.keyword() + QLatin1Char(' ') + shape.coordsText();
}

// The letters a window's captions mark as access keys, lower case, in alphabetical order: a
// letter twice is a clash.
QString accessKeys(const QWidget &window)
{
    // Only labels and buttons carry captions here; the texts in line edits are not looked at.
    QStringList captions;
    for (const QLabel *label : window.findChildren<QLabel *>())
        captions << label->text();
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
        captions << button->text();
    QString keys;
    for (const QString &caption : captions) {
        const qsizetype mark = caption.indexOf(QLatin1Char('&'));
        // Only the first & of a caption counts, and one at its very end marks no letter.
        if (mark >= 0 && mark + 1 < caption.size())
            keys += caption.at(mark + 1).toLower();
    }
    // Sorted so that the result does not depend on the order the widgets were made in, and a clash
    // shows as one letter twice in a row.
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

// Each X_data function fills rows of a table, and the test X of the same name runs once for each
// row.
class TestDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void settingsAsDesigned_data();
    void settingsAsDesigned();
    void settingsOpenWithFocusInUrl();
    void settingsConfirm_data();
    void settingsConfirm();
    void settingsIgnoreEnterAndEsc();
    void settingsCaptionsKeepClearOfTheirBoxes();
    void windowsAreOrdinaryAndKeepTheirContents_data();
    void windowsAreOrdinaryAndKeepTheirContents();
    void enterAndSpacePressAFocusedButton_data();
    void enterAndSpacePressAFocusedButton();
    void htmlWindowKeepsItsButtonInside_data();
    void htmlWindowKeepsItsButtonInside();
    void htmlWindowTabMovesTheFocusAndEnterTypesALine();
    void htmlWindowCopiesEveryCharacterAsShown();
    void htmlWindowClosedLeavesTheClipboard();
    void htmlWindowRestoresWithinTheScreen();
    void mapPropertiesFields();
    void mapPropertiesName_data();
    void mapPropertiesName();
    void mapPropertiesEscKeepsNothing();
    void regionPropertiesShowTheOutline_data();
    void regionPropertiesShowTheOutline();
    void regionPropertiesTypedCoordinates_data();
    void regionPropertiesTypedCoordinates();
    void severalRegionsChangeOnlyWhatIsTyped_data();
    void severalRegionsChangeOnlyWhatIsTyped();
};

void TestDialogs::settingsAsDesigned_data()
{
    // Each row names a control of the region settings window and how it was designed: where it
    // stands, its size, its text and its font's point size.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index"); // of the label array, -1 for other controls
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry"); // width and height 0: sized to the text
    QTest::addColumn<int>("points");

    // The two captions share the object name Label1 and are told apart by their index property.
    QTest::newRow("URL label") << "Label1" << 0 << "URL" << QRect(8, 8, 0, 0) << 12;
    QTest::newRow("target label") << "Label1" << 1 << "Target Frame" << QRect(8, 32, 0, 0) << 12;
    // The URL proposed is the picture's path with .htm in place of its extension, since ImagePath
    // is set to /maps/photo.jpeg below.
    QTest::newRow("URL") << "txtURL" << -1 << "/maps/photo.htm" << QRect(48, 8, 273, 19) << 0;
    QTest::newRow("target") << "txtFrame" << -1 << "_top" << QRect(112, 32, 209, 19) << 0;
    // Only the captions and the button have a designed point size; a points value of 0 leaves the
    // font unchecked.
    QTest::newRow("OK") << "cmdOK" << -1 << "OK!" << QRect(8, 64, 313, 49) << 18;
}

void TestDialogs::settingsAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    QFETCH(int, points);

    // The window reads and writes the state in globals and reaches beeps and the clipboard through
    // services, both of which the tests inspect afterwards.
    modGlobals globals;
    globals.ImagePath = QStringLiteral("/maps/photo.jpeg");
    FakeSystemServices services;
    frmSettings dialog(globals, services);
    QCOMPARE(dialog.windowTitle(), QString("Map region settings"));
    QCOMPARE(dialog.objectName(), QString("frmSettings"));

    QWidget *control = nullptr;
    // With index -1 the last control of that name is taken; otherwise only one whose index
    // property matches.
    for (QWidget *candidate : dialog.findChildren<QWidget *>(name)) {
        if (index < 0 || candidate->property("index").toInt() == index)
            control = candidate;
    }
    QVERIFY(control);
    QString shown;
    // Each kind of control gives its text its own way; a label must show its text as plain text.
    if (auto *label = qobject_cast<QLabel *>(control)) {
        shown = label->text();
        QCOMPARE(label->textFormat(), Qt::PlainText);
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        shown = edit->text();
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        shown = button->text();
        // The OK! button is no default button, so Enter pressed in a text box does not press it
        // (see settingsIgnoreEnterAndEsc).
        QVERIFY(button->font().bold());
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    QCOMPARE(shown, text);
    QCOMPARE(control->pos(), geometry.topLeft());
    // A designed size of 0 by 0 means the control is sized to its text, so its size must equal its
    // size hint.
    if (!geometry.size().isNull())
        QCOMPARE(control->size(), geometry.size());
    else
        QCOMPARE(control->size(), control->sizeHint());
    if (points > 0) {
        // QFont::family gives the family asked for, not the one the system found, so this holds
        // wherever the font is missing.
        QCOMPARE(control->font().pointSize(), points);
        QCOMPARE(control->font().family(), QString("MS Sans Serif"));
    }
}

// Once shown, the focus starts in the URL box, and Tab goes on to the target box and then to OK!.
void TestDialogs::settingsOpenWithFocusInUrl()
{
    modGlobals globals;
    FakeSystemServices services;
    frmSettings dialog(globals, services);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.focusWidget()->objectName(), QString("txtURL"));
    QTest::keyClick(&dialog, Qt::Key_Tab);
    QCOMPARE(dialog.focusWidget()->objectName(), QString("txtFrame"));
    QTest::keyClick(&dialog, Qt::Key_Tab);
    QCOMPARE(dialog.focusWidget()->objectName(), QString("cmdOK"));
}

// A URL or target is refused when it is empty or only spaces; a tab does not count as a space
// here, and spaces around a filled-in value are stored with it.
void TestDialogs::settingsConfirm_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("stored");

    QTest::newRow("both filled in") << "a.htm"
                                    << "_top" << true;
    QTest::newRow("surrounding spaces kept") << "  a.htm "
                                             << " main" << true;
    QTest::newRow("a tab is not blank") << "\t"
                                        << "_top" << true;
    QTest::newRow("URL of spaces") << "   "
                                   << "_top" << false;
    QTest::newRow("empty URL") << ""
                               << "_top" << false;
    QTest::newRow("target of spaces") << "a.htm"
                                      << "  " << false;
}

// OK! stores both values in the region RegionCount names, here region 2, and closes; a refused
// value beeps once, keeps the window open and stores nothing.
void TestDialogs::settingsConfirm()
{
    QFETCH(QString, url);
    QFETCH(QString, target);
    QFETCH(bool, stored);

    modGlobals globals;
    globals.RegionCount = 2;
    FakeSystemServices services;
    frmSettings dialog(globals, services);
    dialog.show();
    dialog.findChild<QLineEdit *>(QStringLiteral("txtURL"))->setText(url);
    dialog.findChild<QLineEdit *>(QStringLiteral("txtFrame"))->setText(target);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);

    QCOMPARE(services.beeps, stored ? 0 : 1);
    QCOMPARE(dialog.isVisible(), !stored);
    QCOMPARE(dialog.result(), stored ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // A refused row expects empty cells in region 2, an accepted one the text exactly as typed.
    const RegionCell expectedUrl = stored ? RegionCell::fromText(url) : RegionCell();
    const RegionCell expectedTarget = stored ? RegionCell::fromText(target) : RegionCell();
    QCOMPARE(globals.Regions(2, RegionTable::Url), expectedUrl);
    QCOMPARE(globals.Regions(2, RegionTable::TargetFrame), expectedTarget);
    // Region 1 is left alone whatever the row.
    QVERIFY(globals.Regions(1, RegionTable::Url).isEmpty());
}

// Enter, keypad Enter and Esc in the URL box neither close the window, store the URL nor beep.
void TestDialogs::settingsIgnoreEnterAndEsc()
{
    modGlobals globals;
    globals.RegionCount = 1;
    FakeSystemServices services;
    frmSettings dialog(globals, services);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *url = dialog.findChild<QLineEdit *>(QStringLiteral("txtURL"));
    QTest::keyClicks(url, QStringLiteral("x.htm"));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(url, key);
    QVERIFY(dialog.isVisible());
    QVERIFY(globals.Regions(1, RegionTable::Url).isEmpty());
    QCOMPARE(services.beeps, 0);
}

// Each caption is paired with its box: Label1 of index 0 with txtURL, of index 1 with txtFrame.
void TestDialogs::settingsCaptionsKeepClearOfTheirBoxes()
{
    modGlobals globals;
    FakeSystemServices services;
    frmSettings dialog(globals, services);
    for (const auto &[index, box] : {std::pair(0, "txtURL"), std::pair(1, "txtFrame")}) {
        QLabel *label = nullptr;
        for (QLabel *candidate : dialog.findChildren<QLabel *>(QStringLiteral("Label1"))) {
            if (candidate->property("index").toInt() == index)
                label = candidate;
        }
        QVERIFY(label);
        // The whole caption shows, in the designed size, and a gap is left before the box.
        QCOMPARE(label->size(), label->sizeHint());
        QCOMPARE(label->font().pointSize(), 12);
        const QWidget *edit = dialog.findChild<QWidget *>(QLatin1String(box));
        // geometry().right() is the label's last pixel column, x + width - 1, so at least 4 clear
        // columns must lie between it and the box.
        QVERIFY2(label->geometry().right() + 4 < edit->x(),
                 qPrintable(QStringLiteral("%1 ends at %2, its box starts at %3")
                                .arg(label->text())
                                .arg(label->geometry().right())
                                .arg(edit->x())));
    }
}

void TestDialogs::windowsAreOrdinaryAndKeepTheirContents_data()
{
    // Both windows go through the same checks, chosen by this flag.
    QTest::addColumn<bool>("codeWindow");
    QTest::newRow("region settings") << false;
    QTest::newRow("HTML code") << true;
}

// Both are ordinary windows the user can minimise, maximise and restore, that Esc does not
// close, and that cannot be made so small that a control is cut off.
void TestDialogs::windowsAreOrdinaryAndKeepTheirContents()
{
    QFETCH(bool, codeWindow);
    modGlobals globals;
    FakeSystemServices services;
    // Held as a QDialog so that one body tests either window.
    std::unique_ptr<QDialog> window;
    if (codeWindow)
        window = std::make_unique<frmHTML>(QStringLiteral("<MAP NAME=\"m\">\r\n"), services);
    else
        window = std::make_unique<frmSettings>(globals, services);
    const Qt::WindowFlags flags = window->windowFlags();
    // On failure the flag missing is shown in hexadecimal.
    for (const Qt::WindowType hint :
         {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
          Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
        QVERIFY2(flags.testFlag(hint), qPrintable(QString::number(hint, 16)));

    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // A QDialog closes on Esc unless it keeps that key from doing so, so the window staying
    // visible is the check.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QVERIFY(window->isVisible());

    window->setWindowState(Qt::WindowMaximized);
    // QTRY_ waits, as the window system maximises and restores in its own time.
    QTRY_VERIFY(window->isMaximized());
    window->setWindowState(Qt::WindowNoState);
    QTRY_VERIFY(!window->isMaximized());

    // Far below any minimum, so the window is expected to stop at its minimum size.
    window->resize(60, 40);
    QTRY_COMPARE(window->size(), window->minimumSize());
    // Only direct children the window shows are checked, each of which must lie whole inside it.
    for (QWidget *control : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisibleTo(window.get()))
            QVERIFY2(window->rect().contains(control->geometry()),
                     qPrintable(control->objectName()));
    }
    // The window's push button: OK! in the settings, the finish button in the code window.
    auto *button = window->findChild<QPushButton *>();
    // The caption is never clipped.
    QVERIFY(button->width() >= button->sizeHint().width());
    // Only the code window has a text box: it must end above the button and still show at least
    // one whole line.
    if (auto *code = window->findChild<QPlainTextEdit *>()) {
        QVERIFY(code->geometry().bottom() < button->y());
        QVERIFY(code->viewport()->height() >= code->fontMetrics().lineSpacing());
    }
}

// Each row names the window and the key; keypad Enter is tried on the settings only.
void TestDialogs::enterAndSpacePressAFocusedButton_data()
{
    QTest::addColumn<bool>("codeWindow");
    // The key is stored as an int, the column's type, and turned back into a Qt::Key when sent.
    QTest::addColumn<int>("key");
    QTest::newRow("OK! by Enter") << false << int(Qt::Key_Return);
    QTest::newRow("OK! by keypad Enter") << false << int(Qt::Key_Enter);
    QTest::newRow("OK! by Space") << false << int(Qt::Key_Space);
    QTest::newRow("code button by Enter") << true << int(Qt::Key_Return);
    QTest::newRow("code button by Space") << true << int(Qt::Key_Space);
}

void TestDialogs::enterAndSpacePressAFocusedButton()
{
    QFETCH(bool, codeWindow);
    QFETCH(int, key);
    modGlobals globals;
    globals.RegionCount = 1;
    globals.ImagePath = QStringLiteral("/maps/plan.gif");
    FakeSystemServices services;
    const QString html = QStringLiteral("<MAP NAME=\"m\">\r\n</MAP>\r\n");
    std::unique_ptr<QDialog> window;
    if (codeWindow)
        window = std::make_unique<frmHTML>(html, services);
    else
        window = std::make_unique<frmSettings>(globals, services);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *button = window->findChild<QPushButton *>();
    button->setFocus();
    // Keypad Enter arrives as Key_Enter with the keypad modifier, as a keypad sends it.
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(button, Qt::Key(key), modifiers);

    // Either key accepts and closes the window; the code window copies its code to the clipboard,
    // the settings store the URL made from /maps/plan.gif.
    QVERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Accepted));
    if (codeWindow)
        QCOMPARE(services.clipboard, html);
    else
        QCOMPARE(globals.Regions(1, RegionTable::Url).toText(), QString("/maps/plan.htm"));
}

// 792 by 566 is the designed size; 420 by 120 is below the window's minimum, which the window
// grows back to.
void TestDialogs::htmlWindowKeepsItsButtonInside_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("designed") << QSize(792, 566);
    QTest::newRow("wide") << QSize(1400, 900);
    QTest::newRow("smaller than the button") << QSize(420, 120);
}

void TestDialogs::htmlWindowKeepsItsButtonInside()
{
    QFETCH(QSize, size);
    FakeSystemServices services;
    const QString html = QStringLiteral("<MAP NAME=\"m\">\r\n</MAP>\r\n");
    frmHTML window(html, services);
    window.show();
    window.resize(size);
    // expandedTo grows only the sides below the minimum: with a minimum of 500 by 100, the 420 by
    // 120 row expects 500 by 120.
    QTRY_COMPARE(window.size(), size.expandedTo(window.minimumSize()));
    // From here the checks use the size the window took.
    size = window.size();
    QCOMPARE(window.windowTitle(), QString("Image map HTML code"));

    auto *text = window.findChild<QPlainTextEdit *>(QStringLiteral("txtHTML"));
    auto *finish = window.findChild<QPushButton *>(QStringLiteral("cmdFine"));
    QCOMPARE(finish->text(),
             QString("Copiare i comandi HTML manualmente in una pagina .HTM   -    F I N E"));
    QVERIFY(window.rect().contains(finish->geometry()));
    // Within 20 pixels of the right and bottom edges, so the button sits in the lower right
    // corner.
    QVERIFY(finish->geometry().right() > size.width() - 20);
    QVERIFY(finish->geometry().bottom() > size.height() - 20);
    QVERIFY(text->geometry().bottom() < finish->geometry().top());
    // The text box spans the window's whole width, above the button.
    QCOMPARE(text->width(), size.width());
    // Selected whole again after the resize.
    QCOMPARE(text->textCursor().selectedText().size(), text->toPlainText().size());
    // Resizing leaves the code as it was given, CR LF line ends included.
    QCOMPARE(window.html(), html);
}

void TestDialogs::htmlWindowTabMovesTheFocusAndEnterTypesALine()
{
    FakeSystemServices services;
    const QString html = QStringLiteral("<MAP NAME=\"m\">\r\n</MAP>\r\n");
    frmHTML window(html, services);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *text = window.findChild<QPlainTextEdit *>(QStringLiteral("txtHTML"));
    // The code box has the focus on opening, with the code selected.
    QCOMPARE(window.focusWidget(), text);
    QVERIFY(text->textCursor().hasSelection());

    // Tab over the selected code moves on and leaves the code as it was.
    QTest::keyClick(text, Qt::Key_Tab);
    QCOMPARE(window.focusWidget()->objectName(), QString("cmdFine"));
    QCOMPARE(window.html(), html);
    // Shift+Tab from the button brings the focus back to the code, still without changing it.
    QTest::keyClick(window.focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(window.focusWidget(), text);
    QCOMPARE(window.html(), html);

    // Enter in the code is typing: a new line, and the window stays.
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral("x"));
    QTest::keyClick(text, Qt::Key_Return);
    QVERIFY(window.isVisible());
    // Return adds a line end the way the code keeps them, CR LF: "x" and then Return give html +
    // "x\r\n".
    QCOMPARE(window.html(), html + QStringLiteral("x\r\n"));
    // Typing in the code never clears the clipboard.
    QCOMPARE(services.clipboardClears, 0);
}

// Clicking the finish button puts the code on the clipboard character for character, none of them
// changed or dropped.
void TestDialogs::htmlWindowCopiesEveryCharacterAsShown()
{
    FakeSystemServices services;
    // A no-break space, a tab, a right-to-left mark, a line separator and a character beyond
    // the basic plane, in one area's link.
    const QString html =
        QStringLiteral("<MAP NAME=\"m\">\r\n<AREA HREF=\"a\u00A0b\tc\u200Fd\u2028e") +
        QString::fromUcs4(U"\U0001F5FA") + QStringLiteral("\">\r\n</MAP>\r\n");
    // The last character is built with fromUcs4 and takes two UTF-16 units, so a copy that split
    // or lost one of them would not compare equal.
    frmHTML window(html, services);
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("cmdFine"))->click();
    QCOMPARE(services.clipboard, html);
}

// Closing the window without its button neither copies the code nor clears the clipboard.
void TestDialogs::htmlWindowClosedLeavesTheClipboard()
{
    FakeSystemServices services;
    services.clipboard = QStringLiteral("before");
    frmHTML window(QStringLiteral("<MAP>\r\n"), services);
    window.show();
    window.close();
    QCOMPARE(services.clipboard, QString("before"));
    QCOMPARE(services.clipboardClears, 0);
}

// Restored from maximised, the window takes its designed size where the screen holds it, and
// stays on a smaller or scaled screen, its button within reach.
void TestDialogs::htmlWindowRestoresWithinTheScreen()
{
    FakeSystemServices services;
    frmHTML window(QStringLiteral("<MAP>\r\n"), services);
    // The room the screen leaves for windows, without its panels and task bars.
    const QRect room = window.screen()->availableGeometry();
    const QSize designed(792, 566);
    // Before it is shown the window has its designed size cut to that room: with 1280 by 520 of
    // room, 792 by 520.
    QCOMPARE(window.size(), designed.boundedTo(room.size()));
    QVERIFY(room.contains(window.geometry()));
    window.show();
    auto *finish = window.findChild<QPushButton *>(QStringLiteral("cmdFine"));
    // The button's rectangle in screen coordinates must lie inside the room.
    QVERIFY(room.contains(QRect(finish->mapToGlobal(QPoint(0, 0)), finish->size())));
}

// Each row gives a field's object name, its caption with its access key, its accessible name and
// the text the dialog opens with.
void TestDialogs::mapPropertiesFields()
{
    // The three values are the map's name, its picture's alt text and its page title, in the order
    // the rows below expect.
    MapPropertiesDialog dialog({"plan", "Plan of the floor", "Ground floor"});
    QCOMPARE(dialog.objectName(), QString("MapProperties"));
    QCOMPARE(dialog.windowTitle(), QString("Map Properties"));
    const QList<QStringList> fields{
        {"txtMapName", "Map &name", "Map name", "plan"},
        {"txtPictureAlt", "Picture &alt text", "Picture alt text", "Plan of the floor"},
        {"txtPageTitle", "Page &title", "Page title", "Ground floor"}};
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    for (const QStringList &field : fields) {
        auto *edit = dialog.findChild<QLineEdit *>(field.at(0));
        QVERIFY2(edit, qPrintable(field.at(0)));
        QCOMPARE(edit->accessibleName(), field.at(2));
        QCOMPARE(edit->text(), field.at(3));
        // The caption is the label whose buddy is the box, which is what lets its access key reach
        // the box.
        const auto label = std::find_if(labels.cbegin(), labels.cend(),
                                        [&](QLabel *l) { return l->buddy() == edit; });
        QVERIFY2(label != labels.cend(), qPrintable(field.at(0)));
        QCOMPARE((*label)->text(), field.at(1));
    }
    // The error line beside the name stays hidden until a name is refused.
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("lblMapNameError"))->isVisibleTo(&dialog));
}

// before is the name the dialog opens with and typed what replaces it; an accepted row gives the
// name kept, a refused one leaves the dialog open.
void TestDialogs::mapPropertiesName_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("name");

    QTest::newRow("a name") << ""
                            << "plan" << true << "plan";
    // Only one leading # is dropped: "##plan" keeps "#plan".
    QTest::newRow("a leading # left out") << ""
                                          << "#plan" << true << "plan";
    QTest::newRow("only one # left out") << ""
                                         << "##plan" << true << "#plan";
    QTest::newRow("spaces around kept, as Save keeps them") << ""
                                                            << " plan " << true << " plan ";
    // An empty name is taken only from a map that had none; taking a name away is refused, as the
    // last row shows.
    QTest::newRow("a map without a name may keep none") << ""
                                                        << "" << true << "";
    QTest::newRow("spaces alone") << "plan"
                                  << "   " << false << "";
    QTest::newRow("a # alone") << ""
                               << "#" << false << "";
    QTest::newRow("a # and spaces") << ""
                                    << "#  " << false << "";
    QTest::newRow("a name taken away") << "plan"
                                       << "" << false << "";
}

// Enter presses OK; a name Save would refuse keeps the dialog open and says why beside it.
void TestDialogs::mapPropertiesName()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, name);

    MapPropertiesDialog dialog({before, "Plan", "Floor"});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("txtMapName"));
    edit->setText(typed);
    // Return is sent to the page title box, not the name box, so it is the dialog's default button
    // that then checks the name.
    QTest::keyClick(dialog.findChild<QLineEdit *>(QStringLiteral("txtPageTitle")), Qt::Key_Return);
    auto *error = dialog.findChild<QLabel *>(QStringLiteral("lblMapNameError"));
    if (accepted) {
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.properties(), (MapProperties{name, "Plan", "Floor"}));
        return;
    }
    QVERIFY(dialog.isVisible());
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), QString("The map needs a name: a USEMAP cannot point to one of spaces "
                                    "alone, and a # before it does not count."));
    // The same words reach screen readers as the name box's description.
    QCOMPARE(edit->accessibleDescription(), error->text());
    QCOMPARE(QApplication::focusWidget(), edit);
    // Mended, it goes.
    edit->setText(QStringLiteral("plan2"));
    // Keypad Enter in the name box works as Return does.
    QTest::keyClick(edit, Qt::Key_Enter);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.properties(), (MapProperties{"plan2", "Plan", "Floor"}));
}

// Esc closes the dialog rejected, whatever was typed into it.
void TestDialogs::mapPropertiesEscKeepsNothing()
{
    MapPropertiesDialog dialog({"plan", "Plan", QString()});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *alt = dialog.findChild<QLineEdit *>(QStringLiteral("txtPictureAlt"));
    alt->setText(QStringLiteral("Other"));
    QTest::keyClick(alt, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// Each row gives an outline as outlineOf reads it, then the shape and the coordinates the dialog
// must show for it.
void TestDialogs::regionPropertiesShowTheOutline_data()
{
    QTest::addColumn<QString>("outline");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("coords");

    // The corners are shown in the order they were clicked, the lower right first, not sorted.
    QTest::newRow("rectangle marked from its lower-right corner") << "corners 110,80,10,20"
                                                                  << "Rectangle"
                                                                  << "110,80,10,20";
    // Fractional numbers a page gave are shown as they were, though typing one is refused (see
    // regionPropertiesTypedCoordinates).
    QTest::newRow("circle with the numbers a page gave") << "circle 50.5,60,10"
                                                         << "Circle"
                                                         << "50.5,60,10";
    QTest::newRow("polygon") << "poly 10,10,50,10,30,40"
                             << "Polygon"
                             << "10,10,50,10,30,40";
}

// The shape and coordinates come after the texts and before the buttons, each with its name, a
// caption with an access key of its own and a place in the focus chain after the title.
void TestDialogs::regionPropertiesShowTheOutline()
{
    QFETCH(QString, outline);
    QFETCH(QString, shape);
    QFETCH(QString, coords);
    FakeSystemServices services;

    // A dialog without showOutline has neither shape nor coordinates field and gives no outline.
    RegionPropertiesDialog plain(2, {"a.htm", "_top", "Hall", ""}, services);
    QVERIFY(!plain.findChild<QLineEdit *>(QStringLiteral("txtCoords")));
    QVERIFY(!plain.findChild<QLineEdit *>(QStringLiteral("txtShape")));
    QCOMPARE(textOf(plain.outline()), QString());
    // Six captions with six different letters: no clash.
    QCOMPARE(accessKeys(plain), QString("aciotu"));

    RegionPropertiesDialog dialog(2, {"a.htm", "_top", "Hall", ""}, services);
    // The outline is shown against a picture of 200 by 150 pixels.
    dialog.showOutline(outlineOf(outline), QSize(200, 150));
    const QList<QStringList> fields{{"txtShape", "&Shape", "Shape", shape},
                                    {"txtCoords", "Coor&dinates", "Coordinates", coords}};
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    for (const QStringList &field : fields) {
        auto *edit = dialog.findChild<QLineEdit *>(field.at(0));
        QVERIFY2(edit, qPrintable(field.at(0)));
        QCOMPARE(edit->accessibleName(), field.at(2));
        QCOMPARE(edit->text(), field.at(3));
        const auto label = std::find_if(labels.cbegin(), labels.cend(),
                                        [&](QLabel *l) { return l->buddy() == edit; });
        QVERIFY2(label != labels.cend(), qPrintable(field.at(0)));
        QCOMPARE((*label)->text(), field.at(1));
    }
    QVERIFY(dialog.findChild<QLineEdit *>(QStringLiteral("txtShape"))->isReadOnly());
    // The two new captions add d and s, still with no letter twice.
    QCOMPARE(accessKeys(dialog), QString("acdiostu"));
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("lblCoordsError"))->isVisibleTo(&dialog));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.findChild<QLineEdit *>(QStringLiteral("txtTitle"))->setFocus();
    // Three Tabs from the title: shape, coordinates, then the OK button, whose object name is
    // empty.
    QStringList chain;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        chain << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(chain, (QStringList{"txtShape", "txtCoords", QString()}));
    QCOMPARE(QApplication::focusWidget(),
             dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok));
    // Left as shown, the coordinates give no outline: the region keeps its numbers.
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(textOf(dialog.outline()), QString());
}

// result is the outline taken, as textOf writes it, empty when none is; error is the message shown
// when OK is refused, empty when the coordinates are taken.
void TestDialogs::regionPropertiesTypedCoordinates_data()
{
    QTest::addColumn<QString>("outline");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("error");

    // Every row's picture is 200 x 150 pixels: x 0..199, y 0..149.
    const QString rectangle = QStringLiteral("corners 10,20,110,80");
    const QString circle = QStringLiteral("circle 50,60,10");
    const QString triangle = QStringLiteral("poly 10,10,50,10,30,40");
    const QString notWhole =
        QStringLiteral("The coordinates are whole numbers of pixels, separated by commas.");
    const QString rectangleNumbers = QStringLiteral("A rectangle takes 4 numbers: x1,y1,x2,y2.");
    const QString circleNumbers = QStringLiteral("A circle takes 3 numbers: x,y,radius.");
    const QString polygonNumbers = QStringLiteral(
        "A polygon takes an x and a y for each of at least 3 vertices: x1,y1,x2,y2,x3,y3...");
    const QString outside =
        QStringLiteral("The region must lie within the picture: x from 0 to 199, y from 0 to 149.");

    QTest::newRow("rectangle's corners in a new order") << rectangle << "110,80,5,6"
                                                        << "corners 110,80,5,6"
                                                        << "";
    // Spaces around the numbers are dropped, and a space alone also separates: "5 6" reads as 5
    // and 6.
    QTest::newRow("spaces between the numbers") << rectangle << " 110, 80 ,5 6 "
                                                << "corners 110,80,5,6"
                                                << "";
    QTest::newRow("rectangle filling the picture") << rectangle << "0,0,199,149"
                                                   << "corners 0,0,199,149"
                                                   << "";
    QTest::newRow("circle") << circle << "70,70,20"
                            << "circle 70,70,20"
                            << "";
    // Up and down, 74 - 74 = 0 and 74 + 74 = 148 stay within 0..149; across, 99 - 74 = 25 and 99 +
    // 74 = 173 stay within 0..199.
    QTest::newRow("circle reaching the top and bottom edges") << circle << "99,74,74"
                                                              << "circle 99,74,74"
                                                              << "";
    QTest::newRow("polygon") << triangle << "0,0,199,0,199,149,0,149"
                             << "poly 0,0,199,0,199,149,0,149"
                             << "";
    // Left as shown, fraction and all, nothing is taken and no error is shown: the region keeps
    // its outline.
    QTest::newRow("left as shown, fractional numbers and all") << "circle 50.5,60,10"
                                                               << "50.5,60,10"
                                                               << ""
                                                               << "";
    QTest::newRow("rectangle of 3 numbers") << rectangle << "1,2,3"
                                            << "" << rectangleNumbers;
    QTest::newRow("rectangle of 5 numbers") << rectangle << "1,2,3,4,5"
                                            << "" << rectangleNumbers;
    // Nothing typed counts as a rectangle of too few numbers.
    QTest::newRow("nothing typed") << rectangle << ""
                                   << "" << rectangleNumbers;
    QTest::newRow("a word") << rectangle << "10,20,end,80"
                            << "" << notWhole;
    // The same fraction that is shown unrefused is refused once typed over other coordinates.
    QTest::newRow("a fraction typed") << circle << "50.5,60,10"
                                      << "" << notWhole;
    QTest::newRow("circle of radius 0") << circle << "50,60,0"
                                        << ""
                                        << "A circle's radius is at least 1.";
    QTest::newRow("circle of 4 numbers") << circle << "50,60,10,5"
                                         << "" << circleNumbers;
    QTest::newRow("polygon of 2 vertices") << triangle << "0,0,10,10"
                                           << "" << polygonNumbers;
    QTest::newRow("polygon with a lone number at the end") << triangle << "0,0,10,0,10,10,5"
                                                           << "" << polygonNumbers;
    QTest::newRow("rectangle past the right edge") << rectangle << "10,20,200,80"
                                                   << "" << outside;
    QTest::newRow("rectangle above the top") << rectangle << "10,-1,110,80"
                                             << "" << outside;
    // 5 - 10 = -5 lies above y 0.
    QTest::newRow("circle past the top, 5 from it with a radius of 10") << circle << "50,5,10"
                                                                        << "" << outside;
    // 140 + 10 = 150 lies below y 149.
    QTest::newRow("circle past the bottom") << circle << "50,140,10"
                                            << "" << outside;
    QTest::newRow("polygon with a vertex left of the picture") << triangle << "0,0,10,0,-1,10"
                                                               << "" << outside;
}

// OK takes well-formed coordinates within the picture; anything else keeps the window open with
// the text as typed and says why beside it.
void TestDialogs::regionPropertiesTypedCoordinates()
{
    QFETCH(QString, outline);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QFETCH(QString, error);
    FakeSystemServices services;
    RegionPropertiesDialog dialog(1, {"a.htm", "_top", "", ""}, services);
    dialog.showOutline(outlineOf(outline), QSize(200, 150));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *coords = dialog.findChild<QLineEdit *>(QStringLiteral("txtCoords"));
    // The coordinates as first shown, put back after a refusal.
    const QString shown = coords->text();
    coords->setText(typed);
    auto *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    ok->click();
    auto *message = dialog.findChild<QLabel *>(QStringLiteral("lblCoordsError"));
    if (error.isEmpty()) {
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(textOf(dialog.outline()), result);
        return;
    }
    QVERIFY(dialog.isVisible());
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(), error);
    QCOMPARE(coords->accessibleDescription(), error);
    // The refused text stays for the user to mend, with the focus on it.
    QCOMPARE(coords->text(), typed);
    QCOMPARE(QApplication::focusWidget(), coords);
    // A refused OK gives no outline.
    QCOMPARE(textOf(dialog.outline()), QString());
    // Put back as shown, the coordinates go through.
    coords->setText(shown);
    ok->click();
    QVERIFY(!dialog.isVisible());
    // The coordinates shown unchanged give no outline, as in regionPropertiesShowTheOutline.
    QCOMPARE(textOf(dialog.outline()), QString());
}

void TestDialogs::severalRegionsChangeOnlyWhatIsTyped_data()
{
    // Typing into fields by name ("txtTarget=_blank"), then OK: the change given, as
    // "url|target|alt|title" with "*" for a field left as it was, or "refused".
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("change");

    // With nothing typed, every field stays as it was.
    QTest::newRow("nothing typed") << QStringList{} << "*|*|*|*";
    QTest::newRow("one target for all") << QStringList{"txtTarget=_blank"} << "*|_blank|*|*";
    // Typing a field counts even when the value is the one all regions already share: "_top" is
    // given, not "*".
    QTest::newRow("a shared link, typed again as it was")
        << QStringList{"txtTarget=_top"} << "*|_top|*|*";
    QTest::newRow("an alt text emptied") << QStringList{"txtAlt="} << "*|*||*";
    QTest::newRow("the links differ: one typed for all")
        << QStringList{"txtUrl=all.htm", "txtTitle=Floor"} << "all.htm|*|*|Floor";
    // An emptied link and a target of spaces are refused for all the regions at once.
    QTest::newRow("a link emptied is refused") << QStringList{"txtUrl="} << "refused";
    QTest::newRow("a target of spaces is refused") << QStringList{"txtTarget=  "} << "refused";
}

void TestDialogs::severalRegionsChangeOnlyWhatIsTyped()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, change);
    FakeSystemServices services;
    // Two regions: links a.htm and b.htm differ, targets are both _top, alt texts Hall and Room
    // differ, titles are both empty.
    SeveralRegionsDialog dialog({{"a.htm", "_top", "Hall", ""}, {"b.htm", "_top", "Room", ""}},
                                services);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Properties of 2 Regions"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const auto field = [&](const char *name) {
        return dialog.findChild<QLineEdit *>(QLatin1String(name));
    };
    // What all share is shown; what differs is blank and says so.
    QCOMPARE(field("txtUrl")->text(), QString());
    QVERIFY(!field("txtUrl")->placeholderText().isEmpty());
    QCOMPARE(field("txtTarget")->text(), QStringLiteral("_top"));
    // The alt texts Hall and Room differ, so this box is blank too.
    QCOMPARE(field("txtAlt")->text(), QString());
    QCOMPARE(field("txtTitle")->text(), QString());
    // The titles are shared, only empty, so they show no placeholder.
    QVERIFY(field("txtTitle")->placeholderText().isEmpty());

    for (const QString &entry : typed) {
        // The text before = names the box and the text after it is typed in, replacing all the box
        // held.
        QLineEdit *edit = field(qPrintable(entry.section(QLatin1Char('='), 0, 0)));
        edit->setFocus();
        edit->selectAll();
        const QString text = entry.section(QLatin1Char('='), 1);
        // A blank field that differs is emptied for all by typing in it and erasing that.
        if (text.isEmpty()) {
            QTest::keyClicks(edit, QStringLiteral("x"));
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(edit, text);
        }
    }
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    // A refused change beeps once and keeps the dialog open.
    if (change == QLatin1String("refused")) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(services.beeps, 1);
        return;
    }
    QVERIFY(!dialog.isVisible());
    const RegionPropertiesChange given = dialog.change();
    QStringList fields;
    // A field left as it was is nullopt and shows as "*"; an emptied one is "".
    for (const std::optional<QString> &text : {given.url, given.target, given.alt, given.title})
        fields << text.value_or(QStringLiteral("*"));
    QCOMPARE(fields.join(QLatin1Char('|')), change);
}

// Makes the QApplication and runs each slot; the moc file gives the Q_OBJECT class the meta-object
// through which Qt Test finds the slots by name.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
