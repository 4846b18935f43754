// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/MapDocument.h"
#include "model/RegionListModel.h"
#include "model/modGlobals.h"
#include "support/MapActions.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <memory>

namespace {

// A picture host that reports success for any path and loads nothing, so a MapDocument can be
// built without a picture file.
class NoPicture final : public PictureHost
{
public:
    bool showPictureFile(const QString &) override { return true; }
};

// Every row of a model as it reads, cells joined by spaces, "-" for an empty one.
QStringList shown(const QAbstractItemModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            // data() with no role asks for the display text, which for long texts is the shortened
            // form checked in longTextsShowTheirStart.
            const QString text = model.index(row, column).data().toString();
            cells << (text.isEmpty() ? QStringLiteral("-") : text);
        }
        rows << cells.join(QLatin1Char(' '));
    }
    return rows;
}

} // namespace

class TestRegionListModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void header();
    void rowsReadAsStored();
    void longTextsShowTheirStart_data();
    void longTextsShowTheirStart();
    void tooltipsReadTextsWhole_data();
    void tooltipsReadTextsWhole();
    void followsTheDocument_data();
    void followsTheDocument();

private:
    void act(const QString &action);

    // The document and model are built on references to m_globals, and the document on m_host, so
    // each must live at least as long as what is built on it; m_host is a plain member for that
    // reason.
    std::unique_ptr<modGlobals> m_globals;
    NoPicture m_host;
    std::unique_ptr<MapDocument> m_document;
    std::unique_ptr<RegionListModel> m_model;
    // Watches the model for every test function and data row, failing the test through QtTest when
    // a signal and the data that follows it disagree.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// Qt Test calls this before each test function and each data row, so every row starts with an
// empty document and a fresh model.
void TestRegionListModel::init()
{
    m_globals = std::make_unique<modGlobals>();
    m_document = std::make_unique<MapDocument>(*m_globals, m_host);
    m_model = std::make_unique<RegionListModel>(*m_document);
    // Checks every signal the model sends against what its views then read.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// Destroys in the reverse of build order: the tester watches the model and the model reads the
// document. m_globals is left for the next init to replace.
void TestRegionListModel::cleanup()
{
    m_tester.reset();
    m_model.reset();
    m_document.reset();
}

// One user action, as the tests write it. Besides the document's own: "count x,y x,y" is the
// capture's part of marking alone, which the list reads at once; "settings url target" and
// "record" then finish it; "refresh" reads the table again.
void TestRegionListModel::act(const QString &action)
{
    using MapActions::point;
    // Words are split at single spaces, so no word of an action may contain one; row texts use
    // U+00A0 where they need a space inside a word.
    const QStringList w = action.split(QLatin1Char(' '));
    const QString &verb = w.at(0);
    // writeMarkedRegion writes straight into the region table; the refresh is what makes the list
    // take in the new row, reported to views as an insert.
    if (verb == QLatin1String("count")) {
        MapActions::writeMarkedRegion(*m_globals, point(w.at(1)), point(w.at(2)));
        m_model->refresh();
    } else if (verb == QLatin1String("settings")) {
        RegionTable &t = m_globals->Regions;
        t(m_globals->RegionCount, RegionTable::Url) = RegionCell::fromText(w.at(1));
        t(m_globals->RegionCount, RegionTable::TargetFrame) = RegionCell::fromText(w.at(2));
    } else if (verb == QLatin1String("record")) {
        m_document->recordMarkedRegion(m_globals->RegionCount);
    } else if (verb == QLatin1String("refresh")) {
        m_model->refresh();
    } else if (!MapActions::act(*m_document, *m_globals, action)) {
        QFAIL(qPrintable(action));
    }
}

// Nine columns with fixed titles, and no rows while the document holds no regions.
void TestRegionListModel::header()
{
    QStringList headers;
    for (int column = 0; column < m_model->columnCount(); ++column)
        headers << m_model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers,
             (QStringList{"Region", "X1", "Y1", "X2", "Y2", "URL", "Target", "Alt", "Title"}));
    QCOMPARE(m_model->rowCount(), 0);
}

