// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputPromptDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

InputPromptDialog::InputPromptDialog(const QString &title, const QString &prompt,
                                     const QString &defaultAnswer, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InputPrompt"));
    setWindowTitle(title);

    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("prompt"));
    label->setTextFormat(Qt::PlainText);
    // A QLabel breaks lines at LF; a CR of a CRLF pair would show as a stray glyph.
    label->setText(QString(prompt).replace(QLatin1String("\r\n"), QLatin1String("\n")));

    m_answer = new QLineEdit(defaultAnswer, this);
    m_answer->setObjectName(QStringLiteral("answer"));
    // The default answer starts out selected, so the first key typed replaces it, while Enter
    // keeps it.
    m_answer->selectAll();
    // A mnemonic in the prompt then moves the keyboard focus to the answer field.
    label->setBuddy(m_answer);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK and Cancel close the dialog through accept() and reject(), so exec() reports which one
    // closed it.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_answer);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

// This is the field's current text whichever button closed the dialog, so a caller should check
// the result of exec() first.
QString InputPromptDialog::answer() const
{
    return m_answer->text();
}
