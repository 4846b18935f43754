// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class FrameOverlay;
class PointerReports;

#include <QStringList>

#include <memory>
#include <optional>

class QUrl;
class QWidget;

// A file the user chose in the open dialog.
struct ChosenFile
{
    QString fileName;  // full path
    QString fileTitle; // the file's name without its folder
};

// Everything the windows ask of the operating system. The program runs on the Qt binding;
// tests put a fake in its place so that no dialog waits for a person.
class SystemServices
{
public:
    virtual ~SystemServices() = default;

    // Lets the user choose a file to open, starting in the given folder, with no filter.
    // Nothing when the dialog is cancelled.
    virtual std::optional<ChosenFile> chooseOpenFile(QWidget *parent,
                                                     const QString &startFolder) = 0;

    // Lets the user choose a web page holding a map, starting in the given folder.
    virtual std::optional<ChosenFile> chooseMapFile(QWidget *parent,
                                                    const QString &startFolder) = 0;
    // Lets the user choose where to save a map page, proposing the given path. Nothing when
    // the dialog is cancelled; the dialog itself asks before an existing file is replaced.
    virtual std::optional<QString> chooseSaveFile(QWidget *parent, const QString &proposedPath) = 0;
    // The same for a file the map is exported to, under the command's title, offering web pages
    // first.
    virtual std::optional<QString> chooseExportFile(QWidget *parent, const QString &title,
                                                    const QString &proposedPath) = 0;
    // Lets the user pick one of several items; nothing when cancelled.
    virtual std::optional<int> chooseItem(QWidget *parent, const QString &title,
                                          const QString &label, const QStringList &items) = 0;
    // A yes-or-no question; true for yes.
    virtual bool ask(QWidget *parent, const QString &title, const QString &question) = 0;

    // A one-line prompt under a title; the prompt text may hold line breaks. Returns the text
    // entered, or an empty text when the user cancels.
    virtual QString inputPrompt(QWidget *parent, const QString &title, const QString &prompt,
                                const QString &defaultAnswer) = 0;

    // Tells the user why something could not be done, and waits until it has been read.
    virtual void showError(QWidget *parent, const QString &title, const QString &message) = 0;

    // Tells the user something worth knowing about work that was done.
    virtual void showInformation(QWidget *parent, const QString &title, const QString &message) = 0;

    virtual void beep() = 0;

    virtual void clearClipboard() = 0;
    virtual void setClipboardText(const QString &text) = 0;
    virtual QString clipboardText() const = 0;

    // Opens a text file in the desktop's text viewer without waiting for it. False when no
    // viewer could be started.
    virtual bool openTextFile(const QString &path) = 0;
    // Opens a web page in the desktop's web browser without waiting for it. False when no
    // browser could be started.
    virtual bool openInBrowser(const QUrl &page) = 0;

    // The folder that holds the program's executable, without a trailing separator.
    virtual QString programFolder() const = 0;

    // Where the user keeps pictures: the desktop's pictures folder, else the home folder.
    virtual QString picturesFolder() const = 0;
    // The folder of the last file the user opened, kept from one session to the next; empty
    // before the first.
    virtual QString rememberedFolder() const = 0;
    virtual void rememberFolder(const QString &folder) = 0;
    // The map pages opened or saved last, the latest first.
    virtual QStringList recentMaps() const = 0;
    virtual void setRecentMaps(const QStringList &paths) = 0;
    // Whether View > Fill Regions was on when the program last ran; off until it is first
    // turned on.
    virtual bool fillRegions() const = 0;
    virtual void setFillRegions(bool fill) = 0;
    // A folder of the user's where the program keeps its own files, such as recovery copies.
    virtual QString stateFolder() const = 0;

    // The bytes of memory the program could take now without making the system swap; nothing
    // when the system does not say, and then only the editor's own size limits apply.
    virtual std::optional<qint64> availableMemory() const = 0;

    // Where the platform saw the pointer for the latest mouse events.
    virtual const PointerReports &pointerReports() const = 0;
    // A way to show the band and the readout over a shown window without repainting it;
    // nothing where the platform has none, and the window paints them itself.
    virtual std::unique_ptr<FrameOverlay> frameOverlayOver(QWidget *window) = 0;
};
