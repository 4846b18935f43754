// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmHTML.h"

#include "platform/SystemServices.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr int Margin = 8;
// The button as designed: 5505 x 372 twips, wider where its caption needs it.
constexpr QSize DesignedButton{367, 25};

} // namespace

frmHTML::frmHTML(const QString &html, SystemServices &services, QWidget *parent)
    : FormDialog(parent)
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
    m_text->horizontalScrollBar()->setAccessibleName(QStringLiteral("Scroll code horizontally"));
    m_text->verticalScrollBar()->setAccessibleName(QStringLiteral("Scroll code vertically"));
    // Tab goes on to the button: typed over the selected code, it would replace all of it.
    m_text->setTabChangesFocus(true);
    // The editor breaks blocks at CR and at LF alike; one break per line is wanted.
    m_text->setPlainText(QString(html).replace(QLatin1String("\r\n"), QLatin1String("\n")));

    m_finish = new QPushButton(finishCaption(), this);
    m_finish->setObjectName(QStringLiteral("cmdFine"));
    m_finish->setAutoDefault(false);
    m_finish->setDefault(false);
    connect(m_finish, &QPushButton::clicked, this, &frmHTML::copyAndClose);

    setTabOrder(m_text, m_finish);
    m_text->setFocus();
    // Smaller, the window would clip the button's caption or leave no room for the code.
    const QSize button = m_finish->sizeHint().expandedTo(DesignedButton);
    setMinimumSize(button.width() + 2 * Margin,
                   m_text->minimumSizeHint().height() + 2 * Margin + button.height());
    // The size it takes when restored from maximised, as far as the screen holds it: on a
    // small or scaled screen the designed size would put the button out of reach.
    QRect restored(4, 29, 792, 566);
    if (const QScreen *shown = screen()) {
        const QRect room = shown->availableGeometry();
        restored.setSize(restored.size().boundedTo(room.size()).expandedTo(minimumSize()));
        if (!room.contains(restored))
            restored.moveTopLeft(room.topLeft());
    }
    setGeometry(restored);
}

QString frmHTML::html() const
{
    // The raw text keeps every character as typed; the plain text would turn no-break spaces
    // into spaces. Lines are separated by paragraph separators there.
    return m_text->document()->toRawText().replace(QChar::ParagraphSeparator,
                                                   QLatin1String("\r\n"));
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
    const QSize button = m_finish->sizeHint().expandedTo(DesignedButton);
    m_finish->setGeometry(std::max(0, width() - Margin - button.width()),
                          std::max(0, height() - Margin - button.height()), button.width(),
                          button.height());
    m_text->setGeometry(0, 0, width(), std::max(0, height() - 2 * Margin - button.height()));
    m_text->selectAll();
}
