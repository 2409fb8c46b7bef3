/*
 * A base page widget: refresh, setParams and writesSettings are defaults for pages to override,
 * actions are added to the widget itself, and a busy flag holds the application's wait cursor. The
 * destructor calls setBusy(false), so a page torn down while busy still gives its cursor back.
 */
#include "program/Widget.h"

#include "program/CommonHelper.h"

#include <QAction>
#include <QApplication>
#include <QCursor>

Widget::Widget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), pageRead_(this) {}

Widget::~Widget() { setBusy(false); }

void Widget::refresh() {}

void Widget::setParams(QHash<QString, QVariant>&) {}

bool Widget::writesSettings() const { return false; }

QAction* Widget::createAction(const QString& text, QObject* parent) {
    return attachAction(new QAction(text, parent));
}

QAction* Widget::createAction(const QString& text, const QIcon& icon, QObject* parent) {
    return attachAction(new QAction(icon, text, parent));
}

QAction* Widget::attachAction(QAction* action) {
    if (action) addAction(action);
    return action;
}

void Widget::clearActions() {
    const QList<QAction*> all = actions();
    for (QAction* action : all) {
        removeAction(action);
        // deleteLater, not delete: an action may be removed from inside its own triggered slot.
        action->deleteLater();
    }
}

void Widget::setBusy(bool busy) {
    // The flag pairs each override with one restore: a second setBusy(true) pushes no second
    // cursor, which a single setBusy(false) could not undo.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

void Widget::markField(QWidget* field, int kind) {
    if (field) CommonHelper::setFieldPalette(kind, field);
}
