// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapDocument.h"

#include "RegionShape.h"
#include "modGlobals.h"

#include <QMap>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// Turns a text into a cell for the four text columns. The empty case makes a field cleared back to
// nothing compare equal to a field never edited, so editRow and changeProperties see no change and
// push no step.
RegionCell textCell(const QString &text)
{
    // A text never given stays empty, as the table has it for a region never edited.
    return text.isEmpty() ? RegionCell() : RegionCell::fromText(text);
}

// Swaps the coordinates of the axes on which the first corner comes after the second. The
// values move as they are, not rounded, in the kinds the capture stores: Y1 an Int16 where it
// is a 16-bit whole number, as a page reading leaves it, and the others Singles.
void putInOrder(RegionTable::Row &cells, const ClickedCorners &corners)
{
    // Reads a cell as a Single whatever kind it holds, so each value moved by this function leaves
    // as a Single, except the Y1 written below.
    const auto single = [&](RegionTable::Column column) {
        return RegionCell::fromSingle(cells[column].toSingle());
    };
    // The test uses the corners passed in, not the cells. Both callers take them from the table as
    // it stood when the row was copied, so they describe the same values.
    if (corners.first.x() > corners.second.x()) {
        const RegionCell x1 = single(RegionTable::X1);
        cells[RegionTable::X1] = single(RegionTable::X2);
        cells[RegionTable::X2] = x1;
    }
    // Example: Y1 holds Int16 40 and Y2 holds Single 10.0. After the swap Y1 holds Int16 10 and Y2
    // holds Single 40. With Y2 at 10.5, Y1 would get Single 10.5 instead.
    if (corners.first.y() > corners.second.y()) {
        const RegionCell y1 = single(RegionTable::Y1);
        const float y2 = cells[RegionTable::Y2].toSingle();
        // True only for a whole number inside the Int16 range, where the cast below loses nothing.
        // So 10.0 becomes Int16 10, while 10.5 or 40000 stays a Single.
        const bool whole16 = std::trunc(y2) == y2 && y2 >= -32768.0f && y2 <= 32767.0f;
        cells[RegionTable::Y1] =
            whole16 ? RegionCell::fromInt16(std::int16_t(y2)) : RegionCell::fromSingle(y2);
        cells[RegionTable::Y2] = y1;
    }
}

// The kinds the capture stores, so that a moved or typed region prints as a marked one does.
void writeCorners(RegionTable::Row &cells, const ClickedCorners &corners)
{
    // Writes only the four corner cells and leaves every other cell of the row as it was.
    cells[RegionTable::X1] = RegionCell::fromSingle(float(corners.first.x()));
    cells[RegionTable::Y1] = RegionCell::fromInt16(std::int16_t(corners.first.y()));
    cells[RegionTable::X2] = RegionCell::fromSingle(float(corners.second.x()));
    cells[RegionTable::Y2] = RegionCell::fromSingle(float(corners.second.y()));
}

// `count` rows from `first` on.
QList<int> rowsFrom(int first, int count)
{
    // For example, first 5 and count 3 give 5, 6, 7. A count of 0 gives an empty list, which
    // selects nothing.
    QList<int> rows;
    for (int row = first; row < first + count; ++row)
        rows.append(row);
    return rows;
}

} // namespace

// The part of the map a step changes, as it stands before or after the step.
struct MapDocument::State
{
    // The region count to restore. `rows` holds only the rows the step touches, keyed by row
    // number from 1, and apply writes only those, so all other rows stay as they are.
    int count = 0;
    QMap<int, RegionTable::Row> rows;
    // Path and file title, for a step that changes the picture.
    std::optional<std::pair<QString, QString>> picture;
    // The map's name and file are not here: where the map is saved is no part of its content,
    // and an undo that switched it would make the next save overwrite another page.
    std::optional<QList<KeptArea>> kept;
    // The picture's alt text and the page's title, content of the map like its kept areas.
    std::optional<std::pair<QString, QString>> pageTexts;
    // The name, only for the step in which the user gave it: that is an edit, not where the map
    // was saved.
    std::optional<QString> name;
    // The selected regions and the one worked on among them.
    QList<int> selection;
    // 0 when no region is worked on.
    int selected = 0;
};

