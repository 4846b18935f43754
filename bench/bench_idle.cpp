// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the processor time the editor takes while the user does nothing: with no regions,
// and with 100 regions blinking.

#include "BenchEditor.h"
#include "editor/OutlineBlinker.h"

#include <cstdio>

namespace {

// Length of each quiet spell; report turns the CPU total into a share of one core as ms / (Seconds
// * 10), so 50 ms over 10 s prints 0.50 %.
constexpr int Seconds = 10;

struct Idle
{
    double cpuMilliseconds = 0;
    int blinkTicks = 0;
};

// Counts the timeouts of the window's child timer named Timer2 while the event loop runs
// undisturbed for Seconds, and takes the process CPU time used over the same span.
Idle idleFor(BenchEditor &editor)
{
    int ticks = 0;
    auto *timer2 = editor.window.findChild<QTimer *>(QStringLiteral("Timer2"));
    const QMetaObject::Connection counting =
        QObject::connect(timer2, &QTimer::timeout, [&ticks] { ++ticks; });
    const double before = cpuMilliseconds();
    BenchEditor::settle(Seconds * 1000);
    const double used = cpuMilliseconds() - before;
    // The lambda holds a reference to the local ticks and the timer keeps firing after return, so
    // the connection must be cut before leaving.
    QObject::disconnect(counting);
    return {used, ticks};
}

void report(const char *what, const Idle &idle)
{
    std::printf("  %-26s %7.1f ms CPU in %d s (%5.2f %% of one core), %d blink ticks\n", what,
                idle.cpuMilliseconds, Seconds, idle.cpuMilliseconds / (Seconds * 10.0),
                idle.blinkTicks);
}

} // namespace

int main(int argc, char *argv[])
{
    BenchEditor::chooseOffscreenUnlessSet();
    QApplication app(argc, argv);
    std::printf("Idle editor, 800 x 600 picture, platform %s\n",
                qPrintable(QGuiApplication::platformName()));

    BenchEditor editor;
    editor.window.viewport()->showPicture(benchPicture(QSize(800, 600)));
    BenchEditor::settle(300);
    report("no regions:", idleFor(editor));

    // A full map: 100 regions in a grid of 10 x 10 over the picture.
    modGlobals &globals = editor.globals;
    for (int n = 1; n <= RegionTable::MaxRegions; ++n) {
        // Ten to a row, 78 pixels apart across and 58 down: n = 12 lands at column 1, row 1, so x
        // = 88 and y = 68, and its frame reaches 148, 113.
        const int x = 10 + (n - 1) % 10 * 78;
        const int y = 10 + (n - 1) / 10 * 58;
        globals.Regions(n, RegionTable::X1) = RegionCell::fromSingle(float(x));
        globals.Regions(n, RegionTable::Y1) = RegionCell::fromInt16(std::int16_t(y));
        globals.Regions(n, RegionTable::X2) = RegionCell::fromSingle(float(x + 60));
        globals.Regions(n, RegionTable::Y2) = RegionCell::fromSingle(float(y + 45));
    }
    globals.RegionCount = RegionTable::MaxRegions;
    // The blinker is told only after the cells and the count are both in place.
    editor.window.findChild<OutlineBlinker *>()->regionsChanged();
    BenchEditor::settle(300);
    report("100 regions blinking:", idleFor(editor));

    // One polygon of 1,000 vertices, its frame of some 100,000 sides all in sight.
    globals.Regions.clear();
    globals.RegionCount = 1;
    globals.Regions(1, RegionTable::Shape) = RegionCell::fromText(QStringLiteral("poly"));
    globals.Regions(1, RegionTable::Coords) = RegionCell::fromText(starCoords(1000).first);
    editor.window.findChild<OutlineBlinker *>()->regionsChanged();
    BenchEditor::settle(300);
    report("1000-vertex star blinking:", idleFor(editor));
    editor.window.viewport()->setZoom(Zoom(2, 1), QPoint(0, 0));
    BenchEditor::settle(300);
    report("the same at 200 %:", idleFor(editor));
    return 0;
}
