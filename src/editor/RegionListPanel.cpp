// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionListPanel.h"

#include "ProblemsView.h"
#include "model/MapDocument.h"
#include "model/ProblemListModel.h"
#include "model/RegionListModel.h"
#include "model/RegionTable.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

class RegionTableView final : public QTableView
{
public:
    using QTableView::QTableView;

    // Wide enough at first for the number, the corners and the start of the link; the user
    // widens the panel for the rest.
    QSize sizeHint() const override
    {
        return QSize(fontMetrics().averageCharWidth() * 64, QTableView::sizeHint().height());
    }
};

// Room for a whole number and whole corners, and for the start of each text, whose tooltip
// reads it whole; every column at least as wide as its header. Fixed rather than fitted to the
// contents, so that one long link cannot push the others out of view; the user drags a column
// wider.
void setColumnWidths(QTableView &view)
{
    const QFontMetrics metrics = view.fontMetrics();
    // The margins an item view draws a cell's text within.
    const int margins =
        2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    const auto digits = [&](int count) {
        return metrics.horizontalAdvance(QString(count, u'0')) + margins;
    };
    const auto characters = [&](int count) { return metrics.averageCharWidth() * count + margins; };
    // Regions number up to 100; corners are picture pixels, with a fraction now and then.
    const int widths[RegionListModel::ColumnCount] = {
        digits(3),      digits(5),      digits(5),      digits(5),     digits(5),
        characters(24), characters(10), characters(16), characters(16)};
    QHeaderView *header = view.horizontalHeader();
    for (int column = 0; column < RegionListModel::ColumnCount; ++column)
        header->resizeSection(column, std::max(widths[column], header->sectionSizeHint(column)));
}

} // namespace

RegionListPanel::RegionListPanel(MapDocument &document, std::function<QSize()> pictureSize,
                                 QWidget *parent)
    : QDockWidget(tr("Region List"), parent)
    , m_document(document)
    , m_model(new RegionListModel(document, this))
    , m_sorted(new QSortFilterProxyModel(this))
{
    setObjectName(QStringLiteral("dockRegionList"));

    m_sorted->setObjectName(QStringLiteral("sortedRegions"));
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(RegionListModel::SortRole);
    m_sorted->setSortCaseSensitivity(Qt::CaseInsensitive);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabRegionList"));
    m_tabs->setAccessibleName(tr("Region list and problems"));
    // Flush with the dock, as the list was before it had a neighbour.
    m_tabs->setDocumentMode(true);
    // A screen reader meets the tab widget's own parts as well.
    m_tabs->tabBar()->setAccessibleName(tr("Region list tabs"));
    if (auto *pages = m_tabs->findChild<QStackedWidget *>())
        pages->setAccessibleName(tr("Region list pages"));

    auto *contents = new QWidget(m_tabs);
    contents->setObjectName(QStringLiteral("regionListContents"));
    auto *layout = new QVBoxLayout(contents);

    m_count = new QLabel(contents);
    m_count->setObjectName(QStringLiteral("lblRegionCount"));
    m_count->setTextFormat(Qt::PlainText);
    m_count->setAccessibleDescription(tr("Regions on the map, and the most it can hold"));
    layout->addWidget(m_count);

    m_view = new RegionTableView(contents);
    m_view->setObjectName(QStringLiteral("lstRegions"));
    m_view->setAccessibleName(tr("Regions"));
    m_view->setModel(m_sorted);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Shift and Ctrl pick several regions, as on the picture.
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTabKeyNavigation(false);
    m_view->setWordWrap(false);
    // Unsorted until the user clicks a header, and a third click on it goes back to the
    // regions' own order.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->horizontalHeader()->setSortIndicatorClearable(true);
    m_view->setSortingEnabled(true);
    // The Region column numbers the rows; row numbers in sorted order would contradict it.
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setAccessibleName(tr("Columns"));
    m_view->horizontalScrollBar()->setAccessibleName(tr("Scroll region list horizontally"));
    m_view->verticalScrollBar()->setAccessibleName(tr("Scroll region list vertically"));
    m_view->horizontalHeader()->setStretchLastSection(true);
    setColumnWidths(*m_view);
    layout->addWidget(m_view);
    m_tabs->addTab(contents, tr("Regions"));

    m_problems = new ProblemsView(m_document, std::move(pictureSize), m_tabs);
    m_tabs->addTab(m_problems, problemsTabText(0));
    const ProblemListModel *problems = m_problems->model();
    connect(problems, &QAbstractItemModel::rowsInserted, this, &RegionListPanel::updateProblemsTab);
    connect(problems, &QAbstractItemModel::rowsRemoved, this, &RegionListPanel::updateProblemsTab);
    connect(m_problems, &ProblemsView::regionPicked, this, &RegionListPanel::regionPicked);
    updateProblemsTab();
    setWidget(m_tabs);

    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RegionListPanel::followView);
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        m_document.selectRegion(RegionListModel::regionOf(m_sorted->mapToSource(index).row()));
        Q_EMIT propertiesRequested();
    });
    // After the model's own connection, so that the rows are already there to select.
    connect(&m_document, &MapDocument::regionsChanged, this, &RegionListPanel::refresh);
    connect(&m_document, &MapDocument::selectionChanged, this, &RegionListPanel::showSelection);
    connect(&m_document, &MapDocument::selectedRegionsChanged, this,
            [this] { showSelection(m_document.selectedRegion()); });
    // Shown from the menu, the list, or the problems if that is the tab left open, takes the
    // keys at once.
    connect(toggleViewAction(), &QAction::triggered, this, [this](bool shown) {
        if (shown)
            (m_tabs->currentWidget() == m_problems ? m_problems->view() : m_view)
                ->setFocus(Qt::OtherFocusReason);
    });
    refresh();
}

