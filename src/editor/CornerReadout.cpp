// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "CornerReadout.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

CornerReadout::CornerReadout(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("Label1"));
    // A screen reader reads the coordinates themselves: the label's text is its name.
    setAccessibleDescription(QStringLiteral("Corners of the region being marked"));
    setTextFormat(Qt::PlainText);
    // Opaque, so that a new text repaints the label alone.
    setAutoFillBackground(true);
}

void CornerReadout::place(const QRect &geometry)
{
    // A widget whose smallest and largest sizes are one never asks its parent for a new layout
    // when its contents change; a QLabel without that posts a layout request with every text.
    setFixedSize(geometry.size());
    move(geometry.topLeft());
}

void CornerReadout::paintEvent(QPaintEvent *)
{
    // What QLabel paints for plain text with no frame, margin, indent or mnemonic, through the
    // same style call, so that the pixels stay the label's own.
    QStyleOption option;
    option.initFrom(this);
    const Qt::LayoutDirection direction =
        text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags =
        int(QStyle::visualAlignment(direction, alignment())) |
        (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), flags, option.palette, isEnabled(), text(),
                          foregroundRole());
}
