// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MapCheck.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSize>

#include <functional>

class MapDocument;

// The problems the map check finds, as a table for item views: severity, region and message,
// in the check's order. It checks the map again on each of the document's signals that can
// change the answer, not when it is painted, and tells its views only of the rows that changed,
// so that a problem still there keeps its selection.
class ProblemListModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Severity, Region, Message, ColumnCount };
    // The region a row concerns, 0 for the whole map and for a kept area, which no view picks.
    static constexpr int RegionRole = Qt::UserRole;

    // `pictureSize` gives the size of the picture the document's regions are on.
    ProblemListModel(const MapDocument &document, std::function<QSize()> pictureSize,
                     QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const QList<MapProblem> &problems() const { return m_problems; }

    // True while the views are being told of a change, when a change of their selection is
    // their own doing and not the user's.
    bool isRefreshing() const { return m_refreshing; }

public Q_SLOTS:
    void refresh();

private:
    const MapDocument &m_document;
    std::function<QSize()> m_pictureSize;
    QList<MapProblem> m_problems;
    // The map is checked again on each change: its circles and polygons are worked out once.
    ShapeCheckMemo m_shapes;
    bool m_refreshing = false;
};
