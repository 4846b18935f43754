// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmMain.h"

#include "ActionNotice.h"
#include "ArrangeCommands.h"
#include "CornerReadout.h"
#include "DialogFocusReturn.h"
#include "InstructionMarquee.h"
#include "KeyboardMarker.h"
#include "MapPageReadRunner.h"
#include "OutlineBlinker.h"
#include "PictureLoadRunner.h"
#include "PictureLoader.h"
#include "PictureSurface.h"
#include "PictureViewport.h"
#include "RegionClipboard.h"
#include "RegionListPanel.h"
#include "RegionSelectionEditor.h"
#include "RegionTracer.h"
#include "RubberBandTracker.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/frmHTML.h"
#include "dialogs/frmSettings.h"
#include "model/ImageMapHtml.h"
#include "model/MapPage.h"
#include "model/modGlobals.h"
#include "platform/FrameOverlay.h"
#include "platform/SystemServices.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <utility>

namespace {

// Places of the designed window, in pixels: a margin of 120 twips on either side, the
// viewport's top at 480 twips.
constexpr int SideMargin = 8;
constexpr int ViewportTop = 32;
constexpr int ReadoutGap = 4;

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
    m_pictureLoads->setRowsShown([this](const PictureRows &rows) { m_viewport->showRows(rows); });
    m_mapReads = new MapPageReadRunner(this);
    // Grey like the interior, whose palette it inherits.
    m_viewport->setAutoFillBackground(true);

    m_readout = new CornerReadout(m_interior);
    m_notice = new ActionNotice(*m_viewport);

    createMenus();
    // Work with no window of its own is answered over the picture; Get HTML has its window.
    connect(m_files, &MapFiles::done, m_notice, &ActionNotice::showText);
    connect(m_exports, &MapExports::done, m_notice, &ActionNotice::showText);
    connect(m_zoom, &ZoomCommands::done, m_notice, &ActionNotice::showText);

    surface()->setPointerReports(&m_services.pointerReports());
    // Presses go to the capture while New Region is pending, else to the selection.
    m_selection = new RegionSelectionEditor(*m_document, m_capture, *surface(), *m_readout, this);
    connect(m_selection, &RegionSelectionEditor::propertiesRequested, m_edit,
            &EditCommands::editRegionProperties);
    connect(m_selection, &RegionSelectionEditor::refused, this, [this] { m_services.beep(); });
    // After the selection editor, which empties the readout of a region no longer selected.
    connect(m_document, &MapDocument::selectionChanged, this, &frmMain::dropAnnouncement);
    connect(m_document, &MapDocument::regionsChanged, this, &frmMain::dropAnnouncement);
    connect(&m_capture, &RegionCapture::stateChanged, this, &frmMain::dropAnnouncement);
    connect(&m_capture, &RegionCapture::refused, this, [this] { m_services.beep(); });
    m_rubberBand = new RubberBandTracker(m_globals, m_capture, *surface(), *m_readout, this);
    m_keyboardMarker = new KeyboardMarker(m_capture, *surface(), *m_rubberBand, *m_readout, this);
    connect(m_keyboardMarker, &KeyboardMarker::crosshairMoved, this,
            [this](QPoint, const QRect &square) { m_viewport->ensureVisible(square); });
    // After the crosshair, whose Space and Enter it takes first while tracing.
    m_tracer = new RegionTracer(m_globals, m_capture, *surface(), *m_readout, this);
    connect(m_keyboardMarker, &KeyboardMarker::crosshairMoved, m_tracer,
            [this](QPoint pixel) { m_tracer->pointAt(pixel); });
    m_blinker = new OutlineBlinker(m_globals, *surface(), this);
    // The region under the pointer is shown, its link as the tooltip, while no region is
    // marked: then the pointer places corners, and a highlight would hide the band's.
    surface()->setLinkSource([this](int index) { return m_document->properties(index + 1).url; });
    surface()->setHoverEnabled(m_capture.state() == RegionCapture::State::Idle);
    connect(&m_capture, &RegionCapture::stateChanged, this, [this](RegionCapture::State state) {
        surface()->setHoverEnabled(state == RegionCapture::State::Idle);
    });
    connect(&m_capture, &RegionCapture::regionAdded, m_blinker, &OutlineBlinker::regionsChanged);
    connect(m_document, &MapDocument::regionsChanged, m_blinker, &OutlineBlinker::regionsChanged);
    connect(m_document, &MapDocument::savedStateChanged, this, &frmMain::updateCaption);

