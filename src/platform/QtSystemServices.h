// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "QtPointerReports.h"
#include "SystemServices.h"

// The system services as the desktop provides them, through Qt.
class QtSystemServices final : public SystemServices
{
public:
    std::optional<ChosenFile> chooseOpenFile(QWidget *parent, const QString &startFolder) override;
    QString inputPrompt(QWidget *parent, const QString &title, const QString &prompt,
                        const QString &defaultAnswer) override;
    void showError(QWidget *parent, const QString &title, const QString &message) override;
    void beep() override;
    void clearClipboard() override;
    void setClipboardText(const QString &text) override;
    bool openTextFile(const QString &path) override;
    QString programFolder() const override;
    QString picturesFolder() const override;
    QString rememberedFolder() const override;
    void rememberFolder(const QString &folder) override;
    const PointerReports &pointerReports() const override { return m_pointerReports; }

private:
    QtPointerReports m_pointerReports;
};
