// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

// A picture still being decoded, shown over the picture surface at actual size from its top-left
// corner, where the surface will show it once whole: the rows done so far, and the window colour
// for the rest. It takes no input, and the surface with its map stays as it was beneath it until
// the picture is whole or given up.
class PictureRowsPreview final : public QWidget
{
    Q_OBJECT
public:
    explicit PictureRowsPreview(QWidget *parent);

    // Rows at and past `rows` are still being written and are never read. A picture other than
    // the one shown starts over; more rows of the same repaint only those rows.
    void showRows(const QImage &picture, int rows);
    int rowsShown() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    int m_rows = 0;
};
