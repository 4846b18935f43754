// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDockWidget>
#include <QSize>

#include <functional>

class MapDocument;
class ProblemsView;
class QLabel;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;
class RegionListModel;

// The regions of the map as a list docked beside the picture, with their count, and on a second
// tab the problems the map check finds. The selected row is the document's selected region,
// both ways. Sorting by a column changes only the order the rows are read in; the regions keep
// theirs.
class RegionListPanel final : public QDockWidget
{
    Q_OBJECT
public:
    // `pictureSize` gives the size of the picture, against which the check measures regions.
    explicit RegionListPanel(MapDocument &document, std::function<QSize()> pictureSize = {},
                             QWidget *parent = nullptr);

    RegionListModel *model() const { return m_model; }
    QSortFilterProxyModel *sortedModel() const { return m_sorted; }
    QTableView *view() const { return m_view; }
    QLabel *countLabel() const { return m_count; }
    QTabWidget *tabs() const { return m_tabs; }
    ProblemsView *problems() const { return m_problems; }

    static QString countText(int count);
    static QString problemsTabText(int count);

    // Shows the panel at its Problems tab, with the keys in the table of problems.
    void showProblems();

public Q_SLOTS:
    // Reads the regions again, also for one the capture has counted before the document
    // records it.
    void refresh();

Q_SIGNALS:
    // The user picked region `region` in the list, which the document now has selected.
    void regionPicked(int region);
    // A double-click on a region, which the document now has selected. Enter and Del in the
    // list need nothing of their own: the main window's shortcuts act on the same selection.
    void propertiesRequested();

private:
    void followView();
    void showSelection(int region);
    void updateProblemsTab();

    MapDocument &m_document;
    RegionListModel *m_model = nullptr;
    QSortFilterProxyModel *m_sorted = nullptr;
    QTableView *m_view = nullptr;
    QLabel *m_count = nullptr;
    QTabWidget *m_tabs = nullptr;
    ProblemsView *m_problems = nullptr;
    // Set while the panel itself selects the document's region in the view.
    bool m_showing = false;
};
