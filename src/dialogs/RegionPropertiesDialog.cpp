// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionPropertiesDialog.h"

#include "model/ImageMapHtml.h"
#include "platform/SystemServices.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Adds a labelled row. The form makes the label the edit's buddy, so the "&" in the label gives
// the edit an access key.
QLineEdit *field(QFormLayout *form, const char *name, const QString &label, const QString &text)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(QLatin1String(name));
    form->addRow(label, edit);
    return edit;
}

// Rectangle falls through to the return after the switch, so a value outside the three cases also
// reads as a rectangle.
QString shapeName(RegionShape::Kind kind)
{
    switch (kind) {
    case RegionShape::Kind::Circle:
        return RegionPropertiesDialog::tr("Circle");
    case RegionShape::Kind::Polygon:
        return RegionPropertiesDialog::tr("Polygon");
    case RegionShape::Kind::Rectangle:
        break;
    }
    return RegionPropertiesDialog::tr("Rectangle");
}

} // namespace

// Taken from the URL given, so that accept() can let a region that had no link keep none.
RegionPropertiesDialog::RegionPropertiesDialog(int region, const RegionProperties &properties,
                                               SystemServices &services, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
    , m_linkless(properties.url.isEmpty())
{
    setObjectName(QStringLiteral("RegionProperties"));
    setWindowTitle(tr("Region %1 Properties").arg(region));

    auto *form = new QFormLayout(this);
    // Kept so that showOutline() can insert the shape and coordinate rows above the buttons later.
    m_form = form;
    m_url = field(form, "txtUrl", tr("&URL"), properties.url);
    m_target = field(form, "txtTarget", tr("&Target"), properties.target);
    m_alt = field(form, "txtAlt", tr("&Alt text"), properties.alt);
    m_title = field(form, "txtTitle", tr("T&itle"), properties.title);
    m_url->setMinimumWidth(320);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    // The desktop's own texts carry no access keys on every desktop.
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("&Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &RegionPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

RegionProperties RegionPropertiesDialog::properties() const
{
    return {m_url->text(), m_target->text(), m_alt->text(), m_title->text()};
}

void RegionPropertiesDialog::showOutline(const RegionOutline &outline, QSize picture)
{
    // A second call changes nothing: the first outline, text and picture size stay.
    if (m_coords)
        return;
    // An empty size turns off the bounds check in typedOutline().
    m_picture = picture;
    // Corners are shown in the order they were clicked: (10,20) then (5,40) gives "10,20,5,40".
    // m_kind keeps Rectangle for them.
    if (const auto *corners = std::get_if<ClickedCorners>(&outline)) {
        m_shownCoords = QStringLiteral("%1,%2,%3,%4")
                            .arg(corners->first.x())
                            .arg(corners->first.y())
                            .arg(corners->second.x())
                            .arg(corners->second.y());
    } else {
        // m_shownCoords becomes what the field is compared against, both to tell whether anything
        // was typed and to keep the outline as it is when nothing was.
        const RegionShape &shape = std::get<RegionShape>(outline);
        m_kind = shape.kind();
        m_shownCoords = shape.coordsText();
    }
    // Read-only, the shape still takes the focus, so that a screen reader reads it and its text
    // can be copied.
    auto *shape = new QLineEdit(shapeName(m_kind));
    shape->setObjectName(QStringLiteral("txtShape"));
    shape->setAccessibleName(tr("Shape"));
    shape->setReadOnly(true);
    m_coords = new QLineEdit(m_shownCoords);
    m_coords->setObjectName(QStringLiteral("txtCoords"));
    m_coords->setAccessibleName(tr("Coordinates"));
    // Below the coordinates, where the eye and a screen reader's user are when OK leaves the
    // window open.
    m_coordsError = new QLabel;
    m_coordsError->setObjectName(QStringLiteral("lblCoordsError"));
    m_coordsError->setWordWrap(true);
    m_coordsError->hide();
    auto *coordsColumn = new QVBoxLayout;
    coordsColumn->addWidget(m_coords);
    coordsColumn->addWidget(m_coordsError);
    auto *coordsLabel = new QLabel(tr("Coor&dinates"));
    coordsLabel->setBuddy(m_coords);
    // Above the buttons, which stay the form's last row.
    const int row = m_form->rowCount() - 1;
    m_form->insertRow(row, tr("&Shape"), shape);
    m_form->insertRow(row + 1, coordsLabel, coordsColumn);
    // Made last, they would come after the buttons in the focus chain.
    setTabOrder(m_title, shape);
    setTabOrder(shape, m_coords);
}

std::optional<RegionOutline> RegionPropertiesDialog::outline() const
{
    // Nothing is returned when the coordinates were never shown or are unchanged, so the caller
    // keeps the outline it already has.
    if (!m_coords || m_coords->text() == m_shownCoords)
        return std::nullopt;
    // The text is parsed again here. Text that does not parse also gives no outline.
    std::variant<RegionOutline, QString> typed = typedOutline();
    if (const auto *outline = std::get_if<RegionOutline>(&typed))
        return *outline;
    return std::nullopt;
}

std::variant<RegionOutline, QString> RegionPropertiesDialog::typedOutline() const
{
    // Built once and shared by every call. Any run of commas and whitespace separates the numbers,
    // so "10, 20 ,30,,40" gives four words.
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QStringList words = m_coords->text().split(separators, Qt::SkipEmptyParts);
    std::vector<int> numbers;
    for (const QString &word : words) {
        bool whole = false;
        // toInt refuses fractions and numbers outside int, so "1.5" stops the parse with the
        // message.
        numbers.push_back(word.toInt(&whole));
        if (!whole)
            return tr("The coordinates are whole numbers of pixels, separated by commas.");
    }
    const int count = int(numbers.size());
    // The pixels the region would reach, to hold against the picture.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    RegionOutline outline;
    switch (m_kind) {
    case RegionShape::Kind::Rectangle:
        if (count != 4)
            return tr("A rectangle takes 4 numbers: x1,y1,x2,y2.");
        // Typed corners may come in any order. For "50,10,20,40" the box runs from 20 to 50 across
        // and 10 to 40 down, while the outline keeps the corners as typed.
        left = std::min(numbers[0], numbers[2]);
        right = std::max(numbers[0], numbers[2]);
        top = std::min(numbers[1], numbers[3]);
        bottom = std::max(numbers[1], numbers[3]);
        outline = ClickedCorners{QPoint(numbers[0], numbers[1]), QPoint(numbers[2], numbers[3])};
        break;
    case RegionShape::Kind::Circle: {
        if (count != 3)
            return tr("A circle takes 3 numbers: x,y,radius.");
        const int radius = numbers[2];
        // A radius of 0 or less is refused before any sum is taken.
        if (radius < 1)
            return tr("A circle's radius is at least 1.");
        // Far from any picture, the sums would leave an int.
        left = int(std::clamp<qint64>(qint64(numbers[0]) - radius, INT_MIN, INT_MAX));
        right = int(std::clamp<qint64>(qint64(numbers[0]) + radius, INT_MIN, INT_MAX));
        top = int(std::clamp<qint64>(qint64(numbers[1]) - radius, INT_MIN, INT_MAX));
        bottom = int(std::clamp<qint64>(qint64(numbers[1]) + radius, INT_MIN, INT_MAX));
        outline = RegionShape::circle(QPointF(numbers[0], numbers[1]), radius);
        break;
    }
    case RegionShape::Kind::Polygon: {
        // The count must be even and at least 6: 7 numbers are refused, and so are 4.
        if (count < 6 || count % 2 != 0)
            return tr("A polygon takes an x and a y for each of at least 3 vertices: "
                      "x1,y1,x2,y2,x3,y3...");
        std::vector<QPointF> vertices;
        // Seeded from the first vertex, so that the minimum and maximum never take in the 0 the
        // variables started at.
        left = right = numbers[0];
        top = bottom = numbers[1];
        for (int i = 0; i < count; i += 2) {
            vertices.emplace_back(numbers[std::size_t(i)], numbers[std::size_t(i + 1)]);
            left = std::min(left, numbers[std::size_t(i)]);
            right = std::max(right, numbers[std::size_t(i)]);
            top = std::min(top, numbers[std::size_t(i + 1)]);
            bottom = std::max(bottom, numbers[std::size_t(i + 1)]);
        }
        outline = RegionShape::polygon(std::move(vertices));
        break;
    }
    }
    // Pixels run from 0 to size - 1. In a 200 × 100 picture, the circle "190,50,10" reaches x =
    // 200 and is refused.
    if (!m_picture.isEmpty() &&
        (left < 0 || top < 0 || right > m_picture.width() - 1 || bottom > m_picture.height() - 1))
        return tr("The region must lie within the picture: x from 0 to %1, y from 0 to %2.")
            .arg(m_picture.width() - 1)
            .arg(m_picture.height() - 1);
    return outline;
}

void RegionPropertiesDialog::accept()
{
    // A region without a link, as pages drawing diagrams have them, may keep having none, and
    // then no target either.
    const bool staysLinkless = m_linkless && m_url->text().isEmpty() && m_target->text().isEmpty();
    // The refusal is a beep alone: no text says which field is blank, and the window stays open.
    if (!staysLinkless && (!isFilledIn(m_url->text()) || !isFilledIn(m_target->text()))) {
        m_services.beep();
        return;
    }
    // Coordinates left as shown are kept as they are, whatever a page gave them.
    if (m_coords && m_coords->text() != m_shownCoords) {
        // The outline parsed here is used only to find a problem; outline() parses the text again
        // after OK.
        const std::variant<RegionOutline, QString> typed = typedOutline();
        if (const auto *problem = std::get_if<QString>(&typed)) {
            // The window stays open with the text as typed, to be put right.
            m_coordsError->setText(*problem);
            m_coordsError->show();
            m_coords->setAccessibleDescription(*problem);
            m_coords->setFocus();
            return;
        }
    }
    QDialog::accept();
}
