// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProblemListModel.h"

#include "MapDocument.h"

#include <algorithm>
#include <utility>

ProblemListModel::ProblemListModel(const MapDocument &document, std::function<QSize()> pictureSize,
                                   QObject *parent)
    : QAbstractTableModel(parent)
    , m_document(document)
    , m_pictureSize(std::move(pictureSize))
{
    // The regions and their texts, the picture they must lie on, and the map's name.
    connect(&document, &MapDocument::regionsChanged, this, &ProblemListModel::refresh);
    connect(&document, &MapDocument::pictureChanged, this, &ProblemListModel::refresh);
    connect(&document, &MapDocument::savedStateChanged, this, &ProblemListModel::refresh);
    refresh();
}

int ProblemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_problems.size());
}

int ProblemListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProblemListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MapProblem &problem = m_problems.at(index.row());
    if (role == RegionRole)
        return problem.region;
    if (role == Qt::TextAlignmentRole && index.column() == Region)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // A message too long for the panel's width is read whole from its tooltip.
    if (role == Qt::ToolTipRole && index.column() == Message)
        return problem.message;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Severity:
        return problem.severity == MapProblem::Severity::Error ? tr("Error") : tr("Warning");
    case Region:
        // A kept area is no region; its message says which area it is.
        if (problem.keptArea > 0)
            return tr("Kept area");
        return problem.region == 0 ? tr("Map") : QString::number(problem.region);
    case Message:
        return problem.message;
    default:
        return {};
    }
}

QVariant ProblemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const headers[ColumnCount] = {QT_TR_NOOP("Severity"), QT_TR_NOOP("Region"),
                                                     QT_TR_NOOP("Problem")};
    return tr(headers[section]);
}

void ProblemListModel::refresh()
{
    const QList<MapProblem> now =
        checkMap(m_document, m_pictureSize ? m_pictureSize() : QSize(), &m_shapes);
    if (now == m_problems)
        return;
    const auto oldCount = int(m_problems.size());
    const auto newCount = int(now.size());

    // A step changes a few regions, so the problems of the others stand before and after the
    // changed ones, as they did; only the middle is told of as changed.
    const int shorter = std::min(oldCount, newCount);
    int head = 0;
    while (head < shorter && m_problems.at(head) == now.at(head))
        ++head;
    int tail = 0;
    while (tail < shorter - head &&
           m_problems.at(oldCount - 1 - tail) == now.at(newCount - 1 - tail))
        ++tail;
    const int oldMiddle = oldCount - head - tail;
    const int newMiddle = newCount - head - tail;
    const int replaced = std::min(oldMiddle, newMiddle);

    const bool refreshing = std::exchange(m_refreshing, true);
    if (oldMiddle > newMiddle) {
        beginRemoveRows(QModelIndex(), head + replaced, head + oldMiddle - 1);
        m_problems.remove(head + replaced, oldMiddle - newMiddle);
        endRemoveRows();
    } else if (newMiddle > oldMiddle) {
        beginInsertRows(QModelIndex(), head + replaced, head + newMiddle - 1);
        for (int row = head + replaced; row < head + newMiddle; ++row)
            m_problems.insert(row, now.at(row));
        endInsertRows();
    }
    m_problems = now;
    if (replaced > 0)
        Q_EMIT dataChanged(index(head, 0), index(head + replaced - 1, ColumnCount - 1));
    m_refreshing = refreshing;
}
