#pragma once

// Support for the tests of the "GPRS And Internal UHF" page: the program
// connected to the simulated receiver, the page and its fields by their
// object names.

#include "program/pages/DataChain.h"
#include "tests/program/ProgramGuiSupport.h"

#include <QAction>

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
