// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FormDialog.h"

class QPlainTextEdit;
class QPushButton;
class SystemServices;

// Shows the image map's HTML text, all selected, for the user to read or edit; its button
// puts the text as it stands on the clipboard and closes the window.
class frmHTML final : public FormDialog
{
    Q_OBJECT
public:
    static QString finishCaption()
    {
        return QStringLiteral(
            "Copiare i comandi HTML manualmente in una pagina .HTM   -    F I N E");
    }

    frmHTML(const QString &html, SystemServices &services, QWidget *parent = nullptr);

    // The text exactly as it stands, with CRLF line breaks.
    QString html() const;

public Q_SLOTS:
    void copyAndClose();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    SystemServices &m_services;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_finish = nullptr;
};
