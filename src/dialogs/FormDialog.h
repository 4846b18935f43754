// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

// A window of this program shown modally. It is an ordinary sizable window with minimise,
// maximise and close in its title bar, not a dialog box: Esc does not close it, no button is
// pressed by Enter in a text box, and a focused button is pressed by Enter as by Space.
class FormDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FormDialog(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
