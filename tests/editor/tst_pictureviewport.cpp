// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PictureSurface.h"
#include "editor/PictureViewport.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

enum class Over { Picture, HorizontalBar, VerticalBar };

// A viewport of its own on a plain picture, shown so that the bars have their real geometry.
struct Viewport
{
    explicit Viewport(QSize picture, QSize size = QSize(600, 400))
    {
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        view.resize(size);
        view.showPicture(image);
        view.show();
    }

    int extent() const { return view.style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
    QPoint scrolled() const
    {
        return QPoint(view.horizontalBar()->value(), view.verticalBar()->value());
    }
    void scrollTo(QPoint position)
    {
        view.horizontalBar()->setValue(position.x());
        view.verticalBar()->setValue(position.y());
    }

    PictureViewport view;
};

// A part of a bar as its style lays it out at the bar's present value.
QRect partOf(QScrollBar *bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

} // namespace

Q_DECLARE_METATYPE(QStyle::SubControl)
Q_DECLARE_METATYPE(Over)
Q_DECLARE_METATYPE(Zoom)

class TestPictureViewport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void handleShowsTheVisibleFraction_data();
    void handleShowsTheVisibleFraction();
    void clicksOnABarMoveBySmallAndLargeChange_data();
    void clicksOnABarMoveBySmallAndLargeChange();
    void keysOnABarMoveBySmallAndLargeChange_data();
    void keysOnABarMoveBySmallAndLargeChange();
    void wheelScrollsLikeOtherViews_data();
    void wheelScrollsLikeOtherViews();
    void wheelFollowsTheDesktopsLinesPerNotch();
    void aNotchInPartsScrollsAsMuchAsAWholeOne();
    void ctrlWheelZoomsAboutThePointer();
    void ctrlWheelOverABarZoomsAboutTheMiddle();
    void keysZoomAboutTheCrosshair();
    void fitToWindowShowsTheWholePicture_data();
    void fitToWindowShowsTheWholePicture();
    void ensureVisibleCountsInPicturePixels();
    void handlesKeepTheirSizeOnTheScreen_data();
    void handlesKeepTheirSizeOnTheScreen();
};

// A bar's page step sizes its handle: it is the visible extent, however the viewport is
// resized, so that the handle is to the track as the visible part is to the picture.
void TestPictureViewport::handleShowsTheVisibleFraction_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("pageSteps");

    // Each row starts at 500 x 500 and is resized; the bars are 14 pixels thick.
    QTest::newRow("grown") << QSize(3000, 2000) << QSize(900, 700) << QSize(886, 686);
    QTest::newRow("shrunk") << QSize(3000, 2000) << QSize(300, 200) << QSize(286, 186);
    QTest::newRow("a third wide and a quarter high")
        << QSize(3000, 2400) << QSize(1014, 614) << QSize(1000, 600);
    QTest::newRow("only the width overflows")
        << QSize(3000, 100) << QSize(750, 400) << QSize(750, 386);
}

void TestPictureViewport::handleShowsTheVisibleFraction()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, size);
    QFETCH(QSize, pageSteps);

    Viewport viewport(picture, QSize(500, 500));
    QCOMPARE(viewport.extent(), 14);
    viewport.view.resize(size);
    QVERIFY(QTest::qWaitForWindowExposed(&viewport.view));
    QScrollBar *hsb = viewport.view.horizontalBar();
    QScrollBar *vsb = viewport.view.verticalBar();

    QCOMPARE(QSize(hsb->pageStep(), vsb->pageStep()), pageSteps);
    QCOMPARE(viewport.view.visibleSize(), pageSteps);
    QCOMPARE(hsb->maximum(), picture.width() - pageSteps.width());
    QCOMPARE(hsb->singleStep(), 5);
    QCOMPARE(vsb->singleStep(), 5);
    // The handle as drawn: the groove's length times the visible fraction, give or take a
    // pixel of rounding.
    for (QScrollBar *bar : {hsb, vsb}) {
        if (!bar->isVisible())
            continue;
        const bool horizontal = bar == hsb;
        const auto length = [horizontal](QRect r) { return horizontal ? r.width() : r.height(); };
        const int groove = length(partOf(bar, QStyle::SC_ScrollBarGroove));
        const int handle = length(partOf(bar, QStyle::SC_ScrollBarSlider));
        const int shown = horizontal ? pageSteps.width() : pageSteps.height();
        const int whole = horizontal ? picture.width() : picture.height();
        // A handle never gets shorter than the style allows, to be grabbed.
        const int shortest = bar->style()->pixelMetric(QStyle::PM_ScrollBarSliderMin);
        QVERIFY2(std::abs(handle - std::max(shortest, groove * shown / whole)) <= 1,
                 qPrintable(QString("handle %1 of groove %2").arg(handle).arg(groove)));
    }
}