// An undo step that holds the touched part of the map before and after. Undo applies the before
// state and redo the after state, both through MapDocument::apply.
class MapDocument::Step final : public QUndoCommand
{
public:
    // `done` is true for a change already made in the table before the step is pushed.
    Step(MapDocument &document, const QString &text, State before, State after, bool done)
        : QUndoCommand(text)
        , m_document(document)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_done(done)
    {}

    // Read by showPictureOf, which looks at the picture a step would switch to.
    const State &before() const { return m_before; }
    const State &after() const { return m_after; }

    void redo() override
    {
        // A step recorded after the fact is already in the table when it is pushed.
        if (std::exchange(m_done, false))
            return;
        // The first redo comes from QUndoStack::push itself. For a normal step, that first redo is
        // what makes the change.
        m_document.apply(m_after);
    }
    void undo() override { m_document.apply(m_before); }

private:
    // The document owns the stack and the stack owns its steps, so no step outlives the document
    // it refers to.
    MapDocument &m_document;
    State m_before;
    State m_after;
    // Cleared by the first redo, so later redos after an undo apply the after state again.
    bool m_done;
};

// Creates the undo stack as a child, and forwards its changes of clean state as savedStateChanged.
MapDocument::MapDocument(modGlobals &globals, PictureHost &host, QObject *parent)
    : QObject(parent)
    , m_globals(globals)
    , m_host(host)
    , m_undoStack(new QUndoStack(this))
{
    connect(m_undoStack, &QUndoStack::cleanChanged, this, &MapDocument::savedStateChanged);
}

MapDocument::~MapDocument()
{
    // The stack, a child, reports its last changes while it is destroyed, when this is no longer
    // a MapDocument to pass them on.
    disconnect(m_undoStack, nullptr, this, nullptr);
}

int MapDocument::regionCount() const
{
    // Rows 1 to this count are the map's regions.
    return m_globals.RegionCount;
}

// Reads the Url, TargetFrame, Alt and Title cells of the row as text.
RegionProperties MapDocument::properties(int row) const
{
    const RegionTable &regions = m_globals.Regions;
    return {regions(row, RegionTable::Url).toText(),
            regions(row, RegionTable::TargetFrame).toText(),
            regions(row, RegionTable::Alt).toText(), regions(row, RegionTable::Title).toText()};
}

ClickedCorners MapDocument::corners(int row) const
{
    return m_globals.Regions.clickedCorners(row);
}

// A rectangle is given back as its stored corners, the same form writeOutline takes back. Any
// other kind is given as its RegionShape.
RegionOutline MapDocument::outline(int row) const
{
    const RegionShape shape = RegionShape::ofRow(m_globals.Regions, row);
    if (shape.kind() == RegionShape::Kind::Rectangle)
        return corners(row);
    return shape;
}

// Tests the regions in row order. Where regions overlap, the lowest row containing the pixel wins.
// Returns 0 when no region contains it.
int MapDocument::regionAt(QPoint pixel) const
{
    for (int row = 1; row <= regionCount(); ++row) {
        if (RegionShape::ofRow(m_globals.Regions, row).contains(pixel))
            return row;
    }
    return 0;
}

void MapDocument::selectRegion(int row)
{
    selectRegions({row});
}

void MapDocument::selectRegions(const QList<int> &rows)
{
    selectRegions(rows, -1);
}

// Drops rows that are not regions and drops repeats, keeping the order of first appearance. The
// worked-on region is `current` if it is kept, or else the last kept row, or 0. Example: rows {3,
// 9, 3} with current 7 give the selection {3, 9}, with 9 worked on.
void MapDocument::selectRegions(const QList<int> &rows, int current)
{
    QList<int> selection;
    for (const int row : rows) {
        if (isRegion(row) && !selection.contains(row))
            selection.append(row);
    }
    const int selected = selection.contains(current) ? current
                         : selection.isEmpty()       ? 0
                                                     : selection.constLast();
    // Order counts here: {2, 3} and {3, 2} differ and signal a change.
    const bool setChanged = selection != m_selection;
    // Both members are set before any signal, so listeners read the new selection.
    m_selection = std::move(selection);
    if (selected != m_selected) {
        m_selected = selected;
        Q_EMIT selectionChanged(selected);
    }
    if (setChanged)
        Q_EMIT selectedRegionsChanged();
}

