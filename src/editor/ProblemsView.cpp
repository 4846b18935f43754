// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProblemsView.h"

#include "model/MapDocument.h"
#include "model/ProblemListModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// Builds a table of the document's problems over a ProblemListModel, with two buttons beneath it.
// The view's selection and the document's selected region are kept in step both ways: followView
// carries a pick from the view to the document, and showSelection carries the document's region
// back to the view.
ProblemsView::ProblemsView(MapDocument &document, std::function<QSize()> pictureSize,
                           QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_model(new ProblemListModel(document, std::move(pictureSize), this))
{
    setObjectName(QStringLiteral("problemsContents"));
    setAccessibleName(tr("Map check"));
    auto *layout = new QVBoxLayout(this);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("lstProblems"));
    m_view->setAccessibleName(tr("Problems"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTabKeyNavigation(false);
    // The messages are sentences: wrapped, they are read whole in a panel of any width.
    m_view->setWordWrap(true);
    // Rows size to their contents so that each wrapped message gets the height it needs. The
    // columns size to their contents, and the last one takes the rest of the width.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setAccessibleName(tr("Columns"));
    m_view->horizontalScrollBar()->setAccessibleName(tr("Scroll problems horizontally"));
    m_view->verticalScrollBar()->setAccessibleName(tr("Scroll problems vertically"));
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_view);

    auto *buttons = new QHBoxLayout;
    m_putInOrder = new QPushButton(tr("Put Corners in Order"), this);
    m_putInOrder->setObjectName(QStringLiteral("cmdPutCornersInOrder"));
    m_putInOrder->setAccessibleDescription(
        tr("Makes the first corner of the problem's region its upper left"));
    m_putAllInOrder = new QPushButton(tr("Put All Corners in Order"), this);
    m_putAllInOrder->setObjectName(QStringLiteral("cmdPutAllCornersInOrder"));
    m_putAllInOrder->setAccessibleDescription(
        tr("Makes the first corner of every region its upper left, in one step"));
    buttons->addWidget(m_putInOrder);
    buttons->addWidget(m_putAllInOrder);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ProblemsView::followView);
    connect(m_putInOrder, &QPushButton::clicked, this,
            [this] { m_document.putCornersInOrder(pickedRegion()); });
    connect(m_putAllInOrder, &QPushButton::clicked, this,
            [this] { m_document.putAllCornersInOrder(); });
    // After the model's own connections, so that the buttons and the selection see the problems
    // as they are now.
    connect(&m_document, &MapDocument::regionsChanged, this, &ProblemsView::updateButtons);
    // Any change that may replace the problem rows, and a region selected elsewhere, brings the
    // view's selection back in line with the document's selected region.
    for (const auto change : {&MapDocument::regionsChanged, &MapDocument::pictureChanged,
                              &MapDocument::savedStateChanged})
        connect(&m_document, change, this, &ProblemsView::showSelection);
    connect(&m_document, &MapDocument::selectionChanged, this, &ProblemsView::showSelection);
    // The buttons start in the state of the document as it is when the view is made.
    updateButtons();
}

int ProblemsView::pickedRegion() const
{
    // The region comes from the first selected row through the model's RegionRole, and is 0 when
    // nothing is selected; followView treats 0 as a problem of the whole map.
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.first().data(ProblemListModel::RegionRole).toInt();
}

void ProblemsView::followView()
{
    updateButtons();
    // Rows that come and go move the view's selection by themselves; only the user's picks
    // select a region. A problem of the whole map leaves the selection as it is.
    if (m_model->isRefreshing() || m_showingSelection)
        return;
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // The problem itself is kept, not its row, so that after a refresh showSelection can tell
    // whether the row shown is still the one the user picked.
    m_picked =
        rows.isEmpty() ? std::nullopt : std::optional(m_model->problems().at(rows.first().row()));
    const int region = pickedRegion();
    if (region == 0)
        return;
    m_document.selectRegion(region);
    Q_EMIT regionPicked(region);
}

void ProblemsView::showSelection()
{
    // Moves the view's selection to the first problem of the document's selected region. It clears
    // the selection when no region is selected or the region has no problem.
    const int selected = m_document.selectedRegion();
    const QList<MapProblem> &problems = m_model->problems();
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (!rows.isEmpty()) {
        const MapProblem &shown = problems.at(rows.first().row());
        // A problem of the whole map stays picked while it is the one the user picked.
        const bool stillPicked = m_picked && shown == *m_picked;
        if ((shown.region != 0 && shown.region == selected) || (shown.region == 0 && stillPicked))
            return;
    }
    int row = -1;
    if (selected > 0) {
        // For example, with region 3 selected and problems of regions 0, 3 and 3 in that order,
        // row becomes 1.
        const auto first = std::find_if(problems.cbegin(), problems.cend(),
                                        [&](const MapProblem &p) { return p.region == selected; });
        if (first != problems.cend())
            row = int(first - problems.cbegin());
    }
    // Changing the selection below fires selectionChanged and so followView. With the flag set,
    // followView only updates the buttons: it neither selects the region again nor emits
    // regionPicked. The old value is put back rather than false, so that a nested call leaves an
    // outer call's flag alone.
    const bool showing = std::exchange(m_showingSelection, true);
    if (row < 0) {
        m_view->selectionModel()->clear();
    } else {
        m_view->selectionModel()->setCurrentIndex(m_model->index(row, ProblemListModel::Message),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    }
    m_showingSelection = showing;
    // Kept in step with the row now shown, so that a later showSelection keeps a whole-map problem
    // selected while it is still that problem.
    m_picked = row < 0 ? std::nullopt : std::optional(problems.at(row));
    updateButtons();
}

void ProblemsView::updateButtons()
{
    const int region = pickedRegion();
    // Enabled only for a region from 1 to regionCount whose corners are not yet in order; the
    // other button is enabled only while some region's corners are out of order.
    m_putInOrder->setEnabled(region > 0 && region <= m_document.regionCount() &&
                             !m_document.corners(region).inOrder());
    m_putAllInOrder->setEnabled(m_document.anyCornersOutOfOrder());
}
