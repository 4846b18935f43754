// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A seeded random walk of user actions against the real windows. The test keeps its own
// account of what the user did and, after every action, checks the program against it.
// VELMORA_WALK_SEED and VELMORA_WALK_STEPS choose another walk.
#include "dialogs/RegionPropertiesDialog.h"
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// What the user did, as the user would tell it.
struct Account
{
    struct Region
    {
        QPoint first;
        QPoint second;
        QString url;
        QString target;
        QString alt = {};
        QString title = {};
        // A circle or polygon: its keyword and COORDS, the corners left unused; empty for a
        // rectangle.
        QString shape = {};
        QString coords = {};
    };

    // The map as it stood before or after a step, and the region the user had selected.
    struct Snapshot
    {
        QString imagePath;
        QString fileTitle;
        QSize picture;
        QList<Region> regions;
        int selected = 0;
    };
    struct Step
    {
        Snapshot before;
        Snapshot after;
        bool load = false;
    };

    bool armed = false;
    bool anchored = false;
    QPoint anchor;
    // What is being marked, and the centre or vertices placed so far of a circle or polygon.
    RegionShape::Kind kind = RegionShape::Kind::Rectangle;
    std::vector<QPoint> placed;
    QString imagePath;
    QString fileTitle;
    QSize picture; // empty before the first picture
    QList<Region> regions;
    int selected = 0;
    QList<Step> done;
    QList<Step> undone;
    int limitMessages = 0;
    int regionsMarked = 0;
    int shapesMarked = 0;
    int undos = 0;
    int redos = 0;
    int reshapes = 0;

    Snapshot snapshot() const { return {imagePath, fileTitle, picture, regions, selected}; }

    // The user changed the map: one more step to undo, none to redo.
    void record(const Snapshot &before, bool load = false)
    {
        done << Step{before, snapshot(), load};
        undone.clear();
    }

    void restore(const Snapshot &state, bool load)
    {
        imagePath = state.imagePath;
        fileTitle = state.fileTitle;
        picture = state.picture;
        regions = state.regions;
        selected = state.selected <= regions.size() ? state.selected : 0;
        // The picture is shown again, and a pending corner kept within it.
        if (load && anchored && !picture.isEmpty()) {
            const auto within = [this](QPoint point) {
                return QPoint(std::min(point.x(), picture.width() - 1),
                              std::min(point.y(), picture.height() - 1));
            };
            anchor = within(anchor);
            for (QPoint &point : placed)
                point = within(point);
        }
    }

    QString html(const QString &name) const
    {
        const auto quoted = [](QString text) {
            return text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
        };
        QStringList lines{QStringLiteral("<MAP NAME=\"%1\">").arg(quoted(name))};
        for (const Region &r : regions) {
            QString extra;
            if (!r.alt.isEmpty())
                extra += QStringLiteral(" ALT=\"%1\"").arg(quoted(r.alt));
            if (!r.title.isEmpty())
                extra += QStringLiteral(" TITLE=\"%1\"").arg(quoted(r.title));
            const QString shape = r.shape.isEmpty() ? QStringLiteral("RECT") : r.shape.toUpper();
            const QString coords = r.shape.isEmpty() ? QStringLiteral("%1,%2,%3,%4")
                                                           .arg(r.first.x())
                                                           .arg(r.first.y())
                                                           .arg(r.second.x())
                                                           .arg(r.second.y())
                                                     : r.coords;
            lines << QStringLiteral("<AREA SHAPE=\"%1\" COORDS=\"%2\" HREF=\"%3\" TARGET=\"%4\"%5>")
                         .arg(shape, coords, quoted(r.url), quoted(r.target), extra);
        }
        lines << QStringLiteral("<IMG SRC=\"%1\" USEMAP=\"#%2\" BORDER=\"0\">")
                     .arg(quoted(fileTitle), quoted(name));
        lines << QStringLiteral("</MAP>");
        return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
    }
};

