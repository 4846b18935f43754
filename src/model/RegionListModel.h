// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegionTable.h"

#include <QAbstractTableModel>
#include <QList>

class MapDocument;

// The regions of a map as a table for item views: one row per region in region order, its
// number, its four corners as they are stored, and its texts, long ones shortened and read
// whole in their tooltips. It follows the document's regionsChanged() and tells its views
// exactly which rows came, went or changed, so that a view keeps its selection and scroll
// position across a step.
class RegionListModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Number, X1, Y1, X2, Y2, Url, Target, Alt, Title, ColumnCount };
    // What a column sorts by: numbers as numbers, texts as texts.
    static constexpr int SortRole = Qt::UserRole;

    explicit RegionListModel(const MapDocument &document, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Region n is row n - 1.
    static int regionOf(int row) { return row + 1; }
    static int rowOf(int region) { return region - 1; }

    // True while the views are being told of a change, when a change of their selection is
    // their own doing and not the user's.
    bool isRefreshing() const { return m_refreshing; }

public Q_SLOTS:
    // Reads the table again. Also for a region the capture has counted before the document
    // records it.
    void refresh();

private:
    // A region as the views were last told of it: the table itself changes before anyone is
    // told, and a row that moves up or down keeps its old number until they hear of the new.
    struct Shown
    {
        int region = 0;
        RegionTable::Row cells;
    };

    const MapDocument &m_document;
    QList<Shown> m_rows;
    bool m_refreshing = false;
};
