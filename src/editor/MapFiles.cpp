// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapFiles.h"

#include "MapNamePrompt.h"
#include "MapPageReadRunner.h"
#include "OutsidePicture.h"
#include "model/MapDocument.h"
#include "model/MapPage.h"
#include "model/MapPageFile.h"
#include "model/PictureUrl.h"
#include "model/modGlobals.h"
#include "platform/RegularFile.h"
#include "platform/SystemServices.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace {

// Gives an action a name and a single shortcut, owned by `owner`. It is not connected here; the
// caller connects it to its slot.
QAction *addItem(QObject *owner, const char *name, const QString &caption,
                 const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts({shortcut});
    return action;
}

} // namespace

// Creates the Open, Save and Save As actions and the Recent Maps submenu. The submenu is rebuilt
// each time it is about to show, so it reflects the stored list at that moment. The Save actions
// follow pictureChanged, and updateActions() sets their first state.
MapFiles::MapFiles(modGlobals &globals, MapDocument &document, SystemServices &services,
                   MapPageReadRunner &mapReads, MapFilesHost &host, QWidget *parent)
    : QObject(parent)
    , m_globals(globals)
    , m_document(document)
    , m_services(services)
    , m_mapReads(mapReads)
    , m_host(host)
    , m_parent(parent)
{
    setObjectName(QStringLiteral("mapFiles"));
    m_openMap =
        addItem(this, "mnuOpenMap", tr("&Open Map\u2026"), QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(m_openMap, &QAction::triggered, this, &MapFiles::openMap);
    m_saveMap = addItem(this, "mnuSaveMap", tr("&Save Map"), QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_saveMap, &QAction::triggered, this, &MapFiles::saveMap);
    m_saveMapAs = addItem(this, "mnuSaveMapAs", tr("Save Map &As\u2026"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(m_saveMapAs, &QAction::triggered, this, &MapFiles::saveMapAs);
    m_recentMaps = new QMenu(tr("&Recent Maps"), parent);
    m_recentMaps->setObjectName(QStringLiteral("mnuRecentMaps"));
    m_recentMaps->menuAction()->setObjectName(QStringLiteral("mnuRecentMapsItem"));
    connect(m_recentMaps, &QMenu::aboutToShow, this, &MapFiles::fillRecentMapsMenu);
    fillRecentMapsMenu();
    connect(&m_document, &MapDocument::pictureChanged, this, &MapFiles::updateActions);
    updateActions();
}

void MapFiles::updateActions()
{
    // Saving needs only a picture. Unlike exporting, a map with no regions can still be saved.
    const bool hasPicture = !m_globals.ImagePath.isEmpty();
    m_saveMap->setEnabled(hasPicture);
    m_saveMapAs->setEnabled(hasPicture);
}

// The content is tested first and the suffix second. A file named "map.html" whose content is a
// PNG opens as a picture. An unreadable "page.htm" goes to openMapPage, which reports it. Anything
// else, picture or not, goes to openPicture. The result is whichever opening was taken.
bool MapFiles::openFile(const QString &path)
{
    const QFileInfo file(path);
    const QString fileName = QDir::toNativeSeparators(file.absoluteFilePath());
    // A picture is known by its content; a page by its name, since a page's content may start
    // with anything.
    static const QStringList pageSuffixes{QStringLiteral("html"), QStringLiteral("htm"),
                                          QStringLiteral("xhtml"), QStringLiteral("shtml")};
    // Looked at through a file opened by the same rules as the rest: a named pipe would hang the
    // look, a device feed it without end. A file that cannot be opened is refused by whichever
    // opening its suffix leads to, in that opening's words.
    QFile content;
    // If the open fails, the && stops there and no image format is read; the file then counts as
    // no picture.
    const bool picture =
        openRegularFile(fileName, content).ok() && !QImageReader::imageFormat(&content).isEmpty();
    // Closed before either opening reads the file again by its name.
    content.close();
    // The suffix test ignores case, so "MAP.HTM" is taken as a page.
    if (!picture && pageSuffixes.contains(file.suffix(), Qt::CaseInsensitive))
        return openMapPage(fileName);
    return openPicture(fileName, file.fileName());
}

bool MapFiles::openPicture(const QString &fileName, const QString &fileTitle)
{
    // showPicture shows the picture or gives its own error. On failure the document is left as it
    // was.
    if (!m_host.showPicture(fileName, QStringLiteral("The picture \"%1\" could not be opened.")
                                          .arg(QDir::toNativeSeparators(fileName))))
        return false;
    // A new picture starts a new map: no link of the old regions may turn up in it.
    m_document.recordLoad(fileName, fileTitle);
    // The folder is remembered only after a successful open; openDialogFolder() starts the next
    // dialog there.
    m_services.rememberFolder(QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()));
    return true;
}

void MapFiles::openMap()
{
    // Nothing is chosen when the dialog is cancelled. The result of openMapPage is not needed
    // here, since it reports its own failures.
    const std::optional<ChosenFile> chosen = m_services.chooseMapFile(m_parent, openDialogFolder());
    if (chosen)
        openMapPage(chosen->fileName);
}

// The steps run in order: read the file, read the page, choose a map, find its picture, show it,
// and only then record anything. A failure or cancellation at any step leaves the document as it
// was.
bool MapFiles::openMapPage(const QString &fileName)
{
    const auto refuse = [&](const QString &why) {
        m_services.showError(m_parent, QStringLiteral("Velmora"),
                             tr("The map \"%1\" could not be opened.\n\n%2")
                                 .arg(QDir::toNativeSeparators(fileName), why));
        return false;
    };
    const FileReading page = readMapPageFile(fileName);
    if (!page.ok())
        return refuse(page.error);
    // Returns once the page is read or given up; the window paints on meanwhile.
    const MapPageReading reading = m_mapReads.readPage(fileName, page.bytes);
    // A cancelled read is not an error: it returns without a message.
    if (reading.cancelled)
        return false;
    if (!reading.ok())
        return refuse(reading.error);
    // Null when the user declines the choice. The pointer points into `reading`, which lives until
    // this method returns.
    const PageMap *map = chooseMap(reading.maps);
    if (!map)
        return false;
    const QString picture = pictureOfMap(fileName, *map);
    // Empty when the picture is missing and the user declines or cancels the choice.
    if (picture.isEmpty())
        return false;
    if (!m_host.showPicture(picture, tr("The picture \"%1\" of the map \"%2\" could not be opened.")
                                         .arg(picture, QDir::toNativeSeparators(fileName))))
        return false;

    // The regions and facts go into the document first. markSaved then ties the saved state to
    // this page. The check below can then mark the map unsaved again, so it must come after
    // markSaved.
    m_document.recordMapFor(tr("Open Map"), picture, QFileInfo(picture).fileName(), map->regions,
                            {map->name, fileName, map->kept, map->pictureAlt, map->pageTitle});
    m_document.markSaved(fileName, map->name);
    // A picture chosen in place of a missing one is not the one the page on disk names: until
    // the map is saved, the page and the map differ.
    if (picture != picturePathFor(fileName, map->pictureSource))
        m_document.markUnsaved();
    // The recovery copy is taken once the document's state is settled.
    m_host.keepRecoveryCopy();
    m_services.rememberFolder(QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()));
    rememberRecentMap(fileName);
    reportUnusualAreas(*map);
    return true;
}

const PageMap *MapFiles::chooseMap(const QList<PageMap> &maps)
{
    // A page with a single map opens it without asking.
    if (maps.size() == 1)
        return &maps.first();
    QStringList items;
    for (const PageMap &map : maps) {
        const QString name = map.name.isEmpty() ? tr("(no name)") : map.name;
        // For example "shop (3 regions)", or "(no name) (1 region)" for an unnamed map.
        items << (map.regions.size() == 1
                      ? tr("%1 (1 region)").arg(name)
                      : tr("%1 (%2 regions)").arg(name).arg(map.regions.size()));
    }
    const std::optional<int> chosen = m_services.chooseItem(
        m_parent, tr("Open Map"), tr("The page holds several maps. O&pen:"), items);
    // An index outside the list is treated like a cancelled choice.
    if (!chosen || *chosen < 0 || *chosen >= maps.size())
        return nullptr;
    return &maps.at(*chosen);
}

QString MapFiles::pictureOfMap(const QString &pageFile, const PageMap &map)
{
    // The picture is used as the page names it only when that path is a regular file; otherwise
    // the user is asked.
    const QString path = picturePathFor(pageFile, map.pictureSource);
    if (!path.isEmpty() && isRegularFile(path))
        return path;
    const QString source = missingPictureText(map.pictureSource, path);
    if (!m_services.ask(m_parent, QStringLiteral("Velmora"),
                        source + QLatin1Char(' ') + tr("Choose the picture for the map?")))
        return {};
    // The file dialog opens in the page's folder, where a relative picture source would have
    // pointed.
    const std::optional<ChosenFile> chosen = m_services.chooseOpenFile(
        m_parent, QDir::toNativeSeparators(QFileInfo(pageFile).absolutePath()));
    return chosen ? chosen->fileName : QString();
}

void MapFiles::reportUnusualAreas(const PageMap &map)
{
    QStringList notes;
    // The word "areas" is used when any region row has a shape. Otherwise every row is a
    // rectangle, and "rectangles" is used.
    const bool shapes = std::any_of(map.regions.cbegin(), map.regions.cend(), [](const auto &row) {
        return !row[RegionTable::Shape].isEmpty();
    });
    // The total is regions plus dropped. For example, 2 dropped regions after the editable ones
    // gives a total of regions.size() + 2, with "the other 2" kept.
    if (map.droppedRegions > 0)
        notes << (shapes ? tr("The map has %1 areas; the first %2 are regions to edit. The other "
                              "%3 are kept as they are and written back when the map is saved.")
                         : tr("The map has %1 rectangles; the first %2 are regions to edit. The "
                              "other %3 are kept as they are and written back when the map is "
                              "saved."))
                     .arg(map.regions.size() + map.droppedRegions)
                     .arg(RegionTable::MaxRegions)
                     .arg(map.droppedRegions);
    // The kept areas hold the dropped regions and the others. With 5 kept and 3 dropped, 2 others
    // are reported with the plural text.
    const qsizetype others = map.kept.size() - map.droppedRegions;
    if (others > 0)
        notes << (others == 1 ? tr("A default area, or a circle or polygon that browsers draw "
                                   "nothing of, cannot be edited here; it is kept as it is and "
                                   "written back when the map is saved.")
                              : tr("%1 default areas, or circles and polygons that browsers draw "
                                   "nothing of, cannot be edited here; they are kept as they are "
                                   "and written back when the map is saved.")
                                    .arg(others));
    // Both notes go in one dialog, separated by a blank line. With neither, no dialog is shown.
    if (!notes.isEmpty())
        m_services.showInformation(m_parent, QStringLiteral("Velmora"),
                                   notes.join(QLatin1String("\n\n")));
}

bool MapFiles::saveMap()
{
    // A map not yet saved to a page has no file, so Save asks where, as Save As does.
    if (m_document.mapFile().isEmpty())
        return saveMapAs();
    return writeMapPage(m_document.mapFile(), m_document.mapName());
}

bool MapFiles::saveMapAs()
{
    if (m_globals.ImagePath.isEmpty())
        return false;
    // The user is asked for a name only when the map has none. Declining returns false before any
    // file dialog.
    QString name = m_document.mapName();
    if (name.isEmpty()) {
        name = askMapName(m_services, m_parent);
        if (name.isEmpty())
            return false;
    }
    // Beside the picture, where its relative path is shortest.
    const QFileInfo picture(m_globals.ImagePath);
    // A saved map proposes its own page. Otherwise the page is proposed beside the picture, for
    // example /pics/shop.png gives /pics/shop.html.
    const QString proposed = m_document.mapFile().isEmpty()
                                 ? picture.absolutePath() + QLatin1Char('/') +
                                       picture.completeBaseName() + QLatin1String(".html")
                                 : m_document.mapFile();
    const std::optional<QString> chosen =
        m_services.chooseSaveFile(m_parent, QDir::toNativeSeparators(proposed));
    if (!chosen)
        return false;
    return writeMapPage(*chosen, name);
}

MapPageContents MapFiles::pageContents(const QString &pageFile, const QString &mapName) const
{
    MapPageContents contents;
    contents.mapName = mapName;
    // Both the picture and the page are given as absolute paths, so they stand on the same footing
    // whatever the working folder.
    contents.picturePath = QFileInfo(m_globals.ImagePath).absoluteFilePath();
    contents.pageFile = QFileInfo(pageFile).absoluteFilePath();
    contents.pictureSize = m_host.pictureSize();
    contents.regions = &m_globals.Regions;
    contents.regionCount = m_globals.RegionCount;
    contents.kept = m_document.keptAreas();
    contents.pictureAlt = m_document.facts().pictureAlt;
    contents.pageTitle = m_document.facts().pageTitle;
    return contents;
}

bool MapFiles::writeMapPage(const QString &fileName, const QString &mapName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    const MapPageContents contents = pageContents(path, mapName);
    // When the write fails, nothing is recorded and done is not sent.
    if (!writeOutsidePicture(path, composeMapPage(contents), m_globals.ImagePath,
                             tr("The map could not be saved as \"%1\"; nothing was changed "
                                "there.")
                                 .arg(QDir::toNativeSeparators(path)),
                             m_services, m_parent))
        return false;
    // The saved file is stored with native separators, the same form the recent list is given.
    m_document.markSaved(QDir::toNativeSeparators(path), mapName);
    rememberRecentMap(QDir::toNativeSeparators(path));
    m_host.keepRecoveryCopy();
    Q_EMIT done(tr("Map saved"));
    return true;
}

void MapFiles::rememberRecentMap(const QString &fileName)
{
    // The file moves to the front without a second entry, and the list is cut to RecentMapCount.
    // For example, [a, b, c] with b remembered becomes [b, a, c].
    QStringList recent = m_services.recentMaps();
    recent.removeAll(fileName);
    recent.prepend(fileName);
    m_services.setRecentMaps(recent.mid(0, RecentMapCount));
    fillRecentMapsMenu();
}

void MapFiles::fillRecentMapsMenu()
{
    // Later, not now: the item that was chosen may be the one asking for this.
    for (QAction *item : m_recentMaps->actions()) {
        m_recentMaps->removeAction(item);
        item->deleteLater();
    }
    // Cut again, so a longer stored list never makes more items than RecentMapCount.
    const QStringList recent = m_services.recentMaps().mid(0, RecentMapCount);
    for (qsizetype i = 0; i < recent.size(); ++i) {
        const QString path = recent.at(i);
        // The number is the item's mnemonic. A '&' in the file name is doubled so it shows as a
        // character; "a&b.html" appears as "&1 a&b.html" with the ampersand intact.
        QAction *item = m_recentMaps->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
            QFileInfo(path).fileName().replace(QLatin1Char('&'), QLatin1String("&&"))));
        item->setObjectName(QStringLiteral("mnuRecentMap%1").arg(i + 1));
        item->setStatusTip(path);
        item->setToolTip(path);
        // The path is captured by value. An entry is dropped from the stored list only when
        // opening fails and the path is no longer a regular file. A page that exists but cannot be
        // read stays. The menu shows the change when it is next rebuilt.
        connect(item, &QAction::triggered, this, [this, path] {
            if (!openMapPage(path) && !isRegularFile(path)) {
                QStringList left = m_services.recentMaps();
                left.removeAll(path);
                m_services.setRecentMaps(left);
            }
        });
    }
    m_recentMaps->setToolTipsVisible(true);
    // With no recent maps, the submenu's item is disabled.
    m_recentMaps->menuAction()->setEnabled(!recent.isEmpty());
}