// The outline a browser hit-tests for a region.
RegionShape shapeOf(const Account::Region &region)
{
    if (region.shape.isEmpty())
        return RegionShape::rectangle(pixelSpan(region.first, region.second));
    return *RegionShape::fromCoords(region.shape, region.coords);
}

// Handles are squares of 7 x 7 picture pixels on the corners and the middles of the edges; a
// circle's and a polygon's own, on their centre, rim, vertices (7 x 7) and the middles of their
// edges (5 x 5).
bool onHandle(const Account::Region &region, QPoint pixel)
{
    if (!region.shape.isEmpty()) {
        for (const RegionReshape::ShapeHandle &handle :
             RegionReshape::shapeHandles(shapeOf(region))) {
            const int reach = handle.kind == RegionReshape::ShapeHandle::Kind::Edge ? 2 : 3;
            if (std::abs(pixel.x() - handle.pixel.x()) <= reach &&
                std::abs(pixel.y() - handle.pixel.y()) <= reach)
                return true;
        }
        return false;
    }
    const QRect span = pixelSpan(region.first, region.second);
    const int middleX = span.left() + (span.width() - 1) / 2;
    const int middleY = span.top() + (span.height() - 1) / 2;
    const QPoint handles[] = {span.topLeft(),     QPoint(middleX, span.top()),
                              span.topRight(),    QPoint(span.right(), middleY),
                              span.bottomRight(), QPoint(middleX, span.bottom()),
                              span.bottomLeft(),  QPoint(span.left(), middleY)};
    for (const QPoint &handle : handles) {
        if (std::abs(pixel.x() - handle.x()) <= 3 && std::abs(pixel.y() - handle.y()) <= 3)
            return true;
    }
    return false;
}

const QStringList sampleTexts{QStringLiteral("page.htm"),       QStringLiteral(" spaced.htm "),
                              QStringLiteral("q\"uote.htm"),    QStringLiteral("_top"),
                              QStringLiteral("caff\u00e8#a&b"), QStringLiteral("\t")};

} // namespace

class TestRandomWalk : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void walk();
    void cleanup();

private:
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
    void dragRegion();
    void nudgeRegion();
    int firstRegionAt(QPoint pixel) const;
    void reshapeSelected(const Account::Region &reshaped);
    void answerSettings(frmSettings *settings, Account::Region *region);
    void check();

    quint32 m_seed = 20261213;
    int m_steps = 4000;
    int m_step = 0;
    QString m_lastAction;
    QRandomGenerator m_random;
    QTemporaryDir m_dir;
    QStringList m_goodPictures;
    QString m_badPicture;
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
    m_random.seed(m_seed);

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
    QVERIFY(PictureFiles::writeTruncatedPng(m_badPicture, 100, 100));
}

void TestRandomWalk::cleanup()
{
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
    const QRect visible = surface->visibleRegion().boundingRect();
    if (surface->isVisible() && !visible.isEmpty() && m_random.bounded(3) != 0) {
        const QPoint local(visible.x() + m_random.bounded(visible.width()),
                           visible.y() + m_random.bounded(visible.height()));
        return surface->mapTo(m_window.get(), local);
    }
    QWidget *interior = m_window->centralWidget();
    const QPoint local(m_random.bounded(interior->width()), m_random.bounded(interior->height()));
    return interior->mapTo(m_window.get(), local);
}

void TestRandomWalk::walk()
{
    m_globals = std::make_unique<modGlobals>();
    m_services = std::make_unique<FakeSystemServices>();
    m_services->folder = m_dir.path();
    m_window = std::make_unique<frmMain>(*m_globals, *m_services);
    m_window->setWindowState(Qt::WindowNoState);
    m_window->resize(900, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    for (m_step = 0; m_step < m_steps; ++m_step) {
        int roll = m_random.bounded(100);
        // In the second half no new picture is loaded, so that the map fills up to its limit.
        if (m_step >= m_steps / 2 && roll >= 70 && roll < 73)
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
        } else {
            undoOrRedo();
        }
        if (QTest::currentTestFailed())
            return;
        check();
        if (QTest::currentTestFailed())
            return;
    }
    qInfo("%d steps: %d regions marked (%d circles and polygons), %d at the end, %d refused at "
          "the limit, %d moved or resized, %d undone, %d redone",
          m_steps, m_account.regionsMarked, m_account.shapesMarked, int(m_account.regions.size()),
          m_account.limitMessages, m_account.reshapes, m_account.undos, m_account.redos);
}

