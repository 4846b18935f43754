// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SeveralRegionsDialog.h"

#include "model/ImageMapHtml.h"
#include "platform/SystemServices.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The field of one text of every region: the text where they share it, else blank.
QLineEdit *field(QFormLayout *form, const char *name, const QString &label,
                 const QList<RegionProperties> &regions,
                 const std::function<QString(const RegionProperties &)> &text)
{
    // Each field reads its text through a pointer to a RegionProperties member, wrapped in the
    // std::function.
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    // With no regions, first is the empty string and all_of over the empty range is true, so the
    // field is shown as shared and blank.
    const QString first = regions.isEmpty() ? QString() : text(regions.front());
    const bool shared = std::all_of(regions.begin(), regions.end(),
                                    [&](const RegionProperties &p) { return text(p) == first; });
    if (shared) {
        edit->setText(first);
    } else {
        // A placeholder rather than text, so a differing field left alone stays empty and
        // unmodified, and change() leaves it out.
        edit->setPlaceholderText(SeveralRegionsDialog::tr("(differs)"));
        edit->setAccessibleDescription(SeveralRegionsDialog::tr("Differs from region to region"));
    }
    // Only what the user types counts as changed.
    edit->setModified(false);
    form->addRow(label, edit);
    return edit;
}

} // namespace

SeveralRegionsDialog::SeveralRegionsDialog(const QList<RegionProperties> &regions,
                                           SystemServices &services, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("SeveralRegionsProperties"));
    // The title gives the number of regions passed in.
    setWindowTitle(tr("Properties of %1 Regions").arg(regions.size()));
    auto *form = new QFormLayout(this);
    m_url = field(form, "txtUrl", tr("&URL"), regions, &RegionProperties::url);
    m_target = field(form, "txtTarget", tr("&Target"), regions, &RegionProperties::target);
    m_alt = field(form, "txtAlt", tr("&Alt text"), regions, &RegionProperties::alt);
    m_title = field(form, "txtTitle", tr("T&itle"), regions, &RegionProperties::title);
    m_url->setMinimumWidth(320);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("&Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &SeveralRegionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

RegionPropertiesChange SeveralRegionsDialog::change() const
{
    // isModified stays set once the user edits a field, so typing the shared text back in still
    // counts as a change, to the same text.
    const auto changed = [](const QLineEdit *edit) {
        return edit->isModified() ? std::optional<QString>(edit->text()) : std::nullopt;
    };
    // The optional texts go in the order URL, target, alt text and title; nullopt means the field
    // was left alone.
    return {changed(m_url), changed(m_target), changed(m_alt), changed(m_title)};
}

void SeveralRegionsDialog::accept()
{
    // Only a URL or target that was edited is checked. A differing field left blank passes, and
    // alt text and title may be cleared.
    for (const QLineEdit *edit : {m_url, m_target}) {
        if (edit->isModified() && !isFilledIn(edit->text())) {
            m_services.beep();
            return;
        }
    }
    QDialog::accept();
}
