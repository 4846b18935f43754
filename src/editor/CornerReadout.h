// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QLabel>
#include <QRawFont>

#include <array>
#include <optional>

class FrameOverlay;

// The line of plain text below the picture that names the corners of the region being marked
// or moved. It takes a new text at every mouse movement over the picture while a region is
// marked, so a new text costs no more than painting it: the window gives the readout a fixed
// size, so that the text asks for no new layout of the window; the readout fills its own
// background with the colour it inherits, so that its parent, which shows that same colour, is
// not painted beneath it; and it paints the text as a frameless QLabel does, without the frame
// and rich-text work a readout never needs. Nor does it shape each new text: the glyph and
// advance of every character a readout is written with are taken from Qt's own layout once per
// font, and a text of them is drawn from those, in the pixels Qt's layout gives; a text with
// another character, or with a pair of characters the font kerns, is laid out by Qt as before.
// While a region is marked, a text can also be shown through an overlay over the window, which
// costs no repaint of the window at all (see showOver()). Screen readers and tests read it as
// the QLabel "Label1" it has always been; whoever writes it holds a CornerReadout, so that
// setText() takes the text back from the overlay.
class CornerReadout final : public QLabel
{
    Q_OBJECT
public:
    explicit CornerReadout(QWidget *parent = nullptr);

    // Where the window puts the readout. The size stays fixed until the next call.
    void place(const QRect &geometry);

    // Where showOver() shows a text; none, the default, paints every text here.
    void setFrameOverlay(FrameOverlay *overlay);
    // A text shown through the overlay in pixels the label would paint, while the label keeps
    // it as its text and paints nothing; without an overlay, or out of sight, as setText().
    void showOver(const QString &text);
    // A text the label paints itself, as QLabel's; a text shown over goes.
    void setText(const QString &text);
    // The label paints its text itself again, at once, and the overlay's copy goes.
    void paintHere();
    bool shownOver() const { return m_over; }
    // The label as it is painted on its window's device pixels, as far as the texts shown over
    // reach, and the device pixel of the window its top-left goes on.
    const QImage &paintedOnDevice(QPoint &at) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The glyph and the advance of each character a readout is written with, as Qt lays the
    // character out alone in a font, and the pairs of them that Qt lays out otherwise side by
    // side (kerned, as "r." is in many fonts). A text of those characters without such a pair
    // needs no shaping: each glyph goes where the advances before it put it.
    static constexpr int Characters = 25;
    struct Glyphs
    {
        QFont font;
        QRawFont raw;
        // Each character's place in the lists below, by its code; -1 for one not listed.
        std::array<qint8, 128> slot{};
        std::array<quint32, Characters> index{};
        std::array<qreal, Characters> advance{};
        std::array<std::array<bool, Characters>, Characters> shaped{};
        qreal ascent = 0;
        qreal descent = 0;
        bool usable = false;
    };
    static Glyphs glyphsOf(const QFont &font);
    // Paints the text from the glyphs, when the text and the label allow; else paints nothing.
    bool paintGlyphs(QPainter &painter) const;
    // Paints the text, with a painter set up as for the label.
    void paintText(QPainter &painter) const;
    // Shows the text as it is now through the overlay.
    void showOverlaid();
    // The advance of the text in the label's font, from the glyphs where they serve.
    qreal textWidth() const;

    mutable std::optional<Glyphs> m_glyphs;
    mutable QImage m_overPicture;
    // How far the texts shown over reach into the label, in its logical pixels.
    mutable int m_overWidth = 0;
    FrameOverlay *m_overlay = nullptr;
    bool m_over = false;
};
