// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecoveryCopy.h"

#include "model/MapDocument.h"
#include "model/RecoveryStore.h"
#include "model/modGlobals.h"
#include "platform/SystemServices.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

RecoveryCopy::RecoveryCopy(modGlobals &globals, MapDocument &document, SystemServices &services,
                           RecoveryCopyHost &host, QWidget *parent)
    : QObject(parent)
    , m_globals(globals)
    , m_document(document)
    , m_services(services)
    , m_host(host)
    , m_parent(parent)
{
    setObjectName(QStringLiteral("recoveryCopy"));
    // With no state folder m_store stays null, and keep and offer then return at once without
    // writing or offering anything.
    if (const QString folder = m_services.stateFolder(); !folder.isEmpty())
        m_store = std::make_unique<RecoveryStore>(folder);
}

RecoveryCopy::~RecoveryCopy() = default;

void RecoveryCopy::keep()
{
    if (!m_store)
        return;
    // A map that needs no recovery drops any copy written earlier, so the next start offers
    // nothing stale.
    if (!m_document.needsRecovery()) {
        m_store->discard();
        return;
    }
    RecoveredMap map;
    map.picturePath = m_globals.ImagePath;
    map.mapName = m_document.mapName();
    map.mapFile = m_document.mapFile();
    // Region rows run from 1 to RegionCount inclusive, so with 3 regions rows 1, 2 and 3 are
    // copied in that order.
    for (int row = 1; row <= m_globals.RegionCount; ++row)
        map.regions << m_globals.Regions.row(row);
    map.kept = m_document.keptAreas();
    map.pictureAlt = m_document.facts().pictureAlt;
    map.pageTitle = m_document.facts().pageTitle;
    QString why;
    if (m_store->save(map, &why)) {
        // Success clears the flag, so a failure after a good write is told again.
        m_failureTold = false;
        return;
    }
    // Told once, not at every change; the user can do nothing about it in between, and a
    // message after each region would stop the work. An error, since the work is at risk.
    if (m_failureTold)
        return;
    // Set before the message, so further failing changes stay silent until a save succeeds.
    m_failureTold = true;
    m_services.showError(m_parent, QStringLiteral("Velmora"),
                         tr("The map is not being kept in case Velmora ends unexpectedly: "
                            "\"%1\" cannot be written.\n\n%2\n\nSave the map to keep it.")
                             .arg(QDir::toNativeSeparators(m_store->folder()), why));
}

void RecoveryCopy::offer()
{
    if (!m_store)
        return;
    // Nothing is asked when the store has no abandoned copy to hand over.
    const std::optional<RecoveredMap> map = m_store->takeAbandoned();
    if (!map)
        return;
    const QString question =
        tr("Velmora ended before the map of \"%1\" with %2 was saved. Bring the map back?")
            .arg(QDir::toNativeSeparators(map->picturePath),
                 map->regions.size() == 1 ? tr("1 region")
                                          : tr("%1 regions").arg(map->regions.size()));
    // Declining drops the copy, so it is not offered again at the next start.
    if (!m_services.ask(m_parent, QStringLiteral("Velmora"), question)) {
        m_store->discard();
        return;
    }
    if (!m_host.showPicture(map->picturePath,
                            tr("The picture \"%1\" could not be opened, so the map was not "
                               "brought back; it is offered again next time.")
                                .arg(QDir::toNativeSeparators(map->picturePath)))) {
        // A store of its own again leaves the copy to the next start.
        m_store = std::make_unique<RecoveryStore>(m_services.stateFolder());
        // The document is left as it was; only a shown picture receives the regions.
        return;
    }
    // The regions and the map's name, file, kept areas, picture alt text and page title are handed
    // back in one call, with the picture's bare file name next to its full path.
    m_document.recordMapFor(
        tr("Recover Map"), map->picturePath, QFileInfo(map->picturePath).fileName(), map->regions,
        {map->mapName, map->mapFile, map->kept, map->pictureAlt, map->pageTitle});
}
