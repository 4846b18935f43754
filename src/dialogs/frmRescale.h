// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/MapExport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class SystemServices;

// Rescaled Copy: the user gives the width the picture is to be shown at, in pixels or as a
// percentage of its own, and gets the HTML5 code for that size, shown and put on the clipboard.
// A dialog box as the desktop's are: Enter closes it, as Close does, and so does Esc.
class frmRescale final : public QDialog
{
    Q_OBJECT
public:
    enum Unit { Pixels, Percent };

    // The contents' regions must outlive the window.
    frmRescale(const MapExportContents &contents, SystemServices &services,
               QWidget *parent = nullptr);

    QSize shownSize() const { return m_shown.size; }
    // False when the height had to be rounded: the picture is not shown at its own proportions.
    bool keepsAspectRatio() const { return m_shown.exact; }
    QString code() const;
    // Whether the code was put on the clipboard while the window was open.
    bool copied() const { return m_copied; }

public Q_SLOTS:
    void copyCode();

private:
    void unitChanged();
    void refresh();

    MapExportContents m_contents;
    SystemServices &m_services;
    RescaledSize m_shown;
    Unit m_unit = Pixels;
    bool m_copied = false;

    QSpinBox *m_width = nullptr;
    QComboBox *m_unitBox = nullptr;
    QLabel *m_size = nullptr;
    QLabel *m_warning = nullptr;
    QPlainTextEdit *m_code = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_close = nullptr;
};
