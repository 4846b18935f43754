// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

// The picture at one picture pixel per logical pixel. It reports presses and mouse movements
// in whole picture pixels; the picture itself is never drawn on.
class PictureSurface final : public QWidget
{
    Q_OBJECT
public:
    explicit PictureSurface(QWidget *parent = nullptr);

    // Shows a new picture and takes its size.
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }

    // The picture pixel under a position in the surface's coordinates: the pixel whose square
    // holds the position, on a scaled screen too, held within the picture.
    QPoint pixelAt(QPointF position) const;

    QSize sizeHint() const override { return m_picture.size(); }

Q_SIGNALS:
    void pressed(QPoint pixel);
    void moved(QPoint pixel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
};
