// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/frmMain.h"
#include "model/modGlobals.h"
#include "platform/QtSystemServices.h"
#include "shell/ShellCommands.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <cstring>
#include <memory>

namespace {

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Marks linked regions on a picture and gives the HTML image map code.\n\n") +
        shellCommandsHelp());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A picture or a web page holding a map to open."),
                                 QStringLiteral("[file]"));
}

// --help and --version answer without a display, so they are read before the window system
// is asked for.
bool onlyAsksForText(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // The shell's commands open no window, so they never ask for a display.
    if (argc > 1 && isShellCommand(argv[1])) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("velmora"));
        QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
        return runShellCommand(QCoreApplication::arguments().mid(1));
    }
    std::unique_ptr<QCoreApplication> app;
    if (onlyAsksForText(argc, argv))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QCommandLineParser parser;
    describe(parser);
    // Prints and exits for --help and --version.
    parser.process(*app);

    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    // The installed icon, where the desktop's icon theme has it.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("velmora")));

    modGlobals globals;
    QtSystemServices services;
    frmMain window(globals, services);
    window.show();
    // Once the window is up, so that what it says has a window to stand over.
    const QStringList files = parser.positionalArguments();
    QMetaObject::invokeMethod(
        &window, [&window, files] { window.files().openGivenFiles(files); }, Qt::QueuedConnection);
    return app->exec();
}
