// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapExports.h"

#include "MapNamePrompt.h"
#include "OutsidePicture.h"
#include "dialogs/frmRescale.h"
#include "model/MapDocument.h"
#include "model/MapPage.h"
#include "model/modGlobals.h"
#include "platform/SystemServices.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

// Builds the Export submenu, owned by the parent widget, and its items. The enabled state follows
// both pictureChanged and regionsChanged, since either can make the map exportable or not. The
// closing updateMenu() sets that state before any signal arrives.
MapExports::MapExports(modGlobals &globals, MapDocument &document, SystemServices &services,
                       MapExportsHost &host, QWidget *parent)
    : QObject(parent)
    , m_globals(globals)
    , m_document(document)
    , m_services(services)
    , m_host(host)
    , m_parent(parent)
{
    setObjectName(QStringLiteral("mapExports"));
    m_menu = new QMenu(tr("&Export"), parent);
    m_menu->setObjectName(QStringLiteral("mnuExport"));
    m_menu->menuAction()->setObjectName(QStringLiteral("mnuExportItem"));
    // The order of these calls is the order of the menu items and of the list actions() returns.
    addAction("mnuCopyHtml5Snippet", tr("&Copy HTML5 Snippet"), &MapExports::copyHtml5Snippet);
    addAction("mnuSaveHtml5Snippet", tr("&Save HTML5 Snippet\u2026"),
              &MapExports::saveHtml5Snippet);
    addAction("mnuSaveSvgMap", tr("Save S&VG Map\u2026"), &MapExports::saveSvgMap);
    addAction("mnuRescaledCopy", tr("&Rescaled Copy\u2026"), &MapExports::rescaledCopy);
    connect(&m_document, &MapDocument::pictureChanged, this, &MapExports::updateMenu);
    connect(&m_document, &MapDocument::regionsChanged, this, &MapExports::updateMenu);
    updateMenu();
}

QList<QAction *> MapExports::actions() const
{
    return m_actions;
}

// Each action is owned by this object and named so it can be found by objectName. It is wired to
// its slot, recorded in m_actions and appended to the submenu, so list and menu stay in the same
// order.
QAction *MapExports::addAction(const char *name, const QString &caption, void (MapExports::*slot)())
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, slot);
    m_actions << action;
    m_menu->addAction(action);
    return action;
}

void MapExports::updateMenu()
{
    // An export of no regions would be a picture without a map.
    m_menu->setEnabled(!m_globals.ImagePath.isEmpty() && m_globals.RegionCount > 0);
}

QString MapExports::exportMapName()
{
    // The same test as updateMenu() makes. The slots are public, so they can be reached without
    // the submenu and its enabled state.
    if (m_globals.ImagePath.isEmpty() || m_globals.RegionCount == 0)
        return {};
    if (!m_document.mapName().isEmpty())
        return m_document.mapName();
    // Empty when the user gives no name; every export slot stops on an empty name.
    return askMapName(m_services, m_parent);
}

MapExportContents MapExports::exportContents(const QString &mapName,
                                             const QString &pictureSource) const
{
    // The regions go by pointer into the globals, not as a copy. The contents therefore describe
    // the map only while those globals are unchanged.
    return {mapName,
            pictureSource,
            m_host.pictureSize(),
            &m_globals.Regions,
            m_globals.RegionCount,
            m_document.facts().pictureAlt,
            m_document.facts().pageTitle};
}

std::optional<QString> MapExports::chooseExportFile(const QString &title, const QString &suffix)
{
    // For example, with suffix "-snippet", /pics/shop.v2.png proposes /pics/shop.v2-snippet.html,
    // since completeBaseName keeps everything before the last dot.
    const QFileInfo picture(m_globals.ImagePath);
    const QString proposed = picture.absolutePath() + QLatin1Char('/') +
                             picture.completeBaseName() + suffix + QLatin1String(".html");
    return m_services.chooseExportFile(m_parent, title, QDir::toNativeSeparators(proposed));
}

bool MapExports::writeExport(const QString &fileName, const QByteArray &bytes)
{
    // Made absolute so the path compared with the picture's and the one shown in the failure
    // message are the full path, whatever the working folder.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    return writeOutsidePicture(path, bytes, m_globals.ImagePath,
                               tr("The map could not be exported as \"%1\"; nothing was "
                                  "changed there.")
                                   .arg(QDir::toNativeSeparators(path)),
                               m_services, m_parent);
}

void MapExports::copyHtml5Snippet()
{
    const QString name = exportMapName();
    if (name.isEmpty())
        return;
    // The clipboard is cleared before the new text is set, so nothing of an earlier content is
    // left beside the snippet.
    m_services.clearClipboard();
    m_services.setClipboardText(
        composeHtml5Snippet(exportContents(name, pictureUrlFor(m_document.fileTitle()))));
    // The whole map is on the clipboard, as after Get HTML: no recovery copy is needed.
    m_document.markCopied();
    // Called after markCopied(), so the host sees the document already marked as copied.
    m_host.keepRecoveryCopy();
    Q_EMIT done(tr("HTML5 snippet copied"));
}

void MapExports::saveHtml5Snippet()
{
    const QString name = exportMapName();
    if (name.isEmpty())
        return;
    const std::optional<QString> chosen =
        chooseExportFile(tr("Save HTML5 Snippet"), QStringLiteral("-snippet"));
    if (!chosen)
        return;
    // A snippet is pasted into a page beside the picture, so it names the picture alone.
    const QString snippet =
        composeHtml5Snippet(exportContents(name, pictureUrlFor(m_document.fileTitle())));
    // done is sent only when the file was written; a failed write sends nothing.
    if (writeExport(*chosen, snippet.toUtf8()))
        Q_EMIT done(tr("HTML5 snippet saved"));
}

void MapExports::saveSvgMap()
{
    const QString name = exportMapName();
    if (name.isEmpty())
        return;
    const std::optional<QString> chosen =
        chooseExportFile(tr("Save SVG Map"), QStringLiteral("-svgmap"));
    if (!chosen)
        return;
    // A whole page, which finds the picture from wherever it is saved.
    const QString page = QFileInfo(*chosen).absoluteFilePath();
    // Computed from the page's absolute location, so the source leads from the chosen folder to
    // the picture.
    const QString source =
        relativePictureSource(page, QFileInfo(m_globals.ImagePath).absoluteFilePath());
    if (writeExport(page, composeSvgMapPage(exportContents(name, source))))
        Q_EMIT done(tr("SVG map saved"));
}

void MapExports::rescaledCopy()
{
    const QString name = exportMapName();
    if (name.isEmpty())
        return;
    // The dialog runs modally through exec(); whether it copied anything is asked only once it has
    // closed.
    frmRescale window(exportContents(name, pictureUrlFor(m_document.fileTitle())), m_services,
                      m_parent);
    window.exec();
    // Closed without copying, nothing was made.
    if (window.copied())
        Q_EMIT done(tr("Rescaled map copied"));
}
