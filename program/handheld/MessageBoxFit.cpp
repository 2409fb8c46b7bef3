#include "program/handheld/MessageBoxFit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

MessageBoxFit::MessageBoxFit(QWidget* window) : QObject(window), window_(window) {}

namespace {

// Moves the box's text into an area that scrolls it, where the text stood in
// the box's layout; the buttons keep their place below it.
QScrollArea* ScrollText(QMessageBox* box, QLabel* text, bool tall) {
    QLayout* layout = box->layout();
    auto* scroll = new QScrollArea(box);
    scroll->setObjectName(QLatin1String(MessageBoxFit::kScrollName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Lines are wrapped to the width there is; for a tall text the bar shown
    // from the start tells that there is more below, and keeps that width
    // steady. Only a word wider than a line (a typed text, a host name)
    // scrolls sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(tall ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    QLayoutItem* old = layout->replaceWidget(text, scroll);
    if (!old) {
        delete scroll;
        return nullptr;
    }
    delete old;
    // Read from its first line, however much room is left below the text.
    text->setAlignment((text->alignment() & ~Qt::AlignVertical_Mask) | Qt::AlignTop);
    scroll->setWidget(text);
    scroll->show();
    return scroll;
}

}  // namespace

void MessageBoxFit::fit(QMessageBox* box, const QRect& area) {
    if (!box || area.isEmpty()) return;
    // The room for the box itself, its frame taken off the area.
    const QSize decoration = box->frameGeometry().size() - box->size();
    const int width = std::max(1, area.width() - decoration.width());
    const int most = std::max(1, area.height() - decoration.height());
    auto* text = box->findChild<QLabel*>(QLatin1String("qt_msgbox_label"));
    auto* scroll = box->findChild<QScrollArea*>(QLatin1String(kScrollName));
    QLayout* layout = box->layout();
    const bool wrapped = text && text->wordWrap();
    if (layout && (scroll || wrapped || box->width() > width || box->height() > most)) {
        // Wrapped text takes the whole width; the buttons keep theirs.
        for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
            if (auto* label = box->findChild<QLabel*>(QLatin1String(name)); label && !label->wordWrap())
                label->setWordWrap(true);
        layout->activate();
        int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                 : layout->totalMinimumSize().height();
        box->setFixedSize(width, std::min(height, most));
        layout->activate();
        // A text taller than the screen, or with a word wider than its
        // lines, scrolls; the box then takes the screen's whole height.
        if (text && !scroll && (height > most || text->width() < text->minimumSizeHint().width()))
            scroll = ScrollText(box, text, height > most);
        if (scroll) {
            box->setFixedSize(width, most);
            layout->activate();
        }
        // Qt sizes the box again on each layout request; those made by the
        // changes above would only undo them and be fitted again.
        QCoreApplication::removePostedEvents(box, QEvent::LayoutRequest);
    }
    // Over the window, inside it.
    const QRect now = box->frameGeometry();
    const int x = area.left() + std::max(0, (area.width() - now.width()) / 2);
    const int y = area.top() + std::max(0, (area.height() - now.height()) / 2);
    if (!area.contains(now)) box->move(x, y);
}

bool MessageBoxFit::eventFilter(QObject* object, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::LayoutRequest) || !window_ || !window_->isVisible()) return false;
    auto* box = qobject_cast<QMessageBox*>(object);
    if (!box || !box->isVisible()) return false;
    // The box sizes itself for the platform's screen as it is shown and
    // whenever its layout changes; it is fitted right after, before anything
    // is drawn.
    static_cast<QObject*>(box)->event(event);
    fit(box, window_->frameGeometry());
    return true;
}
