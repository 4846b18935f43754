// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DeferredSettings.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestDeferredSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesAMomentLater();
    void writesWhatIsPendingWhenDestroyed();

private:
    QString onDisk(const QString &key) const
    {
        // A reader of its own, as the next run of the program is.
        return QSettings(m_file, QSettings::IniFormat).value(key).toString();
    }
    std::unique_ptr<QSettings> settings() const
    {
        return std::make_unique<QSettings>(m_file, QSettings::IniFormat);
    }

    QTemporaryDir m_dir;
    QString m_file = m_dir.filePath(QStringLiteral("velmora.conf"));
};

void TestDeferredSettings::writesAMomentLater()
{
    DeferredSettings deferred(settings());
    deferred.setValue(QStringLiteral("openFolder"), QStringLiteral("/pictures/a"));
    deferred.setValue(QStringLiteral("openFolder"), QStringLiteral("/pictures/b"));
    // Read back at once, the file not yet touched.
    QCOMPARE(deferred.value(QStringLiteral("openFolder")).toString(), QString("/pictures/b"));
    QCOMPARE(deferred.value(QStringLiteral("fillRegions"), true).toBool(), true);
    QVERIFY(!QFile::exists(m_file));
    QVERIFY(deferred.hasPending());

    // The timer goes off in its own time, a second later.
    QTRY_VERIFY_WITH_TIMEOUT(!deferred.hasPending(), 5000);
    QCOMPARE(onDisk(QStringLiteral("openFolder")), QString("/pictures/b"));
    QCOMPARE(deferred.value(QStringLiteral("openFolder")).toString(), QString("/pictures/b"));
}

void TestDeferredSettings::writesWhatIsPendingWhenDestroyed()
{
    {
        DeferredSettings deferred(settings());
        deferred.setValue(QStringLiteral("recentMaps"), QStringLiteral("/maps/plan.html"));
    }
    QCOMPARE(onDisk(QStringLiteral("recentMaps")), QString("/maps/plan.html"));
}

QTEST_GUILESS_MAIN(TestDeferredSettings)
#include "tst_deferredsettings.moc"
