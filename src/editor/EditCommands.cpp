// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditCommands.h"

#include "MapPageReadRunner.h"
#include "dialogs/MapPropertiesDialog.h"
#include "dialogs/RegionPropertiesDialog.h"
#include "dialogs/SeveralRegionsDialog.h"
#include "model/ImageMapHtml.h"
#include "model/MapDocument.h"
#include "model/MapPage.h"
#include "model/RegionCapture.h"
#include "model/ShownText.h"
#include "model/modGlobals.h"
#include "platform/SystemServices.h"

#include <QAction>
#include <QDialog>
#include <QStringList>
#include <QUndoStack>
#include <QWidget>

namespace {

// Each action is a child of `owner`, so it is deleted along with it, and carries `name` as its
// object name, by which findChild can reach it; an empty `shortcuts` list leaves it with no key.
QAction *addItem(QObject *owner, const char *name, const QString &caption,
                 const QList<QKeySequence> &shortcuts)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(shortcuts);
    return action;
}

} // namespace

EditCommands::EditCommands(modGlobals &globals, MapDocument &document, RegionCapture &capture,
                           SystemServices &services, MapPageReadRunner &mapReads,
                           EditCommandsHost &host, QWidget *parent)
    : QObject(parent)
    , m_globals(globals)
    , m_document(document)
    , m_capture(capture)
    , m_services(services)
    , m_mapReads(mapReads)
    , m_host(host)
    , m_parent(parent)
{
    setObjectName(QStringLiteral("editCommands"));
    m_undo = addItem(this, "mnuUndo", tr("&Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    m_redo = addItem(
        this, "mnuRedo", tr("&Redo"),
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    m_pasteMap =
        addItem(this, "mnuPasteMap", tr("&Paste Map"), {QKeySequence(Qt::CTRL | Qt::Key_V)});
    // Both Return on the main keyboard and Enter on the keypad open the properties, since Qt tells
    // the two keys apart.
    m_properties = addItem(this, "mnuRegionProperties", tr("Region Pr&operties\u2026"),
                           {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    m_mapProperties = addItem(this, "mnuMapProperties", tr("Map Propert&ies\u2026"), {});
    m_delete = addItem(this, "mnuDeleteRegion", tr("&Delete Region"),
                       {QKeySequence(QKeySequence::Delete)});
    m_moveUp = addItem(this, "mnuMoveRegionUp", tr("&Move Region Up"),
                       {QKeySequence(Qt::ALT | Qt::Key_Up)});
    m_moveDown = addItem(this, "mnuMoveRegionDown", tr("Move Region Do&wn"),
                         {QKeySequence(Qt::ALT | Qt::Key_Down)});
    m_selectNext = addItem(this, "mnuSelectNextRegion", tr("Select &Next Region"),
                           {QKeySequence(Qt::CTRL | Qt::Key_BracketRight)});
    m_selectPrevious = addItem(this, "mnuSelectPreviousRegion", tr("Select Pre&vious Region"),
                               {QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)});
    m_cancelMarking =
        addItem(this, "mnuCancelMarking", tr("&Cancel Marking"), {QKeySequence(Qt::Key_Escape)});
    m_checkMap = addItem(this, "mnuCheckMap", tr("Chec&k Map"), {QKeySequence(Qt::Key_F7)});

    connect(m_undo, &QAction::triggered, this, &EditCommands::undo);
    connect(m_redo, &QAction::triggered, this, &EditCommands::redo);
    connect(m_pasteMap, &QAction::triggered, this, &EditCommands::pasteMap);
    connect(m_properties, &QAction::triggered, this, &EditCommands::editRegionProperties);
    connect(m_mapProperties, &QAction::triggered, this, &EditCommands::editMapProperties);
    connect(m_delete, &QAction::triggered, this, &EditCommands::deleteRegion);
    connect(m_moveUp, &QAction::triggered, this, &EditCommands::moveRegionUp);
    connect(m_moveDown, &QAction::triggered, this, &EditCommands::moveRegionDown);
    connect(m_selectNext, &QAction::triggered, this, &EditCommands::selectNextRegion);
    connect(m_selectPrevious, &QAction::triggered, this, &EditCommands::selectPreviousRegion);
    connect(m_cancelMarking, &QAction::triggered, this, &EditCommands::cancelMarking);
    connect(m_checkMap, &QAction::triggered, this, &EditCommands::checkMap);

    // Each of these signals reruns updateActions(), so the enabled states and the undo captions
    // follow every change of picture, regions, selection, capture state or undo position.
    connect(&m_document, &MapDocument::pictureChanged, this, &EditCommands::updateActions);
    connect(&m_document, &MapDocument::regionsChanged, this, &EditCommands::updateActions);
    connect(&m_document, &MapDocument::selectionChanged, this, &EditCommands::updateActions);
    connect(&m_capture, &RegionCapture::stateChanged, this, &EditCommands::updateActions);
    // Held in a pointer of its own because the lambda below still needs the stack after the
    // document, whose undoStack() could no longer be asked, is gone.
    const QUndoStack *steps = m_document.undoStack();
    connect(steps, &QUndoStack::indexChanged, this, &EditCommands::updateActions);
    // The stack, a child of the document, reports a last index change while it is destroyed,
    // after the document itself is gone.
    connect(&m_document, &QObject::destroyed, this,
            [this, steps] { disconnect(steps, nullptr, this, nullptr); });
    // Called once here so that the actions start out matching the document as it stands, before
    // any of the signals above has fired.
    updateActions();
}

void EditCommands::updateActions()
{
    const QUndoStack *steps = m_document.undoStack();
    // The step's name tells what Undo and Redo will do: "Undo Move Region 3".
    // An '&' of the step's name is shown, not taken for a second access key.
    const auto caption = [](const QString &verb, const QString &step) {
        // With an undo text of "Move Region 3" the item reads "&Undo Move Region 3"; a step named
        // "A&B" becomes "A&&B", shown as A&B; an empty text leaves only the verb.
        return step.isEmpty() ? verb
                              : verb + QLatin1Char(' ') +
                                    QString(step).replace(QLatin1Char('&'), QLatin1String("&&"));
    };
    m_undo->setText(caption(tr("&Undo"), steps->undoText()));
    m_redo->setText(caption(tr("&Redo"), steps->redoText()));
    m_undo->setEnabled(steps->canUndo());
    m_redo->setEnabled(steps->canRedo());

    // Regions are numbered from 1 and 0 means none is selected: with 3 regions and region 3
    // selected, Move Down is off and Move Up on; with region 1 selected, the reverse.
    const int row = m_document.selectedRegion();
    m_properties->setEnabled(row > 0);
    m_delete->setEnabled(row > 0);
    m_moveUp->setEnabled(row > 1);
    m_moveDown->setEnabled(row > 0 && row < m_document.regionCount());
    // While a region is being marked the keys place its corners; a selection would not show.
    const bool canStep = m_document.regionCount() > 0 && !m_capture.NewRegionMode();
    m_selectNext->setEnabled(canStep);
    m_selectPrevious->setEnabled(canStep);
    m_cancelMarking->setEnabled(m_capture.NewRegionMode());
    // Paste Map and Map Properties need a picture; an empty ImagePath means none is open.
    m_pasteMap->setEnabled(!m_globals.ImagePath.isEmpty());
    m_mapProperties->setEnabled(!m_globals.ImagePath.isEmpty());
}

void EditCommands::undo()
{
    m_document.undo();
}

void EditCommands::redo()
{
    m_document.redo();
}

void EditCommands::pasteMap()
{
    // Checked again here, as the public slot can also be called without going through the action.
    if (m_globals.ImagePath.isEmpty())
        return;
    const QString code = m_services.clipboardText();
    const MapPageReading reading = m_mapReads.readCode(code);
    // A reading the user cancelled ends quietly; any other failure shows the reader's own error
    // below the message.
    if (reading.cancelled)
        return;
    if (!reading.ok()) {
        m_services.showError(
            m_parent, QStringLiteral("Velmora"),
            tr("The clipboard holds no image map code to paste.\n\n%1").arg(reading.error));
        return;
    }
    const PageMap *map = m_host.chooseMap(reading.maps);
    // With nullptr from chooseMap, as when the user picks no map, nothing is pasted.
    if (!map)
        return;
    // The placement hook, when set, rewrites the rows using the code; pasteRegions returns how
    // many regions found no room, and only a paste with none left out goes on to report unusual
    // areas.
    const int noRoom = m_document.pasteRegions(
        m_pastePlacement ? m_pastePlacement(code, map->regions) : map->regions, map->kept);
    if (noRoom > 0)
        m_services.showError(m_parent, QStringLiteral("Velmora"),
                             tr("The map can hold %1 regions; %2 of the pasted regions were "
                                "left out.")
                                 .arg(RegionTable::MaxRegions)
                                 .arg(noRoom));
    else
        m_host.reportUnusualAreas(*map);
}

void EditCommands::editRegionProperties()
{
    const int row = m_document.selectedRegion();
    if (row == 0)
        return;
    // With several regions selected the dialog for several takes over, so selectedRegion() only
    // decides whether anything is selected at all.
    if (m_document.selectedRegions().size() > 1) {
        editSeveralRegions(m_document.selectedRegions());
        return;
    }
    RegionPropertiesDialog dialog(row, m_document.properties(row), m_services, m_parent);
    dialog.showOutline(m_document.outline(row), m_host.pictureSize());
    // The dialog is modal through exec(); only on OK are the properties and the outline written
    // back, together in one setProperties() call.
    if (dialog.exec() == QDialog::Accepted)
        m_document.setProperties(row, dialog.properties(), dialog.outline());
}

void EditCommands::editSeveralRegions(const QList<int> &rows)
{
    // The properties are gathered in the order of `rows`, so the dialog's list lines up with the
    // rows the change is applied to.
    QList<RegionProperties> properties;
    for (const int row : rows)
        properties.append(m_document.properties(row));
    SeveralRegionsDialog dialog(properties, m_services, m_parent);
    if (dialog.exec() == QDialog::Accepted)
        m_document.changeProperties(rows, dialog.change());
}

void EditCommands::editMapProperties()
{
    // As with pasteMap(), no picture means no map to edit.
    if (m_globals.ImagePath.isEmpty())
        return;
    MapPropertiesDialog dialog(m_document.mapProperties(), m_parent);
    if (dialog.exec() == QDialog::Accepted)
        m_document.setMapProperties(dialog.properties());
}

void EditCommands::deleteRegion()
{
    m_document.deleteRegions(m_document.selectedRegions());
}

void EditCommands::moveRegionUp()
{
    // The action is off unless region 2 or later is selected; the slot itself passes on whatever
    // is selected.
    m_document.moveRegionUp(m_document.selectedRegion());
}

void EditCommands::moveRegionDown()
{
    m_document.moveRegionDown(m_document.selectedRegion());
}

void EditCommands::selectNextRegion()
{
    // Wraps round: with 5 regions, 5 selected goes to 1, and with none selected (0) it also goes
    // to 1.
    const int selected = m_document.selectedRegion();
    selectAndAnnounce(selected < m_document.regionCount() ? selected + 1 : 1);
}

void EditCommands::selectPreviousRegion()
{
    const int selected = m_document.selectedRegion();
    // With 5 regions, 3 goes to 2, while 1 and none selected (0) both go to 5.
    selectAndAnnounce(selected > 1 ? selected - 1 : m_document.regionCount());
}

void EditCommands::selectAndAnnounce(int region)
{
    // The same rule that disables the two actions; with no regions, selectPreviousRegion() would
    // pass 0 here.
    if (m_document.regionCount() == 0 || m_capture.NewRegionMode())
        return;
    m_document.selectRegion(region);
    m_host.announceRegion(region, regionAnnouncement(region, m_document.regionCount(),
                                                     m_document.properties(region)));
}

QString EditCommands::regionAnnouncement(int region, int count, const RegionProperties &properties)
{
    // Region 3 of 12 with alt "Kitchen" and link "kitchen.htm" gives "Region 3 of 12, Kitchen,
    // kitchen.htm"; with neither alt, title nor link filled in, only "Region 3 of 12" is said.
    QStringList parts{tr("Region %1 of %2").arg(region).arg(count)};
    // The alt text is what a screen reader says of the area on the page; a title stands in
    // for a missing one, as it does there.
    const QString &name = isFilledIn(properties.alt) ? properties.alt : properties.title;
    for (const QString *part : {&name, &properties.url})
        if (isFilledIn(*part))
            parts << shownText(*part);
    return parts.join(QLatin1String(", "));
}

void EditCommands::cancelMarking()
{
    // Only a marking in progress can be dropped; otherwise nothing happens and the readout is left
    // as it is.
    if (!m_capture.NewRegionMode())
        return;
    m_capture.cancel();
    m_host.clearReadout();
}

void EditCommands::checkMap()
{
    m_host.showProblems();
}
