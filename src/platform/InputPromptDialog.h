// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLineEdit;

// A small modal window asking for one line of text. The prompt is always shown as plain
// text: prompts of this program quote HTML tags, which rich text would swallow.
class InputPromptDialog final : public QDialog
{
    Q_OBJECT
public:
    InputPromptDialog(const QString &title, const QString &prompt, const QString &defaultAnswer,
                      QWidget *parent = nullptr);

    QString answer() const;

private:
    QLineEdit *m_answer = nullptr;
};
