// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PictureRows.h"

#include <QWidget>

// A picture still being decoded, shown over the picture surface at actual size from its top-left
// corner, where the surface will show it once whole: the rows done so far, and for the rest the
// picture decoded at a reduced size, enlarged, where there is one, else the window colour. It takes
// no input, and the surface with its map stays as it was beneath it until the picture is whole or
// given up.
class PictureRowsPreview final : public QWidget
{
    Q_OBJECT
public:
    explicit PictureRowsPreview(QWidget *parent);

    // A picture other than the one shown starts over; more rows of the same repaint only those
    // rows.
    void showRows(const PictureRows &rows);
    int rowsShown() const { return m_rows.done; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PictureRows m_rows;
};
