// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InputPromptDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

class TestInputPrompt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsHtmlAsPlainTextOnTwoLines();
};

void TestInputPrompt::showsHtmlAsPlainTextOnTwoLines()
{
    InputPromptDialog dialog(QStringLiteral("Image map name"),
                             QStringLiteral("Give a name: \r\n(for the <MAP NAME=\"...\"> tag)"),
                             QStringLiteral("mappa1"));
    QCOMPARE(dialog.windowTitle(), QString("Image map name"));
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("prompt"));
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), QString("Give a name: \n(for the <MAP NAME=\"...\"> tag)"));
    QCOMPARE(dialog.answer(), QString("mappa1"));

    dialog.findChild<QLineEdit *>(QStringLiteral("answer"))->setText(QStringLiteral(" m "));
    QCOMPARE(dialog.answer(), QString(" m "));
}

QTEST_MAIN(TestInputPrompt)
#include "tst_inputprompt.moc"
