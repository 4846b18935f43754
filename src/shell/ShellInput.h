// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Console.h"
#include "editor/PictureLoader.h"
#include "model/MapPage.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// Reads a command's options, after the command's name. Answers --help and a wrong command line
// itself, and then gives the exit status to end with.
std::optional<ShellStatus> readCommandLine(QCommandLineParser &parser, const QString &usage,
                                           const QStringList &arguments, Console &console);

// What a command says of a command line it reads but cannot take: why, and where to look.
QString commandLineError(const QString &command, const QString &why);

// A name or a value as the messages quote it.
QString quoted(const QString &text);

// The maps of a page file, read as Open Map reads them; `error` says why there are none, in
// Open Map's words, when the file cannot be read or holds no image map.
struct PageMaps
{
    QList<PageMap> maps;
    QString error;
    // The file was read and is a web page, only without an image map.
    bool noMap = false;
};
PageMaps readPageMaps(const QString &path);

// The local file a map's page names as its picture, or why there is none.
struct MapPicture
{
    QString path;
    QString problem;
};
MapPicture pictureOfMap(const QString &pageFile, const PageMap &map);

// Pictures' sizes as a load would show them, each file read once however many maps name it,
// for checks on several threads.
class PictureSizes
{
public:
    PictureLoader::ShownSize of(const QString &path);

private:
    QMutex m_mutex;
    QHash<QString, PictureLoader::ShownSize> m_sizes;
};

// "path:line:column" of a place in a page, or the path alone where the place is unknown.
QString placeText(const QString &path, const PlaceInPage &place);
