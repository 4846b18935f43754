// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/frmHTML.h"
#include "dialogs/frmRescale.h"
#include "editor/ActionNotice.h"
#include "editor/CornerReadout.h"
#include "editor/InstructionMarquee.h"
#include "editor/PictureViewport.h"
#include "editor/frmMain.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "support/MapActions.h"
#include "support/PictureFiles.h"
#include "support/WhenModal.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The short answers over the picture to work that has no window of its own.
class TestActionNotice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test function gets a new temporary folder, globals, services and window.
    void init();
    void cleanup();

    void actionsAreAnswered_data();
    void actionsAreAnswered();
    void failedOrCancelledActionsShowNothing_data();
    void failedOrCancelledActionsShowNothing();
    void noticeGoesByItself();
    void aNewNoticeReplacesTheOld();
    void noticeLiesWithinThePictureView_data();
    void noticeLiesWithinThePictureView();
    void noticeIsAnnounced();

private:
    // Fails with qFatal rather than QVERIFY, because QVERIFY can only return from a void function
    // and this one returns a path.
    QString writePicture(const QString &name, QSize size);
    void loadPicture(const QString &path);
    // Finds a menu action by object name anywhere under the window. It returns null if no action
    // has that name.
    QAction *action(const QString &name) const { return m_window->findChild<QAction *>(name); }
    ActionNotice *notice() const { return m_window->notice(); }
    // Maps a widget's rectangle into the central widget's coordinates, so the notice, viewport,
    // marquee and readout can be compared in one frame.
    QRect geometryIn(const QWidget *widget) const
    {
        return QRect(widget->mapTo(m_window->centralWidget(), QPoint(0, 0)), widget->size());
    }

    // Held by pointer so init can create a new empty folder each time and cleanup can remove it.
    std::unique_ptr<QTemporaryDir> m_folder;
    QDir m_dir;
    std::unique_ptr<modGlobals> m_globals;
    std::unique_ptr<FakeSystemServices> m_services;
    std::unique_ptr<frmMain> m_window;
};

// A temporary folder that cannot be created fails the test before any window exists.
void TestActionNotice::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_dir = QDir(m_folder->path());
    m_services = std::make_unique<FakeSystemServices>();
    m_globals = std::make_unique<modGlobals>();
    m_window = std::make_unique<frmMain>(*m_globals, *m_services);
}

void TestActionNotice::cleanup()
{
    // The window is destroyed before the folder, so the folder is only removed once no window
    // refers to the files in it.
    m_window.reset();
    m_folder.reset();
}

QString TestActionNotice::writePicture(const QString &name, QSize size)
{
    const QString path = m_dir.filePath(name);
    if (!PictureFiles::writePicture(path, PictureFiles::gradient(size.width(), size.height())))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Queues the file answer first, because New Image Map asks the services for a file when it is
// triggered.
void TestActionNotice::loadPicture(const QString &path)
{
    m_services->fileAnswers << ChosenFile{path, QFileInfo(path).fileName()};
    action(QStringLiteral("mnuNewImageMap"))->trigger();
}

// Each row gives the action's object name, the picture size and the notice text expected. An empty
// text means no notice should appear.
void TestActionNotice::actionsAreAnswered_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QString>("text");

    const QSize plan(200, 150);
    QTest::newRow("Copy HTML5 Snippet") << "mnuCopyHtml5Snippet" << plan << "HTML5 snippet copied";
    QTest::newRow("Save HTML5 Snippet") << "mnuSaveHtml5Snippet" << plan << "HTML5 snippet saved";
    QTest::newRow("Save SVG Map") << "mnuSaveSvgMap" << plan << "SVG map saved";
    QTest::newRow("Rescaled Copy, copied") << "mnuRescaledCopy" << plan << "Rescaled map copied";
    QTest::newRow("Save Map of a map never saved") << "mnuSaveMap" << plan << "Map saved";
    QTest::newRow("Save Map As") << "mnuSaveMapAs" << plan << "Map saved";
    // The levels next to 100 %: 3/2 and 2/3.
    QTest::newRow("Zoom In from actual size") << "mnuZoomIn" << plan << "150 %";
    // 2/3 of 100 % is 66.666…, shown rounded to two decimals.
    QTest::newRow("Zoom Out from actual size") << "mnuZoomOut" << plan << "66.67 %";
    QTest::newRow("Actual Size") << "mnuActualSize" << plan << "100 %";
    // 10 pixels at the largest zoom, 32 times, take 320: the view is larger.
    QTest::newRow("Fit to Window, a tiny picture") << "mnuFitToWindow" << QSize(10, 10) << "3200 %";
    // The code has a window of its own.
    QTest::newRow("Get HTML") << "mnuGetHTML" << plan << "";
}

