// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CornerReadout.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// The readout's surroundings in the window: a grey interior that fills its own background.
std::unique_ptr<QWidget> greyInterior()
{
    auto interior = std::make_unique<QWidget>();
    interior->setAutoFillBackground(true);
    QPalette grey = interior->palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    interior->setPalette(grey);
    interior->resize(360, 60);
    return interior;
}

// Whether any pixel of a rectangle differs from the interior's grey.
bool hasInk(const QImage &image, const QRect &rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != qRgb(0xC0, 0xC0, 0xC0))
                return true;
    return false;
}

// The window as painted on a screen of a scale, in device pixels.
QImage rendered(QWidget &window, qreal scale)
{
    QImage image((QSizeF(window.size()) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    window.render(&image);
    return image;
}

// Counts the events of one type a widget receives.
class EventCounter final : public QObject
{
public:
    EventCounter(QWidget &widget, QEvent::Type type)
        : m_type(type)
    {
        widget.installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

} // namespace

class TestCornerReadout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void paintsAsAPlainLabel_data();
    void paintsAsAPlainLabel();
    void newTextRepaintsTheLabelAlone_data();
    void newTextRepaintsTheLabelAlone();
};

void TestCornerReadout::paintsAsAPlainLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<qreal>("scale");

    const QFont usual;
    QFont bold = usual;
    bold.setBold(true);
    bold.setPixelSize(13);
    QFont serif(QStringLiteral("Serif"));
    serif.setItalic(true);
    serif.setPixelSize(15);

    QTest::newRow("nothing marked") << QString() << 300 << true << usual << 1.0;
    QTest::newRow("two corners") << "(10,20) - (110,80)" << 300 << true << usual << 1.0;
    QTest::newRow("corners of the largest picture")
        << "(32766,32766) - (0,32766)" << 300 << true << usual << 1.0;
    QTest::newRow("the crosshair's pixel") << "(0,0)" << 300 << true << usual << 1.0;
    QTest::newRow("cut off by a narrow window")
        << "(10,20) - (110,80)" << 40 << true << usual << 1.0;
    QTest::newRow("disabled") << "(10,20) - (110,80)" << 300 << false << usual << 1.0;
    // Letters that many fonts kern against each other and against a full stop.
    QTest::newRow("a circle") << "(300,200) r 75" << 300 << true << usual << 1.0;
    QTest::newRow("a polygon") << "(5,6) - (70,80), 12 vertices" << 300 << true << usual << 1.0;
    QTest::newRow("a polygon's first vertex")
        << "(5,6) - (70,80), 1 vertex" << 300 << true << usual << 1.0;
    QTest::newRow("a fraction and a minus")
        << "(10.5,-3) - (-1.25,7)" << 300 << true << usual << 1.0;
    QTest::newRow("a word of other letters") << "Tracing... 4 px" << 300 << true << usual << 1.0;
    QTest::newRow("bold") << "(10,20) - (110,80)" << 300 << true << bold << 1.0;
    QTest::newRow("serif italic polygon")
        << "(5,6) - (70,80), 1 vertex" << 300 << true << serif << 1.0;
    QTest::newRow("at 150 %") << "(10,20) - (110,80)" << 300 << true << usual << 1.5;
    QTest::newRow("at 200 %, a polygon")
        << "(5,6) - (70,80), 12 vertices" << 300 << true << usual << 2.0;
    QTest::newRow("at 125 %, serif") << "(32766,1) - (0,9)" << 300 << true << serif << 1.25;
}

// What the user sees of the readout is what a QLabel of the same text showed in its place, at
// every scale of the screen.
void TestCornerReadout::paintsAsAPlainLabel()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, enabled);
    QFETCH(QFont, font);
    QFETCH(qreal, scale);
    const QRect place(8, 20, width, 18);

    std::unique_ptr<QWidget> labelled = greyInterior();
    auto *label = new QLabel(labelled.get());
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    label->setFont(font);
    label->setText(text);
    label->setEnabled(enabled);

    std::unique_ptr<QWidget> readWindow = greyInterior();
    auto *readout = new CornerReadout(readWindow.get());
    readout->place(place);
    readout->setFont(font);
    readout->setText(text);
    readout->setEnabled(enabled);

    QCOMPARE(readout->geometry(), place);
    const QImage expected = rendered(*labelled, scale);
    // A comparison of two grey rectangles would prove nothing.
    QCOMPARE(hasInk(expected, expected.rect()), !text.isEmpty());
    const QImage shown = rendered(*readWindow, scale);
    QCOMPARE(shown.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel (%1,%2) is %3, a label shows %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(shown.pixel(x, y), 8, 16)
                                     .arg(expected.pixel(x, y), 8, 16)));
}

void TestCornerReadout::newTextRepaintsTheLabelAlone_data()
{
    QTest::addColumn<bool>("readout");
    QTest::addColumn<bool>("parentLaidOut");
    QTest::addColumn<bool>("parentPainted");

    // The plain label shows that the counting sees what a readout must not do.
    QTest::newRow("plain label") << false << true << true;
    QTest::newRow("readout") << true << false << false;
}

// A new text at every mouse movement: the readout asks its window for no new layout and has
// none of the window painted beneath it.
void TestCornerReadout::newTextRepaintsTheLabelAlone()
{
    QFETCH(bool, readout);
    QFETCH(bool, parentLaidOut);
    QFETCH(bool, parentPainted);

    std::unique_ptr<QWidget> interior = greyInterior();
    QLabel *label = nullptr;
    const QRect place(8, 20, 300, 18);
    if (readout) {
        auto *corners = new CornerReadout(interior.get());
        corners->place(place);
        label = corners;
    } else {
        label = new QLabel(interior.get());
        label->setGeometry(place);
    }
    label->setText(QStringLiteral("(10,20) - (110,80)"));
    interior->show();
    QVERIFY(QTest::qWaitForWindowExposed(interior.get()));
    QCoreApplication::processEvents();

    EventCounter layouts(*interior, QEvent::LayoutRequest);
    EventCounter parentPaints(*interior, QEvent::Paint);
    EventCounter labelPaints(*label, QEvent::Paint);
    for (const char *text : {"(10,20) - (111,80)", "(10,20) - (112,81)", "(10,20) - (9,81)"}) {
        label->setText(QString::fromLatin1(text));
        QTRY_VERIFY(labelPaints.count > 0);
        labelPaints.count = 0;
    }
    QCOMPARE(layouts.count > 0, parentLaidOut);
    QCOMPARE(parentPaints.count > 0, parentPainted);
}

QTEST_MAIN(TestCornerReadout)
#include "tst_cornerreadout.moc"