void TestPictureViewport::clicksOnABarMoveBySmallAndLargeChange_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QStyle::SubControl>("part");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    const std::pair<const char *, bool> bars[] = {{"horizontal", true}, {"vertical", false}};
    for (const auto &[name, horizontal] : bars) {
        QTest::addRow("%s arrow forward", name)
            << horizontal << QStyle::SC_ScrollBarAddLine << 1000 << 1005;
        QTest::addRow("%s arrow back", name)
            << horizontal << QStyle::SC_ScrollBarSubLine << 1000 << 995;
        QTest::addRow("%s track after the handle", name)
            << horizontal << QStyle::SC_ScrollBarAddPage << 1000 << 1015;
        QTest::addRow("%s track before the handle", name)
            << horizontal << QStyle::SC_ScrollBarSubPage << 1000 << 985;
        QTest::addRow("%s track before the handle near the start", name)
            << horizontal << QStyle::SC_ScrollBarSubPage << 100 << 85;
    }
}

void TestPictureViewport::clicksOnABarMoveBySmallAndLargeChange()
{
    QFETCH(bool, horizontal);
    QFETCH(QStyle::SubControl, part);
    QFETCH(int, start);
    QFETCH(int, end);

    Viewport viewport(QSize(3000, 2000));
    QVERIFY(QTest::qWaitForWindowExposed(&viewport.view));
    QScrollBar *bar = horizontal ? viewport.view.horizontalBar() : viewport.view.verticalBar();
    bar->setValue(start);

    QTest::mouseClick(bar, Qt::LeftButton, {}, partOf(bar, part).center());

    QCOMPARE(bar->value(), end);
    // The picture went with the bar.
    const QPoint surface = viewport.view.surface()->pos();
    QCOMPARE(horizontal ? surface.x() : surface.y(), -end);
}

void TestPictureViewport::keysOnABarMoveBySmallAndLargeChange_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("end");

    QTest::newRow("Page Down on the vertical bar") << false << Qt::Key_PageDown << 1015;
    QTest::newRow("Page Up on the vertical bar") << false << Qt::Key_PageUp << 985;
    QTest::newRow("Down on the vertical bar") << false << Qt::Key_Down << 1005;
    QTest::newRow("Page Down on the horizontal bar") << true << Qt::Key_PageDown << 1015;
    QTest::newRow("Page Up on the horizontal bar") << true << Qt::Key_PageUp << 985;
}

// PageUp and PageDown on a bar move as far as a click in its track.
void TestPictureViewport::keysOnABarMoveBySmallAndLargeChange()
{
    QFETCH(bool, horizontal);
    QFETCH(Qt::Key, key);
    QFETCH(int, end);

    Viewport viewport(QSize(3000, 2000));
    QScrollBar *bar = horizontal ? viewport.view.horizontalBar() : viewport.view.verticalBar();
    bar->setValue(1000);

    QTest::keyClick(bar, key);

    QCOMPARE(bar->value(), end);
}