// Each action runs on a loaded picture with one complete region. Any prompt or save dialog is
// answered in advance, and modal windows are handled before the trigger, because the trigger does
// not return while they are open.
void TestActionNotice::actionsAreAnswered()
{
    QFETCH(QString, item);
    QFETCH(QSize, picture);
    QFETCH(QString, text);

    m_window->show();
    loadPicture(writePicture(QStringLiteral("plan.png"), picture));
    // Marks corners (1,2) and (8,9) with URL a.htm and target _top, giving the exports one
    // complete region.
    QVERIFY(MapActions::act(m_window->document(), *m_globals, "mark 1,2 8,9 a.htm _top"));
    // The map name and save path are queued for every row. Actions that never ask leave them
    // unused.
    m_services->promptAnswers << "m";
    m_services->saveFileAnswers << m_dir.filePath(QStringLiteral("out.html"));
    bool copied = false;
    if (item == QLatin1String("mnuRescaledCopy")) {
        // The guard rejects the window when the handler returns, so the modal wait ends after Copy
        // is clicked.
        whenModal<frmRescale>([&copied](frmRescale *window) {
            // A null window means no rescale window appeared. copied stays false, and the check
            // after the trigger fails.
            if (!window)
                return;
            const auto closing = qScopeGuard([window] { window->reject(); });
            window->findChild<QPushButton *>(QStringLiteral("cmdCopy"))->click();
            copied = true;
        });
    } else if (item == QLatin1String("mnuGetHTML")) {
        whenModal<frmHTML>([](frmHTML *window) {
            if (window)
                window->accept();
        });
    }
    // No notice is up beforehand, so any notice seen afterwards comes from this action.
    QVERIFY(!notice()->isVisible());

    action(item)->trigger();
    // The fake services record every reported error. None is expected for a successful action.
    QVERIFY(m_services->errors.isEmpty());
    if (item == QLatin1String("mnuRescaledCopy"))
        QVERIFY(copied);
    // The notice is visible exactly when a text is expected, which covers the Get HTML row with no
    // notice.
    QCOMPARE(notice()->isVisible(), !text.isEmpty());
    if (text.isEmpty())
        return;
    QCOMPARE(notice()->text(), text);
    QCOMPARE(notice()->accessibleName(), text);
    // The expiry timer must be running, or the notice would never go by itself.
    QVERIFY(notice()->expiry().isActive());
}

// An empty mapName answer stands for a cancelled name prompt. failed means the action should
// report exactly one error.
void TestActionNotice::failedOrCancelledActionsShowNothing_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("mapName");
    // Relative to the test's folder; empty for a cancelled file dialog.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("failed");

    // With the name prompt cancelled, the save answer is never used.
    QTest::newRow("Copy HTML5 Snippet, name prompt cancelled") << "mnuCopyHtml5Snippet"
                                                               << ""
                                                               << "" << false;
    QTest::newRow("Save HTML5 Snippet, file dialog cancelled") << "mnuSaveHtml5Snippet"
                                                               << "m"
                                                               << "" << false;
    // Saving the snippet over the loaded picture must be refused with an error.
    QTest::newRow("Save HTML5 Snippet onto the picture") << "mnuSaveHtml5Snippet"
                                                         << "m"
                                                         << "plan.png" << true;
    // "taken" is a folder made in the test, so writing a file at that path fails.
    QTest::newRow("Save SVG Map onto a folder") << "mnuSaveSvgMap"
                                                << "m"
                                                << "taken" << true;
    QTest::newRow("Rescaled Copy closed without copying") << "mnuRescaledCopy"
                                                          << "m"
                                                          << "" << false;
    QTest::newRow("Save Map, name prompt cancelled") << "mnuSaveMap"
                                                     << ""
                                                     << "" << false;
    QTest::newRow("Save Map As, file dialog cancelled") << "mnuSaveMapAs"
                                                        << "m"
                                                        << "" << false;
    QTest::newRow("Save Map As onto a folder") << "mnuSaveMapAs"
                                               << "m"
                                               << "taken" << true;
}

