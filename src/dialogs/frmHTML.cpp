// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmHTML.h"

#include "platform/SystemServices.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int Margin = 8;
// The button as designed: 5505 x 372 twips, wider where its caption needs it.
constexpr QSize DesignedButton{367, 25};

} // namespace

frmHTML::frmHTML(const QString &html, SystemServices &services, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("frmHTML"));
    setWindowTitle(QStringLiteral("Image map HTML code"));

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("txtHTML"));
    m_text->setAccessibleName(QStringLiteral("Image map HTML code"));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The editor breaks blocks at CR and at LF alike; one break per line is wanted.
    m_text->setPlainText(QString(html).replace(QLatin1String("\r\n"), QLatin1String("\n")));

    m_finish = new QPushButton(finishCaption(), this);
    m_finish->setObjectName(QStringLiteral("cmdFine"));
    m_finish->setAutoDefault(false);
    m_finish->setDefault(false);
    connect(m_finish, &QPushButton::clicked, this, &frmHTML::copyAndClose);

    setTabOrder(m_text, m_finish);
    m_text->setFocus();
    // The size it takes when restored from maximised.
    setGeometry(4, 29, 792, 566);
}

QString frmHTML::html() const
{
    return m_text->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void frmHTML::copyAndClose()
{
    m_services.clearClipboard();
    m_services.setClipboardText(html());
    accept();
}

void frmHTML::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_text->selectAll();
}

void frmHTML::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The text fills the window above the button, which keeps to the bottom right corner.
    // A window narrower than the caption narrows the button rather than hide part of it.
    const QSize wanted = m_finish->sizeHint().expandedTo(DesignedButton);
    const QSize button(std::min(wanted.width(), std::max(0, width() - 2 * Margin)),
                       wanted.height());
    m_finish->setGeometry(std::max(0, width() - Margin - button.width()),
                          std::max(0, height() - Margin - button.height()), button.width(),
                          button.height());
    m_text->setGeometry(0, 0, width(), std::max(0, height() - 2 * Margin - button.height()));
    m_text->selectAll();
}