void MapFiles::openGivenFiles(const QStringList &files)
{
    // A map left unsaved waits for the next start when a file was asked for, rather than
    // come between the user and that file.
    if (files.isEmpty()) {
        m_host.offerRecovery();
        return;
    }
    // A file that cannot be opened gets the same message as Load or Open Map, and the editor
    // stays.
    openFile(files.constFirst());
    if (files.size() == 1)
        return;
    QStringList others;
    // The files not opened are listed as absolute native paths, one per line.
    for (const QString &path : files.mid(1))
        others << QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    m_services.showInformation(m_parent, QStringLiteral("Velmora"),
                               tr("Velmora opens one file at a time, the first one given. These "
                                  "were not opened:\n\n%1")
                                   .arg(others.join(QLatin1Char('\n'))));
}

// Returns the local path of a drop of exactly one local file. The result is empty for null data,
// no URLs, several URLs or a non-local one.
QString MapFiles::droppedFile(const QMimeData *data)
{
    // One local file at a time: the map has one picture.
    if (!data || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().first().isLocalFile())
        return {};
    return data->urls().first().toLocalFile();
}

QString MapFiles::openDialogFolder() const
{
    // The user's pictures are where the last one came from, else in the pictures folder; the
    // program's own folder, read-only once installed, never holds them.
    const QString remembered = m_services.rememberedFolder();
    // The remembered folder is used only if it is still a folder; otherwise the dialog opens in
    // the pictures folder.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    return m_services.picturesFolder();
}