void TestRegionListModel::rowsReadAsStored()
{
    act(QStringLiteral("mark 10,20 110,80 a.htm _top"));
    act(QStringLiteral("mark 50,60 5,6 b.htm main"));
    // The no-break space keeps "The kitchen" one word for act(), which splits at ordinary spaces.
    act(QStringLiteral("edit 2 b.htm main Kitchen The\u00a0kitchen"));
    // A corner written by hand as a fraction and as a text, which no click gives: the list
    // shows what the table holds, as the HTML prints it.
    m_globals->Regions(2, RegionTable::X2) = RegionCell::fromSingle(5.25f);
    m_globals->Regions(2, RegionTable::Y2) = RegionCell::fromText(QStringLiteral("6px"));
    act(QStringLiteral("mark 1,2 3,4"));

    // Region numbers count from 1, and the empty Alt and Title cells show as "-".
    QCOMPARE(shown(*m_model), (QStringList{"1 10 20 110 80 a.htm _top - -",
                                           "2 50 60 5.25 6px b.htm main Kitchen The\u00a0kitchen",
                                           "3 1 2 3 4 - - - -"}));
    // Number columns are right-aligned and centred vertically; text columns such as URL give no
    // alignment, leaving it to the view.
    QCOMPARE(m_model->index(0, RegionListModel::X1).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    QVERIFY(!m_model->index(0, RegionListModel::Url).data(Qt::TextAlignmentRole).isValid());
}

// Display texts of more than 200 UTF-16 units are cut to their first 199 followed by an ellipsis,
// 200 in all; 200 or fewer are shown whole.
void TestRegionListModel::longTextsShowTheirStart_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    const QString a199(199, QLatin1Char('a'));
    QTest::newRow("200 characters, whole") << a199 + QLatin1Char('b') << a199 + QLatin1Char('b');
    QTest::newRow("201 characters, 199 and an ellipsis")
        << a199 + QStringLiteral("bc") << a199 + QStringLiteral("…");
    QTest::newRow("ten million characters") << QString(10'000'000, QLatin1Char('x'))
                                            << QString(199, QLatin1Char('x')) + QStringLiteral("…");
    // U+1F600 takes two UTF-16 units, 199 and 200: it is not cut in half.
    QTest::newRow("a character of two units at the cut")
        << QString(198, QLatin1Char('a')) + QStringLiteral("😀") + QStringLiteral("zz")
        << QString(198, QLatin1Char('a')) + QStringLiteral("…");
}

// A view lays out what it is given; a link of megabytes would freeze it.
void TestRegionListModel::longTextsShowTheirStart()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    act(QStringLiteral("mark 10,20 110,80 a.htm _top"));
    act(QStringLiteral("edit 1 a.htm _top - -"));
    // The four values land in the URL, target and Alt columns, read below and in
    // tooltipsReadTextsWhole, with the last left empty.
    m_document->setProperties(1, {stored, QStringLiteral("_top"), stored, QString()});
    const QModelIndex url = m_model->index(0, RegionListModel::Url);
    QCOMPARE(url.data().toString(), shown);
    QCOMPARE(m_model->index(0, RegionListModel::Alt).data().toString(), shown);
    // The map keeps the whole text.
    QCOMPARE(m_document->properties(1).url, stored);
}

// Tooltips give the whole text in lines of at most 80 UTF-16 units, breaking at a space when one
// falls at the line's end and hard otherwise, with a cap at 1000 characters.
void TestRegionListModel::tooltipsReadTextsWhole_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("tip");

    const QString x80(80, u'x');
    const QString w19(19, u'w');
    QTest::newRow("a short text as it is") << "kitchen.htm"
                                           << "kitchen.htm";
    // 300 with nowhere to break: 80 + 80 + 80 + 60.
    QTest::newRow("300 characters without a space: whole, in lines of 80")
        << QString(300, u'x') << x80 + '\n' + x80 + '\n' + x80 + '\n' + QString(60, u'x');
    QTest::newRow("80 characters: one line") << x80 << x80;
    // Four words of 19 with three spaces make 79; one more space and word would make 99, so the
    // line breaks at that space, which is dropped.
    QTest::newRow("a sentence breaks at a space, which goes")
        << QStringList(5, w19).join(u' ') << QStringList(4, w19).join(u' ') + '\n' + w19;
    QTest::newRow("its own line breaks kept") << "The\nhall"
                                              << "The\nhall";
    // 12 lines of 80 are 960 characters, then 39 more and the ellipsis make 1000.
    QTest::newRow("ten million characters: the first thousand")
        << QString(10'000'000, u'x')
        << QStringList(12, x80).join(u'\n') + '\n' + QString(39, u'x') + QStringLiteral("\u2026");
    // U+1F600 takes two UTF-16 units, 80 and 81: it goes whole to the next line.
    QTest::newRow("a character of two units at a line's end")
        << QString(79, u'a') + QStringLiteral("\U0001F600b")
        << QString(79, u'a') + '\n' + QStringLiteral("\U0001F600b");
}

