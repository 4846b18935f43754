// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/MapDocument.h"

#include <QDialog>
#include <QList>

class QLineEdit;
class SystemServices;

// The texts of several regions at once. A field shows the text where every region has the same,
// else it is blank and says that they differ; only the fields the user changes are given to all
// of them, so that one target can be set for every region while each keeps its own link. OK
// refuses, with a beep, a link or a target changed to blank, as for a single region.
class SeveralRegionsDialog final : public QDialog
{
    Q_OBJECT
public:
    SeveralRegionsDialog(const QList<RegionProperties> &regions, SystemServices &services,
                         QWidget *parent = nullptr);

    // The fields changed, with their texts.
    RegionPropertiesChange change() const;

public Q_SLOTS:
    void accept() override;

private:
    SystemServices &m_services;
    QLineEdit *m_url = nullptr;
    QLineEdit *m_target = nullptr;
    QLineEdit *m_alt = nullptr;
    QLineEdit *m_title = nullptr;
};
