// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The commands that run from the shell with no window, for a site's build: `velmora check` and
// `velmora export`. They need only a QCoreApplication, never ask a question, and say everything
// on standard output and standard error.

// Whether the first argument of the program names one of them.
bool isShellCommand(const char *argument);

// Runs the command `arguments` names, its name first; returns the exit status.
int runShellCommand(const QStringList &arguments);

// The lines `velmora --help` lists the commands in.
QString shellCommandsHelp();