// Adding a row makes it the one worked on. Removing the worked-on row passes -1, so the last row
// left takes over. Removing any other row keeps the current one.
void MapDocument::toggleSelected(int row)
{
    if (!isRegion(row))
        return;
    QList<int> selection = m_selection;
    if (selection.removeOne(row)) {
        selectRegions(selection, row == m_selected ? -1 : m_selected);
        return;
    }
    selection.append(row);
    selectRegions(selection, row);
}

void MapDocument::selectAll()
{
    // Those selected already come first, in their order, and the one worked on stays so.
    QList<int> rows = m_selection;
    for (int row = 1; row <= regionCount(); ++row) {
        if (!rows.contains(row))
            rows.append(row);
    }
    // With no regions, row 1 is filtered out and nothing is selected.
    selectRegions(rows, m_selected != 0 ? m_selected : 1);
}

// Copies rows firstRow to lastRow inclusive, with the count and the selection. A range with
// lastRow below firstRow, such as (1, 0), copies no rows. The picture, kept areas, texts and name
// stay unset, so apply leaves them alone.
MapDocument::State MapDocument::stateOf(int firstRow, int lastRow) const
{
    State state;
    state.count = regionCount();
    for (int row = firstRow; row <= lastRow; ++row)
        state.rows.insert(row, m_globals.Regions.row(row));
    state.selection = m_selection;
    state.selected = m_selected;
    return state;
}

// The count and rows are restored first and the selection last, so that the isRegion checks in
// selectRegions see the restored count.
void MapDocument::apply(const State &state)
{
    // Every count stored in a State is capped at RegionTable::MaxRegions by the callers that grow
    // the map.
    m_globals.RegionCount = std::int16_t(state.count);
    for (auto row = state.rows.cbegin(); row != state.rows.cend(); ++row)
        m_globals.Regions.setRow(row.key(), row.value());
    if (state.picture) {
        m_globals.ImagePath = state.picture->first;
        m_fileTitle = state.picture->second;
        Q_EMIT pictureChanged();
    }
    if (state.kept)
        m_facts.kept = *state.kept;
    if (state.pageTexts)
        std::tie(m_facts.pictureAlt, m_facts.pageTitle) = *state.pageTexts;
    // Only a name that really differs signals a change of the saved state.
    if (state.name && *state.name != m_facts.name) {
        m_facts.name = *state.name;
        Q_EMIT savedStateChanged();
    }
    Q_EMIT regionsChanged();
    selectRegions(state.selection, state.selected);
}

// A selectAfter of 0 gives the list {0}. selectRegions filters it out, so nothing is selected,
// which is what deleteRegion relies on.
void MapDocument::push(const QString &text, State before, State after, int selectAfter)
{
    push(text, std::move(before), std::move(after), QList<int>{selectAfter}, selectAfter);
}

// The selection is stored in the after state, so every redo restores it too. The step's first
// redo, run by QUndoStack::push, applies the after state.
void MapDocument::push(const QString &text, State before, State after,
                       const QList<int> &selectAfter, int current)
{
    after.selection = selectAfter;
    after.selected = current;
    // Pushing drops the steps that were undone; a settled state among them is gone for good.
    if (m_settledIndex > m_undoStack->index())
        m_settledIndex = -1;
    m_undoStack->push(new Step(*this, text, std::move(before), std::move(after), false));
}

// Records the current selection as the one after the step, so the step leaves the selection
// unchanged.
void MapDocument::pushKeepingSelection(const QString &text, State before, State after)
{
    push(text, std::move(before), std::move(after), m_selection, m_selected);
}

// For changes already made in the table. The Step skips its first redo, so nothing is applied
// twice.
void MapDocument::pushDone(const QString &text, State before, State after)
{
    if (m_settledIndex > m_undoStack->index())
        m_settledIndex = -1;
    m_undoStack->push(new Step(*this, text, std::move(before), std::move(after), true));
}

// Only the last row, just added by marking, can be recorded this way. Undoing the step drops that
// row and lowers the count by one.
void MapDocument::recordMarkedRegion(int row)
{
    if (row != regionCount() || !isRegion(row))
        return;
    State after = stateOf(row, row);
    State before = after;
    before.count = row - 1;
    before.rows[row] = RegionTable::Row();
    pushDone(tr("Mark Region %1").arg(row), std::move(before), std::move(after));
    // Sent here because pushDone applies nothing itself.
    Q_EMIT regionsChanged();
}

