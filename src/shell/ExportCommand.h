// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Console.h"
#include "ShellInput.h"

#include <QString>
#include <QStringList>

#include <optional>

// `velmora export`: a map of a page, or the map saved beside a picture, written as the Export
// menu writes it (the HTML5 snippet, the SVG map page or the rescaled copy) to a file or to
// standard output. Whatever the window would ask is an option; without it the command says
// what is missing and writes nothing.
class ExportCommand
{
public:
    // Returns the exit status: Clean once written, Failed when anything stopped it.
    int run(const QStringList &arguments);

private:
    // The page and the map in it to export; nothing, once said why, when there is none.
    struct Source
    {
        QString page;
        PageMap map;
    };
    std::optional<Source> findMap(const QString &input, const std::optional<QString> &mapName);
    std::optional<Source> savedMapOf(const QString &picture, const std::optional<QString> &mapName);
    std::optional<PageMap> chooseMap(const QString &page, const QList<PageMap> &maps,
                                     const std::optional<QString> &mapName);
    bool write(const QString &output, const QByteArray &bytes, const QString &page,
               const QString &picture);
    int fail(const QString &line);

    Console m_console;
};
