// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QSize>

struct modGlobals;
class MapDocument;
class MapPageReadRunner;
class QAction;
class QMenu;
class QMimeData;
class QWidget;
class SystemServices;
struct MapPageContents;
struct PageMap;

// What the map files need of the window they are part of.
class MapFilesHost
{
public:
    virtual ~MapFilesHost() = default;
    // Reads a picture and shows it; tells the user why when it cannot, with `failure` first.
    virtual bool showPicture(const QString &fileName, const QString &failure) = 0;
    // The picture shown, whose size the saved page gives the map.
    virtual QSize pictureSize() const = 0;
    // The map's saved state changed: the recovery copy follows.
    virtual void keepRecoveryCopy() = 0;
    // Offers to bring back a map that a program ended without saving, when there is one.
    virtual void offerRecovery() = 0;
};

// The map as a web page on disk: Open Map, Save Map, Save Map As and Recent Maps, and the files
// given from outside, on the command line or dropped on the window.
class MapFiles final : public QObject
{
    Q_OBJECT
public:
    // How many map pages Recent Maps lists.
    static constexpr int RecentMapCount = 8;

    MapFiles(modGlobals &globals, MapDocument &document, SystemServices &services,
             MapPageReadRunner &mapReads, MapFilesHost &host, QWidget *parent);

    QAction *openMapAction() const { return m_openMap; }
    QAction *saveMapAction() const { return m_saveMap; }
    QAction *saveMapAsAction() const { return m_saveMapAs; }
    QMenu *recentMapsMenu() const { return m_recentMaps; }

    // Opens a picture or a map page given from outside, on the command line or dropped on the
    // window, as Load or Open Map would; tells the user when it cannot be opened.
    bool openFile(const QString &path);
    // What the program does with the files named on its command line once its window is up:
    // opens the first, says which others were not opened, and offers a map left unsaved last
    // time only when no file was named.
    void openGivenFiles(const QStringList &files);
    // The one local file dropped; empty for anything else.
    static QString droppedFile(const QMimeData *data);

    // Where the open dialog starts.
    QString openDialogFolder() const;
    bool openPicture(const QString &fileName, const QString &fileTitle);
    // The map of a reading the user wants, when there are several.
    const PageMap *chooseMap(const QList<PageMap> &maps);
    void reportUnusualAreas(const PageMap &map);
    // What Save Map writes of the map as it stands, to `pageFile` under `mapName`.
    MapPageContents pageContents(const QString &pageFile, const QString &mapName) const;

public Q_SLOTS:
    void openMap();
    bool saveMap();
    bool saveMapAs();

Q_SIGNALS:
    // The map was saved; `text` says so, for the user to see.
    void done(const QString &text);

private:
    // Save and Save As need a picture.
    void updateActions();
    bool openMapPage(const QString &fileName);
    // The picture of a map page: where its source points, else one the user chooses.
    QString pictureOfMap(const QString &pageFile, const PageMap &map);
    bool writeMapPage(const QString &fileName, const QString &mapName);
    void rememberRecentMap(const QString &fileName);
    void fillRecentMapsMenu();

    modGlobals &m_globals;
    MapDocument &m_document;
    SystemServices &m_services;
    MapPageReadRunner &m_mapReads;
    MapFilesHost &m_host;
    // Where the dialogs open.
    QWidget *m_parent;

    QAction *m_openMap = nullptr;
    QAction *m_saveMap = nullptr;
    QAction *m_saveMapAs = nullptr;
    QMenu *m_recentMaps = nullptr;
};
