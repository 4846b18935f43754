// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MapPage.h"
#include "RegionTable.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QLockFile;

// What is needed to bring an unsaved map back.
struct RecoveredMap
{
    QString picturePath;
    QString mapName;
    // The map file it was last saved to or opened from; empty when none.
    QString mapFile;
    QList<RegionTable::Row> regions;
    QList<KeptArea> kept;
    // The picture's alt text and the page's title; empty where none was given.
    QString pictureAlt{};
    QString pageTitle{};

    bool operator==(const RecoveredMap &) const = default;
};

// Keeps a copy of the map being edited in a folder of the user's, so that a closed or crashed
// program loses nothing. Each running program has its own copy, guarded by a lock that the
// system drops when the program ends, however it ends.
class RecoveryStore
{
public:
    // The largest copy read: far more than a copy needs, yet a bound on what reading a file put
    // in a copy's place may take. The copy of a hundred regions with every text typed to the
    // fields' limit of 32767 characters stays under 80 MB, even with each character written as
    // six bytes of JSON (a control character is written \u0001); texts from a map page come
    // from at most its 64 MiB, six times that being 384 MiB. Only a page of nothing but bare
    // areas, each kept with its fields, could make more. A larger copy is left where it is,
    // unread.
    static constexpr qint64 MaxCopyBytes = qint64(512) * 1024 * 1024;

    explicit RecoveryStore(const QString &folder);
    ~RecoveryStore();

    const QString &folder() const { return m_folder; }

    // Writes the copy atomically; false (and the copy left as it was) when it cannot, with the
    // reason in `why` when asked for.
    bool save(const RecoveredMap &map, QString *why = nullptr);
    // Removes this program's copy: the map is saved, copied out, or of no worth.
    void discard();

    // A copy left by a program that is no longer running, the newest when there are several;
    // nothing when there is none. Taking it makes it this program's own copy, so that no other
    // program offers it too, until it is saved over or discarded. It replaces the copy this
    // program had saved, if any: taking is meant for when the program starts.
    std::optional<RecoveredMap> takeAbandoned();

private:
    QString copyPath(const QString &name) const;
    QString lockPath(const QString &name) const;
    // Takes this store's own lock unless it has it already, creating the folder first; the
    // reason in `why` when it cannot.
    bool holdOwnLock(QString *why = nullptr);

    QString m_folder;
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
};
