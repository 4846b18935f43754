// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmMain.h"

#include "CornerReadout.h"
#include "InstructionMarquee.h"
#include "KeyboardMarker.h"
#include "MapPageReadRunner.h"
#include "OutlineBlinker.h"
#include "OutsidePicture.h"
#include "PictureLoadRunner.h"
#include "PictureLoader.h"
#include "PictureSurface.h"
#include "PictureViewport.h"
#include "RegionListPanel.h"
#include "RegionSelectionEditor.h"
#include "RubberBandTracker.h"
#include "dialogs/RegionPropertiesDialog.h"
#include "dialogs/frmHTML.h"
#include "dialogs/frmSettings.h"
#include "model/ImageMapHtml.h"
#include "model/MapPage.h"
#include "model/WholeFile.h"
#include "model/modGlobals.h"
#include "platform/RegularFile.h"
#include "platform/SameFile.h"
#include "platform/SystemServices.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMenuBar>
#include <QMimeData>
#include <QUndoStack>
#include <QUrl>

#include <algorithm>

namespace {

// Places of the designed window, in pixels: a margin of 120 twips on either side, the
// viewport's top at 480 twips.
constexpr int SideMargin = 8;
constexpr int ViewportTop = 32;
constexpr int ReadoutGap = 4;

// No map page comes near this; a larger file is not one.
constexpr qint64 MaxMapPageBytes = 64 * 1024 * 1024;

// The bytes of a map page, or why they cannot be had, in the words of Open Map.
FileReading readMapPageFile(const QString &fileName)
{
    FileReading page = readRegularFile(fileName, MaxMapPageBytes);
    if (page.refusal == FileRefusal::Folder)
        page.error = frmMain::tr("It is a folder.");
    else if (page.refusal == FileRefusal::TooLarge)
        page.error = frmMain::tr("The file is too large to be a web page.");
    return page;
}

QAction *addItem(QMenu *menu, const char *name, const QString &caption,
                 const QList<QKeySequence> &shortcuts = {})
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(shortcuts);
    return action;
}

} // namespace

