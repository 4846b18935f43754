// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/MapDocument.h"

#include <QDialog>

class QLabel;
class QLineEdit;

// The map's own texts: its name, the picture's alt text and the page's title. OK keeps them,
// unless the name is blank, which the dialog says beside the name and stays open; a map that
// had no name may keep none, as Save will ask for it. A "#" before the name is left out, since
// USEMAP adds its own. Cancel and Esc keep nothing.
class MapPropertiesDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit MapPropertiesDialog(const MapProperties &properties, QWidget *parent = nullptr);

    MapProperties properties() const;

public Q_SLOTS:
    void accept() override;

private:
    QString name() const;

    bool m_nameless = false;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameError = nullptr;
    QLineEdit *m_alt = nullptr;
    QLineEdit *m_title = nullptr;
};
