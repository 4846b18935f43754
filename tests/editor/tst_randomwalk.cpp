// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A seeded random walk of user actions against the real windows. The test keeps its own
// account of what the user did and, after every action, checks the program against it.
// VELMORA_WALK_SEED and VELMORA_WALK_STEPS choose another walk.
#include "WalkAccount.h"

#include "dialogs/RegionPropertiesDialog.h"
#include "dialogs/SeveralRegionsDialog.h"
#include "dialogs/frmHTML.h"
#include "dialogs/frmSettings.h"
#include "editor/PictureSurface.h"
#include "editor/PictureViewport.h"
#include "editor/frmMain.h"
#include "model/ImageMapHtml.h"
#include "model/PixelSpan.h"
#include "model/RegionReshape.h"
#include "model/RegionShape.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "support/PictureFiles.h"
#include "support/WhenModal.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <memory>
#include <optional>

using namespace walk;

namespace {

// Texts picked for the region fields: spaces around, a quote, a word that is also a target, a
// non-ASCII letter with # and &, and a lone tab; check() then compares the map code built from
// them.
const QStringList sampleTexts{QStringLiteral("page.htm"),       QStringLiteral(" spaced.htm "),
                              QStringLiteral("q\"uote.htm"),    QStringLiteral("_top"),
                              QStringLiteral("caff\u00e8#a&b"), QStringLiteral("\t")};

} // namespace

// Drives one long test, walk(), in which each step rolls a number from 0 to 119 and picks an
// action by its range; m_account records what each action should have done, and check() compares
// the program with it after every step.
class TestRandomWalk : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void walk();
    void cleanup();

private:
    // The second half of the walk, in which the map fills up to its limit.
    bool fillingUp() const { return m_step >= m_steps / 2; }
    // A uniform pick by the walk's own generator, so the same seed picks the same texts.
    QString pick(const QStringList &texts) { return texts.at(m_random.bounded(int(texts.size()))); }
    QPoint randomPointInInterior();
    void newRegion();
    void press();
    void markShape(QPoint pixel, Account::Region *completed, bool *settingsExpected);
    void move();
    void load();
    void getHtml();
    void resize();
    void scroll();
    void select();
    void editProperties();
    void editCommand();
    void undoOrRedo();
    void editSeveralRegions(QAction *command);
    void dragRegion();
    void dragSelection(const QRect &visible);
    void nudgeRegion();
    void moveSelection(QPoint wanted);
    // A random pixel of the picture in view, on a region when asked and one is in view; nothing
    // when no picture is shown.
    std::optional<QPoint> pixelInView(bool onRegion);
    void shiftClick(bool onRegion = false);
    void bandDrag();
    void selectAllRegions();
    void deleteSelected();
    void addRegions(const QList<Account::Region> &copies, const QString &step,
                    qsizetype errorsBefore);
    void clipboardCommand();
    void severalRegions();
    void paste(QAction *command);
    void arrange();
    // The 1-based row of the first region in the account that contains the pixel, or 0: the
    // earliest region wins, as on the picture.
    int firstRegionAt(QPoint pixel) const;
    void reshapeSelected(const Account::Region &reshaped, const QString &step);
    void answerSettings(frmSettings *settings, Account::Region *region);
    void check();

    // The highest value bounded(120) gives, so it falls through every range below to
    // severalRegions().
    static constexpr int SeveralRegionsRoll = 119;

    // The default seed; VELMORA_WALK_SEED overrides it, and cleanup prints it on a failure so the
    // walk can be repeated.
    quint32 m_seed = 20261213;
    // The default length; from m_steps / 2 on, fillingUp() holds.
    int m_steps = 4000;
    int m_step = 0;
    // Steps left in which the roll is forced to SeveralRegionsRoll, after several regions were
    // selected.
    int m_severalSteps = 0;
    // The last action, described for the failure message in cleanup.
    QString m_lastAction;
    QRandomGenerator m_random;
    QTemporaryDir m_dir;
    QStringList m_goodPictures;
    QString m_badPicture;
    // The test's own model of the program: the regions, the selection, the marking state, and the
    // undo and redo steps.
    Account m_account;
    std::unique_ptr<modGlobals> m_globals;
    std::unique_ptr<FakeSystemServices> m_services;
    std::unique_ptr<frmMain> m_window;
};

void TestRandomWalk::initTestCase()
{
    if (qEnvironmentVariableIsSet("VELMORA_WALK_SEED"))
        m_seed = qEnvironmentVariableIntValue("VELMORA_WALK_SEED");
    if (qEnvironmentVariableIsSet("VELMORA_WALK_STEPS"))
        m_steps = qEnvironmentVariableIntValue("VELMORA_WALK_STEPS");
    // Seeded once for the whole walk, so a seed and a step count always repeat the same actions.
    m_random.seed(m_seed);

    // Three sizes: a small picture, a medium one and one larger than the 900x700 window walk()
    // opens; the names carry a quote, a non-ASCII letter and no extension.
    const QList<QPair<QString, QSize>> pictures{{QStringLiteral("small \"q\".png"), QSize(60, 40)},
                                                {QStringLiteral("caff\u00e8 map"), QSize(500, 300)},
                                                {QStringLiteral("large.png"), QSize(1600, 1300)}};
    for (const auto &[name, size] : pictures) {
        const QString path = m_dir.filePath(name);
        QVERIFY(
            PictureFiles::writePicture(path, PictureFiles::gradient(size.width(), size.height())));
        m_goodPictures << path;
    }
    m_badPicture = m_dir.filePath(QStringLiteral("broken.png"));
    // A cut-off PNG, for a load that must fail with one error.
    QVERIFY(PictureFiles::writeTruncatedPng(m_badPicture, 100, 100));
}

void TestRandomWalk::cleanup()
{
    // Only after a failure are the step, the action and the seed printed, which is what a replay
    // needs.
    if (QTest::currentTestFailed())
        qWarning("random walk failed at step %d (%s) with VELMORA_WALK_SEED=%u", m_step,
                 qPrintable(m_lastAction), m_seed);
    m_window.reset();
}

QPoint TestRandomWalk::randomPointInInterior()
{
    // Mostly on the part of the picture in view, else anywhere in the window's interior; never
    // on the menu bar, whose menus would wait for a person.
    PictureSurface *surface = m_window->surface();
    // The part of the surface that is shown, in the surface's own coordinates.
    const QRect visible = surface->visibleRegion().boundingRect();
    // Two times in three, when a picture is in view.
    if (surface->isVisible() && !visible.isEmpty() && m_random.bounded(3) != 0) {
        const QPoint local(visible.x() + m_random.bounded(visible.width()),
                           visible.y() + m_random.bounded(visible.height()));
        // Presses go to the window, so the point is mapped into its coordinates.
        return surface->mapTo(m_window.get(), local);
    }
    // Otherwise any point of the central widget, which may be a scroll bar or the area around the
    // picture.
    QWidget *interior = m_window->centralWidget();
    const QPoint local(m_random.bounded(interior->width()), m_random.bounded(interior->height()));
    return interior->mapTo(m_window.get(), local);
}

