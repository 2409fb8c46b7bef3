#pragma once

// Support for the tests of the "GPRS And Internal UHF" page: the program
// connected to the simulated receiver, the page and its fields by their
// object names.

#include "program/pages/DataChain.h"
#include "tests/program/ProgramGuiSupport.h"

#include <QAction>

namespace guitest {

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
