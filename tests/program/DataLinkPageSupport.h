#pragma once

// Support for the tests of the "GPRS And Internal UHF" page: the program
// connected to the simulated receiver, the page and its fields by their
// object names.

#include "program/pages/DataChain.h"
#include "tests/program/ProgramGuiSupport.h"

#include <QAction>
#include <QImage>

#include <algorithm>

namespace guitest {

// The ids of the new protocol's items the page reads and writes: the network
// link, and the modem's two items the login mode 1 also sets. Written out
// here rather than taken from the protocol's table, so that a wrong id there
// shows.
namespace netitems {
constexpr uint16_t kAddress = 4355;
constexpr uint16_t kServerType = 4356;
constexpr uint16_t kAutoOpen = 4361;
constexpr uint16_t kMountPoint = 4362;
constexpr uint16_t kAccount = 4363;
constexpr uint16_t kModemAutoDial = 5129;
constexpr uint16_t kModemAutoPowerOn = 5130;
}  // namespace netitems

// The share of a field's pixels painted in a clear red, as a field marked
// for a missing value paints it (a style may shade it): the palette alone
// shows nothing for a combo box that cannot be edited.
inline double RedShare(QWidget* w) {
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    qsizetype n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) - std::max(qGreen(p), qBlue(p)) >= 96) ++n;
        }
    return double(n) / double(std::max<qsizetype>(1, qsizetype(image.width()) * image.height()));
}

// Shown and not scrolled or clipped out of sight.
inline bool InView(QWidget* w) { return w->isVisible() && !w->visibleRegion().isEmpty(); }

// The two window sizes the marks are looked at in: a desktop's and a
// handheld's screen.
struct WindowSize {
    const char* name;
    QSize size;
};
inline constexpr WindowSize kMarkSizes[] = {{"desktop", QSize(640, 480)}, {"handheld", QSize(240, 320)}};

class DataLinkPageTestBase : public ReceiverGuiTest {
protected:
    DataChain* page() const { return static_cast<DataChain*>(window_->page(QStringLiteral("DataLink"))); }
    template <typename T>
    T* field(const char* name) const {
        T* w = page()->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Every soft key of the page is enabled.
    bool keysEnabled() const {
        for (QAction* a : page()->actions())
            if (!a->isEnabled()) return false;
        return true;
    }
};

}  // namespace guitest
