// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EditCommands.h"
#include "MapExports.h"
#include "MapFiles.h"
#include "MapNamePrompt.h"
#include "MapPreview.h"
#include "RecoveryCopy.h"
#include "ZoomCommands.h"
#include "model/MapDocument.h"
#include "model/RegionCapture.h"

#include <QMainWindow>

#include <memory>

struct modGlobals;
class ActionNotice;
class ArrangeCommands;
class CornerReadout;
class FrameOverlay;
class HelpWindow;
class InstructionMarquee;
class KeyboardMarker;
class OutlineBlinker;
class PictureSurface;
class PictureViewport;
class PictureLoadRunner;
class MapPageReadRunner;
class QAction;
class QMenu;
class QMimeData;
struct PageMap;
class RegionClipboard;
class RegionSelectionEditor;
class RegionListPanel;
class RegionTracer;
class RubberBandTracker;
class SystemServices;

// The editor: the picture in its viewport, the instruction strip along the top, the corner
// readout below, and the menus that drive them.
class frmMain final : public QMainWindow,
                      private RegionCaptureHost,
                      private PictureHost,
                      private MapExportsHost,
                      private RecoveryCopyHost,
                      private MapFilesHost,
                      private EditCommandsHost
{
    Q_OBJECT
public:
    static QString helpFileName() { return QStringLiteral("Read_Me.TXT"); }
    static QString mapNamePrompt() { return ::mapNamePrompt(); }

    frmMain(modGlobals &globals, SystemServices &services, QWidget *parent = nullptr);
    ~frmMain() override;

    RegionCapture &capture() { return m_capture; }
    MapDocument &document() { return *m_document; }
    const QString &fileTitle() const { return m_document->fileTitle(); }
    bool isEnlarged() const { return m_enlarged; }

    PictureViewport *viewport() const { return m_viewport; }
    PictureSurface *surface() const;
    InstructionMarquee *marquee() const { return m_marquee; }
    RegionListPanel *regionList() const { return m_regionList; }
    RegionTracer *tracer() const { return m_tracer; }
    ActionNotice *notice() const { return m_notice; }

    QMenu *createPopupMenu() override;

    static QString baseCaption() { return QStringLiteral("Velmora by Tarquen"); }
    // How many map pages Recent Maps lists.
    static constexpr int RecentMapCount = MapFiles::RecentMapCount;

    // The added commands, each with its menu items.
    MapFiles &files() { return *m_files; }
    MapExports &exports() { return *m_exports; }
    MapPreview &preview() { return *m_preview; }
    EditCommands &editCommands() { return *m_edit; }
    RecoveryCopy &recovery() { return *m_recovery; }

public Q_SLOTS:
    void loadPicture();
    void newRegion();
    void newCircle();
    void newPolygon();
    void traceRegion();
    void getHtml();
    void enlargeViewport();
    void showHelp();
    void exitProgram();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createMenus();
    void createEditMenu();
    void createViewMenu();
    void layoutInterior();
    void showLimitMessage(const QString &consequence);
    // New Region, New Circle and New Polygon, and Trace Region without a kind.
    void startMarking(std::optional<RegionShape::Kind> kind);
    // Reads a picture and shows it; tells the user why when it cannot, with `failure` first.
    bool showPicture(const QString &fileName, const QString &failure) override;
    void updateCaption();
    void keepRecoveryCopy() override;
    QSize pictureSize() const override;
    // Offers to bring back a map that a program ended without saving, when there is one.
    void offerRecovery() override;

    void startInstructionMarquee() override;
    void stopInstructionMarquee() override;
    void openRegionSettings() override;
    void reportRegionLimitReached() override;

    bool showPictureFile(const QString &path) override;
    void clearReadout() override;
    void showProblems() override;
    const PageMap *chooseMap(const QList<PageMap> &maps) override;
    void reportUnusualAreas(const PageMap &map) override;
    void announceRegion(int region, const QString &announcement) override;
    void dropAnnouncement();

    modGlobals &m_globals;
    SystemServices &m_services;
    RegionCapture m_capture;
    MapDocument *m_document = nullptr;
    bool m_enlarged = false;

    QWidget *m_interior = nullptr;
    InstructionMarquee *m_marquee = nullptr;
    PictureViewport *m_viewport = nullptr;
    PictureLoadRunner *m_pictureLoads = nullptr;
    MapPageReadRunner *m_mapReads = nullptr;
    CornerReadout *m_readout = nullptr;
    // Shows the band and the readout while a region is marked, where the platform has a way;
    // asked for once the window is first shown, whose native window it goes over.
    std::unique_ptr<FrameOverlay> m_overlay;
    bool m_overlayAsked = false;
    ActionNotice *m_notice = nullptr;
    // Made when first needed: most desktops show the help file themselves.
    HelpWindow *m_help = nullptr;
    RubberBandTracker *m_rubberBand = nullptr;
    KeyboardMarker *m_keyboardMarker = nullptr;
    RegionTracer *m_tracer = nullptr;
    OutlineBlinker *m_blinker = nullptr;
    RegionSelectionEditor *m_selection = nullptr;
    RegionListPanel *m_regionList = nullptr;
    MapExports *m_exports = nullptr;
    MapFiles *m_files = nullptr;
    MapPreview *m_preview = nullptr;
    EditCommands *m_edit = nullptr;
    RegionClipboard *m_clipboard = nullptr;
    ArrangeCommands *m_arrange = nullptr;
    ZoomCommands *m_zoom = nullptr;

    RecoveryCopy *m_recovery = nullptr;
    // What the readout says of the region the keys last selected, while it says it.
    QString m_announcement;
};
