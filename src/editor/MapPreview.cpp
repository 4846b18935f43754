// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapPreview.h"

#include "MapFiles.h"
#include "MapNamePrompt.h"
#include "OutsidePicture.h"
#include "model/MapDocument.h"
#include "model/MapPage.h"
#include "model/modGlobals.h"
#include "platform/SystemServices.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

MapPreview::MapPreview(const modGlobals &globals, const MapDocument &document,
                       const MapFiles &files, SystemServices &services, QWidget *parent)
    : QObject(parent)
    , m_globals(globals)
    , m_document(document)
    , m_files(files)
    , m_services(services)
    , m_parent(parent)
{
    setObjectName(QStringLiteral("mapPreview"));
    m_preview = new QAction(tr("Preview in &Browser"), this);
    m_preview->setObjectName(QStringLiteral("mnuPreviewInBrowser"));
    m_preview->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)});
    connect(m_preview, &QAction::triggered, this, &MapPreview::preview);
    connect(&m_document, &MapDocument::pictureChanged, this, &MapPreview::updateAction);
    updateAction();
}

// Out of line, where QTemporaryDir is whole: its destructor removes the folder and the page.
MapPreview::~MapPreview() = default;

void MapPreview::updateAction()
{
    // As Save Map: a page shows its picture, and without one there is nothing to show.
    m_preview->setEnabled(!m_globals.ImagePath.isEmpty());
}

QString MapPreview::pageFolder()
{
    if (m_folder && m_folder->isValid() && QFileInfo(m_folder->path()).isDir())
        return m_folder->path();
    // Never beside the map or its picture, where a page of the user's could stand under the
    // same name; the folder is the user's alone to read, as the map may be private.
    const QString base = QDir::tempPath();
    m_folder = std::make_unique<QTemporaryDir>(base + QLatin1String("/velmora-preview-XXXXXX"));
    if (m_folder->isValid())
        return m_folder->path();
    m_services.showError(m_parent, QStringLiteral("Velmora"),
                         tr("The preview could not be made: no folder for its page could be made "
                            "in \"%1\". The map was left as it is.\n\n%2")
                             .arg(QDir::toNativeSeparators(base), m_folder->errorString()));
    m_folder.reset();
    return {};
}

bool MapPreview::preview()
{
    if (m_globals.ImagePath.isEmpty())
        return false;
    const QString folder = pageFolder();
    if (folder.isEmpty())
        return false;
    const QString page = QDir(folder).filePath(pageName());
    // Named as Save Map would name it, without asking: a preview is no time to name the map.
    const QString name = m_document.mapName().isEmpty() ? defaultMapName() : m_document.mapName();
    MapPageContents contents = m_files.pageContents(page, name);
    // Far from the picture, the page names it where it is, whole: no copy of a large picture
    // is made, and no path climbs out of the temporary folder.
    contents.pictureSource = fileUrlFor(contents.picturePath);
    if (!writeOutsidePicture(page, composeMapPage(contents), m_globals.ImagePath,
                             tr("The preview page \"%1\" could not be written. The map was left "
                                "as it is.")
                                 .arg(QDir::toNativeSeparators(page)),
                             m_services, m_parent))
        return false;
    if (!m_services.openInBrowser(QUrl::fromLocalFile(page))) {
        m_services.showError(m_parent, QStringLiteral("Velmora"),
                             tr("The preview could not be shown: no web browser could be "
                                "started. The map was left as it is.\n\nThe page is \"%1\"; it "
                                "can be opened in a browser until Velmora ends.")
                                 .arg(QDir::toNativeSeparators(page)));
        return false;
    }
    return true;
}