QString RegionListPanel::countText(int count)
{
    return tr("%1 of %2 regions").arg(count).arg(RegionTable::MaxRegions);
}

QString RegionListPanel::problemsTabText(int count)
{
    return tr("Problems (%1)").arg(count);
}

void RegionListPanel::showProblems()
{
    show();
    raise();
    m_tabs->setCurrentWidget(m_problems);
    m_problems->view()->setFocus(Qt::ShortcutFocusReason);
}

void RegionListPanel::updateProblemsTab()
{
    const int count = m_problems->model()->rowCount();
    const int tab = m_tabs->indexOf(m_problems);
    m_tabs->setTabText(tab, problemsTabText(count));
    m_tabs->setTabToolTip(tab, count == 1 ? tr("The map check finds 1 problem")
                                          : tr("The map check finds %1 problems").arg(count));
}

void RegionListPanel::refresh()
{
    m_model->refresh();
    m_count->setText(countText(m_model->rowCount()));
    // A removed row may have taken the view's selection to its neighbour.
    showSelection(m_document.selectedRegion());
}

void RegionListPanel::followView()
{
    // The view moves its selection by itself when rows come and go; only the user's picks
    // are the document's.
    if (m_showing || m_model->isRefreshing())
        return;
    const QItemSelectionModel *selection = m_view->selectionModel();
    QList<int> picked;
    for (const QModelIndex &row : selection->selectedRows())
        picked.append(RegionListModel::regionOf(m_sorted->mapToSource(row).row()));
    // Those selected before keep their order, and the regions picked now follow.
    QList<int> regions;
    for (const int region : m_document.selectedRegions()) {
        if (picked.contains(region))
            regions.append(region);
    }
    std::sort(picked.begin(), picked.end());
    for (const int region : std::as_const(picked)) {
        if (!regions.contains(region))
            regions.append(region);
    }
    const QModelIndex current = selection->currentIndex();
    const int currentRegion =
        current.isValid() ? RegionListModel::regionOf(m_sorted->mapToSource(current).row()) : 0;
    const int worked = regions.contains(currentRegion) ? currentRegion
                       : regions.isEmpty()             ? 0
                                                       : regions.constLast();
    if (regions == m_document.selectedRegions() && worked == m_document.selectedRegion())
        return;
    const bool moved = worked != m_document.selectedRegion();
    m_document.selectRegions(regions, worked);
    if (moved && worked > 0)
        Q_EMIT regionPicked(worked);
}

void RegionListPanel::showSelection(int region)
{
    const auto shownRow = [this](int region) {
        return m_sorted->mapFromSource(m_model->index(RegionListModel::rowOf(region), 0));
    };
    const QModelIndex shown = shownRow(region);
    QItemSelectionModel *selection = m_view->selectionModel();
    QItemSelection wanted;
    for (const int other : m_document.selectedRegions()) {
        const QModelIndex row = shownRow(other);
        if (row.isValid())
            wanted.select(row, row.siblingAtColumn(m_sorted->columnCount() - 1));
    }
    QList<int> wantedRows;
    for (const QModelIndex &index : wanted.indexes())
        wantedRows.append(index.row());
    QList<int> selectedRows;
    for (const QModelIndex &index : selection->selectedIndexes())
        selectedRows.append(index.row());
    std::sort(wantedRows.begin(), wantedRows.end());
    std::sort(selectedRows.begin(), selectedRows.end());
    const bool already = wantedRows == selectedRows;
    if (already && (!shown.isValid() || selection->currentIndex().row() == shown.row()))
        return;
    m_showing = true;
    if (shown.isValid()) {
        selection->setCurrentIndex(shown, QItemSelectionModel::NoUpdate);
        selection->select(wanted, QItemSelectionModel::ClearAndSelect);
        m_view->scrollTo(shown);
    } else {
        selection->clearSelection();
    }
    m_showing = false;
}