// Starts an empty map on the picture. It has no regions, and its kept areas, texts, file and name
// come from a default-made MapFacts.
void MapDocument::recordLoad(const QString &path, const QString &fileTitle)
{
    recordMapFor(tr("Load"), path, fileTitle, {}, {});
}

// The before state covers rows 1 to the larger of the old and new counts. Example: with 5 regions
// old and 3 new, rows 1 to 5 are kept, and the after state blanks rows 4 and 5. The save target is
// set outside the step, so undo does not move it.
void MapDocument::recordMapFor(const QString &text, const QString &path, const QString &fileTitle,
                               const QList<RegionTable::Row> &regions, const MapFacts &facts)
{
    // Regions beyond MaxRegions are dropped.
    const int count = int(std::min<qsizetype>(regions.size(), RegionTable::MaxRegions));
    State before = stateOf(1, std::max(regionCount(), count));
    before.picture = {m_globals.ImagePath, m_fileTitle};
    before.kept = m_facts.kept;
    before.pageTexts = {m_facts.pictureAlt, m_facts.pageTitle};
    State after = before;
    after.count = count;
    for (auto row = after.rows.begin(); row != after.rows.end(); ++row)
        row.value() = row.key() <= count ? regions.at(row.key() - 1) : RegionTable::Row();
    after.picture = {path, fileTitle};
    after.kept = facts.kept;
    after.pageTexts = {facts.pictureAlt, facts.pageTitle};
    after.selection = {};
    after.selected = 0;
    setSaveTarget(facts.file, facts.name);
    apply(after);
    pushDone(text, std::move(before), std::move(after));
}

void MapDocument::setSaveTarget(const QString &file, const QString &name)
{
    if (file == m_facts.file && name == m_facts.name)
        return;
    m_facts.file = file;
    m_facts.name = name;
    Q_EMIT savedStateChanged();
}

// Appends the regions that fit under MaxRegions and returns how many did not fit. With nothing to
// add and no kept areas, no step is pushed and the whole list counts as not fitting.
int MapDocument::pasteRegions(const QList<RegionTable::Row> &regions, const QList<KeptArea> &kept)
{
    const int count = regionCount();
    const int added = int(std::min<qsizetype>(regions.size(), RegionTable::MaxRegions - count));
    if (added == 0 && kept.isEmpty())
        return int(regions.size());
    State before = stateOf(count + 1, count + added);
    before.kept = m_facts.kept;
    State after = before;
    after.count = count + added;
    for (int i = 0; i < added; ++i)
        after.rows[count + 1 + i] = regions.at(i);
    for (KeptArea area : kept) {
        // Places each pasted kept area after the matching pasted region, clamped to those that
        // fit. Example: with 4 regions and 3 pasted, an area after pasted region 2 goes after 6,
        // and one after pasted region 5 goes after 7.
        area.afterRegion = count + std::min(area.afterRegion, added);
        after.kept->append(area);
    }
    // The first pasted is the one worked on, as when a paste selected that one alone.
    push(tr("Paste Map"), std::move(before), std::move(after), rowsFrom(count + 1, added),
         added > 0 ? count + 1 : 0);
    return int(regions.size()) - added;
}

// Like pasteRegions but without kept areas. Returns how many regions did not fit.
int MapDocument::addRegions(const QString &text, const QList<RegionTable::Row> &regions)
{
    const int count = regionCount();
    const int added = int(std::min<qsizetype>(regions.size(), RegionTable::MaxRegions - count));
    if (added == 0)
        return int(regions.size());
    State before = stateOf(count + 1, count + added);
    State after = before;
    after.count = count + added;
    for (int i = 0; i < added; ++i)
        after.rows[count + 1 + i] = regions.at(i);
    push(text, std::move(before), std::move(after), rowsFrom(count + 1, added), count + 1);
    return int(regions.size()) - added;
}

MapProperties MapDocument::mapProperties() const
{
    return {m_facts.name, m_facts.pictureAlt, m_facts.pageTitle};
}

