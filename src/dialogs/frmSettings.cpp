// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSettings.h"

#include "model/ImageMapHtml.h"
#include "model/modGlobals.h"
#include "platform/SystemServices.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int MinimumStretch = 70;

QFont designFont(qreal points, bool bold = false)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    // Where that face is missing, a plain sans-serif of the same size stands in.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A caption sized to its text, as designed. A stand-in face wider than the designed one would
// reach the text box beside the caption, so it is narrowed, keeping its height, until the
// caption fits its designed width.
QLabel *caption(QWidget *parent, const QString &text, int index, QRect designed)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Label1"));
    label->setProperty("index", index);
    label->setTextFormat(Qt::PlainText);
    QFont font = designFont(12);
    for (int stretch = 95; stretch >= MinimumStretch; stretch -= 5) {
        if (QFontMetrics(font).horizontalAdvance(text) <= designed.width())
            break;
        font.setStretch(stretch);
    }
    label->setFont(font);
    label->move(designed.topLeft());
    label->adjustSize();
    return label;
}

} // namespace

frmSettings::frmSettings(modGlobals &globals, SystemServices &services, QWidget *parent)
    : FormDialog(parent)
    , m_globals(globals)
    , m_services(services)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Map region settings"));

    // Designed places at 15 twips to a pixel.
    QLabel *urlLabel = caption(this, QStringLiteral("URL"), 0, QRect(8, 8, 30, 20));
    QLabel *frameLabel = caption(this, QStringLiteral("Target Frame"), 1, QRect(8, 32, 94, 20));

    m_url = new QLineEdit(proposedUrl(m_globals.ImagePath), this);
    m_url->setObjectName(QStringLiteral("txtURL"));
    m_url->setGeometry(48, 8, 273, 19);
    urlLabel->setBuddy(m_url);

    m_frame = new QLineEdit(QStringLiteral("_top"), this);
    m_frame->setObjectName(QStringLiteral("txtFrame"));
    m_frame->setGeometry(112, 32, 209, 19);
    frameLabel->setBuddy(m_frame);

    m_ok = new QPushButton(QStringLiteral("OK!"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setFont(designFont(18, true));
    m_ok->setGeometry(8, 64, 313, 49);
    // Neither default nor cancel button: Enter in a text box does not confirm.
    m_ok->setAutoDefault(false);
    m_ok->setDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &frmSettings::confirm);

    setTabOrder(m_url, m_frame);
    setTabOrder(m_frame, m_ok);
    m_url->setFocus();

    setGeometry(167, 145, 329, 117);
    // Smaller, the window would cut off its controls.
    setMinimumSize(329, 117);
}

void frmSettings::confirm()
{
    const QString url = m_url->text();
    const QString frame = m_frame->text();
    if (!isFilledIn(url) || !isFilledIn(frame)) {
        m_services.beep();
        return;
    }
    const int row = m_globals.RegionCount;
    if (row >= 1 && row <= RegionTable::MaxRegions) {
        m_globals.Regions(row, RegionTable::Url) = RegionCell::fromText(url);
        m_globals.Regions(row, RegionTable::TargetFrame) = RegionCell::fromText(frame);
    }
    accept();
}