void TestRandomWalk::newRegion()
{
    const int which = m_random.bounded(4);
    const RegionShape::Kind kind = which == 2   ? RegionShape::Kind::Circle
                                   : which == 3 ? RegionShape::Kind::Polygon
                                                : RegionShape::Kind::Rectangle;
    const char *const names[] = {"mnuNewRegion", "mnuNewRegion", "mnuNewCircle", "mnuNewPolygon"};
    m_lastAction = QLatin1String(names[which]);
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
        while (radius * radius < d.x() * d.x() + d.y() * d.y())
            ++radius;
        if (radius == 0)
            return;
        coords =
            QStringLiteral("%1,%2,%3").arg(placed.front().x()).arg(placed.front().y()).arg(radius);
    } else {
        if (pixel == placed.back())
            return;
        const QPoint first = placed.front();
        const bool onFirst =
            std::abs(pixel.x() - first.x()) <= 3 && std::abs(pixel.y() - first.y()) <= 3;
        if (!onFirst) {
            placed.push_back(pixel);
            return;
        }
        // Too soon to close: the press places nothing.
        if (placed.size() < 3)
            return;
        QStringList numbers;
        for (const QPoint vertex : placed)
            numbers << QString::number(vertex.x()) << QString::number(vertex.y());
        coords = numbers.join(QLatin1Char(','));
    }
    const QString shape = m_account.kind == RegionShape::Kind::Circle ? QStringLiteral("circle")
                                                                      : QStringLiteral("poly");
    placed.clear();
    m_account.anchored = false;
    m_account.armed = false;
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
        const QPoint first = m_window->surface()->mapTo(m_window.get(), m_account.placed.front());
        if (m_window->childAt(first) == m_window->surface())
            at = first;
    }
    m_lastAction = QStringLiteral("press at %1,%2").arg(at.x()).arg(at.y());
    PictureSurface *surface = m_window->surface();
    const bool onPicture = m_window->childAt(at) == surface;
    const QPoint pixel = surface->mapFrom(m_window.get(), at);

    Account::Region completed;
    bool settingsExpected = false;
    const bool armed = m_account.armed;
    if (onPicture && armed && m_account.kind != RegionShape::Kind::Rectangle) {
        markShape(pixel, &completed, &settingsExpected);
    } else if (onPicture && armed) {
        if (!m_account.anchored) {
            m_account.anchor = pixel;
            m_account.anchored = true;
        } else {
            m_account.anchored = false;
            m_account.armed = false;
            if (m_account.regions.size() == RegionTable::MaxRegions) {
                ++m_account.limitMessages;
            } else {
                completed = {m_account.anchor, pixel, QString(), QString()};
                settingsExpected = true;
            }
        }
    }

    // Idle, a press on the picture picks the first region under it, or none; a press on a
    // handle of the selected region, or on the selected region where it comes first, grabs it
    // instead, and a click that does not move changes nothing.
    if (onPicture && !armed) {
        int first = 0;
        for (int row = 1; row <= m_account.regions.size() && first == 0; ++row) {
            if (shapeOf(m_account.regions.at(row - 1)).contains(pixel))
                first = row;
        }
        const int selected = m_account.selected;
        const bool grabbed = selected > 0 && (onHandle(m_account.regions.at(selected - 1), pixel) ||
                                              first == selected);
        if (!grabbed)
            m_account.selected = first;
    }

    const Account::Snapshot before = m_account.snapshot();
    bool settingsSeen = false;
    if (settingsExpected) {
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
    QTest::mouseClick(m_window->windowHandle(), button, {}, at);
    QCOMPARE(settingsSeen, settingsExpected);
    if (settingsExpected) {
        m_account.regions << completed;
        ++m_account.regionsMarked;
        if (!completed.shape.isEmpty())
            ++m_account.shapesMarked;
        m_account.record(before);
    }
}