// Pushes no step when nothing changes. The step records no rows and carries the name, since here
// the name is the user's edit.
void MapDocument::setMapProperties(const MapProperties &properties)
{
    if (properties == mapProperties())
        return;
    State before = stateOf(1, 0);
    before.pageTexts = {m_facts.pictureAlt, m_facts.pageTitle};
    before.name = m_facts.name;
    State after = before;
    after.pageTexts = {properties.pictureAlt, properties.pageTitle};
    after.name = properties.name;
    pushKeepingSelection(tr("Map Properties"), std::move(before), std::move(after));
}

// Records the undo index at which the map matches its file. needsRecovery and push both compare
// against it.
void MapDocument::markSaved(const QString &file, const QString &name)
{
    // The name counts too: a map opened without one is given one when saved, maybe to the same
    // file.
    m_settledIndex = m_undoStack->index();
    // Reports a change of its own.
    m_undoStack->setClean();
    setSaveTarget(file, name);
}

// Marks the map as settled for recovery but leaves the clean state alone, so isModified is
// unaffected.
void MapDocument::markCopied()
{
    m_settledIndex = m_undoStack->index();
}

void MapDocument::markUnsaved()
{
    // No undo index holds the map as its file has it; and the map is worth a recovery copy.
    m_settledIndex = -1;
    // Reports a change of its own.
    m_undoStack->resetClean();
}

// A map with no file is never reported as modified.
bool MapDocument::isModified() const
{
    return !m_facts.file.isEmpty() && !m_undoStack->isClean();
}

// A settled index of -1 never equals a stack index, so a map with regions or kept areas then
// always needs recovery.
bool MapDocument::needsRecovery() const
{
    return (regionCount() > 0 || !m_facts.kept.isEmpty()) && m_settledIndex != m_undoStack->index();
}

// Rows after the deleted one move up by one, and the last row is blanked. Example: deleting row 2
// of 5 makes rows 2 to 4 the old rows 3 to 5 and blanks row 5. An undo selects the restored row.
void MapDocument::deleteRegion(int row)
{
    if (!isRegion(row))
        return;
    const int count = regionCount();
    State before = stateOf(row, count);
    before.selection = {row};
    before.selected = row;
    State after = before;
    after.count = count - 1;
    for (int later = row; later < count; ++later)
        after.rows[later] = before.rows[later + 1];
    after.rows[count] = RegionTable::Row();
    push(tr("Delete Region %1").arg(row), std::move(before), std::move(after), 0);
}

// Drops rows that are not regions, then sorts the rest and removes repeats. Zero or one rows left
// take the single-row path, which names the step after the row.
void MapDocument::deleteRegions(QList<int> rows)
{
    rows.removeIf([this](int row) { return !isRegion(row); });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.size() <= 1) {
        if (!rows.isEmpty())
            deleteRegion(rows.front());
        return;
    }
    const int count = regionCount();
    State before = stateOf(rows.front(), count);
    // An undo selects them again, in the order they were selected where they were.
    QList<int> selectedInOrder = m_selection;
    std::sort(selectedInOrder.begin(), selectedInOrder.end());
    // The selection holds no repeats, so equal sorted lists mean the same set of rows.
    const bool wereSelected = selectedInOrder == rows;
    before.selection = wereSelected ? m_selection : rows;
    before.selected = wereSelected ? m_selected : rows.constLast();
    State after = before;
    after.count = count - int(rows.size());
    int to = rows.front();
    // Packs the kept rows down over the deleted ones. Example: deleting {2, 4} of 6 gives rows 2,
    // 3 and 4 the old rows 3, 5 and 6, and blanks rows 5 and 6.
    for (int from = rows.front(); from <= count; ++from) {
        if (!rows.contains(from))
            after.rows[to++] = before.rows[from];
    }
    for (; to <= count; ++to)
        after.rows[to] = RegionTable::Row();
    push(tr("Delete %1 Regions").arg(rows.size()), std::move(before), std::move(after), {}, 0);
}

// One step for several rows. A single row that is not a region cancels the whole change, and an
// outline that changes nothing pushes no step. If a row is listed twice, its last outline wins.
void MapDocument::setOutlines(const QString &text,
                              const QList<std::pair<int, RegionOutline>> &outlines)
{
    if (outlines.isEmpty())
        return;
    QList<int> rows;
    int first = 0;
    int last = 0;
    for (const auto &[row, outline] : outlines) {
        if (!isRegion(row))
            return;
        rows.append(row);
        first = first == 0 ? row : std::min(first, row);
        last = std::max(last, row);
    }
    State before = stateOf(first, last);
    State after = before;
    for (const auto &[row, outline] : outlines)
        writeOutline(after.rows[row], outline);
    if (after.rows == before.rows)
        return;
    push(text, std::move(before), std::move(after), rows,
         rows.contains(m_selected) ? m_selected : rows.constLast());
}

