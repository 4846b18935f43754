// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtSystemServices.h"

#include "FrameOverlay.h"
#include "InputPromptDialog.h"
#include "MemInfo.h"
#ifdef VELMORA_HAVE_XCB_OVERLAY
#include "XcbFrameOverlay.h"
#endif

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

// An empty path from the dialog means it was cancelled. The full path gets native separators,
// while the title is taken from the dialog's path as given, so "/home/u/a.png" gives the title
// "a.png".
std::optional<ChosenFile> QtSystemServices::chooseOpenFile(QWidget *parent,
                                                           const QString &startFolder)
{
    const QString path = QFileDialog::getOpenFileName(parent, QString(), startFolder);
    if (path.isEmpty())
        return std::nullopt;
    const QString fileName = QDir::toNativeSeparators(path);
    return ChosenFile{fileName, QFileInfo(path).fileName()};
}

namespace {

// The first entry is the filter the dialog starts with. Opening, saving and exporting maps all
// share this one filter text.
const QString MapFilter = QStringLiteral("Web pages (*.html *.htm);;All files (*)");

} // namespace

std::optional<ChosenFile> QtSystemServices::chooseMapFile(QWidget *parent,
                                                          const QString &startFolder)
{
    // Unlike chooseOpenFile, this dialog has a fixed title and offers web pages first, with "All
    // files" as the second choice.
    const QString path =
        QFileDialog::getOpenFileName(parent, QStringLiteral("Open Map"), startFolder, MapFilter);
    if (path.isEmpty())
        return std::nullopt;
    return ChosenFile{QDir::toNativeSeparators(path), QFileInfo(path).fileName()};
}

std::optional<QString> QtSystemServices::chooseSaveFile(QWidget *parent,
                                                        const QString &proposedPath)
{
    // With Qt's default options, the save dialog itself asks before replacing an existing file, so
    // callers need not ask again.
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save Map As"),
                                                      proposedPath, MapFilter);
    if (path.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(path);
}