void TestPictureViewport::wheelScrollsLikeOtherViews_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<Over>("over");
    QTest::addColumn<QPoint>("end");

    const QSize big(3000, 2000);
    const QPoint none;
    // From (1000, 1000) every time; three lines of 20 pixels a notch.
    QTest::newRow("a notch towards the user")
        << big << QPoint(0, -120) << none << Qt::KeyboardModifiers() << Over::Picture
        << QPoint(1000, 1060);
    QTest::newRow("a notch away from the user")
        << big << QPoint(0, 120) << none << Qt::KeyboardModifiers() << Over::Picture
        << QPoint(1000, 940);
    QTest::newRow("three notches at once")
        << big << QPoint(0, -360) << none << Qt::KeyboardModifiers() << Over::Picture
        << QPoint(1000, 1180);
    QTest::newRow("a tilted wheel to the right")
        << big << QPoint(-120, 0) << none << Qt::KeyboardModifiers() << Over::Picture
        << QPoint(1060, 1000);
    QTest::newRow("Shift turns the wheel sideways")
        << big << QPoint(0, -120) << none << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << Over::Picture << QPoint(1060, 1000);
    QTest::newRow("Shift and a notch back")
        << big << QPoint(0, 120) << none << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << Over::Picture << QPoint(940, 1000);
    QTest::newRow("over the horizontal bar")
        << big << QPoint(0, -120) << none << Qt::KeyboardModifiers() << Over::HorizontalBar
        << QPoint(1060, 1000);
    QTest::newRow("over the vertical bar")
        << big << QPoint(0, -120) << none << Qt::KeyboardModifiers() << Over::VerticalBar
        << QPoint(1000, 1060);
    QTest::newRow("a touchpad stroke goes as far as the fingers")
        << big << QPoint(-21, -69) << QPoint(-7, -23) << Qt::KeyboardModifiers() << Over::Picture
        << QPoint(1007, 1023);
    QTest::newRow("a touchpad stroke with Shift")
        << big << QPoint(0, -69) << QPoint(0, -23) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << Over::Picture << QPoint(1023, 1000);
    QTest::newRow("only the width overflows")
        << QSize(3000, 100) << QPoint(0, -120) << none << Qt::KeyboardModifiers() << Over::Picture
        << QPoint(1060, 0);
    // 1450 pixels high, 386 of them in view.
    QTest::newRow("stops at the picture's last row")
        << QSize(3000, 1450) << QPoint(0, -240) << none << Qt::KeyboardModifiers() << Over::Picture
        << QPoint(1000, 1064);
}

void TestPictureViewport::wheelScrollsLikeOtherViews()
{
    QFETCH(QSize, picture);
    QFETCH(QPoint, angle);
    QFETCH(QPoint, pixels);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(Over, over);
    QFETCH(QPoint, end);

    Viewport viewport(picture);
    // The last row's end was worked out for bars 14 pixels thick.
    QCOMPARE(viewport.extent(), 14);
    viewport.scrollTo(QPoint(1000, 1000));
    // On the screen a wheel over the picture passes from the surface to the viewport; an
    // event sent by a test is not passed on, so it goes to the viewport itself.
    QWidget *target = &viewport.view;
    if (over == Over::HorizontalBar)
        target = viewport.view.horizontalBar();
    else if (over == Over::VerticalBar)
        target = viewport.view.verticalBar();
    const QPointF at(5, 5);
    QWheelEvent wheel(at, target->mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);

    QCOMPARE(viewport.scrolled(), end);
    QCOMPARE(viewport.view.surface()->pos(), -end);
}

void TestPictureViewport::wheelFollowsTheDesktopsLinesPerNotch()
{
    const int lines = QApplication::wheelScrollLines();
    QApplication::setWheelScrollLines(5);
    Viewport viewport(QSize(3000, 2000));
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&viewport.view, &wheel);
    QApplication::setWheelScrollLines(lines);

    QCOMPARE(viewport.scrolled(), QPoint(0, 100));
}

// A high-resolution wheel sends a notch as eight events of 15: nothing of it is lost to
// rounding.
void TestPictureViewport::aNotchInPartsScrollsAsMuchAsAWholeOne()
{
    Viewport viewport(QSize(3000, 2000));
    for (int part = 0; part < 8; ++part) {
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -15), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&viewport.view, &wheel);
    }
    QCOMPARE(viewport.scrolled(), QPoint(0, 60));
}