// Whether an action fails or is cancelled, it leaves no notice and no running timer.
void TestActionNotice::failedOrCancelledActionsShowNothing()
{
    QFETCH(QString, item);
    QFETCH(QString, mapName);
    QFETCH(QString, file);
    QFETCH(bool, failed);

    m_window->show();
    loadPicture(writePicture(QStringLiteral("plan.png"), QSize(200, 150)));
    QVERIFY(MapActions::act(m_window->document(), *m_globals, "mark 10,20 110,80 a.htm _top"));
    // Made for the rows that save onto "taken". The other rows do not use it.
    QVERIFY(m_dir.mkpath(QStringLiteral("taken")));
    m_services->promptAnswers << mapName;
    // An empty file name gives an empty optional, which the fake services treat as a cancelled
    // save dialog.
    m_services->saveFileAnswers << (file.isEmpty() ? std::optional<QString>()
                                                   : std::optional(m_dir.filePath(file)));
    // Only the rescaled-copy row must see its window. For every other row, seen starts true.
    bool seen = item != QLatin1String("mnuRescaledCopy");
    if (!seen) {
        whenModal<frmRescale>([&seen](frmRescale *window) {
            seen = window != nullptr;
            // Closing the window without pressing Copy counts as cancelling, so no notice should
            // follow.
            if (window)
                window->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
        });
    }

    action(item)->trigger();
    QVERIFY(seen);
    // Refused saves report one error. Cancelled actions report none.
    QCOMPARE(m_services->errors.size(), failed ? 1 : 0);
    // No notice must appear on failure or cancel, not even one that is already hidden.
    QVERIFY(!notice()->isVisible());
    QVERIFY(!notice()->expiry().isActive());
}

void TestActionNotice::noticeGoesByItself()
{
    // By default the notice lasts 2000 ms and fires once.
    QCOMPARE(notice()->expiry().interval(), 2000);
    QVERIFY(notice()->expiry().isSingleShot());
    m_window->show();
    // The same timer at a length a test can wait for.
    notice()->setDuration(20);
    // No picture is loaded here, yet Actual Size still answers with a notice.
    action(QStringLiteral("mnuActualSize"))->trigger();
    QVERIFY(notice()->isVisible());
    // QTRY_VERIFY polls until the 20 ms timer has hidden the notice.
    QTRY_VERIFY(!notice()->isVisible());
    QVERIFY(!notice()->expiry().isActive());
}

// The notice is shortened to 400 ms. After at least 100 ms have passed, a second action must
// restart the full time on the same notice rather than add another one.
void TestActionNotice::aNewNoticeReplacesTheOld()
{
    m_window->show();
    loadPicture(writePicture(QStringLiteral("plan.png"), QSize(200, 150)));
    notice()->setDuration(400);
    action(QStringLiteral("mnuZoomIn"))->trigger();
    // Waits until under 300 ms remain, so a reading above 300 later can only come from a restarted
    // timer.
    QTRY_VERIFY(notice()->expiry().remainingTime() < 300);
    action(QStringLiteral("mnuZoomIn"))->trigger();
    // One notice, the latest, for the whole time again.
    QCOMPARE(m_window->findChildren<ActionNotice *>().size(), 1);
    // Two steps in from 100 % give 150 % and then 200 %.
    QCOMPARE(notice()->text(), QString("200 %"));
    QVERIFY(notice()->isVisible());
    QVERIFY(notice()->expiry().remainingTime() > 300);
}

