// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapPropertiesDialog.h"

#include "model/ImageMapHtml.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes an edit that is in no layout yet; the caller places it, and adding it to the form set on
// the dialog makes the dialog its parent.
QLineEdit *field(const char *name, const QString &accessibleName, const QString &text)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(QLatin1String(name));
    edit->setAccessibleName(accessibleName);
    return edit;
}

} // namespace

// The name as given, not as typed, so that accept() can tell a map that never had a name from one
// whose name has been cleared.
MapPropertiesDialog::MapPropertiesDialog(const MapProperties &properties, QWidget *parent)
    : QDialog(parent)
    , m_nameless(properties.name.isEmpty())
{
    setObjectName(QStringLiteral("MapProperties"));
    setWindowTitle(tr("Map Properties"));

    auto *form = new QFormLayout(this);
    m_name = field("txtMapName", tr("Map name"), properties.name);
    m_name->setMinimumWidth(320);
    // Below the name, where the eye and a screen reader's user are when OK leaves the dialog open.
    m_nameError = new QLabel;
    m_nameError->setObjectName(QStringLiteral("lblMapNameError"));
    m_nameError->setWordWrap(true);
    m_nameError->hide();
    auto *nameColumn = new QVBoxLayout;
    nameColumn->addWidget(m_name);
    nameColumn->addWidget(m_nameError);
    auto *nameLabel = new QLabel(tr("Map &name"));
    // With the buddy, the "&n" in the label moves the focus to the name field.
    nameLabel->setBuddy(m_name);
    form->addRow(nameLabel, nameColumn);

    m_alt = field("txtPictureAlt", tr("Picture alt text"), properties.pictureAlt);
    form->addRow(tr("Picture &alt text"), m_alt);
    m_title = field("txtPageTitle", tr("Page title"), properties.pageTitle);
    form->addRow(tr("Page &title"), m_title);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("&Cancel"));
    // The override runs the name check first and closes only when it passes; Cancel closes at
    // once.
    connect(buttons, &QDialogButtonBox::accepted, this, &MapPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QString MapPropertiesDialog::name() const
{
    // A page read back drops a leading "#" from its map's name, as browsers match it.
    const QString typed = m_name->text();
    // Only one "#" is dropped: "##map" gives "#map", and "#" alone gives the empty text.
    return typed.startsWith(QLatin1Char('#')) ? typed.mid(1) : typed;
}

MapProperties MapPropertiesDialog::properties() const
{
    // The braces fill MapProperties in order: name, then alt text, then title.
    return {name(), m_alt->text(), m_title->text()};
}

void MapPropertiesDialog::accept()
{
    // Only the empty field counts as staying nameless; in a map that had no name, typing "#" or
    // spaces still goes through the check.
    const bool staysNameless = m_nameless && m_name->text().isEmpty();
    // The check reads name(), so a "#" before the name is dropped before the name is judged.
    if (!staysNameless && !isFilledIn(name())) {
        const QString why = tr("The map needs a name: a USEMAP cannot point to one of spaces "
                               "alone, and a # before it does not count.");
        m_nameError->setText(why);
        m_nameError->show();
        // The reason goes on the field as well, so a screen reader gives it along with the name.
        m_name->setAccessibleDescription(why);
        m_name->setFocus();
        // Selected, the refused name is replaced by the next thing typed.
        m_name->selectAll();
        // The dialog stays open with the name as typed and the reason still shown.
        return;
    }
    QDialog::accept();
}
