// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDockWidget>

class MapDocument;
class QLabel;
class QSortFilterProxyModel;
class QTableView;
class RegionListModel;

// The regions of the map as a list docked beside the picture, with their count. The selected
// row is the document's selected region, both ways. Sorting by a column changes only the order
// the rows are read in; the regions keep theirs.
class RegionListPanel final : public QDockWidget
{
    Q_OBJECT
public:
    explicit RegionListPanel(MapDocument &document, QWidget *parent = nullptr);

    RegionListModel *model() const { return m_model; }
    QSortFilterProxyModel *sortedModel() const { return m_sorted; }
    QTableView *view() const { return m_view; }
    QLabel *countLabel() const { return m_count; }

    static QString countText(int count);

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

    MapDocument &m_document;
    RegionListModel *m_model = nullptr;
    QSortFilterProxyModel *m_sorted = nullptr;
    QTableView *m_view = nullptr;
    QLabel *m_count = nullptr;
    // Set while the panel itself selects the document's region in the view.
    bool m_showing = false;
};
