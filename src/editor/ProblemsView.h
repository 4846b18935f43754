// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QWidget>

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
    void updateButtons();
    // The region of the problem picked in the table; 0 for none or for the whole map.
    int pickedRegion() const;

    MapDocument &m_document;
    ProblemListModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QPushButton *m_putInOrder = nullptr;
    QPushButton *m_putAllInOrder = nullptr;
};
