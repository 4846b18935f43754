// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "CornerReadout.h"

#include "platform/FrameOverlay.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Every character the readouts are written with: corners, a circle's radius, a polygon's count
// of vertices.
constexpr char16_t ReadoutCharacters[] = u"0123456789(),-. rvertcisx";

// A text laid out by Qt on one line from the left, as a label lays it out.
QTextLine layOut(QTextLayout &layout)
{
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    layout.endLayout();
    return line;
}

} // namespace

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

CornerReadout::Glyphs CornerReadout::glyphsOf(const QFont &font)
{
    Glyphs glyphs;
    glyphs.font = font;
    glyphs.slot.fill(-1);
    glyphs.raw = QRawFont::fromFont(font);
    if (!glyphs.raw.isValid())
        return glyphs;
    const QString characters = QString::fromUtf16(ReadoutCharacters);
    static_assert(std::size(ReadoutCharacters) == Characters + 1);
    for (qsizetype i = 0; i < characters.size(); ++i) {
        QTextLayout alone(QString(characters.at(i)), font);
        const QTextLine line = layOut(alone);
        const QList<QGlyphRun> runs = alone.glyphRuns();
        // A character drawn from another font, or as more than one glyph, is left to Qt.
        if (runs.size() != 1 || runs.front().glyphIndexes().size() != 1 ||
            runs.front().rawFont() != glyphs.raw)
            return glyphs;
        glyphs.slot[characters.at(i).unicode()] = qint8(i);
        glyphs.index[std::size_t(i)] = runs.front().glyphIndexes().front();
        glyphs.advance[std::size_t(i)] = line.horizontalAdvance();
    }
    // Every pair laid out side by side once, in one line: a glyph that is not where the
    // advances before it say, or not the character's own, marks its pair as shaped.
    QString pairs;
    pairs.reserve(2 * characters.size() * characters.size());
    for (const QChar first : characters)
        for (const QChar second : characters)
            pairs.append(first).append(second);
    QTextLayout together(pairs, font);
    const QTextLine line = layOut(together);
    const QList<QGlyphRun> runs = together.glyphRuns();
    if (runs.size() != 1 || runs.front().glyphIndexes().size() != pairs.size())
        return glyphs;
    const QList<quint32> indexes = runs.front().glyphIndexes();
    const QList<QPointF> positions = runs.front().positions();
    qreal x = positions.front().x();
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const auto at = std::size_t(glyphs.slot[pairs.at(i).unicode()]);
        if (indexes.at(i) != glyphs.index[at] || positions.at(i).x() != x) {
            if (i == 0)
                return glyphs;
            glyphs.shaped[std::size_t(glyphs.slot[pairs.at(i - 1).unicode()])][at] = true;
            x = positions.at(i).x();
        }
        x += glyphs.advance[at];
    }
    glyphs.ascent = line.ascent();
    glyphs.descent = line.descent();
    glyphs.usable = true;
    return glyphs;
}