    // A copy of the map after every change, so that a closed or crashed program loses nothing.
    m_recovery = new RecoveryCopy(m_globals, *m_document, m_services, *this, this);
    connect(m_document->undoStack(), &QUndoStack::indexChanged, this, &frmMain::keepRecoveryCopy);

    // Every dialog this window opens, its own and the system's through SystemServices, gives
    // the keys back to the editor when it closes.
    new DialogFocusReturn(*this, [this] { return surface(); });

    // The size the window takes when restored from maximised.
    resize(792, 570);
    setWindowState(Qt::WindowMaximized);
}

frmMain::~frmMain()
{
    // The undo stack, a child, reports a last index change while it is destroyed, when this
    // window is no longer a frmMain to hear it.
    disconnect(m_document->undoStack(), nullptr, this, nullptr);
    disconnect(m_document->undoStack(), nullptr, m_edit, nullptr);
    // The children that show through the overlay go after it.
    surface()->setFrameOverlay(nullptr);
    m_readout->setFrameOverlay(nullptr);
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (std::exchange(m_overlayAsked, true))
        return;
    // After the first paint, which the X requests it makes would only delay.
    QTimer::singleShot(0, this, [this] {
        m_overlay = m_services.frameOverlayOver(this);
        surface()->setFrameOverlay(m_overlay.get());
        m_readout->setFrameOverlay(m_overlay.get());
    });
}

PictureSurface *frmMain::surface() const
{
    return m_viewport->surface();
}

