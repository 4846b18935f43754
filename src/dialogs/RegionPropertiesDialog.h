// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/MapDocument.h"

#include <QDialog>
#include <QSize>

#include <optional>
#include <variant>

class QFormLayout;
class QLabel;
class QLineEdit;
class SystemServices;

// The texts of a region that is already on the map: link, target, alt text and title. OK keeps
// them, unless the link or the target is blank, which is refused with a beep as for a newly
// marked region; a region that had no link may keep none. Cancel and Esc keep nothing. Its title
// names the region, by the number the list and the undo steps give it. Shown with the region's
// outline, it also shows the shape and takes typed coordinates, which OK refuses beside them
// while they are not well formed or reach beyond the picture.
class RegionPropertiesDialog final : public QDialog
{
    Q_OBJECT
public:
    RegionPropertiesDialog(int region, const RegionProperties &properties, SystemServices &services,
                           QWidget *parent = nullptr);

    RegionProperties properties() const;

    // Shows the region's shape and its coordinates, which the user may type anew: a rectangle's
    // corners as 4 whole numbers in the order the HTML lists them, a circle's centre and radius,
    // a polygon's vertices. Typed coordinates must put the whole region within a picture of
    // `picture`'s size (unchecked where it is empty): drags never take a region out of it, and a
    // browser follows no click beyond it. A window shown without it stays as it always was.
    void showOutline(const RegionOutline &outline, QSize picture);
    // The outline typed; none where the coordinates are as shown or were not shown, so that a
    // region read with fractional numbers keeps them.
    std::optional<RegionOutline> outline() const;

public Q_SLOTS:
    void accept() override;

private:
    // The outline the coordinates describe, or why they describe none.
    std::variant<RegionOutline, QString> typedOutline() const;

    SystemServices &m_services;
    bool m_linkless = false;
    QLineEdit *m_url = nullptr;
    QLineEdit *m_target = nullptr;
    QLineEdit *m_alt = nullptr;
    QLineEdit *m_title = nullptr;
    QFormLayout *m_form = nullptr;
    QLineEdit *m_coords = nullptr;
    QLabel *m_coordsError = nullptr;
    RegionShape::Kind m_kind = RegionShape::Kind::Rectangle;
    QString m_shownCoords;
    QSize m_picture;
};
