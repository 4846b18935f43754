// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/frmMain.h"
#include "model/modGlobals.h"
#include "platform/QtSystemServices.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    // The installed icon, where the desktop's icon theme has it.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("velmora")));

    modGlobals globals;
    QtSystemServices services;
    frmMain window(globals, services);
    window.show();
    return app.exec();
}
