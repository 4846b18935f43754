// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmRescale.h"

#include "platform/SystemServices.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace {

// Wide enough for any screen a picture is shown on, ten times over.
constexpr int MaxWidth = 100000;
// A width of up to ten times the picture's own.
constexpr int MaxPercent = 1000;

} // namespace

// Builds the form and then calls refresh(), so the size, the warning and the code are filled in
// before the window is first shown.
frmRescale::frmRescale(const MapExportContents &contents, SystemServices &services, QWidget *parent)
    : QDialog(parent)
    , m_contents(contents)
    , m_services(services)
{
    setObjectName(QStringLiteral("frmRescale"));
    setWindowTitle(tr("Rescaled Copy"));

    auto *widthLabel = new QLabel(tr("New &width:"), this);
    m_width = new QSpinBox(this);
    m_width->setObjectName(QStringLiteral("spnWidth"));
    m_width->setAccessibleName(tr("New width"));
    // setValue clamps the picture's width into 1 to MaxWidth: a width of 0 shows as 1.
    m_width->setRange(1, MaxWidth);
    // This is set before valueChanged is connected, so it does not call refresh(); the call at the
    // end of the constructor does that.
    m_width->setValue(contents.pictureSize.width());
    widthLabel->setBuddy(m_width);

    m_unitBox = new QComboBox(this);
    m_unitBox->setObjectName(QStringLiteral("cboUnit"));
    m_unitBox->setAccessibleName(tr("Unit of the new width"));
    // unitChanged() casts the current index to Unit, so the items must stay in the order of that
    // enum.
    m_unitBox->addItems({tr("pixels"), tr("% of the picture's width")});

    auto *sizeLabel = new QLabel(tr("New &size:"), this);
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("lblSize"));
    m_size->setTextFormat(Qt::PlainText);
    m_size->setAccessibleName(tr("New size"));
    // Selectable, so that the size can be copied from the label.
    m_size->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    sizeLabel->setBuddy(m_size);

    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("lblWarning"));
    m_warning->setTextFormat(Qt::PlainText);
    m_warning->setWordWrap(true);
    m_warning->setAccessibleName(tr("Aspect ratio warning"));

    auto *codeLabel = new QLabel(tr("&HTML5 code:"), this);
    m_code = new QPlainTextEdit(this);
    m_code->setObjectName(QStringLiteral("txtCode"));
    m_code->setAccessibleName(tr("Rescaled HTML5 code"));
    // Read-only, because refresh() writes the code anew from the width each time.
    m_code->setReadOnly(true);
    m_code->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab goes on to the buttons rather than staying in the code.
    m_code->setTabChangesFocus(true);
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    codeLabel->setBuddy(m_code);

    m_copy = new QPushButton(tr("&Copy to Clipboard"), this);
    m_copy->setObjectName(QStringLiteral("cmdCopy"));
    m_close = new QPushButton(tr("C&lose"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    // As default, Close is the button that Enter presses.
    m_close->setDefault(true);

    auto *layout = new QGridLayout(this);
    layout->addWidget(widthLabel, 0, 0);
    layout->addWidget(m_width, 0, 1);
    layout->addWidget(m_unitBox, 0, 2);
    layout->addWidget(sizeLabel, 1, 0);
    layout->addWidget(m_size, 1, 1, 1, 2);
    layout->addWidget(m_warning, 2, 0, 1, 3);
    layout->addWidget(codeLabel, 3, 0, 1, 3);
    layout->addWidget(m_code, 4, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_copy);
    buttons->addWidget(m_close);
    layout->addLayout(buttons, 5, 0, 1, 3);
    layout->setColumnStretch(2, 1);
    // The code area takes any height the window gains, and the unit column takes any width.
    layout->setRowStretch(4, 1);

    setTabOrder(m_width, m_unitBox);
    setTabOrder(m_unitBox, m_code);
    setTabOrder(m_code, m_copy);
    setTabOrder(m_copy, m_close);

    // valueChanged fires on each arrow step or edit, so the size, warning and code follow the
    // width as it is typed.
    connect(m_width, &QSpinBox::valueChanged, this, &frmRescale::refresh);
    connect(m_unitBox, &QComboBox::currentIndexChanged, this, &frmRescale::unitChanged);
    connect(m_copy, &QPushButton::clicked, this, &frmRescale::copyCode);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    resize(640, 420);
    refresh();
    m_width->setFocus();
    m_width->selectAll();
}

QString frmRescale::code() const
{
    // Built from m_shown.size, which refresh() sets, so the code always matches the size on show.
    return composeHtml5Snippet(m_contents, m_shown.size);
}

void frmRescale::copyCode()
{
    m_services.clearClipboard();
    m_services.setClipboardText(code());
    // Records that the code reached the clipboard; the dialog stays open.
    m_copied = true;
}

void frmRescale::unitChanged()
{
    const auto unit = Unit(m_unitBox->currentIndex());
    // Choosing the unit already in use leaves the width as it is.
    if (unit == m_unit)
        return;
    // The pixel width last worked out is used, not the spin box's value, so the picture size stays
    // the same across the switch.
    const int width = m_shown.size.width();
    const QSize picture = m_contents.pictureSize;
    m_unit = unit;
    // The same size in the other unit, as near as it goes.
    const QSignalBlocker quiet(m_width);
    if (unit == Percent) {
        m_width->setSuffix(tr(" %"));
        m_width->setRange(1, MaxPercent);
        // Pixels become a rounded percentage: 400 of 800 gives 50, and 333 of 800 gives 41.625,
        // shown as 42.
        m_width->setValue(int(std::lround(width * 100.0 / picture.width())));
    } else {
        m_width->setSuffix(QString());
        m_width->setRange(1, MaxWidth);
        // Back in pixels, the width is the one last worked out from the percentage, so no rounding
        // piles up.
        m_width->setValue(width);
    }
    refresh();
}

void frmRescale::refresh()
{
    // In percent mode, widthForPercent turns the percentage into pixels against the picture's
    // size.
    const int width = m_unit == Percent ? widthForPercent(m_contents.pictureSize, m_width->value())
                                        : m_width->value();
    // rescaledSize gives the new size and whether its height came out whole.
    m_shown = rescaledSize(m_contents.pictureSize, width);
    m_size->setText(tr("%1 \u00d7 %2 pixels").arg(m_shown.size.width()).arg(m_shown.size.height()));
    // A warning only: the user may well want that width, and the map follows the shown size.
    m_warning->setText(
        m_shown.exact
            ? QString()
            : tr("At this width the picture's height is not a whole number of pixels: it is "
                 "rounded to %1, so the picture is not shown exactly in its proportions.")
                  .arg(m_shown.size.height()));
    // Hidden when the height is whole, so the empty label takes no room.
    m_warning->setVisible(!m_shown.exact);
    // The code follows the new size at once, ready to be copied.
    m_code->setPlainText(code());
}