frmMain::frmMain(modGlobals &globals, SystemServices &services, QWidget *parent)
    : QMainWindow(parent)
    , m_globals(globals)
    , m_services(services)
    , m_capture(globals, *this)
    , m_document(new MapDocument(globals, *this, this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(baseCaption());
    // A picture dropped on the window opens as if loaded.
    setAcceptDrops(true);

    m_interior = new QWidget(this);
    m_interior->setObjectName(QStringLiteral("interior"));
    m_interior->setAutoFillBackground(true);
    QPalette grey = m_interior->palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    m_interior->setPalette(grey);
    m_interior->installEventFilter(this);
    setCentralWidget(m_interior);

    m_marquee = new InstructionMarquee(m_interior);
    m_marquee->move(SideMargin, 0);

    m_viewport = new PictureViewport(m_interior);
    m_pictureLoads = new PictureLoadRunner(this);
    m_mapReads = new MapPageReadRunner(this);
    // Grey like the interior, whose palette it inherits.
    m_viewport->setAutoFillBackground(true);

    m_readout = new CornerReadout(m_interior);

    createMenus();

    surface()->setPointerReports(&m_services.pointerReports());
    // Presses go to the capture while New Region is pending, else to the selection.
    m_selection = new RegionSelectionEditor(*m_document, m_capture, *surface(), *m_readout, this);
    connect(m_selection, &RegionSelectionEditor::propertiesRequested, this,
            &frmMain::editRegionProperties);
    m_rubberBand = new RubberBandTracker(m_globals, m_capture, *surface(), *m_readout, this);
    m_keyboardMarker = new KeyboardMarker(m_capture, *surface(), *m_rubberBand, *m_readout, this);
    connect(m_keyboardMarker, &KeyboardMarker::crosshairMoved, this,
            [this](QPoint, const QRect &square) { m_viewport->ensureVisible(square); });
    m_blinker = new OutlineBlinker(m_globals, *surface(), this);
    connect(&m_capture, &RegionCapture::regionAdded, m_blinker, &OutlineBlinker::regionsChanged);
    connect(m_document, &MapDocument::regionsChanged, m_blinker, &OutlineBlinker::regionsChanged);
    connect(m_document, &MapDocument::regionsChanged, this, &frmMain::updateEditActions);
    connect(m_document, &MapDocument::selectionChanged, this, &frmMain::updateEditActions);
    connect(&m_capture, &RegionCapture::stateChanged, this, &frmMain::updateEditActions);
    connect(m_document, &MapDocument::savedStateChanged, this, &frmMain::updateCaption);
    connect(m_document, &MapDocument::pictureChanged, this, &frmMain::updateFileActions);
    connect(m_document, &MapDocument::regionsChanged, this, &frmMain::updateFileActions);
    updateEditActions();
    updateFileActions();

    // A copy of the map after every change, so that a closed or crashed program loses nothing.
    m_recovery = new RecoveryCopy(m_globals, *m_document, m_services, *this, this);
    connect(m_document->undoStack(), &QUndoStack::indexChanged, this, &frmMain::keepRecoveryCopy);

    // Every dialog this window opens, its own and the system's through SystemServices, gives
    // the keys back to the editor when it closes.
    qApp->installEventFilter(this);

    // The size the window takes when restored from maximised.
    resize(792, 570);
    setWindowState(Qt::WindowMaximized);
}

frmMain::~frmMain()
{
    // The undo stack, a child, reports a last index change while it is destroyed, when this
    // window is no longer a frmMain to hear it.
    disconnect(m_document->undoStack(), nullptr, this, nullptr);
}

PictureSurface *frmMain::surface() const
{
    return m_viewport->surface();
}

void frmMain::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    connect(addItem(file, "mnuNewImageMap", QStringLiteral("Load (Carica immagine)"),
                    {QKeySequence(Qt::CTRL | Qt::Key_L)}),
            &QAction::triggered, this, &frmMain::loadPicture);
    connect(addItem(file, "mnuOpenMap", tr("Open Map\u2026"), {QKeySequence(Qt::CTRL | Qt::Key_O)}),
            &QAction::triggered, this, &frmMain::openMap);
    m_saveMap = addItem(file, "mnuSaveMap", tr("Save Map"), {QKeySequence(Qt::CTRL | Qt::Key_S)});
    connect(m_saveMap, &QAction::triggered, this, &frmMain::saveMap);
    m_saveMapAs = addItem(file, "mnuSaveMapAs", tr("Save Map As\u2026"),
                          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    connect(m_saveMapAs, &QAction::triggered, this, &frmMain::saveMapAs);
    m_recentMaps = file->addMenu(tr("Recent Maps"));
    m_recentMaps->setObjectName(QStringLiteral("mnuRecentMaps"));
    m_recentMaps->menuAction()->setObjectName(QStringLiteral("mnuRecentMapsItem"));
    connect(m_recentMaps, &QMenu::aboutToShow, this, &frmMain::fillRecentMapsMenu);
    fillRecentMapsMenu();
    m_export = file->addMenu(tr("&Export"));
    m_export->setObjectName(QStringLiteral("mnuExport"));
    m_export->menuAction()->setObjectName(QStringLiteral("mnuExportItem"));
    m_exports = new MapExports(m_globals, *m_document, m_services, *this, this);
    m_export->addActions(m_exports->actions());
    file->addSeparator()->setObjectName(QStringLiteral("mnuLine"));
    connect(addItem(file, "mnuExit", QStringLiteral("Exit   (Fine)"),
                    {QKeySequence(Qt::CTRL | Qt::Key_Q)}),
            &QAction::triggered, this, &frmMain::exitProgram);

    createEditMenu();
    createViewMenu();

    QMenu *tools = menuBar()->addMenu(QStringLiteral("Comandi-Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    connect(addItem(tools, "mnuNewRegion",
                    QStringLiteral("New Region        (Inserisce nuova area)"),
                    {QKeySequence(Qt::CTRL | Qt::Key_R)}),
            &QAction::triggered, this, &frmMain::newRegion);
    connect(addItem(tools, "mnuGetHTML", QStringLiteral("Get HTML code (Vedo sorgente .HTML)"),
                    {QKeySequence(Qt::CTRL | Qt::Key_G)}),
            &QAction::triggered, this, &frmMain::getHtml);
    connect(addItem(tools, "mnuAllarga_schermo", QStringLiteral("Allarga schermo")),
            &QAction::triggered, this, &frmMain::enlargeViewport);

    // Help is a top-level entry without items that acts when clicked.
    QAction *help = menuBar()->addAction(QStringLiteral("Aiuto-Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, &frmMain::showHelp);
}

void frmMain::createEditMenu()
{
    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    m_undo = addItem(edit, "mnuUndo", tr("Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    m_redo = addItem(
        edit, "mnuRedo", tr("Redo"),
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addSeparator();
    m_pasteMap =
        addItem(edit, "mnuPasteMap", tr("Paste Map"), {QKeySequence(Qt::CTRL | Qt::Key_V)});
    connect(m_pasteMap, &QAction::triggered, this, &frmMain::pasteMap);
    edit->addSeparator();
    m_properties = addItem(edit, "mnuRegionProperties", tr("Region Properties\u2026"),
                           {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    m_delete =
        addItem(edit, "mnuDeleteRegion", tr("Delete Region"), {QKeySequence(QKeySequence::Delete)});
    m_moveUp = addItem(edit, "mnuMoveRegionUp", tr("Move Region Up"),
                       {QKeySequence(Qt::ALT | Qt::Key_Up)});
    m_moveDown = addItem(edit, "mnuMoveRegionDown", tr("Move Region Down"),
                         {QKeySequence(Qt::ALT | Qt::Key_Down)});
    edit->addSeparator();
    m_cancelMarking =
        addItem(edit, "mnuCancelMarking", tr("Cancel Marking"), {QKeySequence(Qt::Key_Escape)});
    edit->addSeparator();
    connect(addItem(edit, "mnuCheckMap", tr("Check Map"), {QKeySequence(Qt::Key_F7)}),
            &QAction::triggered, this, &frmMain::checkMap);

    connect(m_undo, &QAction::triggered, this, &frmMain::undo);
    connect(m_redo, &QAction::triggered, this, &frmMain::redo);
    connect(m_properties, &QAction::triggered, this, &frmMain::editRegionProperties);
    connect(m_delete, &QAction::triggered, this, &frmMain::deleteRegion);
    connect(m_moveUp, &QAction::triggered, this, &frmMain::moveRegionUp);
    connect(m_moveDown, &QAction::triggered, this, &frmMain::moveRegionDown);
    connect(m_cancelMarking, &QAction::triggered, this, &frmMain::cancelMarking);

    const QUndoStack *steps = m_document->undoStack();
    connect(steps, &QUndoStack::indexChanged, this, &frmMain::updateEditActions);
}

void frmMain::createViewMenu()
{
    m_regionList = new RegionListPanel(
        *m_document, [this] { return surface()->picture().size(); }, this);
    addDockWidget(Qt::RightDockWidgetArea, m_regionList);
    // Hidden until asked for, so that the window first looks and lays out as it always has.
    m_regionList->hide();
    connect(m_regionList, &RegionListPanel::regionPicked, this,
            [this](int region) { m_viewport->ensureVisible(m_globals.Regions.corners(region)); });
    connect(m_regionList, &RegionListPanel::propertiesRequested, this,
            &frmMain::editRegionProperties);
    // The region just marked is counted while its settings are asked for.
    connect(&m_capture, &RegionCapture::regionAdded, m_regionList, &RegionListPanel::refresh);

    QMenu *view = menuBar()->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    QAction *list = m_regionList->toggleViewAction();
    list->setObjectName(QStringLiteral("mnuRegionList"));
    list->setShortcut(QKeySequence(Qt::Key_F9));
    view->addAction(list);

    view->addSeparator()->setObjectName(QStringLiteral("mnuViewLine"));
    m_zoomIn =
        addItem(view, "mnuZoomIn", tr("Zoom &In"),
                {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(m_zoomIn, &QAction::triggered, m_viewport, &PictureViewport::zoomIn);
    m_zoomOut =
        addItem(view, "mnuZoomOut", tr("Zoom &Out"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    connect(m_zoomOut, &QAction::triggered, m_viewport, &PictureViewport::zoomOut);
    connect(
        addItem(view, "mnuActualSize", tr("&Actual Size"), {QKeySequence(Qt::CTRL | Qt::Key_0)}),
        &QAction::triggered, m_viewport, &PictureViewport::showActualSize);
    connect(addItem(view, "mnuFitToWindow", tr("&Fit to Window")), &QAction::triggered, m_viewport,
            &PictureViewport::fitToWindow);
    connect(m_viewport, &PictureViewport::zoomChanged, this, &frmMain::showZoom);
    showZoom();
}

void frmMain::showZoom()
{
    const Zoom zoom = m_viewport->zoom();
    m_zoomIn->setEnabled(zoom < Zoom::largest());
    m_zoomOut->setEnabled(Zoom::smallest() < zoom);
    m_viewport->setAccessibleDescription(tr("Zoom %1").arg(zoom.percentText()));
}

QMenu *frmMain::createPopupMenu()
{
    // The View menu is where the list is shown from; a right click on the menu bar or the
    // list's title opens nothing, as before there was a list.
    return nullptr;
}

void frmMain::updateEditActions()
{
    if (!m_undo)
        return;
    const QUndoStack *steps = m_document->undoStack();
    // The step's name tells what Undo and Redo will do: "Undo Move Region 3".
    const auto caption = [](const QString &verb, const QString &step) {
        return step.isEmpty() ? verb : verb + QLatin1Char(' ') + step;
    };
    m_undo->setText(caption(tr("Undo"), steps->undoText()));
    m_redo->setText(caption(tr("Redo"), steps->redoText()));
    m_undo->setEnabled(steps->canUndo());
    m_redo->setEnabled(steps->canRedo());

    const int row = m_document->selectedRegion();
    m_properties->setEnabled(row > 0);
    m_delete->setEnabled(row > 0);
    m_moveUp->setEnabled(row > 1);
    m_moveDown->setEnabled(row > 0 && row < m_document->regionCount());
    m_cancelMarking->setEnabled(m_capture.NewRegionMode());
}

void frmMain::changeEvent(QEvent *event)
{
    // A minimised window shows nothing that moves: its timers would only cost processor time
    // and wake-ups. Restored, the marquee and the blink go on where they stood.
    if (event->type() == QEvent::WindowStateChange) {
        const bool minimised = isMinimized();
        m_marquee->setPaused(minimised);
        m_blinker->setPaused(minimised);
    }
    QMainWindow::changeEvent(event);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_interior && event->type() == QEvent::Resize)
        layoutInterior();
    else if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        if (QWidget *dialog = ownDialog(watched)) {
            if (event->type() == QEvent::Show)
                dialogShown(dialog);
            else
                dialogHidden(dialog);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QWidget *frmMain::ownDialog(QObject *object) const
{
    auto *dialog = qobject_cast<QDialog *>(object);
    if (!dialog || !dialog->isWindow() || !dialog->parentWidget() ||
        dialog->parentWidget()->window() != this)
        return nullptr;
    return dialog;
}

bool frmMain::otherDialogOpen(const QWidget *except) const
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [this, except](QWidget *window) {
        return window != except && window->isVisible() && ownDialog(window);
    });
}

void frmMain::dialogShown(QWidget *dialog)
{
    // A dialog opened over another leaves the first one's memory of the editor's focus alone.
    if (!otherDialogOpen(dialog))
        m_focusBeforeDialog = focusWidget();
}

void frmMain::dialogHidden(QWidget *dialog)
{
    if (otherDialogOpen(dialog))
        return;
    // Left to the window manager, the window becomes active again only once it gets round to
    // it; on a busy machine keys typed meanwhile go nowhere. Asked for at once they reach the
    // editor. Not while another program is in front, as when a picture finishes loading
    // behind it: that would take the keys from it.
    if (QApplication::activeWindow())
        activateWindow();
    QWidget *focus = m_focusBeforeDialog;
    m_focusBeforeDialog = nullptr;
    if (!focus || !focus->isVisible() || !focus->isEnabled())
        focus = surface();
    if (focus->isVisible())
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

void frmMain::layoutInterior()
{
    const QSize interior = m_interior->size();
    const int readoutHeight = m_readout->sizeHint().height();
    const int readoutTop = std::max(0, interior.height() - readoutHeight - ReadoutGap);
    m_readout->place(QRect(SideMargin, readoutTop, std::max(0, interior.width() - 2 * SideMargin),
                           readoutHeight));

    // Enlarged, the viewport takes the strip's place too.
    const int top = m_enlarged ? 0 : ViewportTop;
    m_viewport->setGeometry(SideMargin, top, std::max(0, interior.width() - 2 * SideMargin),
                            std::max(0, readoutTop - ReadoutGap - top));
    if (m_enlarged)
        m_viewport->raise();
}

void frmMain::loadPicture()
{
    const std::optional<ChosenFile> chosen = m_services.chooseOpenFile(this, openDialogFolder());
    if (chosen)
        openPicture(chosen->fileName, chosen->fileTitle);
}

bool frmMain::openFile(const QString &path)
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
    const bool picture =
        openRegularFile(fileName, content).ok() && !QImageReader::imageFormat(&content).isEmpty();
    content.close();
    if (!picture && pageSuffixes.contains(file.suffix(), Qt::CaseInsensitive))
        return openMapPage(fileName);
    return openPicture(fileName, file.fileName());
}

bool frmMain::openPicture(const QString &fileName, const QString &fileTitle)
{
    if (!showPicture(fileName, QStringLiteral("The picture \"%1\" could not be opened.")
                                   .arg(QDir::toNativeSeparators(fileName))))
        return false;
    // A new picture starts a new map: no link of the old regions may turn up in it.
    m_document->recordLoad(fileName, fileTitle);
    m_services.rememberFolder(QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()));
    return true;
}

bool frmMain::showPicture(const QString &fileName, const QString &failure)
{
    PictureLoader::Memory memory;
    memory.available = [this] { return m_services.availableMemory(); };
    memory.confirm = [this](const QString &question) {
        return m_services.ask(this, QStringLiteral("Velmora"), question);
    };
    // Returns once the picture is ready or given up; the window paints on meanwhile.
    const PictureLoader::Result loaded = m_pictureLoads->load(fileName, memory);
    if (!loaded.ok()) {
        // Declining and cancelling were the user's own choice; there is nothing to tell them.
        if (!loaded.declined && !loaded.cancelled)
            m_services.showError(this, QStringLiteral("Velmora"),
                                 failure + QLatin1String("\n\n") + loaded.error);
        return false;
    }
    m_capture.keepAnchorWithin(loaded.image.size());
    m_viewport->showPicture(loaded.image);
    return true;
}

void frmMain::openMap()
{
    const std::optional<ChosenFile> chosen = m_services.chooseMapFile(this, openDialogFolder());
    if (chosen)
        openMapPage(chosen->fileName);
}

bool frmMain::openMapPage(const QString &fileName)
{
    const auto refuse = [&](const QString &why) {
        m_services.showError(this, QStringLiteral("Velmora"),
                             tr("The map \"%1\" could not be opened.\n\n%2")
                                 .arg(QDir::toNativeSeparators(fileName), why));
        return false;
    };
    const FileReading page = readMapPageFile(fileName);
    if (!page.ok())
        return refuse(page.error);
    // Returns once the page is read or given up; the window paints on meanwhile.
    const MapPageReading reading = m_mapReads->readPage(fileName, page.bytes);
    if (reading.cancelled)
        return false;
    if (!reading.ok())
        return refuse(reading.error);
    const PageMap *map = chooseMap(reading.maps);
    if (!map)
        return false;
    const QString picture = pictureOfMap(fileName, *map);
    if (picture.isEmpty())
        return false;
    if (!showPicture(picture, tr("The picture \"%1\" of the map \"%2\" could not be opened.")
                                  .arg(picture, QDir::toNativeSeparators(fileName))))
        return false;

    m_document->recordMapFor(tr("Open Map"), picture, QFileInfo(picture).fileName(), map->regions,
                             {map->name, fileName, map->kept});
    m_document->markSaved(fileName, map->name);
    // A picture chosen in place of a missing one is not the one the page on disk names: until
    // the map is saved, the page and the map differ.
    if (picture != picturePathFor(fileName, map->pictureSource))
        m_document->markUnsaved();
    keepRecoveryCopy();
    m_services.rememberFolder(QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()));
    rememberRecentMap(fileName);
    reportUnusualAreas(*map);
    return true;
}

const PageMap *frmMain::chooseMap(const QList<PageMap> &maps)
{
    if (maps.size() == 1)
        return &maps.first();
    QStringList items;
    for (const PageMap &map : maps) {
        const QString name = map.name.isEmpty() ? tr("(no name)") : map.name;
        items << (map.regions.size() == 1
                      ? tr("%1 (1 region)").arg(name)
                      : tr("%1 (%2 regions)").arg(name).arg(map.regions.size()));
    }
    const std::optional<int> chosen = m_services.chooseItem(
        this, tr("Open Map"), tr("The page holds several maps. Open:"), items);
    if (!chosen || *chosen < 0 || *chosen >= maps.size())
        return nullptr;
    return &maps.at(*chosen);
}

QString frmMain::pictureOfMap(const QString &pageFile, const PageMap &map)
{
    const QString path = picturePathFor(pageFile, map.pictureSource);
    if (!path.isEmpty() && isRegularFile(path))
        return path;
    const QString source =
        map.pictureSource.isEmpty() ? tr("The page names no picture for the map.")
        : path.isEmpty()
            ? tr("Its picture \"%1\" is not a file on this computer.").arg(map.pictureSource)
            : tr("Its picture \"%1\" is missing.").arg(QDir::toNativeSeparators(path));
    if (!m_services.ask(this, QStringLiteral("Velmora"),
                        source + QLatin1Char(' ') + tr("Choose the picture for the map?")))
        return {};
    const std::optional<ChosenFile> chosen = m_services.chooseOpenFile(
        this, QDir::toNativeSeparators(QFileInfo(pageFile).absolutePath()));
    return chosen ? chosen->fileName : QString();
}

void frmMain::reportUnusualAreas(const PageMap &map)
{
    QStringList notes;
    if (map.droppedRegions > 0)
        notes << tr("The map has %1 rectangles; the first %2 are regions to edit. The other %3 "
                    "are kept as they are and written back when the map is saved.")
                     .arg(map.regions.size() + map.droppedRegions)
                     .arg(RegionTable::MaxRegions)
                     .arg(map.droppedRegions);
    const qsizetype others = map.kept.size() - map.droppedRegions;
    if (others > 0)
        notes << (others == 1 ? tr("An area of another shape (circle, polygon, default) "
                                   "cannot be edited here; it is kept as it is and written back "
                                   "when the map is saved.")
                              : tr("%1 areas of other shapes (circle, polygon, default) cannot "
                                   "be edited here; they are kept as they are and written back "
                                   "when the map is saved.")
                                    .arg(others));
    if (!notes.isEmpty())
        m_services.showInformation(this, QStringLiteral("Velmora"),
                                   notes.join(QLatin1String("\n\n")));
}

bool frmMain::saveMap()
{
    if (m_document->mapFile().isEmpty())
        return saveMapAs();
    return writeMapPage(m_document->mapFile(), m_document->mapName());
}

bool frmMain::saveMapAs()
{
    if (m_globals.ImagePath.isEmpty())
        return false;
    QString name = m_document->mapName();
    if (name.isEmpty()) {
        name = askMapName(m_services, this);
        if (name.isEmpty())
            return false;
    }
    // Beside the picture, where its relative path is shortest.
    const QFileInfo picture(m_globals.ImagePath);
    const QString proposed = m_document->mapFile().isEmpty()
                                 ? picture.absolutePath() + QLatin1Char('/') +
                                       picture.completeBaseName() + QLatin1String(".html")
                                 : m_document->mapFile();
    const std::optional<QString> chosen =
        m_services.chooseSaveFile(this, QDir::toNativeSeparators(proposed));
    if (!chosen)
        return false;
    return writeMapPage(*chosen, name);
}

bool frmMain::writeMapPage(const QString &fileName, const QString &mapName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    MapPageContents contents;
    contents.mapName = mapName;
    contents.picturePath = QFileInfo(m_globals.ImagePath).absoluteFilePath();
    contents.pageFile = path;
    contents.pictureSize = surface()->picture().size();
    contents.regions = &m_globals.Regions;
    contents.regionCount = m_globals.RegionCount;
    contents.kept = m_document->keptAreas();

    if (!writeOutsidePicture(path, composeMapPage(contents), m_globals.ImagePath,
                             tr("The map could not be saved as \"%1\"; nothing was changed "
                                "there.")
                                 .arg(QDir::toNativeSeparators(path)),
                             m_services, this))
        return false;
    m_document->markSaved(QDir::toNativeSeparators(path), mapName);
    rememberRecentMap(QDir::toNativeSeparators(path));
    keepRecoveryCopy();
    return true;
}

void frmMain::copyHtml5Snippet()
{
    m_exports->copyHtml5Snippet();
}

void frmMain::saveHtml5Snippet()
{
    m_exports->saveHtml5Snippet();
}

void frmMain::saveSvgMap()
{
    m_exports->saveSvgMap();
}

void frmMain::rescaledCopy()
{
    m_exports->rescaledCopy();
}

QSize frmMain::pictureSize() const
{
    return surface()->picture().size();
}

void frmMain::pasteMap()
{
    if (m_globals.ImagePath.isEmpty())
        return;
    const MapPageReading reading = m_mapReads->readCode(m_services.clipboardText());
    if (reading.cancelled)
        return;
    if (!reading.ok()) {
        m_services.showError(
            this, QStringLiteral("Velmora"),
            tr("The clipboard holds no image map code to paste.\n\n%1").arg(reading.error));
        return;
    }
    const PageMap *map = chooseMap(reading.maps);
    if (!map)
        return;
    const int noRoom = m_document->pasteRegions(map->regions, map->kept);
    if (noRoom > 0)
        m_services.showError(this, QStringLiteral("Velmora"),
                             tr("The map can hold %1 regions; %2 of the pasted regions were "
                                "left out.")
                                 .arg(RegionTable::MaxRegions)
                                 .arg(noRoom));
    else
        reportUnusualAreas(*map);
}

void frmMain::rememberRecentMap(const QString &fileName)
{
    QStringList recent = m_services.recentMaps();
    recent.removeAll(fileName);
    recent.prepend(fileName);
    m_services.setRecentMaps(recent.mid(0, RecentMapCount));
    fillRecentMapsMenu();
}

void frmMain::fillRecentMapsMenu()
{
    // Later, not now: the item that was chosen may be the one asking for this.
    for (QAction *item : m_recentMaps->actions()) {
        m_recentMaps->removeAction(item);
        item->deleteLater();
    }
    const QStringList recent = m_services.recentMaps().mid(0, RecentMapCount);
    for (qsizetype i = 0; i < recent.size(); ++i) {
        const QString path = recent.at(i);
        QAction *item = m_recentMaps->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        item->setObjectName(QStringLiteral("mnuRecentMap%1").arg(i + 1));
        item->setStatusTip(path);
        item->setToolTip(path);
        connect(item, &QAction::triggered, this, [this, path] {
            if (!openMapPage(path) && !isRegularFile(path)) {
                QStringList left = m_services.recentMaps();
                left.removeAll(path);
                m_services.setRecentMaps(left);
            }
        });
    }
    m_recentMaps->setToolTipsVisible(true);
    m_recentMaps->menuAction()->setEnabled(!recent.isEmpty());
}

void frmMain::updateCaption()
{
    const QString file = m_document->mapFile();
    if (file.isEmpty()) {
        setWindowTitle(baseCaption());
        return;
    }
    setWindowTitle(baseCaption() + QLatin1String(" - ") + QFileInfo(file).fileName() +
                   (m_document->isModified() ? QLatin1String(" *") : QLatin1String()));
}

void frmMain::updateFileActions()
{
    const bool hasPicture = !m_globals.ImagePath.isEmpty();
    m_saveMap->setEnabled(hasPicture);
    m_saveMapAs->setEnabled(hasPicture);
    m_pasteMap->setEnabled(hasPicture);
    // An export of no regions would be a picture without a map.
    m_export->setEnabled(hasPicture && m_globals.RegionCount > 0);
}

void frmMain::keepRecoveryCopy()
{
    m_recovery->keep();
}

void frmMain::offerRecovery()
{
    m_recovery->offer();
}

void frmMain::openGivenFiles(const QStringList &files)
{
    // A map left unsaved waits for the next start when a file was asked for, rather than
    // come between the user and that file.
    if (files.isEmpty()) {
        offerRecovery();
        return;
    }
    // A file that cannot be opened gets the same message as Load or Open Map, and the editor
    // stays.
    openFile(files.constFirst());
    if (files.size() == 1)
        return;
    QStringList others;
    for (const QString &path : files.mid(1))
        others << QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    m_services.showInformation(this, QStringLiteral("Velmora"),
                               tr("Velmora opens one file at a time, the first one given. These "
                                  "were not opened:\n\n%1")
                                   .arg(others.join(QLatin1Char('\n'))));
}

void frmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    openFile(path);
}

QString frmMain::droppedFile(const QMimeData *data)
{
    // One local file at a time: the map has one picture.
    if (!data || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().first().isLocalFile())
        return {};
    return data->urls().first().toLocalFile();
}

QString frmMain::openDialogFolder() const
{
    // The user's pictures are where the last one came from, else in the pictures folder; the
    // program's own folder, read-only once installed, never holds them.
    const QString remembered = m_services.rememberedFolder();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    return m_services.picturesFolder();
}

bool frmMain::showPictureFile(const QString &path)
{
    // Undoing the first Load goes back to no picture at all.
    if (path.isEmpty()) {
        m_viewport->showPicture(QImage());
        return true;
    }
    return showPicture(path, tr("The picture \"%1\" could not be opened, so the map was left "
                                "as it is.")
                                 .arg(QDir::toNativeSeparators(path)));
}

void frmMain::newRegion()
{
    // Told before the work rather than after it.
    if (m_document->isFull()) {
        showLimitMessage(tr("Delete a region to make room for another."));
        return;
    }
    m_capture.arm();
    // The arrow keys, Space and Enter mark on the picture only while it has the focus, and
    // whoever chose New Region by Ctrl+R may have no mouse to give it.
    if (surface()->isVisible())
        surface()->setFocus(Qt::OtherFocusReason);
}

void frmMain::undo()
{
    m_document->undo();
}

void frmMain::redo()
{
    m_document->redo();
}

void frmMain::editRegionProperties()
{
    const int row = m_document->selectedRegion();
    if (row == 0)
        return;
    RegionPropertiesDialog dialog(m_document->properties(row), m_services, this);
    if (dialog.exec() == QDialog::Accepted)
        m_document->setProperties(row, dialog.properties());
}

void frmMain::deleteRegion()
{
    m_document->deleteRegion(m_document->selectedRegion());
}

void frmMain::moveRegionUp()
{
    m_document->moveRegionUp(m_document->selectedRegion());
}

void frmMain::moveRegionDown()
{
    m_document->moveRegionDown(m_document->selectedRegion());
}

void frmMain::cancelMarking()
{
    if (!m_capture.NewRegionMode())
        return;
    m_capture.cancel();
    m_readout->setText(QString());
}

void frmMain::checkMap()
{
    m_regionList->showProblems();
}

void frmMain::getHtml()
{
    if (m_globals.RegionCount == 0)
        return;
    const QString name = askMapName(m_services, this);
    if (name.isEmpty())
        return;
    frmHTML window(composeImageMapHtml(name, fileTitle(), m_globals), m_services, this);
    window.setWindowState(Qt::WindowMaximized);
    // The code is on the clipboard: the map is out, and no recovery copy is needed.
    if (window.exec() == QDialog::Accepted) {
        m_document->markCopied();
        keepRecoveryCopy();
    }
}

void frmMain::enlargeViewport()
{
    m_enlarged = true;
    layoutInterior();
}

void frmMain::showHelp()
{
    const QString path =
        QDir::toNativeSeparators(m_services.programFolder() + QLatin1Char('/') + helpFileName());
    // Help is a convenience: when the file or a viewer is missing, nothing else happens.
    if (QFileInfo::exists(path))
        m_services.openTextFile(path);
}

void frmMain::exitProgram()
{
    QApplication::closeAllWindows();
}

void frmMain::startInstructionMarquee()
{
    m_marquee->start();
}

void frmMain::stopInstructionMarquee()
{
    m_marquee->stop();
}

void frmMain::openRegionSettings()
{
    frmSettings settings(m_globals, m_services, this);
    // Unlike clear(), setText() tells a screen reader that the readout changed.
    if (settings.exec() == QDialog::Accepted)
        m_readout->setText(QString());
    m_document->recordMarkedRegion(m_globals.RegionCount);
}

void frmMain::reportRegionLimitReached()
{
    showLimitMessage(QStringLiteral("The region just marked was not added."));
}

void frmMain::showLimitMessage(const QString &consequence)
{
    m_services.showError(
        this, QStringLiteral("Velmora"),
        QStringLiteral("The map already holds %1 regions, the most it can hold. %2")
            .arg(QString::number(RegionTable::MaxRegions), consequence));
}
