// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/RegionCapture.h"

#include <QMainWindow>

struct modGlobals;
class InstructionMarquee;
class OutlineBlinker;
class PictureSurface;
class PictureViewport;
class QAction;
class QLabel;
class RubberBandTracker;
class SystemServices;

// The editor: the picture in its viewport, the instruction strip along the top, the corner
// readout below, and the menus that drive them.
class frmMain final : public QMainWindow, private RegionCaptureHost
{
    Q_OBJECT
public:
    static QString helpFileName() { return QStringLiteral("Read_Me.TXT"); }
    static QString mapNamePrompt()
    {
        return QStringLiteral(
            "Give a name for the image map: \r\n(for the <MAP NAME=\"...\"> tag)");
    }

    frmMain(modGlobals &globals, SystemServices &services, QWidget *parent = nullptr);
    ~frmMain() override;

    RegionCapture &capture() { return m_capture; }
    const QString &fileTitle() const { return m_fileTitle; }
    bool isEnlarged() const { return m_enlarged; }

    PictureViewport *viewport() const { return m_viewport; }
    PictureSurface *surface() const;
    InstructionMarquee *marquee() const { return m_marquee; }

public Q_SLOTS:
    void loadPicture();
    void newRegion();
    void getHtml();
    void enlargeViewport();
    void showHelp();
    void exitProgram();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    void layoutInterior();

    void startInstructionMarquee() override;
    void stopInstructionMarquee() override;
    void openRegionSettings() override;
    void reportRegionLimitReached() override;

    modGlobals &m_globals;
    SystemServices &m_services;
    RegionCapture m_capture;
    QString m_fileTitle;
    bool m_enlarged = false;

    QWidget *m_interior = nullptr;
    InstructionMarquee *m_marquee = nullptr;
    PictureViewport *m_viewport = nullptr;
    QLabel *m_readout = nullptr;
    RubberBandTracker *m_rubberBand = nullptr;
    OutlineBlinker *m_blinker = nullptr;
};
