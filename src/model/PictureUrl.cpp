// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Picture sources as URLs: a relative or file: source resolved against the page's file, as a
// browser does, backslashes included.
#include "PictureUrl.h"

#include "AsciiText.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

QString urlInput(const QString &source)
{
    qsizetype first = 0;
    qsizetype last = source.size();
    while (first < last && source.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && source.at(last - 1).unicode() <= 0x20)
        --last;
    QString input = source.mid(first, last - first);
    input.remove(QLatin1Char('\t'));
    input.remove(QLatin1Char('\n'));
    input.remove(QLatin1Char('\r'));
    return input;
}

bool hasScheme(const QString &input)
{
    const qsizetype colon = input.indexOf(QLatin1Char(':'));
    if (colon <= 0 || !isAsciiLetter(input.at(0)))
        return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = input.at(i);
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != QLatin1Char('+') &&
            c != QLatin1Char('-') && c != QLatin1Char('.')) {
            return false;
        }
    }
    return true;
}

QString picturePathFor(const QString &pageFile, const QString &pictureSource)
{
    QString input = urlInput(pictureSource);
    if (input.isEmpty())
        return {};
    // A file: URL is one of the URL standard's special ones, in which a backslash separates
    // path segments like a slash; QUrl keeps it as a character of the name.
    const bool fileUrl =
        !hasScheme(input) || input.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
    if (fileUrl) {
        for (qsizetype i = 0;
             i < input.size() && input.at(i) != QLatin1Char('?') && input.at(i) != QLatin1Char('#');
             ++i) {
            if (input.at(i) == QLatin1Char('\\'))
                input[i] = QLatin1Char('/');
        }
    }
    const QUrl resolved = QUrl::fromLocalFile(pageFile).resolved(QUrl(input));
    if (!resolved.isValid() || !resolved.isLocalFile())
        return {};
    return QDir::toNativeSeparators(resolved.toLocalFile());
}

QString missingPictureText(const QString &pictureSource, const QString &path)
{
    if (pictureSource.isEmpty())
        return QCoreApplication::translate("MapFiles", "The page names no picture for the map.");
    if (path.isEmpty())
        return QCoreApplication::translate("MapFiles",
                                           "Its picture \"%1\" is not a file on this computer.")
            .arg(pictureSource);
    return QCoreApplication::translate("MapFiles", "Its picture \"%1\" is missing.")
        .arg(QDir::toNativeSeparators(path));
}
