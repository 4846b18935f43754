// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/MapCheck.h"

#include <QSize>
#include <QWidget>

#include <optional>

#include <functional>

class MapDocument;
class ProblemListModel;
class QPushButton;
class QTableView;

// The map check's findings as a table, with the fix for corners out of order. Picking a problem
// selects its region; the check follows every change of the map.
class ProblemsView final : public QWidget
{
    Q_OBJECT
public:
    ProblemsView(MapDocument &document, std::function<QSize()> pictureSize,
                 QWidget *parent = nullptr);

    ProblemListModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    QPushButton *putInOrderButton() const { return m_putInOrder; }
    QPushButton *putAllInOrderButton() const { return m_putAllInOrder; }

Q_SIGNALS:
    // The user picked a problem of region `region`, which the document now has selected.
    void regionPicked(int region);

private:
    void followView();
    // Picks the problem of the document's selected region: the one picked before while it is
    // still that region's, else the region's first, else none. The table and the picture show
    // one selection, whatever moved the rows.
    void showSelection();
    void updateButtons();
    // The region of the problem picked in the table; 0 for none or for the whole map.
    int pickedRegion() const;

    MapDocument &m_document;
    ProblemListModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QPushButton *m_putInOrder = nullptr;
    QPushButton *m_putAllInOrder = nullptr;
    // The problem the user picked last, to tell it from another that took its row.
    std::optional<MapProblem> m_picked;
    bool m_showingSelection = false;
};
