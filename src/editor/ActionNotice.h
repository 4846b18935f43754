// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

class PictureViewport;

// A short word over the picture that an action was done ("Map saved", "150 %"), gone by itself
// after a moment, so that work which has no window of its own still gets an answer without a
// box to dismiss. It lies in the top-right corner of the part of the viewport the picture is
// seen through, so it never covers the menus, the instruction strip or the readout; it takes
// neither the focus nor the mouse, so the picture under it works as ever. A screen reader
// hears it as a notification.
class ActionNotice final : public QLabel
{
    Q_OBJECT
public:
    // How long a notice stays, in milliseconds.
    static constexpr int ShownMilliseconds = 2000;
    // Its distance from the edges of the viewport's visible part.
    static constexpr int Margin = 8;

    explicit ActionNotice(PictureViewport &viewport);

    // The timer that ends the notice; single-shot.
    const QTimer &expiry() const { return m_expiry; }
    // For tests, which cannot wait seconds.
    void setDuration(int milliseconds) { m_expiry.setInterval(milliseconds); }

public Q_SLOTS:
    // Shows `text` in place of any notice still shown, for the full time again.
    void showText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    // The viewport's visible part, kept apart from the viewport: while the viewport is being
    // destroyed its children still report events here, when it is no longer one to ask.
    QPointer<QWidget> m_sight;
    QTimer m_expiry;
};