void TestRandomWalk::walk()
{
    // Built here rather than in an init, since the whole walk is one test function.
    m_globals = std::make_unique<modGlobals>();
    m_services = std::make_unique<FakeSystemServices>();
    m_services->folder = m_dir.path();
    m_window = std::make_unique<frmMain>(*m_globals, *m_services);
    // A normal 900x700 window, so the three pictures fall both inside and outside its view.
    m_window->setWindowState(Qt::WindowNoState);
    m_window->resize(900, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    for (m_step = 0; m_step < m_steps; ++m_step) {
        // 0 to 119; each range below is an action's share, e.g. press() takes rolls 14 to 49, 36
        // in 120.
        int roll = m_random.bounded(120);
        // Having selected several regions, the user works on them for a step or two.
        if (m_severalSteps > 0) {
            --m_severalSteps;
            roll = SeveralRegionsRoll;
        }
        // In the second half no new picture is loaded, so that the map fills up to its limit.
        if (fillingUp() && roll >= 70 && roll < 73)
            roll = 20;
        if (roll < 14) {
            newRegion();
        } else if (roll < 50) {
            press();
        } else if (roll < 70) {
            move();
        } else if (roll < 73) {
            load();
        } else if (roll < 78) {
            getHtml();
        } else if (roll < 80) {
            m_lastAction = QStringLiteral("Enlarge");
            m_window->findChild<QAction *>(QStringLiteral("mnuAllarga_schermo"))->trigger();
        } else if (roll < 82) {
            resize();
        } else if (roll < 84) {
            scroll();
        } else if (roll < 86) {
            dragRegion();
        } else if (roll < 88) {
            nudgeRegion();
        } else if (roll < 89) {
            select();
        } else if (roll < 91) {
            editProperties();
        } else if (roll < 95) {
            editCommand();
        } else if (roll < 100) {
            undoOrRedo();
        } else if (roll < 103) {
            shiftClick();
        } else if (roll < 106) {
            bandDrag();
        } else if (roll < 107) {
            selectAllRegions();
        } else if (roll < 111) {
            clipboardCommand();
        } else if (roll < 113) {
            arrange();
        } else if (roll <= SeveralRegionsRoll) {
            severalRegions();
        }
        // A failed QCOMPARE returns only from the action's helper, so the walk has to stop here
        // itself; cleanup then reports the step.
        if (QTest::currentTestFailed())
            return;
        // Every step, whatever its action, ends with the full comparison.
        check();
        if (QTest::currentTestFailed())
            return;
    }
    // The counts show how much of each kind of action the walk met.
    const Account &a = m_account;
    qInfo("%d steps: %d regions marked (%d circles and polygons), %d at the end, %d refused at "
          "the limit, %d moved or resized, %d undone, %d redone; %d Shift clicks, %d bands, %d "
          "Select All, %d moves of several, %d copied, %d cut, %d pasted, %d duplicated, %d "
          "deletes of several, %d edits of several, %d arranged; %d pastes or duplicates met the "
          "limit",
          m_steps, a.regionsMarked, a.shapesMarked, int(a.regions.size()), a.limitMessages,
          a.reshapes, a.undos, a.redos, a.shiftClicks, a.bands, a.selectAlls, a.groupMoves,
          a.copies, a.cuts, a.pastes, a.duplicates, a.groupDeletes, a.groupEdits, a.arrangements,
          a.copiesLeftOut);
}

void TestRandomWalk::newRegion()
{
    // 0 and 1 both mean a rectangle, so rectangles come twice as often as circles or polygons.
    const int which = m_random.bounded(4);
    const RegionShape::Kind kind = which == 2   ? RegionShape::Kind::Circle
                                   : which == 3 ? RegionShape::Kind::Polygon
                                                : RegionShape::Kind::Rectangle;
    const char *const names[] = {"mnuNewRegion", "mnuNewRegion", "mnuNewCircle", "mnuNewPolygon"};
    m_lastAction = QLatin1String(names[which]);
    // Triggered before the account changes, so the full-map case below only has to count its
    // message.
    m_window->findChild<QAction *>(QLatin1String(names[which]))->trigger();
    // A full map says so at once instead of letting a region be marked in vain.
    if (m_account.regions.size() == RegionTable::MaxRegions) {
        ++m_account.limitMessages;
        return;
    }
    // Another kind drops what was placed of the one before; the same kind keeps it.
    if (m_account.armed && kind != m_account.kind) {
        m_account.anchored = false;
        m_account.placed.clear();
    }
    m_account.kind = kind;
    m_account.armed = true;
}

// A press while a circle or polygon is marked, as the user expects it to count.
void TestRandomWalk::markShape(QPoint pixel, Account::Region *completed, bool *settingsExpected)
{
    std::vector<QPoint> &placed = m_account.placed;
    // The first press places the centre or the first vertex and anchors the marking.
    if (placed.empty()) {
        placed.push_back(pixel);
        m_account.anchored = true;
        return;
    }
    QString coords;
    if (m_account.kind == RegionShape::Kind::Circle) {
        // The least whole radius that takes the rim pixel in; none on the centre itself.
        const QPoint d = pixel - placed.front();
        int radius = 0;
        // The loop stops at the first radius whose square reaches d²: d = 3,4 gives 5, since 25 =
        // 9 + 16, and d = 1,1 gives 2, since 1 < 2.
        while (radius * radius < d.x() * d.x() + d.y() * d.y())
            ++radius;
        if (radius == 0)
            return;
        coords =
            QStringLiteral("%1,%2,%3").arg(placed.front().x()).arg(placed.front().y()).arg(radius);
    } else {
        // A second press on the last vertex places nothing.
        if (pixel == placed.back())
            return;
        const QPoint first = placed.front();
        // Within 3 pixels of the first vertex on both axes counts as a press on it: with the first
        // at 10,10, a press at 13,7 closes and one at 14,10 adds a vertex.
        const bool onFirst =
            std::abs(pixel.x() - first.x()) <= 3 && std::abs(pixel.y() - first.y()) <= 3;
        if (!onFirst) {
            placed.push_back(pixel);
            return;
        }
        // Too soon to close: the press places nothing.
        if (placed.size() < 3)
            return;
        // Every placed vertex as x,y pairs, e.g. 10,10,40,10,40,30 for three; the closing press is
        // not added.
        QStringList numbers;
        for (const QPoint vertex : placed)
            numbers << QString::number(vertex.x()) << QString::number(vertex.y());
        coords = numbers.join(QLatin1Char(','));
    }
    const QString shape = m_account.kind == RegionShape::Kind::Circle ? QStringLiteral("circle")
                                                                      : QStringLiteral("poly");
    // Completed or refused, the marking ends either way.
    placed.clear();
    m_account.anchored = false;
    m_account.armed = false;
    // A full map refuses the shape only now, after it was drawn.
    if (m_account.regions.size() == RegionTable::MaxRegions) {
        ++m_account.limitMessages;
        return;
    }
    *completed = {};
    completed->shape = shape;
    completed->coords = coords;
    *settingsExpected = true;
}

void TestRandomWalk::press()
{
    QPoint at = randomPointInInterior();
    // A polygon is closed on its first vertex now and then, where it is in view; random
    // presses seldom land there.
    if (m_account.armed && m_account.kind == RegionShape::Kind::Polygon &&
        m_account.placed.size() >= 3 && m_random.bounded(3) == 0) {
        // The first vertex in window coordinates, used only where that point shows the surface,
        // that is, where it is scrolled into view.
        const QPoint first = m_window->surface()->mapTo(m_window.get(), m_account.placed.front());
        if (m_window->childAt(first) == m_window->surface())
            at = first;
    }
    m_lastAction = QStringLiteral("press at %1,%2").arg(at.x()).arg(at.y());
    PictureSurface *surface = m_window->surface();
    // Whether the press lands on the picture; pixel counts only then.
    const bool onPicture = m_window->childAt(at) == surface;
    const QPoint pixel = surface->mapFrom(m_window.get(), at);

    Account::Region completed;
    bool settingsExpected = false;
    // The state before this press decides how it counts, so it is read before the account changes.
    const bool armed = m_account.armed;
    if (onPicture && armed && m_account.kind != RegionShape::Kind::Rectangle) {
        markShape(pixel, &completed, &settingsExpected);
    } else if (onPicture && armed) {
        // A rectangle takes two presses: the first anchors it, the second completes it from the
        // anchor to this pixel, in whatever order the corners come.
        if (!m_account.anchored) {
            m_account.anchor = pixel;
            m_account.anchored = true;
        } else {
            m_account.anchored = false;
            m_account.armed = false;
            // At the limit the second press ends the marking with a message instead of the
            // settings.
            if (m_account.regions.size() == RegionTable::MaxRegions) {
                ++m_account.limitMessages;
            } else {
                // The anchor and this pixel as its corners; URL and target stay empty until
                // answerSettings fills them.
                completed = {m_account.anchor, pixel, QString(), QString()};
                settingsExpected = true;
            }
        }
    }

    // Idle, a press on the picture picks the first region under it, or none; a press on a
    // handle of the selected region, or on the selected region where it comes first, grabs it
    // instead, and a click that does not move changes nothing. Of several selected, a click on
    // one picks it alone, unless it is on a handle of the one worked on.
    if (onPicture && !armed) {
        const int first = firstRegionAt(pixel);
        const int selected = m_account.selected;
        // Handles belong only to the region worked on, m_account.selected, 1-based, with 0 for
        // none.
        const bool onHandleOfSelected =
            selected > 0 && onHandle(m_account.regions.at(selected - 1), pixel);
        if (m_account.selection.size() > 1) {
            if (!onHandleOfSelected)
                m_account.selectOnly(first);
        } else if (!onHandleOfSelected && first != selected) {
            m_account.selectOnly(first);
        }
    }

    // Taken after the selection change above and before the new region, so the recorded step
    // starts from this selection.
    const Account::Snapshot before = m_account.snapshot();
    bool settingsSeen = false;
    if (settingsExpected) {
        // Set up before the click that opens the settings, so the callback can answer them while
        // they are open.
        whenModal<frmSettings>([&](frmSettings *settings) {
            QVERIFY2(settings, "the region settings did not open");
            settingsSeen = true;
            // While its settings are asked for, the new region is counted already.
            QCOMPARE(int(m_globals->RegionCount), int(m_account.regions.size()) + 1);
            answerSettings(settings, &completed);
        });
    }
    // Any button marks a corner; elsewhere the right one would open a scroll bar's context
    // menu, which waits for a person.
    const Qt::MouseButton button =
        onPicture && m_random.bounded(4) == 0 ? Qt::RightButton : Qt::LeftButton;
    // Sent to the window at window coordinates, so the press is routed to whatever widget lies
    // under that point.
    QTest::mouseClick(m_window->windowHandle(), button, {}, at);
    // The settings open exactly when the account says a region is complete.
    QCOMPARE(settingsSeen, settingsExpected);
    if (settingsExpected) {
        // The region stays even when the settings were closed: it then keeps the empty URL and
        // target.
        m_account.regions << completed;
        ++m_account.regionsMarked;
        if (!completed.shape.isEmpty())
            ++m_account.shapesMarked;
        // Named after its new row, e.g. "Mark Region 4" for the fourth.
        m_account.record(before, QStringLiteral("Mark Region %1").arg(m_account.regions.size()));
    }
}

void TestRandomWalk::answerSettings(frmSettings *settings, Account::Region *region)
{
    auto *url = settings->findChild<QLineEdit *>(QStringLiteral("txtURL"));
    auto *target = settings->findChild<QLineEdit *>(QStringLiteral("txtFrame"));
    auto *ok = settings->findChild<QPushButton *>(QStringLiteral("cmdOK"));
    // Three in ten close the dialog, one in ten first tries a blank entry, the other six fill it
    // in.
    const int choice = m_random.bounded(10);
    if (choice < 3) {
        settings->close();
        return;
    }
    if (choice < 4) {
        // A blank entry is refused and the dialog stays.
        (m_random.bounded(2) ? url : target)->setText(QStringLiteral("  "));
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(settings->isVisible());
    }
    // A field not typed keeps the dialog's text, the blank tried above included; any field left
    // not filled in then gets a fallback, so OK is taken.
    if (m_random.bounded(2))
        url->setText(pick(sampleTexts));
    if (m_random.bounded(3) == 0)
        target->setText(pick(sampleTexts));
    if (!isFilledIn(url->text()))
        url->setText(QStringLiteral("fallback.htm"));
    if (!isFilledIn(target->text()))
        target->setText(QStringLiteral("_top"));
    // The account takes the texts as the fields hold them, spaces and all.
    region->url = url->text();
    region->target = target->text();
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!settings->isVisible());
}