std::optional<QString> QtSystemServices::chooseExportFile(QWidget *parent, const QString &title,
                                                          const QString &proposedPath)
{
    // The caller's command title heads the dialog. Otherwise it works like chooseSaveFile, with
    // the same filter and the same handling of a cancelled dialog.
    const QString path = QFileDialog::getSaveFileName(parent, title, proposedPath, MapFilter);
    if (path.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(path);
}

std::optional<int> QtSystemServices::chooseItem(QWidget *parent, const QString &title,
                                                const QString &label, const QStringList &items)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setComboBoxItems(items);
    // A fixed list means the accepted text is always one of the items, which lets indexOf below
    // turn it back into a position.
    dialog.setComboBoxEditable(false);
    // The desktop's own texts carry no access keys on every desktop.
    dialog.setOkButtonText(QCoreApplication::translate("QtSystemServices", "&OK"));
    dialog.setCancelButtonText(QCoreApplication::translate("QtSystemServices", "&Cancel"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // indexOf finds the first match, so if two items have the same text, either choice gives the
    // earlier index.
    return int(items.indexOf(dialog.textValue()));
}

bool QtSystemServices::ask(QWidget *parent, const QString &title, const QString &question)
{
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    // Plain text keeps a question holding "<", such as a file name, from being read as rich text.
    box.setTextFormat(Qt::PlainText);
    // Yes is the default, so pressing Enter answers yes.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

QString QtSystemServices::inputPrompt(QWidget *parent, const QString &title, const QString &prompt,
                                      const QString &defaultAnswer)
{
    InputPromptDialog dialog(title, prompt, defaultAnswer, parent);
    // A cancelled prompt and an accepted empty answer both come back as an empty string, so
    // callers cannot tell them apart.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.answer();
}

void QtSystemServices::showError(QWidget *parent, const QString &title, const QString &message)
{
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // exec() blocks until the box is dismissed, which is how the error "waits until it has been
    // read".
    box.exec();
}

void QtSystemServices::showInformation(QWidget *parent, const QString &title,
                                       const QString &message)
{
    QMessageBox box(QMessageBox::Information, title, message, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtSystemServices::beep()
{
    QApplication::beep();
}

void QtSystemServices::clearClipboard()
{
    // These calls act on the main system clipboard, QClipboard's default mode, and not on the X11
    // selection.
    QGuiApplication::clipboard()->clear();
}

void QtSystemServices::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString QtSystemServices::clipboardText() const
{
    return QGuiApplication::clipboard()->text();
}

bool QtSystemServices::openTextFile(const QString &path)
{
    // The path travels as a URL, never through a command line, so spaces and quotes in it
    // cannot change what is started.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtSystemServices::openInBrowser(const QUrl &page)
{
    // As a URL, like the text file: the desktop gives a web page to its browser, and no name of
    // the page's can change what is started.
    return QDesktopServices::openUrl(page);
}

QString QtSystemServices::programFolder() const
{
    // applicationDirPath() has no trailing separator. Only the separators change to the platform's
    // own.
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

namespace {

// These names are keys in the stored settings. Renaming one would lose the value that earlier runs
// saved under it.
const QString OpenFolderKey = QStringLiteral("openFolder");
const QString RecentMapsKey = QStringLiteral("recentMaps");
const QString FillRegionsKey = QStringLiteral("fillRegions");

} // namespace

QString QtSystemServices::picturesFolder() const
{
    // The standard location can name a folder that does not exist yet. In that case the home
    // folder is used instead.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QDir::toNativeSeparators(QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
}

QString QtSystemServices::rememberedFolder() const
{
    // A key that was never written gives an empty string, as the interface promises before the
    // first folder is remembered.
    return m_settings.value(OpenFolderKey).toString();
}

void QtSystemServices::rememberFolder(const QString &folder)
{
    m_settings.setValue(OpenFolderKey, folder);
}

QStringList QtSystemServices::recentMaps() const
{
    // A key that was never written gives an empty list.
    return m_settings.value(RecentMapsKey).toStringList();
}

void QtSystemServices::setRecentMaps(const QStringList &paths)
{
    m_settings.setValue(RecentMapsKey, paths);
}

bool QtSystemServices::fillRegions() const
{
    // The default false keeps Fill Regions off until the user first turns it on.
    return m_settings.value(FillRegionsKey, false).toBool();
}

void QtSystemServices::setFillRegions(bool fill)
{
    m_settings.setValue(FillRegionsKey, fill);
}

QString QtSystemServices::stateFolder() const
{
    // The location is only named here, not created, so a caller that writes there must create the
    // folder first.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

std::optional<qint64> QtSystemServices::availableMemory() const
{
#ifdef Q_OS_LINUX
    // /proc files report a size of 0, so they are read to the end rather than by their size.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    // If /proc/meminfo cannot be opened, for example when procfs is not mounted, there is no
    // figure.
    if (!meminfo.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    // The parsing lives in MemInfo so that it can be tested on any text. A missing or non-kilobyte
    // MemAvailable line also gives nothing.
    return MemInfo::availableBytes(meminfo.readAll());
#else
    // Other systems count free memory in ways too different to trust one formula; the side
    // limit alone keeps a picture within what the editor can handle.
    return std::nullopt;
#endif
}

// Ownership passes to the caller. A null result tells the window to paint the band and the readout
// itself.
std::unique_ptr<FrameOverlay> QtSystemServices::frameOverlayOver(QWidget *window)
{
#ifdef VELMORA_HAVE_XCB_OVERLAY
    // VELMORA_NO_OVERLAY=1 paints everything in the window, to compare the two.
    if (!qEnvironmentVariableIsSet("VELMORA_NO_OVERLAY"))
        return XcbFrameOverlay::over(window);
#else
    // Without overlay support, the window argument has no use.
    Q_UNUSED(window)
#endif
    return nullptr;
}
