// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionListModel.h"

#include "MapDocument.h"
#include "RegionShape.h"
#include "ShownText.h"
#include "modGlobals.h"

#include <algorithm>
#include <utility>

namespace {

// The model's columns after Number are the table's, in the table's order.
RegionTable::Column tableColumn(int column)
{
    static_assert(int(RegionListModel::X1) == int(RegionTable::X1) &&
                  int(RegionListModel::Title) == int(RegionTable::Title));
    return RegionTable::Column(column);
}

bool isCorner(int column)
{
    return column >= RegionListModel::X1 && column <= RegionListModel::Y2;
}

// A circle's or polygon's corners are those of the pixels it can hold, which is what the
// columns can show of it; its numbers are in its tooltip.
RegionCell shownCell(const RegionTable::Row &cells, int column)
{
    if (cells[RegionTable::Shape].isEmpty() || !isCorner(column))
        return cells.at(tableColumn(column));
    const QRect bounds = RegionShape::ofRow(cells).bounds();
    const int corners[] = {bounds.left(), bounds.top(), bounds.right(), bounds.bottom()};
    return RegionCell::fromSingle(float(corners[column - RegionListModel::X1]));
}

} // namespace

RegionListModel::RegionListModel(const MapDocument &document, QObject *parent)
    : QAbstractTableModel(parent)
    , m_document(document)
{
    connect(&document, &MapDocument::regionsChanged, this, &RegionListModel::refresh);
    refresh();
}

int RegionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RegionListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RegionListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole && (column == Number || isCorner(column)))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != SortRole && role != Qt::ToolTipRole)
        return {};

    const Shown &shown = m_rows.at(index.row());
    // A text longer than its column can show is read whole in its tooltip.
    if (role == Qt::ToolTipRole) {
        // A circle's or polygon's corners are its bounds; its own numbers are in their tooltip.
        if (isCorner(column) && !shown.cells[RegionTable::Shape].isEmpty()) {
            return tipText(shown.cells[RegionTable::Shape].toText() + QLatin1Char(' ') +
                           shown.cells[RegionTable::Coords].toText());
        }
        if (column == Number || isCorner(column))
            return {};
        const QString text = shown.cells.at(tableColumn(column)).toText();
        return text.isEmpty() ? QVariant() : QVariant(tipText(text));
    }
    if (column == Number)
        return role == SortRole ? QVariant(shown.region) : QVariant(QString::number(shown.region));
    const RegionCell cell = shownCell(shown.cells, column);
    if (role == SortRole && isCorner(column))
        return QVariant(cell.toSingle());
    return role == SortRole ? cell.toText() : shownText(cell.toText());
}

QVariant RegionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A screen reader names each cell by its column's header.
    static const char *const headers[ColumnCount] = {
        QT_TR_NOOP("Region"), QT_TR_NOOP("X1"),  QT_TR_NOOP("Y1"),
        QT_TR_NOOP("X2"),     QT_TR_NOOP("Y2"),  QT_TR_NOOP("URL"),
        QT_TR_NOOP("Target"), QT_TR_NOOP("Alt"), QT_TR_NOOP("Title")};
    return tr(headers[section]);
}

void RegionListModel::refresh()
{
    const RegionTable &table = m_document.globals().Regions;
    QList<RegionTable::Row> now;
    for (int region = 1; region <= m_document.regionCount(); ++region)
        now << table.row(region);
    const auto oldCount = int(m_rows.size());
    const auto newCount = int(now.size());
    const auto same = [&](int oldRow, int newRow) {
        return m_rows.at(oldRow).cells == now.at(newRow);
    };

    // One step marks, deletes, swaps or edits regions next to each other, so what lies
    // between the unchanged head and the unchanged tail is all that changed.
    const int shorter = std::min(oldCount, newCount);
    int head = 0;
    while (head < shorter && same(head, head))
        ++head;
    if (head == oldCount && head == newCount)
        return;
    int tail = 0;
    while (tail < shorter - head && same(oldCount - 1 - tail, newCount - 1 - tail))
        ++tail;
    const int oldMiddle = oldCount - head - tail;
    const int newMiddle = newCount - head - tail;
    const int replaced = std::min(oldMiddle, newMiddle);

    const bool refreshing = std::exchange(m_refreshing, true);
    if (oldMiddle > newMiddle) {
        beginRemoveRows(QModelIndex(), head + replaced, head + oldMiddle - 1);
        m_rows.remove(head + replaced, oldMiddle - newMiddle);
        endRemoveRows();
    } else if (newMiddle > oldMiddle) {
        beginInsertRows(QModelIndex(), head + replaced, head + newMiddle - 1);
        for (int row = head + replaced; row < head + newMiddle; ++row)
            m_rows.insert(row, Shown{regionOf(row), now.at(row)});
        endInsertRows();
    }
    for (int row = 0; row < newCount; ++row)
        m_rows[row] = Shown{regionOf(row), now.at(row)};
    if (replaced > 0)
        Q_EMIT dataChanged(index(head, 0), index(head + replaced - 1, ColumnCount - 1));
    // The regions after a removed or added one keep their texts but not their numbers.
    if (oldCount != newCount && tail > 0)
        Q_EMIT dataChanged(index(newCount - tail, Number), index(newCount - 1, Number));
    m_refreshing = refreshing;
}
