// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArrangeCommands.h"

#include "model/MapDocument.h"
#include "model/RegionCapture.h"

#include <QAction>
#include <QMenu>

#include <utility>

using RegionArrange::Arrangement;

namespace {

// One menu command: its object name, its caption (marked for translation in the "ArrangeCommands"
// context that tr() uses here, so the same text serves the menu and the undo step's name), the
// arrangement it applies, and two flags for enabling and grouping.
struct Command
{
    const char *name;
    const char *caption;
    Arrangement arrangement;
    // Spacing needs three regions; the others two.
    int least;
    // The first of a group, after a separator.
    bool startsGroup;
};

// Every caption with an access key of its own.
constexpr Command Commands[] = {
    {"mnuAlignLeft", QT_TRANSLATE_NOOP("ArrangeCommands", "Align &Left"), Arrangement::AlignLeft, 2,
     false},
    {"mnuAlignCentre", QT_TRANSLATE_NOOP("ArrangeCommands", "Align &Centre"),
     Arrangement::AlignCentre, 2, false},
    {"mnuAlignRight", QT_TRANSLATE_NOOP("ArrangeCommands", "Align &Right"), Arrangement::AlignRight,
     2, false},
    {"mnuAlignTop", QT_TRANSLATE_NOOP("ArrangeCommands", "Align &Top"), Arrangement::AlignTop, 2,
     false},
    {"mnuAlignMiddle", QT_TRANSLATE_NOOP("ArrangeCommands", "Align &Middle"),
     Arrangement::AlignMiddle, 2, false},
    {"mnuAlignBottom", QT_TRANSLATE_NOOP("ArrangeCommands", "Align &Bottom"),
     Arrangement::AlignBottom, 2, false},
    {"mnuDistributeHorizontally", QT_TRANSLATE_NOOP("ArrangeCommands", "Distribute &Horizontally"),
     Arrangement::DistributeHorizontally, 3, true},
    {"mnuDistributeVertically", QT_TRANSLATE_NOOP("ArrangeCommands", "Distribute &Vertically"),
     Arrangement::DistributeVertically, 3, false},
    {"mnuSameWidth", QT_TRANSLATE_NOOP("ArrangeCommands", "Same &Width"), Arrangement::SameWidth, 2,
     true},
    {"mnuSameHeight", QT_TRANSLATE_NOOP("ArrangeCommands", "Same H&eight"), Arrangement::SameHeight,
     2, false},
    {"mnuSameSize", QT_TRANSLATE_NOOP("ArrangeCommands", "Same &Size"), Arrangement::SameSize, 2,
     false},
};

} // namespace

// Builds the menu from the table and keeps the actions' enabled state in step with the selection,
// the regions and the capture state.
ArrangeCommands::ArrangeCommands(MapDocument &document, RegionCapture &capture,
                                 std::function<QSize()> pictureSize, QWidget *parent)
    : QObject(parent)
    , m_document(document)
    , m_capture(capture)
    , m_pictureSize(std::move(pictureSize))
    , m_menu(new QMenu(tr("Arran&ge"), parent))
{
    m_menu->setObjectName(QStringLiteral("mnuArrange"));
    for (const Command &command : Commands) {
        if (command.startsGroup)
            m_menu->addSeparator();
        QAction *action = m_menu->addAction(tr(command.caption));
        action->setObjectName(QLatin1String(command.name));
        const Arrangement arrangement = command.arrangement;
        // The arrangement is captured by value, so each action applies its own command.
        connect(action, &QAction::triggered, this, [this, arrangement] { arrange(arrangement); });
        (command.least == 3 ? m_forThree : m_forTwo).append(action);
    }
    // Any change to the selection, the regions or the capture mode can change how many regions an
    // arrangement may use.
    connect(&m_document, &MapDocument::selectedRegionsChanged, this,
            &ArrangeCommands::updateActions);
    connect(&m_document, &MapDocument::regionsChanged, this, &ArrangeCommands::updateActions);
    connect(&m_capture, &RegionCapture::stateChanged, this, &ArrangeCommands::updateActions);
    // Sets the state once before any signal arrives.
    updateActions();
}

void ArrangeCommands::updateActions()
{
    // While a new region is being marked the count is taken as zero, disabling everything; with
    // two regions selected, only the three-region distribute commands stay off.
    const qsizetype count = m_capture.NewRegionMode() ? 0 : m_document.selectedRegions().size();
    for (QAction *action : std::as_const(m_forTwo))
        action->setEnabled(count >= 2);
    for (QAction *action : std::as_const(m_forThree))
        action->setEnabled(count >= 3);
    // Every command needs at least two regions, so the whole menu goes grey below that.
    m_menu->setEnabled(count >= 2);
}

void ArrangeCommands::arrange(Arrangement arrangement)
{
    const QList<int> rows = m_document.selectedRegions();
    // Repeats updateActions' rule, because arrange() is public and may be called without the menu.
    if (rows.size() < 2 || m_capture.NewRegionMode())
        return;
    std::vector<RegionOutline> outlines;
    for (const int row : rows)
        outlines.push_back(m_document.outline(row));
    const std::vector<RegionOutline> arranged =
        RegionArrange::arranged(outlines, arrangement, m_pictureSize());
    QList<std::pair<int, RegionOutline>> changes;
    // Outlines were gathered in the order of rows, so result i belongs to rows[i].
    for (qsizetype i = 0; i < rows.size(); ++i)
        changes.append({rows.at(i), arranged.at(std::size_t(i))});
    // The step is named as the menu names the command.
    QString text;
    // For example "Align &Left" names the step "Align Left".
    for (const Command &command : Commands) {
        if (command.arrangement == arrangement)
            text = tr(command.caption).remove(QLatin1Char('&'));
    }
    // One call, so all the selected regions change in a single step.
    m_document.setOutlines(text, changes);
}