void TestRandomWalk::move()
{
    const QPoint at = randomPointInInterior();
    m_lastAction = QStringLiteral("move to %1,%2").arg(at.x()).arg(at.y());
    // A move with no button held changes nothing in the account; check() then confirms it changed
    // nothing in the program either.
    QTest::mouseMove(m_window->windowHandle(), at);
}

void TestRandomWalk::load()
{
    // 0 cancels, 1 loads the broken picture, 2 and 3 load a good one.
    const int kind = m_random.bounded(4);
    if (kind == 0) {
        m_lastAction = QStringLiteral("Load, cancelled");
        // nullopt is how the fake file chooser answers a cancel.
        m_services->fileAnswers << std::nullopt;
    } else if (kind == 1) {
        m_lastAction = QStringLiteral("Load of a broken picture");
        m_services->fileAnswers << ChosenFile{m_badPicture, QFileInfo(m_badPicture).fileName()};
    } else {
        const QString path = pick(m_goodPictures);
        m_lastAction = QStringLiteral("Load of ") + path;
        m_services->fileAnswers << ChosenFile{path, QFileInfo(path).fileName()};
    }
    const qsizetype errorsBefore = m_services->errors.size();
    m_window->findChild<QAction *>(QStringLiteral("mnuNewImageMap"))->trigger();

    // Exactly one error for the broken picture, none for the others.
    QCOMPARE(m_services->errors.size(), errorsBefore + (kind == 1 ? 1 : 0));
    // A cancelled or failed load leaves the map as it was.
    if (kind < 2)
        return;
    // The path as the program now holds it, taken from the list of good pictures.
    const QString path = m_goodPictures.at(m_goodPictures.indexOf(m_globals->ImagePath));
    const Account::Snapshot before = m_account.snapshot();
    m_account.imagePath = path;
    m_account.fileTitle = QFileInfo(path).fileName();
    m_account.picture = QImage(path).size();
    // A new picture starts an empty map with nothing selected.
    m_account.regions.clear();
    m_account.select({}, 0);
    // A marking in progress survives the load, its points pulled inside the new picture: an anchor
    // at 400,250 on the 60x40 picture becomes 59,39.
    if (m_account.anchored) {
        m_account.anchor.setX(std::min(m_account.anchor.x(), m_account.picture.width() - 1));
        m_account.anchor.setY(std::min(m_account.anchor.y(), m_account.picture.height() - 1));
        for (QPoint &point : m_account.placed)
            point = QPoint(std::min(point.x(), m_account.picture.width() - 1),
                           std::min(point.y(), m_account.picture.height() - 1));
    }
    // The load is one undo step, marked as a load so that undo and redo restore it as one.
    m_account.record(before, QStringLiteral("Load"), true);
}

void TestRandomWalk::select()
{
    // As picking a row of the region list does: any region, or none.
    const int row = m_random.bounded(int(m_account.regions.size()) + 1);
    m_lastAction = QStringLiteral("select region %1").arg(row);
    // Row 0 selects none.
    m_window->document().selectRegion(row);
    m_account.selectOnly(row);
}