// URL and Alt carry the long text; the target's tooltip is its short text as it is.
void TestRegionListModel::tooltipsReadTextsWhole()
{
    QFETCH(QString, stored);
    QFETCH(QString, tip);
    act(QStringLiteral("mark 10,20 110,80 a.htm _top"));
    m_document->setProperties(1, {stored, QStringLiteral("_top"), stored, QString()});
    QCOMPARE(m_model->index(0, RegionListModel::Url).data(Qt::ToolTipRole).toString(), tip);
    QCOMPARE(m_model->index(0, RegionListModel::Alt).data(Qt::ToolTipRole).toString(), tip);
    QCOMPARE(m_model->index(0, RegionListModel::Target).data(Qt::ToolTipRole).toString(),
             QString("_top"));
    // Numbers are shown whole, and an empty text has nothing to tell.
    QVERIFY(!m_model->index(0, RegionListModel::Number).data(Qt::ToolTipRole).isValid());
    QVERIFY(!m_model->index(0, RegionListModel::X2).data(Qt::ToolTipRole).isValid());
    QVERIFY(!m_model->index(0, RegionListModel::Title).data(Qt::ToolTipRole).isValid());
}

// Each row marks regions before logging starts, then runs its actions with the model's signals
// logged.
void TestRegionListModel::followsTheDocument_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("rows");
    // What the views are told, in order: rows inserted or removed, and rows whose cells
    // changed, with the first and last column.
    QTest::addColumn<QStringList>("told");

    // Three regions: a and b with URL and target, c with corners only.
    const QString a = QStringLiteral("mark 10,20 110,80 a.htm _top");
    const QString b = QStringLiteral("mark 50,60 5,6 b.htm main");
    const QString c = QStringLiteral("mark 1,2 3,4");
    const QStringList abc{a, b, c};
    const QString rowA = QStringLiteral("10 20 110 80 a.htm _top - -");
    const QString rowB = QStringLiteral("50 60 5 6 b.htm main - -");
    const QString rowC = QStringLiteral("1 2 3 4 - - - -");
    // Adds the 1-based region number each row shows in the first column.
    const auto rows = [](const QStringList &regions) {
        QStringList numbered;
        for (int i = 0; i < regions.size(); ++i)
            numbered << QString::number(i + 1) + QLatin1Char(' ') + regions.at(i);
        return numbered;
    };

    // A new last region is one insert of row 2 and nothing else.
    QTest::newRow("mark a region") << QStringList{a, b} << QStringList{c}
                                   << rows({rowA, rowB, rowC}) << QStringList{"insert 2-2"};
    // The refresh after counting inserts row 2; recording it later reports all nine columns of
    // that row changed, 0 to 8.
    QTest::newRow("a region counted before its settings, then recorded")
        << QStringList{a, b} << QStringList{"count 1,2 3,4", "settings c.htm _top", "record"}
        << rows({rowA, rowB, "1 2 3 4 c.htm _top - -"})
        << QStringList{"insert 2-2", "change 2-2 0-8"};
    // Removing row 1 moves c up from number 3 to 2, so only column 0 of the row now at index 1
    // changes.
    QTest::newRow("delete the middle region: the last one is renumbered")
        << abc << QStringList{"delete 2"} << rows({rowA, rowC})
        << QStringList{"remove 1-1", "change 1-1 0-0"};
    // Both rows after the first move up, so the numbers of rows 0 and 1 change.
    QTest::newRow("delete the first region") << abc << QStringList{"delete 1"} << rows({rowB, rowC})
                                             << QStringList{"remove 0-0", "change 0-1 0-0"};
    QTest::newRow("delete the last region")
        << abc << QStringList{"delete 3"} << rows({rowA, rowB}) << QStringList{"remove 2-2"};
    // Undo puts the row back at index 0 and the two after it take their old numbers again.
    QTest::newRow("undo a delete")
        << abc << QStringList{"delete 1", "undo"} << rows({rowA, rowB, rowC})
        << QStringList{"remove 0-0", "change 0-1 0-0", "insert 0-0", "change 1-2 0-0"};
    // Moving a region up swaps two rows, reported as all columns of rows 1 and 2 changing, with no
    // move signal.
    QTest::newRow("move up") << abc << QStringList{"up 3"} << rows({rowA, rowC, rowB})
                             << QStringList{"change 1-2 0-8"};
    // The move and its undo each change rows 0 and 1 in full.
    QTest::newRow("move down, undo")
        << abc << QStringList{"down 1", "undo"} << rows({rowA, rowB, rowC})
        << QStringList{"change 0-1 0-8", "change 0-1 0-8"};
    // A move on the picture changes only its own row, reported over all nine columns.
    QTest::newRow("move a region on the picture")
        << abc << QStringList{"move 2 40,50 -5,-4"}
        << rows({rowA, "40 50 -5 -4 b.htm main - -", rowC}) << QStringList{"change 1-1 0-8"};
    QTest::newRow("undo a mark") << abc << QStringList{"undo"} << rows({rowA, rowB})
                                 << QStringList{"remove 2-2"};
    // A load empties the list with a single remove of all three rows, not a reset.
    QTest::newRow("load") << abc << QStringList{"load /p/two.png"} << QStringList{}
                          << QStringList{"remove 0-2"};
    // Undoing the load inserts the three rows back in one step.
    QTest::newRow("undo a load") << abc << QStringList{"load /p/two.png", "undo"}
                                 << rows({rowA, rowB, rowC})
                                 << QStringList{"remove 0-2", "insert 0-2"};
    // Moving a region to the corners it already has and refreshing must tell the views nothing.
    QTest::newRow("nothing changed") << abc << QStringList{"move 1 10,20 110,80", "refresh"}
                                     << rows({rowA, rowB, rowC}) << QStringList{};
    // The first two rows differ only in their numbers, so removing index 1 and renumbering the row
    // after it leaves the views with the same rows as removing index 0 and renumbering two; the
    // row expects the first, shorter report.
    QTest::newRow("two equal regions, the first deleted")
        << QStringList{a, a, b} << QStringList{"delete 1"} << rows({rowA, rowB})
        << QStringList{"remove 1-1", "change 1-1 0-0"};
}

