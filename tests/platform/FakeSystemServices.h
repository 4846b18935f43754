// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakePointerReports.h"
#include "platform/FrameOverlay.h"
#include "platform/SystemServices.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

// Stands in for the desktop in tests: answers dialogs from queues the test fills, and
// records what the program asked for.
class FakeSystemServices final : public SystemServices
{
public:
    struct Prompt
    {
        QString title;
        QString prompt;
        QString defaultAnswer;
    };

    std::optional<ChosenFile> chooseOpenFile(QWidget *, const QString &startFolder) override
    {
        openDialogFolders << startFolder;
        if (fileAnswers.isEmpty())
            return std::nullopt;
        return fileAnswers.takeFirst();
    }

    std::optional<ChosenFile> chooseMapFile(QWidget *, const QString &startFolder) override
    {
        mapDialogFolders << startFolder;
        if (mapFileAnswers.isEmpty())
            return std::nullopt;
        return mapFileAnswers.takeFirst();
    }

    std::optional<QString> chooseSaveFile(QWidget *, const QString &proposedPath) override
    {
        proposedSavePaths << proposedPath;
        if (saveFileAnswers.isEmpty())
            return std::nullopt;
        return saveFileAnswers.takeFirst();
    }

    // Answered from the same queue as the map's own save dialog.
    std::optional<QString> chooseExportFile(QWidget *, const QString &title,
                                            const QString &proposedPath) override
    {
        exportDialogTitles << title;
        return chooseSaveFile(nullptr, proposedPath);
    }

    std::optional<int> chooseItem(QWidget *, const QString &, const QString &,
                                  const QStringList &items) override
    {
        itemChoices << items;
        if (itemAnswers.isEmpty())
            return std::nullopt;
        return itemAnswers.takeFirst();
    }

    bool ask(QWidget *, const QString &, const QString &question) override
    {
        questions << question;
        return !askAnswers.isEmpty() && askAnswers.takeFirst();
    }

    QString inputPrompt(QWidget *, const QString &title, const QString &prompt,
                        const QString &defaultAnswer) override
    {
        prompts << Prompt{title, prompt, defaultAnswer};
        if (promptAnswers.isEmpty())
            return {};
        return promptAnswers.takeFirst();
    }

    void showError(QWidget *, const QString &title, const QString &message) override
    {
        errors << title + QLatin1String(": ") + message;
    }

    void showInformation(QWidget *, const QString &title, const QString &message) override
    {
        information << title + QLatin1String(": ") + message;
    }

    void beep() override { ++beeps; }
    void clearClipboard() override
    {
        clipboard.clear();
        ++clipboardClears;
    }
    void setClipboardText(const QString &text) override { clipboard = text; }
    QString clipboardText() const override { return clipboard; }

    bool openTextFile(const QString &path) override
    {
        openedTextFiles << path;
        return openTextFileResult;
    }

    bool openInBrowser(const QUrl &page) override
    {
        pagesOpened << page;
        return openInBrowserResult;
    }

    QString programFolder() const override { return folder; }
    QString picturesFolder() const override { return pictures; }
    QString rememberedFolder() const override { return remembered; }
    void rememberFolder(const QString &folder) override { remembered = folder; }
    QStringList recentMaps() const override { return recent; }
    void setRecentMaps(const QStringList &paths) override { recent = paths; }
    bool fillRegions() const override { return fill; }
    void setFillRegions(bool on) override { fill = on; }
    QString stateFolder() const override { return state; }
    const PointerReports &pointerReports() const override { return pointer; }
    // None: the windows paint the band and the readout themselves.
    std::unique_ptr<FrameOverlay> frameOverlayOver(QWidget *) override { return nullptr; }
    std::optional<qint64> availableMemory() const override
    {
        if (!memoryAnswers.isEmpty())
            return memoryAnswers.takeFirst();
        return memory;
    }

    // Answers given in turn to the open dialog; an empty optional is a cancelled dialog.
    QList<std::optional<ChosenFile>> fileAnswers;
    QStringList promptAnswers;
    QList<std::optional<ChosenFile>> mapFileAnswers;
    QList<std::optional<QString>> saveFileAnswers;
    QList<std::optional<int>> itemAnswers;
    QList<bool> askAnswers;
    QStringList recent;
    // View > Fill Regions as remembered from the last run.
    bool fill = false;
    // Empty: no recovery copies are kept unless a test gives a folder.
    QString state;
    bool openTextFileResult = true;
    bool openInBrowserResult = true;
    QString folder = QStringLiteral("/opt/velmora");
    QString pictures = QStringLiteral("/home/ann/Pictures");
    QString remembered;
    // Unknown by default, as on a system that does not say: only the side limit applies.
    std::optional<qint64> memory;
    // Answers given in turn before falling back to memory, for memory that runs short between
    // the check and the decoding.
    mutable QList<std::optional<qint64>> memoryAnswers;
    // None by default: the windows go by the mouse events alone.
    FakePointerReports pointer;

    QStringList openDialogFolders;
    QStringList mapDialogFolders;
    QStringList proposedSavePaths;
    QStringList exportDialogTitles;
    QList<QStringList> itemChoices;
    QStringList questions;
    QStringList information;
    QList<Prompt> prompts;
    QStringList errors;
    int beeps = 0;
    QString clipboard;
    int clipboardClears = 0;
    QStringList openedTextFiles;
    // Every page given to the browser, whether or not it opened.
    QList<QUrl> pagesOpened;
};