void TestRandomWalk::editProperties()
{
    m_lastAction = QStringLiteral("Region Properties of region %1").arg(m_account.selected);
    QAction *command = m_window->findChild<QAction *>(QStringLiteral("mnuRegionProperties"));
    // The command is on exactly when a region is worked on.
    QCOMPARE(command->isEnabled(), m_account.selected > 0);
    if (m_account.selected == 0)
        return;
    if (m_account.selection.size() > 1) {
        editSeveralRegions(command);
        return;
    }
    Account::Region edited = m_account.regions.at(m_account.selected - 1);
    // 0 cancels with Escape, 1 tries a blank target and cancels, 2 and 3 fill the fields and press
    // OK.
    const int choice = m_random.bounded(4);
    bool seen = false;
    whenModal<RegionPropertiesDialog>([&](RegionPropertiesDialog *dialog) {
        QVERIFY2(dialog, "the region properties did not open");
        seen = true;
        const auto field = [dialog](const char *name) {
            return dialog->findChild<QLineEdit *>(QLatin1String(name));
        };
        // The dialog opens showing the region's four texts.
        QCOMPARE(field("txtUrl")->text(), edited.url);
        QCOMPARE(field("txtTarget")->text(), edited.target);
        QCOMPARE(field("txtAlt")->text(), edited.alt);
        QCOMPARE(field("txtTitle")->text(), edited.title);
        QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        if (choice == 0) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        if (choice == 1) {
            field("txtTarget")->setText(QStringLiteral(" "));
            ok->click();
            // The blank target is refused: the dialog stays open.
            QVERIFY(dialog->isVisible());
            dialog->reject();
            return;
        }
        // URL and target are kept when filled in, else replaced so OK is taken; alt and title may
        // be cleared.
        field("txtUrl")->setText(isFilledIn(edited.url) ? edited.url : QStringLiteral("e.htm"));
        field("txtTarget")
            ->setText(isFilledIn(edited.target) ? edited.target : QStringLiteral("_top"));
        field("txtAlt")->setText(m_random.bounded(2) ? pick(sampleTexts) : QString());
        field("txtTitle")->setText(m_random.bounded(2) ? pick(sampleTexts) : QString());
        edited.url = field("txtUrl")->text();
        edited.target = field("txtTarget")->text();
        edited.alt = field("txtAlt")->text();
        edited.title = field("txtTitle")->text();
        ok->click();
    });
    command->trigger();
    QVERIFY(seen);
    const Account::Region &old = m_account.regions.at(m_account.selected - 1);
    // An OK that changes none of the four texts adds no undo step.
    if (choice >= 2 && (edited.url != old.url || edited.target != old.target ||
                        edited.alt != old.alt || edited.title != old.title)) {
        const Account::Snapshot before = m_account.snapshot();
        m_account.regions[m_account.selected - 1] = edited;
        m_account.record(before, QStringLiteral("Edit Region %1").arg(m_account.selected));
    }
}

void TestRandomWalk::editSeveralRegions(QAction *command)
{
    const QList<int> rows = m_account.selection;
    m_lastAction = QStringLiteral("Region Properties of %1 regions").arg(rows.size());
    // Each field: left alone, typed in, or typed blank (URL and target refuse that).
    QList<std::optional<QString>> typed(4);
    const int choice = m_random.bounded(4);
    const int beepsBefore = m_services->beeps;
    bool blankRefused = false;
    bool seen = false;
    whenModal<SeveralRegionsDialog>([&](SeveralRegionsDialog *dialog) {
        QVERIFY2(dialog, "the properties of several regions did not open");
        // The dialog for several regions has an object name of its own, distinct from the
        // one-region dialog.
        QCOMPARE(dialog->objectName(), QStringLiteral("SeveralRegionsProperties"));
        seen = true;
        const char *names[] = {"txtUrl", "txtTarget", "txtAlt", "txtTitle"};
        QList<QLineEdit *> fields;
        for (const char *name : names)
            fields << dialog->findChild<QLineEdit *>(QLatin1String(name));
        // A text all of them share shows; one that differs leaves the field blank.
        for (int i = 0; i < 4; ++i) {
            const QString first = textOf(m_account.regions.at(rows.front() - 1), i);
            bool shared = true;
            for (const int row : rows)
                shared = shared && textOf(m_account.regions.at(row - 1), i) == first;
            QCOMPARE(fields.at(i)->text(), shared ? first : QString());
        }
        QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        if (choice == 0) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        const auto type = [&](int i, const QString &text) {
            // As typing leaves it: setText() alone would count as no edit.
            fields.at(i)->setText(text);
            fields.at(i)->setModified(true);
            typed[i] = text;
        };
        if (choice == 1) {
            // An empty or all-space URL or target is refused with a beep, counted below, and the
            // dialog stays.
            type(m_random.bounded(2), m_random.bounded(2) ? QString() : QStringLiteral("   "));
            ok->click();
            QVERIFY(dialog->isVisible());
            blankRefused = true;
            dialog->reject();
            return;
        }
        // Each field is typed in one time in three; the URL and the target are never typed blank.
        for (int i = 0; i < 4; ++i) {
            if (m_random.bounded(3) != 0)
                continue;
            QString text = m_random.bounded(4) == 0 ? QString() : pick(sampleTexts);
            if (i < 2 && !isFilledIn(text))
                text = i == 0 ? QStringLiteral("all.htm") : QStringLiteral("_blank");
            type(i, text);
        }
        ok->click();
        QVERIFY(!dialog->isVisible());
    });
    command->trigger();
    QVERIFY(seen);
    // One beep for the refused blank, none otherwise.
    QCOMPARE(m_services->beeps, beepsBefore + (blankRefused ? 1 : 0));
    if (choice < 2)
        return;
    const Account::Snapshot before = m_account.snapshot();
    QList<Account::Region> regions = m_account.regions;
    // Only the typed fields reach every selected region; the others keep each region's own text.
    for (const int row : rows) {
        Account::Region &region = regions[row - 1];
        QString *texts[] = {&region.url, &region.target, &region.alt, &region.title};
        for (int i = 0; i < 4; ++i) {
            if (typed.at(i))
                *texts[i] = *typed.at(i);
        }
    }
    // Typed texts equal to what the regions had already make no step.
    if (regions == m_account.regions)
        return;
    m_account.regions = regions;
    // e.g. "Edit 3 Regions" for three selected.
    m_account.record(before, QStringLiteral("Edit %1 Regions").arg(rows.size()));
    ++m_account.groupEdits;
}

void TestRandomWalk::editCommand()
{
    const int kind = m_random.bounded(4);
    const char *names[] = {"mnuDeleteRegion", "mnuMoveRegionUp", "mnuMoveRegionDown",
                           "mnuCancelMarking"};
    m_lastAction = QLatin1String(names[kind]) +
                   QStringLiteral(" with region %1 selected").arg(m_account.selected);
    // Triggered whatever the state; the account changes only where the command applies.
    m_window->findChild<QAction *>(QLatin1String(names[kind]))->trigger();

    const int row = m_account.selected;
    const int count = int(m_account.regions.size());
    // Delete with a region worked on removes the whole selection.
    if (kind == 0 && row > 0) {
        deleteSelected();
    } else if (kind == 1 && row > 1) {
        // The step remembers the region moved as the one selected before it.
        m_account.selectOnly(row);
        const Account::Snapshot before = m_account.snapshot();
        // Rows are 1-based and list indices 0-based: moving row 3 up swaps indices 2 and 1.
        m_account.regions.swapItemsAt(row - 1, row - 2);
        m_account.selectOnly(row - 1);
        m_account.record(before, QStringLiteral("Move Region %1 Up").arg(row));
    } else if (kind == 2 && row > 0 && row < count) {
        m_account.selectOnly(row);
        const Account::Snapshot before = m_account.snapshot();
        m_account.regions.swapItemsAt(row - 1, row);
        m_account.selectOnly(row + 1);
        m_account.record(before, QStringLiteral("Move Region %1 Down").arg(row));
    } else if (kind == 3) {
        // Cancel Marking drops the marking and whatever was placed of it.
        m_account.armed = false;
        m_account.anchored = false;
        m_account.placed.clear();
    }
}

int TestRandomWalk::firstRegionAt(QPoint pixel) const
{
    for (int row = 1; row <= m_account.regions.size(); ++row) {
        if (shapeOf(m_account.regions.at(row - 1)).contains(pixel))
            return row;
    }
    // 0 stands for no region, as selectedRegion() has it.
    return 0;
}

// The selected region takes new corners: one step, named after the region, unless they are the
// ones it had.
void TestRandomWalk::reshapeSelected(const Account::Region &reshaped, const QString &step)
{
    const Account::Region &region = m_account.regions.at(m_account.selected - 1);
    // Only the corners are compared, the only fields the moves and resizes here change.
    if (reshaped.first == region.first && reshaped.second == region.second)
        return;
    // The snapshot first: it shares the list, and a write through a reference taken earlier
    // would reach it too.
    const Account::Snapshot before = m_account.snapshot();
    m_account.regions[m_account.selected - 1] = reshaped;
    // step carries %1 for the region's row, e.g. "Move Region 2".
    m_account.record(before, step.arg(m_account.selected));
    ++m_account.reshapes;
}