void frmMain::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    connect(addItem(file, "mnuNewImageMap", QStringLiteral("&Load (Carica immagine)"),
                    {QKeySequence(Qt::CTRL | Qt::Key_L)}),
            &QAction::triggered, this, &frmMain::loadPicture);
    m_files = new MapFiles(m_globals, *m_document, m_services, *m_mapReads, *this, this);
    file->addAction(m_files->openMapAction());
    file->addAction(m_files->saveMapAction());
    file->addAction(m_files->saveMapAsAction());
    file->addMenu(m_files->recentMapsMenu());
    m_exports = new MapExports(m_globals, *m_document, m_services, *this, this);
    file->addMenu(m_exports->menu());
    m_preview = new MapPreview(m_globals, *m_document, *m_files, m_services, this);
    file->addAction(m_preview->previewAction());
    file->addSeparator()->setObjectName(QStringLiteral("mnuLine"));
    connect(addItem(file, "mnuExit", QStringLiteral("E&xit   (Fine)"),
                    {QKeySequence(Qt::CTRL | Qt::Key_Q)}),
            &QAction::triggered, this, &frmMain::exitProgram);

    createEditMenu();
    createViewMenu();

    QMenu *tools = menuBar()->addMenu(QStringLiteral("Comandi-&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    connect(addItem(tools, "mnuNewRegion",
                    QStringLiteral("&New Region        (Inserisce nuova area)"),
                    {QKeySequence(Qt::CTRL | Qt::Key_R)}),
            &QAction::triggered, this, &frmMain::newRegion);
    connect(addItem(tools, "mnuGetHTML", QStringLiteral("&Get HTML code (Vedo sorgente .HTML)"),
                    {QKeySequence(Qt::CTRL | Qt::Key_G)}),
            &QAction::triggered, this, &frmMain::getHtml);
    connect(addItem(tools, "mnuAllarga_schermo", QStringLiteral("&Allarga schermo")),
            &QAction::triggered, this, &frmMain::enlargeViewport);
    tools->addSeparator()->setObjectName(QStringLiteral("mnuToolsLine"));
    connect(addItem(tools, "mnuNewCircle", tr("New &Circle"),
                    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}),
            &QAction::triggered, this, &frmMain::newCircle);
    connect(addItem(tools, "mnuNewPolygon", tr("New &Polygon"),
                    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)}),
            &QAction::triggered, this, &frmMain::newPolygon);
    connect(addItem(tools, "mnuTraceRegion", tr("&Trace Region"),
                    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)}),
            &QAction::triggered, this, &frmMain::traceRegion);

    // Help is a top-level entry without items that acts when clicked.
    QAction *help = menuBar()->addAction(QStringLiteral("Aiuto-&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, &frmMain::showHelp);
}

void frmMain::createEditMenu()
{
    m_edit =
        new EditCommands(m_globals, *m_document, m_capture, m_services, *m_mapReads, *this, this);
    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    edit->addAction(m_edit->undoAction());
    edit->addAction(m_edit->redoAction());
    edit->addSeparator();
    m_clipboard = new RegionClipboard(
        m_globals, *m_document, m_capture, m_services,
        [this] { return surface()->picture().size(); }, this);
    m_edit->setPastePlacement([this](const QString &code, const QList<RegionTable::Row> &rows) {
        return m_clipboard->placedForPaste(code, rows);
    });
    edit->addAction(m_clipboard->cutAction());
    edit->addAction(m_clipboard->copyAction());
    edit->addAction(m_edit->pasteMapAction());
    edit->addAction(m_clipboard->duplicateAction());
    edit->addAction(m_clipboard->selectAllAction());
    edit->addSeparator();
    edit->addAction(m_edit->propertiesAction());
    edit->addAction(m_edit->mapPropertiesAction());
    edit->addAction(m_edit->deleteAction());
    edit->addAction(m_edit->moveUpAction());
    edit->addAction(m_edit->moveDownAction());
    edit->addAction(m_edit->selectNextAction());
    edit->addAction(m_edit->selectPreviousAction());
    edit->addSeparator();
    m_arrange = new ArrangeCommands(
        *m_document, m_capture, [this] { return surface()->picture().size(); }, this);
    edit->addMenu(m_arrange->menu());
    edit->addSeparator();
    edit->addAction(m_edit->cancelMarkingAction());
    edit->addSeparator();
    edit->addAction(m_edit->checkMapAction());
}

void frmMain::createViewMenu()
{
    m_regionList = new RegionListPanel(
        *m_document, [this] { return surface()->picture().size(); }, this);
    addDockWidget(Qt::RightDockWidgetArea, m_regionList);
    // Hidden until asked for, so that the window first looks and lays out as it always has.
    m_regionList->hide();
    connect(m_regionList, &RegionListPanel::regionPicked, this, [this](int region) {
        m_viewport->ensureVisible(RegionShape::ofRow(m_globals.Regions, region).bounds());
    });
    connect(m_regionList, &RegionListPanel::propertiesRequested, m_edit,
            &EditCommands::editRegionProperties);
    // The region just marked is counted while its settings are asked for.
    connect(&m_capture, &RegionCapture::regionAdded, m_regionList, &RegionListPanel::refresh);

    QMenu *view = menuBar()->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    QAction *list = m_regionList->toggleViewAction();
    list->setObjectName(QStringLiteral("mnuRegionList"));
    // The item took the list's title when the list was made; the access key belongs to the
    // menu item alone, not to the title shown over the list.
    list->setText(tr("&Region List"));
    list->setShortcut(QKeySequence(Qt::Key_F9));
    view->addAction(list);
    QAction *fill = addItem(view, "mnuFillRegions", tr("Fi&ll Regions"));
    fill->setCheckable(true);
    fill->setChecked(m_services.fillRegions());
    surface()->setFillRegions(fill->isChecked());
    connect(fill, &QAction::toggled, this, [this](bool on) {
        surface()->setFillRegions(on);
        m_services.setFillRegions(on);
    });

    view->addSeparator()->setObjectName(QStringLiteral("mnuViewLine"));
    m_zoom = new ZoomCommands(*m_viewport, this);
    view->addActions(m_zoom->actions());
}

QMenu *frmMain::createPopupMenu()
{
    // The View menu is where the list is shown from; a right click on the menu bar or the
    // list's title opens nothing, as before there was a list.
    return nullptr;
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
    return QMainWindow::eventFilter(watched, event);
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
    const std::optional<ChosenFile> chosen =
        m_services.chooseOpenFile(this, m_files->openDialogFolder());
    if (chosen)
        m_files->openPicture(chosen->fileName, chosen->fileTitle);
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
        // The picture shown before comes back from under the rows of the one given up.
        m_viewport->endRows();
        // Declining and cancelling were the user's own choice; there is nothing to tell them.
        if (!loaded.declined && !loaded.cancelled)
            m_services.showError(this, QStringLiteral("Velmora"),
                                 failure + QLatin1String("\n\n") + loaded.error);
        return false;
    }
    m_capture.keepAnchorWithin(loaded.image.size());
    m_viewport->showPicture(loaded.image);
    m_viewport->endRows();
    return true;
}