void TestRandomWalk::answerSettings(frmSettings *settings, Account::Region *region)
{
    auto *url = settings->findChild<QLineEdit *>(QStringLiteral("txtURL"));
    auto *target = settings->findChild<QLineEdit *>(QStringLiteral("txtFrame"));
    auto *ok = settings->findChild<QPushButton *>(QStringLiteral("cmdOK"));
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
    if (m_random.bounded(2))
        url->setText(pick(sampleTexts));
    if (m_random.bounded(3) == 0)
        target->setText(pick(sampleTexts));
    if (!isFilledIn(url->text()))
        url->setText(QStringLiteral("fallback.htm"));
    if (!isFilledIn(target->text()))
        target->setText(QStringLiteral("_top"));
    region->url = url->text();
    region->target = target->text();
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!settings->isVisible());
}

void TestRandomWalk::move()
{
    const QPoint at = randomPointInInterior();
    m_lastAction = QStringLiteral("move to %1,%2").arg(at.x()).arg(at.y());
    QTest::mouseMove(m_window->windowHandle(), at);
}

void TestRandomWalk::load()
{
    const int kind = m_random.bounded(4);
    if (kind == 0) {
        m_lastAction = QStringLiteral("Load, cancelled");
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

    QCOMPARE(m_services->errors.size(), errorsBefore + (kind == 1 ? 1 : 0));
    if (kind < 2)
        return;
    const QString path = m_goodPictures.at(m_goodPictures.indexOf(m_globals->ImagePath));
    const Account::Snapshot before = m_account.snapshot();
    m_account.imagePath = path;
    m_account.fileTitle = QFileInfo(path).fileName();
    m_account.picture = QImage(path).size();
    m_account.regions.clear();
    m_account.selected = 0;
    if (m_account.anchored) {
        m_account.anchor.setX(std::min(m_account.anchor.x(), m_account.picture.width() - 1));
        m_account.anchor.setY(std::min(m_account.anchor.y(), m_account.picture.height() - 1));
        for (QPoint &point : m_account.placed)
            point = QPoint(std::min(point.x(), m_account.picture.width() - 1),
                           std::min(point.y(), m_account.picture.height() - 1));
    }
    m_account.record(before, true);
}

void TestRandomWalk::select()
{
    // As picking a row of the region list does: any region, or none.
    const int row = m_random.bounded(int(m_account.regions.size()) + 1);
    m_lastAction = QStringLiteral("select region %1").arg(row);
    m_window->document().selectRegion(row);
    m_account.selected = row;
}

void TestRandomWalk::editProperties()
{
    m_lastAction = QStringLiteral("Region Properties of region %1").arg(m_account.selected);
    QAction *command = m_window->findChild<QAction *>(QStringLiteral("mnuRegionProperties"));
    QCOMPARE(command->isEnabled(), m_account.selected > 0);
    if (m_account.selected == 0)
        return;
    Account::Region edited = m_account.regions.at(m_account.selected - 1);
    const int choice = m_random.bounded(4);
    bool seen = false;
    whenModal<RegionPropertiesDialog>([&](RegionPropertiesDialog *dialog) {
        QVERIFY2(dialog, "the region properties did not open");
        seen = true;
        const auto field = [dialog](const char *name) {
            return dialog->findChild<QLineEdit *>(QLatin1String(name));
        };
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
            QVERIFY(dialog->isVisible());
            dialog->reject();
            return;
        }
        field("txtUrl")->setText(isFilledIn(edited.url) ? edited.url : QStringLiteral("e.htm"));
        field("txtTarget")
            ->setText(isFilledIn(edited.target) ? edited.target : QStringLiteral("_top"));
        field("txtAlt")->setText(m_random.bounded(2) ? pick(sampleTexts) : QString());
        field("txtTitle")->setText(m_random.bounded(2) ? pick(sampleTexts) : QString());
        edited = {edited.first,
                  edited.second,
                  field("txtUrl")->text(),
                  field("txtTarget")->text(),
                  field("txtAlt")->text(),
                  field("txtTitle")->text(),
                  edited.shape,
                  edited.coords};
        ok->click();
    });
    command->trigger();
    QVERIFY(seen);
    const Account::Region &old = m_account.regions.at(m_account.selected - 1);
    if (choice >= 2 && (edited.url != old.url || edited.target != old.target ||
                        edited.alt != old.alt || edited.title != old.title)) {
        const Account::Snapshot before = m_account.snapshot();
        m_account.regions[m_account.selected - 1] = edited;
        m_account.record(before);
    }
}