// The region shifted as far as the picture lets it go towards the offset, as several are.
static Account::Region shifted(const Account::Region &region, QPoint offset, QSize picture)
{
    return movedBy(region, groupOffset({region}, offset, picture));
}

// The selected regions moved together as far as all of them can go: one step, unless that is
// nowhere.
void TestRandomWalk::moveSelection(QPoint wanted)
{
    QList<Account::Region> group;
    for (const int row : std::as_const(m_account.selection))
        group << m_account.regions.at(row - 1);
    // groupOffset works out how far the group can go towards wanted within the picture; a null
    // offset means none of it can move.
    const QPoint offset = groupOffset(group, wanted, m_account.picture);
    if (offset.isNull())
        return;
    const Account::Snapshot before = m_account.snapshot();
    for (const int row : std::as_const(m_account.selection))
        m_account.regions[row - 1] = movedBy(m_account.regions.at(row - 1), offset);
    // e.g. "Move 3 Regions".
    m_account.record(before, QStringLiteral("Move %1 Regions").arg(m_account.selection.size()));
    ++m_account.groupMoves;
}

void TestRandomWalk::dragRegion()
{
    // Press on the selected region where it comes first and no handle lies, drag, release over
    // the picture.
    PictureSurface *surface = m_window->surface();
    const QRect visible = surface->visibleRegion().boundingRect();
    m_lastAction = QStringLiteral("drag region %1").arg(m_account.selected);
    // No drag while marking, with nothing worked on, or with no picture in view.
    if (m_account.armed || m_account.selected == 0 || visible.isEmpty())
        return;
    if (m_account.selection.size() > 1) {
        dragSelection(visible);
        return;
    }
    const Account::Region region = m_account.regions.at(m_account.selected - 1);
    // Circles and polygons are dragged by rules of their own, which their own tests follow.
    if (!region.shape.isEmpty())
        return;
    // The region's pixels where they are in view; a region wholly scrolled away gives no drag.
    const QRect grip = pixelSpan(region.first, region.second) & visible;
    if (grip.isEmpty())
        return;
    const QPoint from(grip.x() + m_random.bounded(grip.width()),
                      grip.y() + m_random.bounded(grip.height()));
    // Handles lie over the region's edges and resize it; a move takes hold elsewhere.
    if (firstRegionAt(from) != m_account.selected || onHandle(region, from))
        return;
    // Up to 40 pixels each way, kept in view so the release lands on the picture.
    const QPoint to(
        std::clamp(from.x() + m_random.bounded(-40, 41), visible.left(), visible.right()),
        std::clamp(from.y() + m_random.bounded(-40, 41), visible.top(), visible.bottom()));
    m_lastAction = QStringLiteral("drag region %1 from %2,%3 to %4,%5")
                       .arg(m_account.selected)
                       .arg(from.x())
                       .arg(from.y())
                       .arg(to.x())
                       .arg(to.y());
    // Sent to the window: QTest takes a null point on a widget for the widget's centre, and the
    // picture's corner pixel is one.
    QWindow *window = m_window->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, surface->mapTo(m_window.get(), from));
    QTest::mouseMove(window, surface->mapTo(m_window.get(), to));
    QTest::mouseRelease(window, Qt::LeftButton, {}, surface->mapTo(m_window.get(), to));
    // The account moves the region as far as the picture allows towards the drag's offset.
    reshapeSelected(shifted(region, to - from, m_account.picture),
                    QStringLiteral("Move Region %1"));
}

// Of several selected regions, one is pressed where it comes first and no handle of the one
// worked on lies, and dragged: they all move; or clicked: it is selected alone.
void TestRandomWalk::dragSelection(const QRect &visible)
{
    // Any of the selected may be grabbed, not only the one worked on.
    const int grabbed = m_account.selection.at(m_random.bounded(int(m_account.selection.size())));
    const QRect grip = pixelsOf(m_account.regions.at(grabbed - 1)) & visible;
    if (grip.isEmpty())
        return;
    const QPoint from(grip.x() + m_random.bounded(grip.width()),
                      grip.y() + m_random.bounded(grip.height()));
    const int first = firstRegionAt(from);
    // Where an unselected region comes first the press would pick that one; on a handle of the one
    // worked on it would resize.
    if (!m_account.selection.contains(first) ||
        onHandle(m_account.regions.at(m_account.selected - 1), from))
        return;
    QPoint to = from;
    // One in five is a click that does not move.
    if (m_random.bounded(5) != 0)
        to = QPoint(
            std::clamp(from.x() + m_random.bounded(-60, 61), visible.left(), visible.right()),
            std::clamp(from.y() + m_random.bounded(-60, 61), visible.top(), visible.bottom()));
    m_lastAction = QStringLiteral("drag %1 regions by region %2 from %3,%4 to %5,%6")
                       .arg(m_account.selection.size())
                       .arg(first)
                       .arg(from.x())
                       .arg(from.y())
                       .arg(to.x())
                       .arg(to.y());
    PictureSurface *surface = m_window->surface();
    QWindow *window = m_window->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, surface->mapTo(m_window.get(), from));
    if (to != from)
        QTest::mouseMove(window, surface->mapTo(m_window.get(), to));
    QTest::mouseRelease(window, Qt::LeftButton, {}, surface->mapTo(m_window.get(), to));
    if (to == from)
        m_account.selectOnly(first);
    else
        moveSelection(to - from);
}

void TestRandomWalk::nudgeRegion()
{
    static const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    // steps[i] is the one-pixel move of arrows[i].
    static const QPoint steps[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const int arrow = m_random.bounded(4);
    const int kind = m_random.bounded(3); // plain, Shift, Ctrl
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier,
                                               Qt::ControlModifier};
    m_lastAction = QStringLiteral("arrow %1 with modifier %2 on %3 regions, region %4 worked on")
                       .arg(arrow)
                       .arg(kind)
                       .arg(m_account.selection.size())
                       .arg(m_account.selected);
    // Key clicks reach the surface only while the window is active.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    PictureSurface *surface = m_window->surface();
    if (!surface->isVisible())
        return;
    // Several selected move together, circles and polygons among them; Ctrl leaves them.
    if (!m_account.armed && m_account.selection.size() > 1) {
        surface->setFocus();
        QTest::keyClick(surface, arrows[arrow], modifiers[kind]);
        // Plain arrows move one pixel and Shift ten; Ctrl changes nothing for several.
        if (kind < 2)
            moveSelection(steps[arrow] * (kind == 1 ? 10 : 1));
        return;
    }
    // Circles and polygons are moved by rules of their own, which their own tests follow, and so
    // is the corner of a rectangle pasted partly outside the picture.
    if (!m_account.armed && m_account.selected > 0) {
        const Account::Region &region = m_account.regions.at(m_account.selected - 1);
        if (!region.shape.isEmpty() || (kind == 2 && !fitsIn(region, m_account.picture)))
            return;
    }
    surface->setFocus();
    QTest::keyClick(surface, arrows[arrow], modifiers[kind]);
    // Arrows reshape only a selected region, and only while no region is being marked.
    if (m_account.armed || m_account.selected == 0)
        return;
    const Account::Region region = m_account.regions.at(m_account.selected - 1);
    if (kind < 2) {
        reshapeSelected(shifted(region, steps[arrow] * (kind == 1 ? 10 : 1), m_account.picture),
                        QStringLiteral("Move Region %1"));
        return;
    }
    // Ctrl moves the lower-right corner, never past the upper-left one nor out of the picture.
    const QRect span = pixelSpan(region.first, region.second);

    // e.g. a span 10,10 to 50,40 with Ctrl+Left moves the corner to 49,40; one pixel high, Ctrl+Up
    // keeps it at the top row.
    const QPoint corner = span.bottomRight() + steps[arrow];
    const QRect grown(span.topLeft(),
                      QPoint(std::clamp(corner.x(), span.left(), m_account.picture.width() - 1),
                             std::clamp(corner.y(), span.top(), m_account.picture.height() - 1)));
    reshapeSelected(withSpan(region, grown), QStringLiteral("Resize Region %1"));
}

