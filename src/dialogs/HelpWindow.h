// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// Help read in a window of the program's own, for a desktop with no program to show a text
// file: the file as it is, to read, scroll, select and copy, beside the editor rather than in
// its way. Esc or Close put it away.
class HelpWindow final : public QDialog
{
    Q_OBJECT
public:
    // Help is a page of text; a file far larger is not the help file and is not shown.
    static constexpr qint64 MaxHelpBytes = 1024 * 1024;

    explicit HelpWindow(QWidget *parent = nullptr);

    // Reads the file anew and shows it, or why it could not be read.
    void showFile(const QString &path);
    QString text() const;

    // UTF-8 when the bytes are valid UTF-8, else Latin-1, the two a Read_Me has been written in.
    static QString decodeText(const QByteArray &bytes);

private:
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_close = nullptr;
};
