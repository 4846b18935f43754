// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellInput.h"

#include "model/MapPageFile.h"
#include "model/PictureUrl.h"
#include "platform/RegularFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

// Two lines for Console::error, which ends the second one: for export, "velmora: Give one page or
// picture to export." and then "Try "velmora export --help".".
QString commandLineError(const QString &command, const QString &why)
{
    return QStringLiteral("velmora: %1\nTry \"velmora %2 --help\".").arg(why, command);
}

QString quoted(const QString &text)
{
    // The text goes in as it is, quotes inside it included.
    return QLatin1Char('"') + text + QLatin1Char('"');
}

std::optional<ShellStatus> readCommandLine(QCommandLineParser &parser, const QString &usage,
                                           const QStringList &arguments, Console &console)
{
    // The help option is added here, so a command must not add its own.
    const QCommandLineOption help = parser.addHelpOption();
    // The parser takes the program's name as its first argument, so "velmora" is put before the
    // command's options.
    if (!parser.parse(QStringList{QStringLiteral("velmora")} + arguments)) {
        console.error(QStringLiteral("velmora: %1\n%2\nTry \"%3 --help\".")
                          .arg(parser.errorText(), usage, usage.section(QLatin1Char(' '), 1, 2)));
        return ShellStatus::Failed;
    }
    if (parser.isSet(help)) {
        // The parser's own usage line names the program alone, without the command.
        QString text = parser.helpText();
        // Only the first line, up to its newline, is replaced; the lists of options below it stay
        // as the parser wrote them.
        text.replace(0, text.indexOf(QLatin1Char('\n')), usage);
        console.out(text);
        return ShellStatus::Clean;
    }
    // Nothing returned means the command goes on with the options parsed.
    return std::nullopt;
}

PageMaps readPageMaps(const QString &path)
{
    const FileReading file = readMapPageFile(path);
    if (!file.ok())
        return {{}, file.error};
    MapPageReading reading = readMapPage(file.bytes);
    if (!reading.ok()) {
        // Told apart by comparing the reader's message with the translated no-image-map text, so
        // noMap is set only when readMapPage gives that text word for word.
        const bool noMap =
            reading.error == QCoreApplication::translate("MapPage", MapPageError::NoImageMap);
        return {{}, reading.error, noMap};
    }
    return {std::move(reading.maps), QString()};
}

MapPicture pictureOfMap(const QString &pageFile, const PageMap &map)
{
    // The page's path is made absolute so that a relative picture source resolves against the
    // page's own folder.
    const QString path = picturePathFor(QFileInfo(pageFile).absoluteFilePath(), map.pictureSource);
    if (!path.isEmpty() && isRegularFile(path))
        return {path, QString()};
    // Also reached when the source leads to a folder or to nothing; missingPictureText gets both
    // the source and the path it led to, which may be empty.
    return {QString(), missingPictureText(map.pictureSource, path)};
}

PictureLoader::ShownSize PictureSizes::of(const QString &path)
{
    // The absolute path is the key, so "a.png" and "./a.png" share one entry.
    const QString key = QFileInfo(path).absoluteFilePath();
    // One read at a time: pages of one site mostly share their pictures.
    const QMutexLocker lock(&m_mutex);
    const auto known = m_sizes.constFind(key);
    if (known != m_sizes.cend())
        return *known;
    // A failed read is stored like any other, so a picture that cannot be opened is tried only
    // once. The lock is held through the read, so a second thread asking for the same picture
    // waits and then finds it stored.
    return m_sizes.insert(key, PictureLoader::shownSize(path)).value();
}

QString placeText(const QString &path, const PlaceInPage &place)
{
    // A line of 0 or below means the place is unknown.
    if (place.line <= 0)
        return path;
    return QStringLiteral("%1:%2:%3").arg(path).arg(place.line).arg(place.column);
}