// An invalid QSize leaves the window in its default state. A valid size resizes it.
void TestActionNotice::noticeLiesWithinThePictureView_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("picture");

    QTest::newRow("maximised, picture without bars") << QSize() << QSize(200, 150);
    // A 3000x2000 picture in a 420x300 window needs scroll bars both ways, which shrink the
    // visible area.
    QTest::newRow("small window, picture with both bars") << QSize(420, 300) << QSize(3000, 2000);
}

void TestActionNotice::noticeLiesWithinThePictureView()
{
    QFETCH(QSize, window);
    QFETCH(QSize, picture);

    // QSize() is invalid because its width and height are -1.
    if (window.isValid()) {
        // The state is cleared so the resize takes effect, and QTRY_COMPARE waits until the window
        // has that size.
        m_window->setWindowState(Qt::WindowNoState);
        m_window->show();
        m_window->resize(window);
        QTRY_COMPARE(m_window->size(), window);
    } else {
        m_window->show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    loadPicture(writePicture(QStringLiteral("plan.png"), picture));
    // Records the focus before the action, to show the notice does not take it.
    QWidget *focused = QApplication::focusWidget();
    action(QStringLiteral("mnuZoomOut"))->trigger();
    QVERIFY(notice()->isVisible());

    const QRect shown = geometryIn(notice());
    PictureViewport *viewport = m_window->viewport();
    // The visible part of the viewport is its top-left corner with visibleSize, excluding any
    // scroll bars.
    const QRect sight(geometryIn(viewport).topLeft(), viewport->visibleSize());
    QVERIFY(!shown.isEmpty());
    // On failure, the message gives the notice's rectangle as x,y and width x height.
    QVERIFY2(sight.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                   .arg(shown.x())
                                                   .arg(shown.y())
                                                   .arg(shown.width())
                                                   .arg(shown.height())));
    // The notice must not cover the instruction marquee or the corner readout.
    QVERIFY(!shown.intersects(geometryIn(m_window->marquee())));
    QVERIFY(!shown.intersects(geometryIn(m_window->findChild<CornerReadout *>())));
    // It takes neither the keys nor the mouse from the picture.
    QCOMPARE(QApplication::focusWidget(), focused);
    // NoFocus and mouse transparency leave keys and clicks to the picture underneath.
    QCOMPARE(notice()->focusPolicy(), Qt::NoFocus);
    QVERIFY(notice()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

namespace {

// Counts the times a widget is shown: Qt reports each to a screen reader as "showing".
class ShowCounter final : public QObject
{
public:
    int shown = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        // Returning false passes the event on, so counting does not change the notice's behaviour.
        return false;
    }
};

} // namespace

// The filter is installed before the first action, so every appearance of the notice is counted.
void TestActionNotice::noticeIsAnnounced()
{
    m_window->show();
    loadPicture(writePicture(QStringLiteral("plan.png"), QSize(200, 150)));
    ShowCounter counter;
    notice()->installEventFilter(&counter);
    // A screen reader speaks a notification as it appears and reads it by its name.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(notice());
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Notification);

    action(QStringLiteral("mnuZoomIn"))->trigger();
    // The first zoom step shows the notice once, named "150 %".
    QCOMPARE(counter.shown, 1);
    QCOMPARE(accessible->text(QAccessible::Name), QString("150 %"));
    QVERIFY(!accessible->state().invisible);
    // The next one, while the first is still up, appears anew rather than only changing.
    action(QStringLiteral("mnuZoomIn"))->trigger();
    // The second step shows the notice again, as a second Show event, so a screen reader announces
    // it anew.
    QCOMPARE(counter.shown, 2);
    QCOMPARE(accessible->text(QAccessible::Name), QString("200 %"));
}

QTEST_MAIN(TestActionNotice)
#include "tst_actionnotice.moc"