// A single row goes through setProperties, as one edit of that row. For several rows, each field
// is written only where the change gives it. An empty list, or any row that is not a region,
// changes nothing.
void MapDocument::changeProperties(const QList<int> &rows, const RegionPropertiesChange &change)
{
    if (rows.size() == 1) {
        const int row = rows.front();
        RegionProperties properties = this->properties(row);
        properties.url = change.url.value_or(properties.url);
        properties.target = change.target.value_or(properties.target);
        properties.alt = change.alt.value_or(properties.alt);
        properties.title = change.title.value_or(properties.title);
        setProperties(row, properties);
        return;
    }
    int first = 0;
    int last = 0;
    for (const int row : rows) {
        if (!isRegion(row))
            return;
        first = first == 0 ? row : std::min(first, row);
        last = std::max(last, row);
    }
    if (first == 0)
        return;
    State before = stateOf(first, last);
    State after = before;
    for (const int row : rows) {
        RegionTable::Row &cells = after.rows[row];
        if (change.url)
            cells[RegionTable::Url] = textCell(*change.url);
        if (change.target)
            cells[RegionTable::TargetFrame] = textCell(*change.target);
        if (change.alt)
            cells[RegionTable::Alt] = textCell(*change.alt);
        if (change.title)
            cells[RegionTable::Title] = textCell(*change.title);
    }
    if (after.rows == before.rows)
        return;
    pushKeepingSelection(tr("Edit %1 Regions").arg(rows.size()), std::move(before),
                         std::move(after));
}

// Works like outline(), but on a row outside the table.
RegionOutline MapDocument::outlineOf(const RegionTable::Row &cells)
{
    const RegionShape shape = RegionShape::ofRow(cells);
    if (shape.kind() != RegionShape::Kind::Rectangle)
        return shape;
    return RegionTable::clickedCorners(cells);
}

// Shape and Coords are cleared before the corners are written. Any other outline is written
// through RegionShape::writeTo.
void MapDocument::writeOutline(RegionTable::Row &cells, const RegionOutline &outline)
{
    if (const auto *corners = std::get_if<ClickedCorners>(&outline)) {
        // A rectangle holds its corners alone.
        cells[RegionTable::Shape] = RegionCell();
        cells[RegionTable::Coords] = RegionCell();
        writeCorners(cells, *corners);
    } else {
        std::get<RegionShape>(outline).writeTo(cells);
    }
}

void MapDocument::moveRegion(int row, QPoint first, QPoint second)
{
    setCorners(tr("Move Region %1").arg(row), row, first, second);
}

void MapDocument::resizeRegion(int row, QPoint first, QPoint second)
{
    setCorners(tr("Resize Region %1").arg(row), row, first, second);
}

// Works on a copy of the row, so a no-op edit leaves nothing behind. Both the before and after
// states select the row, so an undo shows the region it restores.
void MapDocument::editRow(const QString &text, int row,
                          const std::function<void(RegionTable::Row &)> &edit)
{
    if (!isRegion(row))
        return;
    State before = stateOf(row, row);
    before.selection = {row};
    before.selected = row;
    State after = before;
    edit(after.rows[row]);
    // An edit that changes nothing is no step.
    if (after.rows[row] == before.rows[row])
        return;
    push(text, std::move(before), std::move(after), row);
}

// Writes only the four corner cells, leaving Shape and Coords as they are.
void MapDocument::setCorners(const QString &text, int row, QPoint first, QPoint second)
{
    editRow(text, row, [&](RegionTable::Row &cells) { writeCorners(cells, {first, second}); });
}

void MapDocument::setProperties(int row, const RegionProperties &properties)
{
    setProperties(row, properties, std::nullopt);
}

