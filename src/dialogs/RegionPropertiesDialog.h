// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/MapDocument.h"

#include <QDialog>

class QLineEdit;
class SystemServices;

// The texts of a region that is already on the map: link, target, alt text and title. OK keeps
// them, unless the link or the target is blank, which is refused with a beep as for a newly
// marked region; a region that had no link may keep none. Cancel and Esc keep nothing. Its title
// names the region, by the number the list and the undo steps give it.
class RegionPropertiesDialog final : public QDialog
{
    Q_OBJECT
public:
    RegionPropertiesDialog(int region, const RegionProperties &properties, SystemServices &services,
                           QWidget *parent = nullptr);

    RegionProperties properties() const;

public Q_SLOTS:
    void accept() override;

private:
    SystemServices &m_services;
    bool m_linkless = false;
    QLineEdit *m_url = nullptr;
    QLineEdit *m_target = nullptr;
    QLineEdit *m_alt = nullptr;
    QLineEdit *m_title = nullptr;
};
