// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InputPromptDialog.h"
#include "platform/QtSystemServices.h"
#include "support/WhenModal.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

// Drives the prompt dialog and the list chooser directly, reading their labels, answers and
// buttons after setting text or sending keys.
class TestInputPrompt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsHtmlAsPlainTextOnTwoLines();
    void chooserTakesEnterAndEsc_data();
    void chooserTakesEnterAndEsc();
};

void TestInputPrompt::showsHtmlAsPlainTextOnTwoLines()
{
    // The prompt holds a \r\n line break and text that looks like an HTML tag.
    InputPromptDialog dialog(QStringLiteral("Image map name"),
                             QStringLiteral("Give a name: \r\n(for the <MAP NAME=\"...\"> tag)"),
                             QStringLiteral("mappa1"));
    QCOMPARE(dialog.windowTitle(), QString("Image map name"));
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("prompt"));
    // Plain text shows the tag as written, and the \r is dropped so the prompt falls on two lines.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), QString("Give a name: \n(for the <MAP NAME=\"...\"> tag)"));
    QCOMPARE(dialog.answer(), QString("mappa1"));

    // The answer comes back as typed, with its spaces kept.
    dialog.findChild<QLineEdit *>(QStringLiteral("answer"))->setText(QStringLiteral(" m "));
    QCOMPARE(dialog.answer(), QString(" m "));
}

void TestInputPrompt::chooserTakesEnterAndEsc_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("chosen"); // -1 for none

    QTest::newRow("Enter takes the item shown") << int(Qt::Key_Return) << 1;
    QTest::newRow("keypad Enter takes the item shown") << int(Qt::Key_Enter) << 1;
    QTest::newRow("Esc takes none") << int(Qt::Key_Escape) << -1;
}

// The list a map is chosen from when a page holds several: its buttons have access keys of
// their own, and Enter and Esc answer as in any dialog box.
void TestInputPrompt::chooserTakesEnterAndEsc()
{
    QFETCH(int, key);
    QFETCH(int, chosen);
    QtSystemServices services;
    QStringList buttons;
    whenModal<QInputDialog>([&](QInputDialog *dialog) {
        QVERIFY(dialog);
        // Closed even when the key is not taken, so that the test cannot wait for ever.
        const auto closing = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->done(-1);
        });
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            buttons << button->text();
        auto *list = dialog->findChild<QComboBox *>();
        QVERIFY(list);
        // Item 1 is chosen first, so an Enter that is taken answers 1 rather than the first item.
        list->setCurrentIndex(1);
        // Keypad Enter is sent with KeypadModifier, as the keypad key reaches a widget.
        QTest::keyClick(list, Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    });
    const std::optional<int> answer = services.chooseItem(
        nullptr, QStringLiteral("Open Map"), QStringLiteral("The page holds several maps. O&pen:"),
        {QStringLiteral("a (1 region)"), QStringLiteral("b (2 regions)")});

    // A cancelled list gives an empty optional, counted as -1 to match the data column.
    QCOMPARE(answer.value_or(-1), chosen);
    // Sorted so that the check does not hang on the order the buttons are found in.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"&Cancel", "&OK"}));
}

QTEST_MAIN(TestInputPrompt)
#include "tst_inputprompt.moc"