bool CornerReadout::paintGlyphs(QPainter &painter) const
{
    // The label's own alignment on one line from the left; anything else is left to Qt.
    const QString &shown = text();
    if (shown.isEmpty() || !isEnabled() || alignment() != (Qt::AlignLeft | Qt::AlignVCenter))
        return false;
    if (!m_glyphs || m_glyphs->font != painter.font())
        m_glyphs = glyphsOf(painter.font());
    if (!m_glyphs->usable)
        return false;
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(shown.size());
    positions.reserve(shown.size());
    qreal x = 0;
    int before = -1;
    for (const QChar character : shown) {
        const std::size_t code = character.unicode();
        const int slot = code < m_glyphs->slot.size() ? m_glyphs->slot[code] : -1;
        if (slot < 0 || (before >= 0 && m_glyphs->shaped[std::size_t(before)][std::size_t(slot)]))
            return false;
        indexes.append(m_glyphs->index[std::size_t(slot)]);
        positions.append(QPointF(x, 0));
        x += m_glyphs->advance[std::size_t(slot)];
        before = slot;
    }
    QGlyphRun run;
    run.setRawFont(m_glyphs->raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    // Where a label puts the baseline: its line centred in the contents, clipped to them.
    const QRect contents = contentsRect();
    const qreal top =
        contents.y() + (contents.height() - (m_glyphs->ascent + m_glyphs->descent)) / 2;
    painter.setClipRect(contents, Qt::IntersectClip);
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    painter.drawGlyphRun(QPointF(contents.x(), top + m_glyphs->ascent), run);
    return true;
}

void CornerReadout::paintEvent(QPaintEvent *)
{
    if (m_over)
        return;
    QPainter painter(this);
    paintText(painter);
}

void CornerReadout::paintText(QPainter &painter) const
{
    // Qt's own styles draw an enabled label's text as plain text in its pen: so do the glyphs.
    if (paintGlyphs(painter))
        return;
    // What QLabel paints for plain text with no frame, margin, indent or mnemonic, through the
    // same style call, so that the pixels stay the label's own.
    QStyleOption option;
    option.initFrom(this);
    const Qt::LayoutDirection direction =
        text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags =
        int(QStyle::visualAlignment(direction, alignment())) |
        (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    style()->drawItemText(&painter, contentsRect(), flags, option.palette, isEnabled(), text(),
                          foregroundRole());
}

void CornerReadout::setFrameOverlay(FrameOverlay *overlay)
{
    paintHere();
    m_overlay = overlay;
}

void CornerReadout::showOver(const QString &text)
{
    if (!m_overlay || !isVisible()) {
        setText(text);
        return;
    }
    if (!m_over) {
        // Beneath, the label shows no text, so that the overlay needs to cover only as far as
        // its texts reach; and a label whose updates are off asks for no repaint when its text
        // changes. Its text stays, for screen readers.
        m_over = true;
        m_overWidth = 0;
        repaint();
        setUpdatesEnabled(false);
    }
    QLabel::setText(text);
    showOverlaid();
}

void CornerReadout::setText(const QString &text)
{
    QLabel::setText(text);
    paintHere();
}

void CornerReadout::paintHere()
{
    if (!m_over)
        return;
    m_over = false;
    setUpdatesEnabled(true);
    // On the screen before the overlay's copy goes, so that nothing older shows between.
    repaint();
    m_overlay->hidePicture();
}

void CornerReadout::showOverlaid()
{
    QPoint at;
    const QImage &picture = paintedOnDevice(at);
    m_overlay->showPicture(picture, at);
}

const QImage &CornerReadout::paintedOnDevice(QPoint &at) const
{
    const qreal scale = devicePixelRatioF();
    const QPoint origin = mapTo(window(), QPoint(0, 0));
    // As far as the longest text shown over so far reaches, with room for a glyph reaching out
    // past its advance.
    const int reach = contentsRect().left() + int(std::ceil(textWidth())) + height();
    m_overWidth = std::clamp(reach, m_overWidth, width());
    // The device pixels the label's background fills there, rounded as the raster engine
    // rounds the edges of a rectangle it fills.
    const auto device = [scale](int logical) { return qRound(logical * scale); };
    const QPoint topLeft(device(origin.x()), device(origin.y()));
    const QPoint end(device(origin.x() + m_overWidth), device(origin.y() + height()));
    at = topLeft;
    // Painted over at every text: kept, so that no new one is allocated each time.
    QImage &image = m_overPicture;
    if (image.size() != QSize(end.x() - topLeft.x(), end.y() - topLeft.y())) {
        image = QImage(end.x() - topLeft.x(), end.y() - topLeft.y(), QImage::Format_RGB32);
        // Fonts sized in points take as many pixels as on the window's screen.
        image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
        image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    }
    QPainter painter(&image);
    // The transformation the window's painting of the label has, moved by whole device pixels
    // only, so that every edge and glyph falls on the same fraction of a device pixel. Given
    // whole, as a translation in logical pixels would not be exact at every scale.
    painter.setWorldTransform(QTransform(scale, 0, 0, scale, origin.x() * scale - topLeft.x(),
                                         origin.y() * scale - topLeft.y()));
    painter.setFont(font());
    painter.setPen(QPen(palette().brush(foregroundRole()), 1));
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    paintText(painter);
    return image;
}

qreal CornerReadout::textWidth() const
{
    const QString &shown = text();
    if (!m_glyphs || !m_glyphs->usable || m_glyphs->font != font())
        return fontMetrics().horizontalAdvance(shown);
    qreal width = 0;
    for (const QChar character : shown) {
        const std::size_t code = character.unicode();
        const int slot = code < m_glyphs->slot.size() ? m_glyphs->slot[code] : -1;
        if (slot < 0)
            return fontMetrics().horizontalAdvance(shown);
        width += m_glyphs->advance[std::size_t(slot)];
    }
    return width;
}

void CornerReadout::moveEvent(QMoveEvent *event)
{
    QLabel::moveEvent(event);
    if (m_over)
        showOverlaid();
}

void CornerReadout::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (m_over)
        showOverlaid();
}

void CornerReadout::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    if (!m_over)
        return;
    m_over = false;
    setUpdatesEnabled(true);
    m_overlay->hidePicture();
}
