// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DeferredSettings.h"
#include "QtPointerReports.h"
#include "SystemServices.h"

// The system services as the desktop provides them, through Qt.
class QtSystemServices final : public SystemServices
{
public:
    // Each method fills in SystemServices with Qt's own dialogs, clipboard, desktop services and
    // settings. The dialog methods block until the user closes them.
    std::optional<ChosenFile> chooseOpenFile(QWidget *parent, const QString &startFolder) override;
    std::optional<ChosenFile> chooseMapFile(QWidget *parent, const QString &startFolder) override;
    std::optional<QString> chooseSaveFile(QWidget *parent, const QString &proposedPath) override;
    std::optional<QString> chooseExportFile(QWidget *parent, const QString &title,
                                            const QString &proposedPath) override;
    std::optional<int> chooseItem(QWidget *parent, const QString &title, const QString &label,
                                  const QStringList &items) override;
    bool ask(QWidget *parent, const QString &title, const QString &question) override;
    QString inputPrompt(QWidget *parent, const QString &title, const QString &prompt,
                        const QString &defaultAnswer) override;
    void showError(QWidget *parent, const QString &title, const QString &message) override;
    void showInformation(QWidget *parent, const QString &title, const QString &message) override;
    void beep() override;
    void clearClipboard() override;
    void setClipboardText(const QString &text) override;
    QString clipboardText() const override;
    bool openTextFile(const QString &path) override;
    bool openInBrowser(const QUrl &page) override;
    QString programFolder() const override;
    QString picturesFolder() const override;
    QString rememberedFolder() const override;
    void rememberFolder(const QString &folder) override;
    QStringList recentMaps() const override;
    void setRecentMaps(const QStringList &paths) override;
    bool fillRegions() const override;
    void setFillRegions(bool fill) override;
    QString stateFolder() const override;
    std::optional<qint64> availableMemory() const override;
    // This returns a reference to a member, so it stays valid only as long as this object lives.
    const PointerReports &pointerReports() const override { return m_pointerReports; }
    std::unique_ptr<FrameOverlay> frameOverlayOver(QWidget *window) override;

private:
    // It is built when this object is built, and it needs the application object. So
    // QtSystemServices must be created after QApplication.
    QtPointerReports m_pointerReports;
    // The QSettings is handed to DeferredSettings as a unique_ptr, which owns it from then on. The
    // two names passed to QSettings decide where the settings are stored, so changing them starts
    // with empty settings.
    DeferredSettings m_settings{
        std::make_unique<QSettings>(QStringLiteral("Velmora"), QStringLiteral("Velmora"))};
};
