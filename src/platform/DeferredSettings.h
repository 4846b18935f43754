// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QSettings>
#include <QTimer>
#include <QVariant>

#include <memory>

// Settings written a moment after they change rather than at once. Writing them syncs the file
// to the disk, which on a busy disk takes tens of milliseconds, and the changes come as a
// picture is opened: written at once, they would hold back its paint. A change reads back at
// once, and whatever is pending is written when this is destroyed.
class DeferredSettings final
{
public:
    static constexpr int WriteAfterMs = 1000;

    explicit DeferredSettings(std::unique_ptr<QSettings> settings);
    ~DeferredSettings();
    DeferredSettings(const DeferredSettings &) = delete;
    DeferredSettings &operator=(const DeferredSettings &) = delete;

    QVariant value(const QString &key, const QVariant &fallback = QVariant()) const;
    void setValue(const QString &key, const QVariant &value);

    // Writes what is pending now; the timer's slot.
    void write();
    bool hasPending() const { return !m_pending.isEmpty(); }

private:
    std::unique_ptr<QSettings> m_settings;
    QHash<QString, QVariant> m_pending;
    QTimer m_writeLater;
};
