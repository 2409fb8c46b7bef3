#pragma once

#include <QObject>
#include <QPointer>

class QMessageBox;
class QWidget;

// Keeps every message box of the program within the handheld's screen, which
// the main window fills, with its buttons on it. Qt sizes a box for the
// screen the platform reports: on the handheld's 240 x 320 screen at half its
// width, so a long text becomes a narrow column taller than the screen; on a
// desktop running the handheld build, wider than the window. A box whose text
// Qt wrapped, or that does not fit, takes the window's whole width; a text
// still taller than the window, or with a word wider than its lines, scrolls
// beside the icon and above the buttons, which stay in view. A box that fits
// with its text on one line is left as Qt made it.
class MessageBoxFit : public QObject {
public:
    explicit MessageBoxFit(QWidget* window);

    // The object name of the area a text too tall for the screen scrolls in.
    static constexpr const char* kScrollName = "brantor_msgbox_scroll";

    // The box, already shown and sized by Qt, made to fit `area` (global
    // coordinates, frame included). Made again after Qt sized the box anew,
    // it gives the same result.
    static void fit(QMessageBox* box, const QRect& area);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QPointer<QWidget> window_;
};