QSize frmMain::pictureSize() const
{
    return surface()->picture().size();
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

void frmMain::keepRecoveryCopy()
{
    m_recovery->keep();
}

void frmMain::offerRecovery()
{
    m_recovery->offer();
}

void frmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!MapFiles::droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent *event)
{
    const QString path = MapFiles::droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    m_files->openFile(path);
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
    startMarking(RegionShape::Kind::Rectangle);
}

void frmMain::newCircle()
{
    startMarking(RegionShape::Kind::Circle);
}

void frmMain::newPolygon()
{
    startMarking(RegionShape::Kind::Polygon);
}

void frmMain::traceRegion()
{
    startMarking(std::nullopt);
}

void frmMain::startMarking(std::optional<RegionShape::Kind> kind)
{
    // Told before the work rather than after it.
    if (m_document->isFull()) {
        showLimitMessage(tr("Delete a region to make room for another."));
        return;
    }
    if (kind)
        m_capture.arm(*kind);
    else
        m_capture.armTrace();
    // The arrow keys, Space and Enter mark on the picture only while it has the focus, and
    // whoever chose New Region by Ctrl+R may have no mouse to give it.
    if (surface()->isVisible())
        surface()->setFocus(Qt::OtherFocusReason);
}

void frmMain::clearReadout()
{
    // Unlike clear(), setText() tells a screen reader that the readout changed.
    m_readout->setText(QString());
}

void frmMain::announceRegion(int region, const QString &announcement)
{
    m_viewport->ensureVisible(RegionShape::ofRow(m_globals.Regions, region).bounds());
    // The readout is the line below the picture that a screen reader follows. It hears a new
    // text only: the same region once more (the only one, stepped to again) is said again
    // after an empty readout.
    if (m_readout->text() == announcement)
        m_readout->setText(QString());
    m_readout->setText(announcement);
    m_announcement = announcement;
}

void frmMain::dropAnnouncement()
{
    // Once another region is selected, the map changes or marking starts, the name left in
    // the readout would belong to the wrong region.
    if (!m_announcement.isEmpty() && m_readout->text() == m_announcement)
        m_readout->setText(QString());
    m_announcement.clear();
}

void frmMain::showProblems()
{
    m_regionList->showProblems();
}

const PageMap *frmMain::chooseMap(const QList<PageMap> &maps)
{
    return m_files->chooseMap(maps);
}

void frmMain::reportUnusualAreas(const PageMap &map)
{
    m_files->reportUnusualAreas(map);
}

void frmMain::getHtml()
{
    if (m_globals.RegionCount == 0)
        return;
    // A map that has a name offers it, so that the code fits the page it was saved as.
    const QString name = askMapName(m_services, this, m_document->mapName());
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
    // Help is a convenience: when the file is missing, nothing else happens.
    if (!QFileInfo::exists(path) || m_services.openTextFile(path))
        return;
    // A desktop with no program for text files still gets its help, in a window of ours; one
    // at a time, brought forward when asked for again.
    if (!m_help)
        m_help = new HelpWindow(this);
    m_help->showFile(path);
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
