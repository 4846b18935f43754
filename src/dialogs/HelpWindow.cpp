// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpWindow.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <algorithm>

HelpWindow::HelpWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Velmora Help"));
    // An ordinary window to keep open beside the editor while trying what it says.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setModal(false);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("txtHelp"));
    m_text->setAccessibleName(tr("Help"));
    m_text->setReadOnly(true);
    // The file lines up its columns of keys with spaces.
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setTabChangesFocus(true);

    m_close = new QPushButton(tr("&Close"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);

    // Wide enough for the file's longest lines, and within the screen.
    QSize size(760, 600);
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

void HelpWindow::showFile(const QString &path)
{
    const FileReading reading = readRegularFile(path, MaxHelpBytes);
    if (reading.ok()) {
        m_text->setPlainText(decodeText(reading.bytes));
    } else {
        m_text->setPlainText(tr("The help file \"%1\" could not be read.\n\n%2")
                                 .arg(QDir::toNativeSeparators(path), reading.error));
    }
    show();
    raise();
    activateWindow();
    m_text->setFocus();
}

QString HelpWindow::text() const
{
    return m_text->toPlainText();
}

QString HelpWindow::decodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // The editor breaks blocks at CR and at LF alike; one break per line is wanted.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}