std::optional<QPoint> TestRandomWalk::pixelInView(bool onRegion)
{
    PictureSurface *surface = m_window->surface();
    // The shown part of the surface, cut to the picture's pixels.
    const QRect visible =
        surface->visibleRegion().boundingRect() & QRect(QPoint(0, 0), m_account.picture);
    if (!surface->isVisible() || visible.isEmpty())
        return std::nullopt;
    const auto within = [this](const QRect &area) {
        return QPoint(area.x() + m_random.bounded(area.width()),
                      area.y() + m_random.bounded(area.height()));
    };
    // A region is drawn at random; if none of it is in view, any visible pixel is taken.
    if (onRegion && !m_account.regions.isEmpty()) {
        const QRect area =
            pixelsOf(m_account.regions.at(m_random.bounded(int(m_account.regions.size())))) &
            visible;
        if (!area.isEmpty())
            return within(area);
    }
    return within(visible);
}

void TestRandomWalk::shiftClick(bool onRegion)
{
    m_lastAction = QStringLiteral("Shift and a click");
    // While a region is marked a press places a corner, with Shift or without.
    if (m_account.armed)
        return;
    // Three times in four on a region even when not asked to.
    const std::optional<QPoint> pixel = pixelInView(onRegion || m_random.bounded(4) != 0);
    if (!pixel)
        return;
    m_lastAction = QStringLiteral("Shift and a click at %1,%2").arg(pixel->x()).arg(pixel->y());
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, Qt::ShiftModifier,
                      m_window->surface()->mapTo(m_window.get(), *pixel));
    // Counted even where no region is under the click.
    ++m_account.shiftClicks;
    // Shift leaves handles alone: it takes the region under the pointer in or out.
    const int under = firstRegionAt(*pixel);
    if (under == 0)
        return;
    QList<int> rows = m_account.selection;
    // Shift on a selected region takes it out, and if it was the one worked on, select() is handed
    // -1 for that; an unselected one is added and becomes the one worked on.
    if (rows.removeOne(under))
        m_account.select(rows, under == m_account.selected ? -1 : m_account.selected);
    else
        m_account.select(rows << under, under);
}

void TestRandomWalk::bandDrag()
{
    // One band in three adds with Shift.
    const bool adds = m_random.bounded(3) == 0;
    m_lastAction = QStringLiteral("band");
    // While a region is marked a press places a corner.
    if (m_account.armed)
        return;
    // From where no region is: a press on one would move it, and without Shift a press on a
    // handle of the one worked on would resize it.
    std::optional<QPoint> from;
    // Up to four tries for a start pixel on no region.
    for (int attempt = 0; attempt < 4 && !from; ++attempt) {
        const std::optional<QPoint> pixel = pixelInView(false);
        if (!pixel)
            return;
        if (firstRegionAt(*pixel) == 0 &&
            (adds || m_account.selected == 0 ||
             !onHandle(m_account.regions.at(m_account.selected - 1), *pixel)))
            from = pixel;
    }
    if (!from)
        return;
    PictureSurface *surface = m_window->surface();
    const QRect visible =
        surface->visibleRegion().boundingRect() & QRect(QPoint(0, 0), m_account.picture);
    QPoint to = *from;
    // One in eight releases where it pressed: a click, not a band.
    if (m_random.bounded(8) != 0)
        to = QPoint(
            std::clamp(from->x() + m_random.bounded(-80, 81), visible.left(), visible.right()),
            std::clamp(from->y() + m_random.bounded(-80, 81), visible.top(), visible.bottom()));
    m_lastAction = QStringLiteral("%1band from %2,%3 to %4,%5")
                       .arg(adds ? QStringLiteral("Shift and a ") : QString())
                       .arg(from->x())
                       .arg(from->y())
                       .arg(to.x())
                       .arg(to.y());
    const Qt::KeyboardModifiers modifiers = adds ? Qt::ShiftModifier : Qt::NoModifier;
    QWindow *window = m_window->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, modifiers, surface->mapTo(m_window.get(), *from));
    if (to != *from)
        QTest::mouseMove(window, surface->mapTo(m_window.get(), to));
    QTest::mouseRelease(window, Qt::LeftButton, modifiers, surface->mapTo(m_window.get(), to));
    ++m_account.bands;

    // A plain press where no region is selects none; a band that was drawn selects every region
    // with a pixel in it, or with Shift adds them, the last added worked on.
    if (!adds)
        m_account.select({}, 0);
    if (to == *from)
        return;
    // Normalized, so a drag up or left gives the same band: 80,60 to 20,30 becomes 20,30 to 80,60.
    const QRect band(QPoint(std::min(from->x(), to.x()), std::min(from->y(), to.y())),
                     QPoint(std::max(from->x(), to.x()), std::max(from->y(), to.y())));
    QList<int> touched;
    for (int row = 1; row <= m_account.regions.size(); ++row) {
        if (touches(m_account.regions.at(row - 1), band))
            touched << row;
    }
    if (!adds) {
        m_account.select(touched, -1);
        return;
    }
    QList<int> rows = m_account.selection;
    for (const int row : std::as_const(touched)) {
        if (!rows.contains(row))
            rows << row;
    }
    // A Shift band that touched nothing keeps the one worked on.
    m_account.select(rows, touched.isEmpty() ? m_account.selected : -1);
}

void TestRandomWalk::selectAllRegions()
{
    m_lastAction = QStringLiteral("Select All Regions");
    QAction *command = m_window->findChild<QAction *>(QStringLiteral("mnuSelectAllRegions"));
    // Select All is off while marking or with no regions.
    QCOMPARE(command->isEnabled(), !m_account.armed && !m_account.regions.isEmpty());
    if (!command->isEnabled())
        return;
    command->trigger();
    ++m_account.selectAlls;
    // Those selected stay first, in their order, and the one worked on stays so.
    QList<int> rows = m_account.selection;
    for (int row = 1; row <= m_account.regions.size(); ++row) {
        if (!rows.contains(row))
            rows << row;
    }
    // With none worked on, region 1 becomes the one.
    m_account.select(rows, m_account.selected != 0 ? m_account.selected : 1);
}

// The selected regions leave the map in one step, and none stays selected.
void TestRandomWalk::deleteSelected()
{
    QList<int> rows = m_account.selection;
    // Removed from the highest row down, so no removal shifts a row still to go: rows 2 and 5
    // remove index 4, then index 1.
    std::sort(rows.begin(), rows.end());
    const Account::Snapshot before = m_account.snapshot();
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        m_account.regions.removeAt(rows.at(i) - 1);
    m_account.select({}, 0);
    m_account.record(before, rows.size() == 1
                                 ? QStringLiteral("Delete Region %1").arg(rows.front())
                                 : QStringLiteral("Delete %1 Regions").arg(rows.size()));
    if (rows.size() > 1)
        ++m_account.groupDeletes;
}

// Regions added after the last in one step, all of them selected and the first worked on; those
// past the limit are left out with a message.
void TestRandomWalk::addRegions(const QList<Account::Region> &copies, const QString &step,
                                qsizetype errorsBefore)
{
    const int count = int(m_account.regions.size());
    // e.g. 5 copies with 3 rows free: 3 are added and 2 left out, with one error.
    const int added = std::min(int(copies.size()), int(RegionTable::MaxRegions) - count);
    const bool leftOut = added < copies.size();
    QCOMPARE(m_services->errors.size(), errorsBefore + (leftOut ? 1 : 0));
    if (leftOut) {
        ++m_account.limitMessages;
        ++m_account.copiesLeftOut;
    }
    if (added == 0)
        return;
    const Account::Snapshot before = m_account.snapshot();
    QList<int> rows;
    for (int i = 0; i < added; ++i) {
        m_account.regions << copies.at(i);
        // The new rows follow the last, 1-based.
        rows << count + 1 + i;
    }
    m_account.select(rows, count + 1);
    m_account.record(before, step);
}

