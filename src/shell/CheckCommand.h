// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Console.h"
#include "ShellInput.h"

#include <QString>
#include <QStringList>

#include <optional>

struct PageProblem;

// `velmora check`: the map check of every map of the pages given, and of the .html and .htm
// files of the folders given, one line a problem in the form compilers use, so that editors and
// CI annotate the pages: "path:line:column: error: message [kind]".
class CheckCommand
{
public:
    // Returns the exit status: Clean without errors, Problems with errors (warnings too, when
    // asked), Failed when a page or a picture could not be read or the command line was wrong.
    int run(const QStringList &arguments);

private:
    enum class Format { Text, Json };

    void checkPage(const QString &path);
    // The size to measure a map against: empty where it is not to be measured, or cannot be.
    QSize pictureSizeFor(const QString &page, const PageMap &map);
    void report(const QString &page, const PageMap &map, const PageProblem &problem);
    void fail(const QString &line);

    Console m_console;
    Format m_format = Format::Text;
    bool m_warningsAsErrors = false;
    std::optional<QString> m_mapName;
    bool m_noPicture = false;
    // The picture given in place of those the pages name.
    std::optional<QString> m_picture;
    PictureSizes m_pictureSizes;

    bool m_failed = false;
    bool m_errors = false;
    bool m_mapFound = false;
};