void TestRegionListModel::followsTheDocument()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, told);

    // The setup actions run before the connections, so their signals are not logged.
    for (const QString &action : before)
        act(action);
    QStringList log;
    const auto span = [](int first, int last) {
        return QStringLiteral("%1-%2").arg(first).arg(last);
    };
    connect(
        m_model.get(), &QAbstractItemModel::rowsInserted, this,
        [&](const QModelIndex &, int first, int last) { log << "insert " + span(first, last); });
    connect(
        m_model.get(), &QAbstractItemModel::rowsRemoved, this,
        [&](const QModelIndex &, int first, int last) { log << "remove " + span(first, last); });
    connect(m_model.get(), &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex &from, const QModelIndex &to) {
                log << "change " + span(from.row(), to.row()) + QLatin1Char(' ') +
                           span(from.column(), to.column());
            });
    // A reset is logged too, so no expected log allows the model to reset in place of precise
    // signals.
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, [&] { log << "reset"; });

    for (const QString &action : actions)
        act(action);
    // log and span are locals captured by reference; disconnecting here keeps any signal sent
    // after this function returns from reaching them.
    disconnect(m_model.get(), nullptr, this, nullptr);
    QCOMPARE(shown(*m_model), rows);
    QCOMPARE(log, told);
}

// Runs the tests under a non-GUI application object.
QTEST_GUILESS_MAIN(TestRegionListModel)
#include "tst_regionlistmodel.moc"