namespace {

void ctrlWheel(QWidget *target, QPoint at, int angle)
{
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace

// Each notch is a level; the picture point under the pointer stays under it, to within half a
// logical pixel, as long as the bars can scroll that far.
void TestPictureViewport::ctrlWheelZoomsAboutThePointer()
{
    Viewport viewport(QSize(3000, 2000));
    viewport.scrollTo(QPoint(1000, 1000));
    const QPoint pointer(123, 77);
    // At 100 % the pointer is over picture point (1123, 1077).
    const QPointF point(1123, 1077);
    const QStringList upwards{"150%",  "200%",  "300%",  "400%",  "600%", "800%",
                              "1200%", "1600%", "2400%", "3200%", "3200%"};
    const QStringList downwards{"2400%",  "1600%", "1200%", "800%",   "600%",  "400%",   "300%",
                                "200%",   "150%",  "100%",  "66.67%", "50%",   "33.33%", "25%",
                                "16.67%", "12.5%", "8.33%", "6.25%",  "6.25%", "6.25%"};
    const auto check = [&](const QString &level) {
        const Zoom zoom = viewport.view.zoom();
        QCOMPARE(zoom.percentText(), level);
        QCOMPARE(viewport.view.surface()->size(),
                 QSize(int(std::ceil(3000 * zoom.factor() - 1e-9)),
                       int(std::ceil(2000 * zoom.factor() - 1e-9))));
        const QPointF wanted = point * zoom.factor() - QPointF(pointer);
        const auto within = [](QScrollBar *bar, double value) {
            return std::clamp(value, 0.0, double(bar->maximum()));
        };
        QVERIFY2(std::abs(viewport.scrolled().x() -
                          within(viewport.view.horizontalBar(), wanted.x())) <= 0.5 &&
                     std::abs(viewport.scrolled().y() -
                              within(viewport.view.verticalBar(), wanted.y())) <= 0.5,
                 qPrintable(QStringLiteral("at %1 scrolled to (%2, %3)")
                                .arg(level)
                                .arg(viewport.scrolled().x())
                                .arg(viewport.scrolled().y())));
        QCOMPARE(viewport.view.surface()->pos(), -viewport.scrolled());
    };
    for (const QString &level : upwards) {
        ctrlWheel(&viewport.view, pointer, 120);
        check(level);
    }
    for (const QString &level : downwards.mid(0, 9)) {
        ctrlWheel(&viewport.view, pointer, -120);
        check(level);
    }
    // Back at actual size in small parts of notches: where it started.
    for (int part = 0; part < 8; ++part)
        ctrlWheel(&viewport.view, pointer, -15);
    check(QStringLiteral("100%"));
    QCOMPARE(viewport.scrolled(), QPoint(1000, 1000));
    for (const QString &level : downwards.mid(10)) {
        ctrlWheel(&viewport.view, pointer, -120);
        check(level);
    }
}

void TestPictureViewport::ctrlWheelOverABarZoomsAboutTheMiddle()
{
    Viewport viewport(QSize(3000, 2000));
    viewport.scrollTo(QPoint(1000, 1000));
    const QSize visible = viewport.view.visibleSize();
    const QPointF middle(visible.width() / 2, visible.height() / 2);
    ctrlWheel(viewport.view.verticalBar(), QPoint(5, 5), 120);
    QCOMPARE(viewport.view.zoom(), Zoom(3, 2));
    const QPointF expected = (QPointF(1000, 1000) + middle) * 1.5 - middle;
    QVERIFY(std::abs(viewport.scrolled().x() - expected.x()) <= 0.5);
    QVERIFY(std::abs(viewport.scrolled().y() - expected.y()) <= 0.5);
}

// With the keyboard's crosshair in view, zooming keeps it where it is on the screen.
void TestPictureViewport::keysZoomAboutTheCrosshair()
{
    Viewport viewport(QSize(3000, 2000));
    viewport.scrollTo(QPoint(1000, 1000));
    PictureSurface *surface = viewport.view.surface();
    surface->setCrosshair(QPoint(1100, 1050));
    // Its pixel's middle is at (100.5, 50.5) in the viewport.
    viewport.view.zoomIn();
    viewport.view.zoomIn();
    QCOMPARE(viewport.view.zoom(), Zoom(2, 1));
    // At 200 % the pixel spans (2200, 2100) to (2202, 2102) of the surface.
    QCOMPARE(surface->mapTo(&viewport.view, QPoint(2201, 2101)), QPoint(101, 51));
    viewport.view.zoomOut();
    viewport.view.zoomOut();
    viewport.view.zoomOut();
    QCOMPARE(viewport.view.zoom(), Zoom(2, 3));
    // At 66.67 % it spans 733.3 to 734 across and 700 to 700.7 down.
    const QPoint at = surface->mapTo(&viewport.view, QPoint(733, 700));
    QVERIFY2(std::abs(at.x() - 100) <= 1 && std::abs(at.y() - 50) <= 1,
             qPrintable(QStringLiteral("(%1, %2)").arg(at.x()).arg(at.y())));
}

void TestPictureViewport::fitToWindowShowsTheWholePicture_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<bool>("bars");

    // The viewport is 600 x 400.
    QTest::newRow("a fifth") << QSize(3000, 2000) << "20%" << QSize(600, 400) << false;
    QTest::newRow("by the height") << QSize(1000, 1600) << "25%" << QSize(250, 400) << false;
    QTest::newRow("enlarged") << QSize(300, 100) << "200%" << QSize(600, 200) << false;
    QTest::newRow("a fraction of no level")
        << QSize(1400, 100) << "42.86%" << QSize(600, 43) << false;
    QTest::newRow("held at the smallest level")
        << QSize(20000, 10) << "6.25%" << QSize(1250, 1) << true;
    QTest::newRow("held at the largest level")
        << QSize(10, 10) << "3200%" << QSize(320, 320) << false;
}

void TestPictureViewport::fitToWindowShowsTheWholePicture()
{
    QFETCH(QSize, picture);
    QFETCH(QString, zoom);
    QFETCH(QSize, shown);
    QFETCH(bool, bars);

    Viewport viewport(picture);
    viewport.view.fitToWindow();
    QCOMPARE(viewport.view.zoom().percentText(), zoom);
    QCOMPARE(viewport.view.surface()->size(), shown);
    QCOMPARE(viewport.view.horizontalBar()->isVisible(), bars);
    QVERIFY(!viewport.view.verticalBar()->isVisible());
    QCOMPARE(viewport.view.surface()->pos(), QPoint(0, 0));
}

void TestPictureViewport::ensureVisibleCountsInPicturePixels()
{
    Viewport viewport(QSize(3000, 2000));
    viewport.view.setZoom(Zoom(8, 1));
    viewport.view.ensureVisible(QRect(2990, 1990, 3, 3));
    // Pixels 2990 to 2992 are logical pixels 23920 to 23943 of the surface.
    const QRect shown(viewport.view.surface()->mapTo(&viewport.view, QPoint(23920, 15920)),
                      QSize(24, 24));
    QVERIFY(QRect(QPoint(0, 0), viewport.view.visibleSize()).contains(shown));
}

// A handle is seven logical pixels across at every zoom, centred on the middle of its pixel;
// the pointer takes hold of it on every picture pixel it overlaps.
void TestPictureViewport::handlesKeepTheirSizeOnTheScreen_data()
{
    QTest::addColumn<Zoom>("zoom");
    QTest::addColumn<QRect>("reach");

    // The frame's top-left handle stands on pixel (100, 60).
    QTest::newRow("actual size: three pixels each way")
        << Zoom::actualSize() << QRect(QPoint(97, 57), QPoint(103, 63));
    // Middle at 201; the handle spans logical 197.5 to 204.5, pixels 98.75 to 102.25.
    QTest::newRow("200 %: two pixels each way")
        << Zoom(2, 1) << QRect(QPoint(98, 58), QPoint(102, 62));
    // Middle at 804 of pixel 800 to 808: the handle lies within its own pixel.
    QTest::newRow("800 %: its own pixel") << Zoom(8, 1) << QRect(QPoint(100, 60), QPoint(100, 60));
    // Middle at 50.25; the handle spans logical 46.75 to 53.75, pixels 93.5 to 107.5.
    QTest::newRow("50 %: seven pixels each way")
        << Zoom(1, 2) << QRect(QPoint(93, 53), QPoint(107, 67));
}

void TestPictureViewport::handlesKeepTheirSizeOnTheScreen()
{
    QFETCH(Zoom, zoom);
    QFETCH(QRect, reach);
    Viewport viewport(QSize(400, 300));
    viewport.view.setZoom(zoom);
    const QRect frame(QPoint(100, 60), QPoint(180, 120));
    QCOMPARE(viewport.view.surface()->handleReach(frame, RegionReshape::Handle::TopLeft), reach);
}

QTEST_MAIN(TestPictureViewport)
#include "tst_pictureviewport.moc"
