// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// The line of plain text below the picture that names the corners of the region being marked
// or moved. It takes a new text at every mouse movement over the picture while a region is
// marked, so a new text costs no more than painting it: the window gives the readout a fixed
// size, so that the text asks for no new layout of the window; the readout fills its own
// background with the colour it inherits, so that its parent, which shows that same colour, is
// not painted beneath it; and it paints the text as a frameless QLabel does, without the frame
// and rich-text work a readout never needs. Screen readers and tests read it as the QLabel
// "Label1" it has always been.
class CornerReadout final : public QLabel
{
    Q_OBJECT
public:
    explicit CornerReadout(QWidget *parent = nullptr);

    // Where the window puts the readout. The size stays fixed until the next call.
    void place(const QRect &geometry);

protected:
    void paintEvent(QPaintEvent *event) override;
};
