// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRegion>
#include <QWidget>

#include <array>
#include <optional>

class PointerReports;

// The picture at one picture pixel per logical pixel. It reports presses and mouse movements
// in whole picture pixels, naming the picture pixel drawn under the pointer; the picture itself
// is never drawn on. Over it lie the outlines of the stored regions and the rubber band of the
// region being marked, each a one-pixel frame that takes in both of its corner pixels.
class PictureSurface final : public QWidget
{
    Q_OBJECT
public:
    explicit PictureSurface(QWidget *parent = nullptr);

    // Shows a new picture and takes its size.
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }

    // Where the platform's own account of the mouse events is read. Without one, presses and
    // moves go by the events alone.
    void setPointerReports(const PointerReports *reports) { m_pointerReports = reports; }
    const PointerReports *pointerReports() const { return m_pointerReports; }

    // The picture pixel drawn on a device pixel of the surface's window, held within the
    // picture. On a scaled screen a device pixel shows the picture pixel under its centre; a
    // centre on the line between two picture pixels shows the upper or left one.
    QPoint pixelOnDevicePixel(QPoint windowPixel) const;
    // The picture pixel drawn on the device pixel that holds a position in the surface's
    // coordinates, held within the picture. At one device pixel per logical pixel it is the
    // pixel whose square holds the position.
    QPoint pixelAt(QPointF position) const;

    // The rubber band between two corner pixels, in the given pen colour.
    void setBand(QPoint corner, QPoint opposite, const QColor &pen);
    void clearBand();
    std::optional<QRect> band() const { return m_band; }
    // The last pen colour the band was drawn in; it stays set when the band goes.
    QColor penColor() const { return m_penColor; }

    // The frames of the stored regions, each given by its corner pixels.
    void setOutlines(const QList<QRect> &outlines);
    void setOutlineColor(const QColor &color);
    const QList<QRect> &outlines() const { return m_outlines; }
    QColor outlineColor() const { return m_outlineColor; }

    // The four one-pixel strips a frame is made of: top, bottom, left, right.
    static std::array<QRect, 4> frameStrips(const QRect &frame);

    QSize sizeHint() const override { return m_picture.size(); }

Q_SIGNALS:
    void pressed(QPoint pixel);
    void moved(QPoint pixel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void updateFrame(const QRect &frame);
    QPoint pixelUnder(const QMouseEvent &event) const;
    std::optional<QPointF> reportedPosition(const QMouseEvent &event) const;
    QPointF unroundedPosition(const QMouseEvent &event) const;

    const PointerReports *m_pointerReports = nullptr;
    QImage m_picture;
    std::optional<QRect> m_band;
    QColor m_penColor = Qt::black;
    QList<QRect> m_outlines;
    // The strips of every outline, kept so that a blink repaints them with one update.
    QRegion m_outlineStrips;
    QColor m_outlineColor = Qt::black;
};
