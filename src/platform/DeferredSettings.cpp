// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeferredSettings.h"

DeferredSettings::DeferredSettings(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings))
{
    // A single-shot timer that setValue() restarts pushes the write back with every change:
    // changes less than WriteAfterMs apart end in one write, a second after the last of them.
    m_writeLater.setSingleShot(true);
    m_writeLater.setInterval(WriteAfterMs);
    QObject::connect(&m_writeLater, &QTimer::timeout, [this] { write(); });
}

// Whatever is still pending reaches the QSettings and is synced before it is destroyed with this
// object.
DeferredSettings::~DeferredSettings()
{
    write();
}

QVariant DeferredSettings::value(const QString &key, const QVariant &fallback) const
{
    // A pending change wins over the stored value, so it reads back before it is written.
    if (const auto pending = m_pending.constFind(key); pending != m_pending.cend())
        return *pending;
    return m_settings->value(key, fallback);
}

void DeferredSettings::setValue(const QString &key, const QVariant &value)
{
    m_pending.insert(key, value);
    m_writeLater.start();
}

void DeferredSettings::write()
{
    // Stopped first, so that a write called directly is not followed by a second one from the
    // timer.
    m_writeLater.stop();
    if (m_pending.isEmpty())
        return;
    for (auto change = m_pending.cbegin(); change != m_pending.cend(); ++change)
        m_settings->setValue(change.key(), change.value());
    m_pending.clear();
    m_settings->sync();
}
