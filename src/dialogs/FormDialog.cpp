// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormDialog.h"

#include <QKeyEvent>
#include <QPushButton>

FormDialog::FormDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
}

void FormDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    // A button that is neither default nor auto-default leaves Enter to its window; a text box
    // that does not take Enter leaves it here too, and there it presses nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *button = qobject_cast<QPushButton *>(focusWidget());
        if (button && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
