// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FormDialog.h"

struct modGlobals;
class QLineEdit;
class QPushButton;
class SystemServices;

// Asks for the link address and the target of the region just marked, the last one
// counted. Only OK stores them; closing the window leaves the region without them.
class frmSettings final : public FormDialog
{
    Q_OBJECT
public:
    frmSettings(modGlobals &globals, SystemServices &services, QWidget *parent = nullptr);

public Q_SLOTS:
    // Stores both texts as typed, or beeps and stays open when either is blank.
    void confirm();

private:
    modGlobals &m_globals;
    SystemServices &m_services;
    QLineEdit *m_url = nullptr;
    QLineEdit *m_frame = nullptr;
    QPushButton *m_ok = nullptr;
};