// Now and then the user selects several regions; with several selected, works on them all.
void TestRandomWalk::severalRegions()
{
    if (m_account.selection.size() < 2) {
        if (m_account.regions.size() < 2)
            return;
        // Marking is given up first: meanwhile presses place corners.
        if (m_account.armed) {
            m_lastAction = QStringLiteral("Cancel Marking to select several");
            m_window->findChild<QAction *>(QStringLiteral("mnuCancelMarking"))->trigger();
            m_account.armed = false;
            m_account.anchored = false;
            m_account.placed.clear();
        }
        // Four in six by Shift clicks, one by a band, one by Select All.
        const int how = m_random.bounded(6);
        if (how < 4) {
            // Clicks with Shift on regions until two or more are selected.
            for (int click = 0; click < 4 && m_account.selection.size() < 2; ++click) {
                shiftClick(true);
                if (QTest::currentTestFailed())
                    return;
            }
        } else if (how < 5) {
            bandDrag();
        } else {
            selectAllRegions();
        }
        if (m_account.selection.size() >= 2)
            m_severalSteps = 1 + m_random.bounded(3);
        return;
    }
    // Three in ten arrange, two drag, two nudge, one edits, one deletes, one goes to the
    // clipboard.
    switch (m_random.bounded(10)) {
    case 0:
    case 1:
        dragRegion();
        break;
    case 2:
    case 3:
        nudgeRegion();
        break;
    case 4:
    case 5:
    case 6:
        arrange();
        break;
    case 7:
        editProperties();
        break;
    case 8: {
        // In the second half, where the map is to fill up, a few at a time.
        if (fillingUp() && m_account.selection.size() > 5) {
            arrange();
            break;
        }
        m_lastAction =
            QStringLiteral("Delete Region with %1 selected").arg(m_account.selection.size());
        QAction *command = m_window->findChild<QAction *>(QStringLiteral("mnuDeleteRegion"));
        QVERIFY(command->isEnabled());
        command->trigger();
        deleteSelected();
        break;
    }
    default:
        clipboardCommand();
        break;
    }
}

void TestRandomWalk::clipboardCommand()
{
    // 0 Copy, 1 Cut, 2 Paste, 3 Duplicate.
    int kind = m_random.bounded(4);
    // Pastes and duplicates would soon fill the map, where the walk could mark no more regions
    // and every step would cost more; one that meets the limit now and then is enough.
    const qsizetype incoming =
        kind == 2 ? m_account.clipboardRegions.size() : m_account.selection.size();
    const qsizetype total = m_account.regions.size() + incoming;
    // Past 30 regions most become a Cut: seven in eight, or one in two once the total would pass
    // the limit.
    if (kind >= 2 && total > 30 && m_random.bounded(total > RegionTable::MaxRegions ? 2 : 8) != 0)
        kind = 1;
    // While the map fills up, a Cut of more than five becomes a Copy, so the map keeps its
    // regions.
    if (kind == 1 && fillingUp() && m_account.selection.size() > 5)
        kind = 0;
    const char *names[] = {"mnuCopyRegions", "mnuCutRegions", "mnuPasteMap", "mnuDuplicateRegions"};
    m_lastAction = QLatin1String(names[kind]) +
                   QStringLiteral(" with %1 regions selected").arg(m_account.selection.size());
    QAction *command = m_window->findChild<QAction *>(QLatin1String(names[kind]));
    const bool canTake = !m_account.armed && !m_account.selection.isEmpty();
    // Paste needs only a picture; the others need a selection and no marking.
    QCOMPARE(command->isEnabled(), kind == 2 ? !m_account.imagePath.isEmpty() : canTake);
    if (!command->isEnabled())
        return;
    const qsizetype errorsBefore = m_services->errors.size();
    if (kind == 2) {
        paste(command);
        return;
    }
    QList<int> rows = m_account.selection;
    // Sorted, so the code lists the regions in the map's order, not the order in which they were
    // selected.
    std::sort(rows.begin(), rows.end());
    QList<Account::Region> taken;
    for (const int row : std::as_const(rows))
        taken << m_account.regions.at(row - 1);
    command->trigger();
    if (kind == 3) {
        // Duplicates are placed where they hide no region, as placedCopies works out.
        addRegions(placedCopies(taken, m_account.regions, m_account.picture),
                   QStringLiteral("Duplicate Regions"), errorsBefore);
        ++m_account.duplicates;
        return;
    }
    // The map code of the regions taken, in the map's order, under the name "map" while the
    // map has none.
    const QString code = Account::html(QStringLiteral("map"), m_account.fileTitle, taken);
    // Copy and Cut put map code on the clipboard.
    QCOMPARE(m_services->clipboard, code);
    // Remembered, so paste can tell its own code from other text.
    m_account.copied = code;
    m_account.clipboardRegions = taken;
    if (kind == 0) {
        ++m_account.copies;
        return;
    }
    deleteSelected();
    ++m_account.cuts;
}

void TestRandomWalk::paste(QAction *command)
{
    const QList<Account::Region> held = m_account.clipboardRegions;
    // Regions copied from a larger picture may lie outside this one, where the walk's account
    // of moves does not follow them.
    // Regions copied from a larger picture may lie partly or wholly outside this one; now and
    // then they are pasted all the same.
    const bool outside = std::any_of(held.begin(), held.end(), [this](const Account::Region &r) {
        return !fitsIn(r, m_account.picture);
    });
    // Three in four such pastes are skipped.
    if (outside && m_random.bounded(4) != 0)
        return;
    const qsizetype errorsBefore = m_services->errors.size();
    const qsizetype notesBefore = m_services->information.size();
    command->trigger();
    // A paste gives no information note.
    QCOMPARE(m_services->information.size(), notesBefore);
    if (held.isEmpty()) {
        // Nothing on the clipboard is map code.
        QCOMPARE(m_services->errors.size(), errorsBefore + 1);
        return;
    }
    // What Copy or Cut gave is placed where it hides no region; other code goes where it says.
    const bool copied = m_services->clipboard == m_account.copied;
    QList<Account::Region> pasted =
        copied ? placedCopies(held, m_account.regions, m_account.picture) : held;
    for (Account::Region &region : pasted)
        region.pastedOutside = !fitsIn(region, m_account.picture);
    addRegions(pasted, QStringLiteral("Paste Map"), errorsBefore);
    ++m_account.pastes;
}

void TestRandomWalk::arrange()
{
    // One of the arrangements kept with the account, each with its step name, action, kind and
    // least number of regions.
    const Arrangement &arrangement = arrangements[m_random.bounded(int(std::size(arrangements)))];
    m_lastAction = QStringLiteral("%1 of %2 regions")
                       .arg(QLatin1String(arrangement.step))
                       .arg(m_account.selection.size());
    QAction *command = m_window->findChild<QAction *>(QLatin1String(arrangement.action));
    // While marking, counted as none selected.
    const qsizetype count = m_account.armed ? 0 : m_account.selection.size();
    QCOMPARE(command->isEnabled(), count >= arrangement.least);
    // The Arrange menu needs two selected.
    QCOMPARE(m_window->findChild<QMenu *>(QStringLiteral("mnuArrange"))->isEnabled(), count >= 2);
    if (!command->isEnabled())
        return;
    QList<Account::Region> group;
    for (const int row : std::as_const(m_account.selection))
        group << m_account.regions.at(row - 1);
    // Worked out before the trigger, from the regions as they stood.
    const QList<Account::Region> after = arranged(group, arrangement.kind, m_account.picture);
    command->trigger();
    // An arrangement that moves nothing adds no step.
    if (after == group)
        return;
    const Account::Snapshot before = m_account.snapshot();
    for (qsizetype i = 0; i < group.size(); ++i)
        m_account.regions[m_account.selection.at(i) - 1] = after.at(i);
    m_account.record(before, QLatin1String(arrangement.step));
    ++m_account.arrangements;
}

