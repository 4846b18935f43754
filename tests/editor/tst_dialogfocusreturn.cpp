// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/DialogFocusReturn.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

// The keys' way back from a dialog, on a plain window of three fields.
class TestDialogFocusReturn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void keysGoBackWhereTheyWere();
    void keysGoToTheFallbackWhenTheirWidgetWentAway();
    void keysStayInTheDialogStillOpen();

private:
    // Shows the dialog and waits until it has the keys.
    void open(QDialog &dialog);

    QWidget *m_window = nullptr;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_second = nullptr;
    QLineEdit *m_fallback = nullptr;
};

void TestDialogFocusReturn::init()
{
    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    for (QLineEdit **field : {&m_first, &m_second, &m_fallback}) {
        *field = new QLineEdit(m_window);
        layout->addWidget(*field);
    }
    // Out of the Tab chain, so that only the fallback rule can give it the keys.
    m_fallback->setFocusPolicy(Qt::ClickFocus);
    new DialogFocusReturn(*m_window, [this] { return m_fallback; });
    m_window->show();
    m_window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), m_window);
    // Not the first field, which a window gives the keys to by itself.
    m_second->setFocus();
    QCOMPARE(QApplication::focusWidget(), m_second);
}

void TestDialogFocusReturn::cleanup()
{
    delete m_window;
}

void TestDialogFocusReturn::open(QDialog &dialog)
{
    auto *field = new QLineEdit(&dialog);
    dialog.show();
    dialog.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);
    field->setFocus();
}

void TestDialogFocusReturn::keysGoBackWhereTheyWere()
{
    QDialog dialog(m_window);
    open(dialog);
    // Whatever moves the window's own focus meanwhile, the keys go back where they were.
    m_first->setFocus();
    dialog.hide();
    QTRY_COMPARE(m_window->focusWidget(), m_second);
}

void TestDialogFocusReturn::keysGoToTheFallbackWhenTheirWidgetWentAway()
{
    QDialog dialog(m_window);
    open(dialog);
    m_second->hide();
    dialog.hide();
    QTRY_COMPARE(m_window->focusWidget(), m_fallback);

    // And when it is gone altogether.
    m_first->setFocus();
    QDialog again(m_window);
    open(again);
    delete m_first;
    again.hide();
    QTRY_COMPARE(m_window->focusWidget(), m_fallback);
}

void TestDialogFocusReturn::keysStayInTheDialogStillOpen()
{
    QDialog under(m_window);
    open(under);
    m_first->setFocus();
    // The dialog over the first one leaves what the first one remembered alone...
    QDialog over(m_window);
    open(over);
    over.hide();
    // ...and gives nothing back while the first one is open.
    QCOMPARE(m_window->focusWidget(), m_first);
    under.hide();
    QTRY_COMPARE(m_window->focusWidget(), m_second);
}

QTEST_MAIN(TestDialogFocusReturn)
#include "tst_dialogfocusreturn.moc"
