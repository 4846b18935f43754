// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellCommands.h"

#include "CheckCommand.h"
#include "ExportCommand.h"

#include <cstring>

// Compares the exact, case-sensitive name, so "Check" or "export2" is not a command.
bool isShellCommand(const char *argument)
{
    return std::strcmp(argument, "check") == 0 || std::strcmp(argument, "export") == 0;
}

// Any name but "check" runs export, so callers test the name with isShellCommand first. Each run
// gets a fresh command object, so no state carries over from one run to the next.
int runShellCommand(const QStringList &arguments)
{
    const QString name = arguments.value(0);
    const QStringList options = arguments.mid(1);
    if (name == QLatin1String("check"))
        return CheckCommand().run(options);
    return ExportCommand().run(options);
}

// The descriptions are padded to one column, so a new command's line must keep to the same widths.
QString shellCommandsHelp()
{
    return QStringLiteral(
        "Commands, which open no window and need no display:\n"
        "  velmora check [options] PAGE|FOLDER...  Checks the image maps of web pages and\n"
        "                                          lists their problems.\n"
        "  velmora export [options] PAGE|PICTURE   Writes a map as an HTML5 snippet, an SVG\n"
        "                                          map or a rescaled copy.\n"
        "  velmora COMMAND --help                  Options of a command.");
}