void TestRandomWalk::undoOrRedo()
{
    // Undo comes twice as often as redo.
    const bool undo = m_random.bounded(3) != 0;
    m_lastAction = undo ? QStringLiteral("Undo") : QStringLiteral("Redo");
    QAction *command = m_window->findChild<QAction *>(undo ? QStringLiteral("mnuUndo")
                                                           : QStringLiteral("mnuRedo"));
    QCOMPARE(command->isEnabled(), undo ? !m_account.done.isEmpty() : !m_account.undone.isEmpty());
    command->trigger();
    // Triggered even when disabled, which must then change nothing.
    if (undo && !m_account.done.isEmpty()) {
        const Account::Step step = m_account.done.takeLast();
        // Undo restores the snapshot before the step, redo the one after it.
        m_account.restore(step.before, step.load);
        m_account.undone << step;
        ++m_account.undos;
    } else if (!undo && !m_account.undone.isEmpty()) {
        const Account::Step step = m_account.undone.takeLast();
        m_account.restore(step.after, step.load);
        m_account.done << step;
        ++m_account.redos;
    }
}

void TestRandomWalk::getHtml()
{
    const int kind = m_random.bounded(4);
    // Empty, blank, plain, or with spaces and a quote.
    const QString name = kind == 0   ? QString()
                         : kind == 1 ? QStringLiteral("   ")
                                     : pick({QStringLiteral("mappa1"), QStringLiteral("  m\"x  ")});
    m_lastAction = QStringLiteral("Get HTML named [%1]").arg(name);
    m_services->promptAnswers << name;
    const int beepsBefore = m_services->beeps;
    const int promptsBefore = int(m_services->prompts.size());
    // The HTML window opens only with regions and a name filled in; otherwise a beep.
    const bool shown = !m_account.regions.isEmpty() && isFilledIn(name);
    const bool copy = m_random.bounded(3) != 0;
    const QString clipboardBefore = m_services->clipboard;

    bool seen = false;
    if (shown) {
        whenModal<frmHTML>([&](frmHTML *window) {
            QVERIFY2(window, "the HTML window did not open");
            seen = true;
            QCOMPARE(window->html(), m_account.html(name));
            if (copy)
                QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdFine")),
                                  Qt::LeftButton);
            else
                window->close();
        });
    }
    m_window->findChild<QAction *>(QStringLiteral("mnuGetHTML"))->trigger();
    // Without regions no name is asked for, so the queued answer is dropped.
    if (m_account.regions.isEmpty()) {
        m_services->promptAnswers.clear();
        QCOMPARE(int(m_services->prompts.size()), promptsBefore);
        return;
    }
    QCOMPARE(seen, shown);
    QCOMPARE(m_services->beeps, beepsBefore + (shown ? 0 : 1));
    // Copying puts the code on the clipboard; closing leaves it as it was.
    QCOMPARE(m_services->clipboard, shown && copy ? m_account.html(name) : clipboardBefore);
    if (shown && copy)
        m_account.clipboardRegions = m_account.regions;
}

void TestRandomWalk::resize()
{
    // 200 to 1199 wide, 150 to 949 high.
    const QSize size(200 + m_random.bounded(1000), 150 + m_random.bounded(800));
    m_lastAction = QStringLiteral("resize to %1x%2").arg(size.width()).arg(size.height());
    m_window->resize(size);
    // QTRY_COMPARE retries for a while, as the new size may take effect only after events are
    // handled.
    QTRY_COMPARE(m_window->size(), size);
}

void TestRandomWalk::scroll()
{
    QScrollBar *bar = m_random.bounded(2) ? m_window->viewport()->horizontalBar()
                                          : m_window->viewport()->verticalBar();
    // A bar with no range stays at 0.
    const int value = bar->maximum() > 0 ? m_random.bounded(bar->maximum() + 1) : 0;
    m_lastAction = QStringLiteral("scroll %1 to %2").arg(bar->objectName()).arg(value);
    bar->setValue(value);
}

void TestRandomWalk::check()
{
    const RegionCapture &capture = m_window->capture();
    // The marking state first: armed, anchored, kind, anchor and placed points.
    QCOMPARE(capture.NewRegionMode(), m_account.armed);
    QCOMPARE(capture.DrawRegion(), m_account.anchored);
    if (m_account.armed)
        QCOMPARE(capture.kind(), m_account.kind);
    if (m_account.anchored && m_account.kind == RegionShape::Kind::Rectangle) {
        // The anchor's X is held as a single-precision cell, its Y as an integer.
        QCOMPARE(capture.AnchorX(), RegionCell::fromSingle(float(m_account.anchor.x())));
        QCOMPARE(int(capture.AnchorY()), m_account.anchor.y());
    }
    QCOMPARE(capture.placed(), m_account.placed);
    QVERIFY(m_globals->RegionCount >= 0 && m_globals->RegionCount <= RegionTable::MaxRegions);
    QCOMPARE(int(m_globals->RegionCount), int(m_account.regions.size()));
    QCOMPARE(m_globals->ImagePath, m_account.imagePath);
    QCOMPARE(m_window->fileTitle(), m_account.fileTitle);
    // Errors may come from other actions too, so the limit messages set only a lower bound.
    QCOMPARE(int(m_services->errors.size()) >= m_account.limitMessages, true);
    QCOMPARE(m_window->document().selectedRegion(), m_account.selected);
    QCOMPARE(m_window->document().selectedRegions(), m_account.selection);
    const QUndoStack *steps = m_window->document().undoStack();
    QCOMPARE(steps->undoText(), m_account.done.isEmpty() ? QString() : m_account.done.last().name);
    QCOMPARE(steps->redoText(),
             m_account.undone.isEmpty() ? QString() : m_account.undone.last().name);
    if (!m_account.picture.isEmpty())
        QCOMPARE(m_window->surface()->picture().size(), m_account.picture);
    // One outline drawn for each region.
    QCOMPARE(m_window->surface()->outlines().size(), m_account.regions.size());

    const RegionTable &table = m_globals->Regions;
    const QRect picture(QPoint(0, 0), m_account.picture);
    for (int row = 1; row <= m_globals->RegionCount; ++row) {
        const Account::Region &region = m_account.regions.at(row - 1);
        QCOMPARE(table(row, RegionTable::Shape).toText(), region.shape);
        QCOMPARE(table(row, RegionTable::Coords).toText(), region.coords);
        // Circles and polygons keep their coordinates in Coords only, with the corner cells empty.
        if (!region.shape.isEmpty()) {
            for (const auto column :
                 {RegionTable::X1, RegionTable::Y1, RegionTable::X2, RegionTable::Y2})
                QVERIFY(table(row, column).isEmpty());
        } else {
            // Y1 is a 16-bit integer cell, the other three corner cells single-precision.
            QCOMPARE(table(row, RegionTable::X1), RegionCell::fromSingle(float(region.first.x())));
            QCOMPARE(table(row, RegionTable::Y1),
                     RegionCell::fromInt16(std::int16_t(region.first.y())));
            QCOMPARE(table(row, RegionTable::X2), RegionCell::fromSingle(float(region.second.x())));
            QCOMPARE(table(row, RegionTable::Y2), RegionCell::fromSingle(float(region.second.y())));
            QVERIFY(region.pastedOutside ||
                    (picture.contains(region.first) && picture.contains(region.second)));
        }
        QCOMPARE(table(row, RegionTable::Url).toText(), region.url);
        QCOMPARE(table(row, RegionTable::TargetFrame).toText(), region.target);
        QCOMPARE(table(row, RegionTable::Alt).toText(), region.alt);
        QCOMPARE(table(row, RegionTable::Title).toText(), region.title);
    }

    const QString name = QStringLiteral("walk");
    // Composed from the globals as Get HTML would be, under a fixed name.
    const QString html = composeImageMapHtml(name, m_window->fileTitle(), *m_globals);
    const QStringList lines = html.split(QLatin1String("\r\n"));
    QCOMPARE(lines.size(), m_globals->RegionCount + 4); // the last line break leaves an empty tail
    // Split at CRLF, the code must match the account's code line for line.
    QCOMPARE(lines, m_account.html(name).split(QLatin1String("\r\n")));
}

// QTEST_MAIN builds the application and runs the slots; the .moc include is needed for the
// Q_OBJECT class in this .cpp file.
QTEST_MAIN(TestRandomWalk)
#include "tst_randomwalk.moc"
