// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionPropertiesDialog.h"

#include "model/ImageMapHtml.h"
#include "platform/SystemServices.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit *field(QFormLayout *form, const char *name, const QString &label, const QString &text)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(QLatin1String(name));
    form->addRow(label, edit);
    return edit;
}

} // namespace

RegionPropertiesDialog::RegionPropertiesDialog(int region, const RegionProperties &properties,
                                               SystemServices &services, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
    , m_linkless(properties.url.isEmpty())
{
    setObjectName(QStringLiteral("RegionProperties"));
    setWindowTitle(tr("Region %1 Properties").arg(region));

    auto *form = new QFormLayout(this);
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

void RegionPropertiesDialog::accept()
{
    // A region without a link, as pages drawing diagrams have them, may keep having none, and
    // then no target either.
    const bool staysLinkless = m_linkless && m_url->text().isEmpty() && m_target->text().isEmpty();
    if (!staysLinkless && (!isFilledIn(m_url->text()) || !isFilledIn(m_target->text()))) {
        m_services.beep();
        return;
    }
    QDialog::accept();
}