// Writes the properties and the outline in one step, so one undo reverts both.
void MapDocument::setProperties(int row, const RegionProperties &properties,
                                const std::optional<RegionOutline> &outline)
{
    editRow(tr("Edit Region %1").arg(row), row, [&](RegionTable::Row &cells) {
        cells[RegionTable::Url] = textCell(properties.url);
        cells[RegionTable::TargetFrame] = textCell(properties.target);
        cells[RegionTable::Alt] = textCell(properties.alt);
        cells[RegionTable::Title] = textCell(properties.title);
        if (outline)
            writeOutline(cells, *outline);
    });
}

// Only the step's name depends on the change. The row is always rewritten from the shape.
void MapDocument::reshapeRegion(int row, const RegionShape &shape, ShapeChange change)
{
    QString text;
    switch (change) {
    case ShapeChange::Move:
        text = tr("Move Region %1");
        break;
    case ShapeChange::Resize:
        text = tr("Resize Region %1");
        break;
    case ShapeChange::MoveVertex:
        text = tr("Move Vertex of Region %1");
        break;
    case ShapeChange::AddVertex:
        text = tr("Add Vertex to Region %1");
        break;
    case ShapeChange::DeleteVertex:
        text = tr("Delete Vertex of Region %1");
        break;
    }
    editRow(text.arg(row), row, [&](RegionTable::Row &cells) { shape.writeTo(cells); });
}

// Row 1 has no region above it, so this does nothing there, as moveRegionDown does on the last
// row.
void MapDocument::moveRegionUp(int row)
{
    swapRegions(tr("Move Region %1 Up").arg(row), row, row - 1);
}

void MapDocument::moveRegionDown(int row)
{
    swapRegions(tr("Move Region %1 Down").arg(row), row, row + 1);
}

// The corners are read before the edit, for putInOrder to compare. Corners already in order leave
// the row equal, so no step is pushed.
void MapDocument::putCornersInOrder(int row)
{
    if (!isRegion(row))
        return;
    const ClickedCorners corners = this->corners(row);
    editRow(tr("Put Corners of Region %1 in Order").arg(row), row,
            [&](RegionTable::Row &cells) { putInOrder(cells, corners); });
}

// One step spans from the first to the last row out of order. Rows between them that need no swap
// pass through putInOrder unchanged, since it swaps only where the first corner comes after the
// second.
void MapDocument::putAllCornersInOrder()
{
    int first = 0;
    int last = 0;
    for (int row = 1; row <= regionCount(); ++row) {
        if (corners(row).inOrder())
            continue;
        first = first == 0 ? row : first;
        last = row;
    }
    if (first == 0)
        return;
    State before = stateOf(first, last);
    State after = before;
    for (int row = first; row <= last; ++row)
        putInOrder(after.rows[row], corners(row));
    pushKeepingSelection(tr("Put Corners in Order"), std::move(before), std::move(after));
}

bool MapDocument::anyCornersOutOfOrder() const
{
    for (int row = 1; row <= regionCount(); ++row) {
        if (!corners(row).inOrder())
            return true;
    }
    return false;
}

// The selection follows the moved region: `row` before the swap, `other` after it.
void MapDocument::swapRegions(const QString &text, int row, int other)
{
    if (!isRegion(row) || !isRegion(other))
        return;
    State before = stateOf(std::min(row, other), std::max(row, other));
    before.selection = {row};
    before.selected = row;
    State after = before;
    std::swap(after.rows[row], after.rows[other]);
    push(text, std::move(before), std::move(after), other);
}

// A step with no picture change always proceeds. Otherwise the host must show the step's picture
// file. A false return keeps the stack where it is, so the map never goes back to a picture that
// cannot be shown.
bool MapDocument::showPictureOf(const Step *step, bool undoing)
{
    const State &state = undoing ? step->before() : step->after();
    return !state.picture || m_host.showPictureFile(state.picture->first);
}

// The step undo would revert sits just below the current index. The cast holds because every step
// this class pushes is a Step.
void MapDocument::undo()
{
    if (!m_undoStack->canUndo())
        return;
    const auto *step = static_cast<const Step *>(m_undoStack->command(m_undoStack->index() - 1));
    if (showPictureOf(step, true))
        m_undoStack->undo();
}

// The step redo would apply sits at the current index.
void MapDocument::redo()
{
    if (!m_undoStack->canRedo())
        return;
    const auto *step = static_cast<const Step *>(m_undoStack->command(m_undoStack->index()));
    if (showPictureOf(step, false))
        m_undoStack->redo();
}
