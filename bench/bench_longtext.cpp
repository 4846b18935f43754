// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints how long the editor takes, with the region list and the map check shown, to show a map
// whose region has a link of ten million characters, and to take an edit of that region.

#include "BenchEditor.h"
#include "editor/RegionListPanel.h"

#include <QAction>

#include <cstdio>

namespace {

constexpr int Edits = 5;

// Wall time of `work` and of the events it leaves behind, painting included, in milliseconds.
template <typename Work> double timed(Work work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchEditor::chooseOffscreenUnlessSet();
    QApplication app(argc, argv);
    std::printf("A region with a link of 10,000,000 characters, 800 x 600 picture, platform %s\n",
                qPrintable(QGuiApplication::platformName()));

    BenchEditor editor;
    editor.window.viewport()->showPicture(benchPicture(QSize(800, 600)));
    modGlobals &globals = editor.globals;
    globals.Regions(1, RegionTable::X1) = RegionCell::fromSingle(10.0f);
    globals.Regions(1, RegionTable::Y1) = RegionCell::fromInt16(10);
    globals.Regions(1, RegionTable::X2) = RegionCell::fromSingle(200.0f);
    globals.Regions(1, RegionTable::Y2) = RegionCell::fromSingle(150.0f);
    globals.RegionCount = 1;
    MapDocument &document = editor.window.document();
    document.recordMarkedRegion(1);
    const QString link = QStringLiteral("https://example.org/?q=") + QString(10'000'000, u'x');
    std::printf("  link set, list hidden:        %8.1f ms\n", timed([&] {
                    document.setProperties(1, {link, QStringLiteral("_top"), QString(), QString()});
                }));
    std::printf("  region list shown (F9):       %8.1f ms\n", timed([&] {
                    editor.window.findChild<QAction *>(QStringLiteral("mnuRegionList"))->trigger();
                }));
    std::printf("  problems shown (F7):          %8.1f ms\n", timed([&] {
                    editor.window.findChild<QAction *>(QStringLiteral("mnuCheckMap"))->trigger();
                }));
    double total = 0;
    for (int edit = 1; edit <= Edits; ++edit) {
        total += timed([&] {
            document.setProperties(
                1, {link, QStringLiteral("_top"), QStringLiteral("Alt %1").arg(edit), QString()});
        });
    }
    std::printf("  an edit of the region, mean:  %8.1f ms (%d edits)\n", total / Edits, Edits);
    return 0;
}