void TestRandomWalk::editCommand()
{
    const int kind = m_random.bounded(4);
    const char *names[] = {"mnuDeleteRegion", "mnuMoveRegionUp", "mnuMoveRegionDown",
                           "mnuCancelMarking"};
    m_lastAction = QLatin1String(names[kind]) +
                   QStringLiteral(" with region %1 selected").arg(m_account.selected);
    m_window->findChild<QAction *>(QLatin1String(names[kind]))->trigger();

    const int row = m_account.selected;
    const int count = int(m_account.regions.size());
    const Account::Snapshot before = m_account.snapshot();
    if (kind == 0 && row > 0) {
        m_account.regions.removeAt(row - 1);
        m_account.selected = 0;
        m_account.record(before);
    } else if (kind == 1 && row > 1) {
        m_account.regions.swapItemsAt(row - 1, row - 2);
        m_account.selected = row - 1;
        m_account.record(before);
    } else if (kind == 2 && row > 0 && row < count) {
        m_account.regions.swapItemsAt(row - 1, row);
        m_account.selected = row + 1;
        m_account.record(before);
    } else if (kind == 3) {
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
    return 0;
}

// The selected region takes new corners: one step, unless they are the ones it had.
void TestRandomWalk::reshapeSelected(const Account::Region &reshaped)
{
    const Account::Region &region = m_account.regions.at(m_account.selected - 1);
    if (reshaped.first == region.first && reshaped.second == region.second)
        return;
    // The snapshot first: it shares the list, and a write through a reference taken earlier
    // would reach it too.
    const Account::Snapshot before = m_account.snapshot();
    m_account.regions[m_account.selected - 1] = reshaped;
    m_account.record(before);
    ++m_account.reshapes;
}

// The first corner keeps its side of the region, left or right, top or bottom; where both
// corners shared a column or a row, the first takes the left or the top.
static Account::Region withSpan(Account::Region region, const QRect &span)
{
    const bool firstLeft = region.first.x() <= region.second.x();
    const bool firstTop = region.first.y() <= region.second.y();
    region.first =
        QPoint(firstLeft ? span.left() : span.right(), firstTop ? span.top() : span.bottom());
    region.second =
        QPoint(firstLeft ? span.right() : span.left(), firstTop ? span.bottom() : span.top());
    return region;
}

// The region shifted as far as the picture lets it go towards the offset.
static Account::Region shifted(const Account::Region &region, QPoint offset, QSize picture)
{
    const QRect span = pixelSpan(region.first, region.second);
    const int dx = std::clamp(offset.x(), -span.left(), picture.width() - 1 - span.right());
    const int dy = std::clamp(offset.y(), -span.top(), picture.height() - 1 - span.bottom());
    return {region.first + QPoint(dx, dy),
            region.second + QPoint(dx, dy),
            region.url,
            region.target,
            region.alt,
            region.title};
}

void TestRandomWalk::dragRegion()
{
    // Press on the selected region where it comes first and no handle lies, drag, release over
    // the picture.
    PictureSurface *surface = m_window->surface();
    const QRect visible = surface->visibleRegion().boundingRect();
    m_lastAction = QStringLiteral("drag region %1").arg(m_account.selected);
    if (m_account.armed || m_account.selected == 0 || visible.isEmpty())
        return;
    const Account::Region region = m_account.regions.at(m_account.selected - 1);
    // Circles and polygons are dragged by rules of their own, which their own tests follow.
    if (!region.shape.isEmpty())
        return;
    const QRect grip = pixelSpan(region.first, region.second) & visible;
    if (grip.isEmpty())
        return;
    const QPoint from(grip.x() + m_random.bounded(grip.width()),
                      grip.y() + m_random.bounded(grip.height()));
    // Handles lie over the region's edges and resize it; a move takes hold elsewhere.
    if (firstRegionAt(from) != m_account.selected || onHandle(region, from))
        return;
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
    reshapeSelected(shifted(region, to - from, m_account.picture));
}

void TestRandomWalk::nudgeRegion()
{
    static const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    static const QPoint steps[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const int arrow = m_random.bounded(4);
    const int kind = m_random.bounded(3); // plain, Shift, Ctrl
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier,
                                               Qt::ControlModifier};
    m_lastAction = QStringLiteral("arrow %1 with modifier %2 on region %3")
                       .arg(arrow)
                       .arg(kind)
                       .arg(m_account.selected);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    PictureSurface *surface = m_window->surface();
    if (!surface->isVisible())
        return;
    // Circles and polygons are moved by rules of their own, which their own tests follow.
    if (!m_account.armed && m_account.selected > 0 &&
        !m_account.regions.at(m_account.selected - 1).shape.isEmpty())
        return;
    surface->setFocus();
    QTest::keyClick(surface, arrows[arrow], modifiers[kind]);
    // Arrows reshape only a selected region, and only while no region is being marked.
    if (m_account.armed || m_account.selected == 0)
        return;
    const Account::Region region = m_account.regions.at(m_account.selected - 1);
    if (kind < 2) {
        reshapeSelected(shifted(region, steps[arrow] * (kind == 1 ? 10 : 1), m_account.picture));
        return;
    }
    // Ctrl moves the lower-right corner, never past the upper-left one nor out of the picture.
    const QRect span = pixelSpan(region.first, region.second);
    const QPoint corner = span.bottomRight() + steps[arrow];
    const QRect grown(span.topLeft(),
                      QPoint(std::clamp(corner.x(), span.left(), m_account.picture.width() - 1),
                             std::clamp(corner.y(), span.top(), m_account.picture.height() - 1)));
    reshapeSelected(withSpan(region, grown));
}

void TestRandomWalk::undoOrRedo()
{
    const bool undo = m_random.bounded(3) != 0;
    m_lastAction = undo ? QStringLiteral("Undo") : QStringLiteral("Redo");
    QAction *command = m_window->findChild<QAction *>(undo ? QStringLiteral("mnuUndo")
                                                           : QStringLiteral("mnuRedo"));
    QCOMPARE(command->isEnabled(), undo ? !m_account.done.isEmpty() : !m_account.undone.isEmpty());
    command->trigger();
    if (undo && !m_account.done.isEmpty()) {
        const Account::Step step = m_account.done.takeLast();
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
    const QString name = kind == 0   ? QString()
                         : kind == 1 ? QStringLiteral("   ")
                                     : pick({QStringLiteral("mappa1"), QStringLiteral("  m\"x  ")});
    m_lastAction = QStringLiteral("Get HTML named [%1]").arg(name);
    m_services->promptAnswers << name;
    const int beepsBefore = m_services->beeps;
    const int promptsBefore = int(m_services->prompts.size());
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
    if (m_account.regions.isEmpty()) {
        m_services->promptAnswers.clear();
        QCOMPARE(int(m_services->prompts.size()), promptsBefore);
        return;
    }
    QCOMPARE(seen, shown);
    QCOMPARE(m_services->beeps, beepsBefore + (shown ? 0 : 1));
    QCOMPARE(m_services->clipboard, shown && copy ? m_account.html(name) : clipboardBefore);
}

void TestRandomWalk::resize()
{
    const QSize size(200 + m_random.bounded(1000), 150 + m_random.bounded(800));
    m_lastAction = QStringLiteral("resize to %1x%2").arg(size.width()).arg(size.height());
    m_window->resize(size);
    QTRY_COMPARE(m_window->size(), size);
}

void TestRandomWalk::scroll()
{
    QScrollBar *bar = m_random.bounded(2) ? m_window->viewport()->horizontalBar()
                                          : m_window->viewport()->verticalBar();
    const int value = bar->maximum() > 0 ? m_random.bounded(bar->maximum() + 1) : 0;
    m_lastAction = QStringLiteral("scroll %1 to %2").arg(bar->objectName()).arg(value);
    bar->setValue(value);
}

void TestRandomWalk::check()
{
    const RegionCapture &capture = m_window->capture();
    QCOMPARE(capture.NewRegionMode(), m_account.armed);
    QCOMPARE(capture.DrawRegion(), m_account.anchored);
    if (m_account.armed)
        QCOMPARE(capture.kind(), m_account.kind);
    if (m_account.anchored && m_account.kind == RegionShape::Kind::Rectangle) {
        QCOMPARE(capture.AnchorX(), RegionCell::fromSingle(float(m_account.anchor.x())));
        QCOMPARE(int(capture.AnchorY()), m_account.anchor.y());
    }
    QCOMPARE(capture.placed(), m_account.placed);
    QVERIFY(m_globals->RegionCount >= 0 && m_globals->RegionCount <= RegionTable::MaxRegions);
    QCOMPARE(int(m_globals->RegionCount), int(m_account.regions.size()));
    QCOMPARE(m_globals->ImagePath, m_account.imagePath);
    QCOMPARE(m_window->fileTitle(), m_account.fileTitle);
    QCOMPARE(int(m_services->errors.size()) >= m_account.limitMessages, true);
    QCOMPARE(m_window->document().selectedRegion(), m_account.selected);
    if (!m_account.picture.isEmpty())
        QCOMPARE(m_window->surface()->picture().size(), m_account.picture);
    QCOMPARE(m_window->surface()->outlines().size(), m_account.regions.size());

    const RegionTable &table = m_globals->Regions;
    const QRect picture(QPoint(0, 0), m_account.picture);
    for (int row = 1; row <= m_globals->RegionCount; ++row) {
        const Account::Region &region = m_account.regions.at(row - 1);
        QCOMPARE(table(row, RegionTable::Shape).toText(), region.shape);
        QCOMPARE(table(row, RegionTable::Coords).toText(), region.coords);
        if (!region.shape.isEmpty()) {
            for (const auto column :
                 {RegionTable::X1, RegionTable::Y1, RegionTable::X2, RegionTable::Y2})
                QVERIFY(table(row, column).isEmpty());
        } else {
            QCOMPARE(table(row, RegionTable::X1), RegionCell::fromSingle(float(region.first.x())));
            QCOMPARE(table(row, RegionTable::Y1),
                     RegionCell::fromInt16(std::int16_t(region.first.y())));
            QCOMPARE(table(row, RegionTable::X2), RegionCell::fromSingle(float(region.second.x())));
            QCOMPARE(table(row, RegionTable::Y2), RegionCell::fromSingle(float(region.second.y())));
            QVERIFY(picture.contains(region.first) && picture.contains(region.second));
        }
        QCOMPARE(table(row, RegionTable::Url).toText(), region.url);
        QCOMPARE(table(row, RegionTable::TargetFrame).toText(), region.target);
        QCOMPARE(table(row, RegionTable::Alt).toText(), region.alt);
        QCOMPARE(table(row, RegionTable::Title).toText(), region.title);
    }

    const QString name = QStringLiteral("walk");
    const QString html = composeImageMapHtml(name, m_window->fileTitle(), *m_globals);
    const QStringList lines = html.split(QLatin1String("\r\n"));
    QCOMPARE(lines.size(), m_globals->RegionCount + 4); // the last line break leaves an empty tail
    QCOMPARE(lines, m_account.html(name).split(QLatin1String("\r\n")));
}

QTEST_MAIN(TestRandomWalk)
#include "tst_randomwalk.moc"
