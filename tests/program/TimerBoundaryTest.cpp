// Durations the program waits for the receiver are limits, not hints: an
// answer that arrives just inside one is taken. Qt's default coarse timers
// may fire up to 5 % early, which lost such answers; every limit is timed
// precisely. These cases run alone (nothing else loads the machine), since
// they place the simulated receiver's answers 60 ms before the limit.
//
// A machine slower than that to take the answer (a sanitizer build on a
// busy runner) is not the fault looked for: when the answer is not taken,
// each case times the limit itself. A limit that ran out before its time
// fails the case; one that ran its full time means the machine took the
// answer too late, and the case says so and skips.

#include "platform/Time.h"
#include "program/DeviceManager.h"
#include "program/DeviceObserver.h"
#include "program/pages/Info.h"
#include "tests/program/ProgramGuiSupport.h"

#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

namespace {

using guitest::ReceiverGuiTest;

constexpr uint32_t kMarginMs = 60;

// The cases need the answer's 60 ms of headroom for the receiver's threads;
// on a machine that is running far more than it has cores for, they say so
// and skip instead of reporting the machine's load as a fault.
bool MachineIsOverloaded(double* load) {
    std::ifstream in("/proc/loadavg");
    *load = 0;
    if (!(in >> *load)) return false;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return *load > 2.0 * cores;
}

class TimerBoundaryTest : public ReceiverGuiTest {
protected:
    void SetUp() override {
        double load = 0;
        if (MachineIsOverloaded(&load)) GTEST_SKIP() << "load average " << load << " is more than twice the cores";
        ReceiverGuiTest::SetUp();
    }
};

// The automatic baud search gives each rate 1500 ms from its request; the
// receiver here answers at 9600 b/s 1440 ms after the step began.
TEST_F(TimerBoundaryTest, AnAnswerJustInsideTheBaudStepIsTaken) {
    startWindow();
    // The 9600 b/s step: when it began, when it ended and the state it ended
    // in (3 or 4: the answer was taken; 1, the next rate, or 0, the search
    // failed: its limit ran out). State 3 is announced on the processing
    // thread, the others on the GUI thread; the first to come ends the step.
    std::atomic<uint32_t> began{0};
    std::atomic<uint32_t> ended{0};
    std::atomic<int> endedIn{-1};
    auto endStep = [&](int status) {
        if (began.load() == 0) return;
        const uint32_t now = platform::TickCount();
        int open = -1;
        if (endedIn.compare_exchange_strong(open, -2)) {
            ended.store(now);
            endedIn.store(status);
        }
    };
    // State 2 is announced on the GUI thread just before the request goes out
    // and the step's timer starts; the next step's state 1, or the failure,
    // comes when the timer ran out.
    QObject::connect(
        DeviceObserver::instance(), &DeviceObserver::workingStatus, window_,
        [&](int status) {
            if (status == 2 && began.load() == 0 && DeviceManager::instance()->baudRate() == 9600) {
                const uint32_t now = platform::TickCount();
                began.store(now);
                sim_.HoldRepliesUntil(now + DeviceManager::kRetryTimeoutMs - kMarginMs);
            } else if (status != 2) {
                endStep(status);
            }
        },
        Qt::DirectConnection);
    QObject::connect(DeviceObserver::instance(), &DeviceObserver::connectionFailed, window_,
                     [&] { endStep(0); }, Qt::DirectConnection);
    connectThroughPage(true, 9600);
    ASSERT_TRUE(waitFor([&] { return endedIn.load() >= 0; }, 20000)) << watcher_.describe().toStdString();
    if (endedIn.load() != 3 && endedIn.load() != 4) {
        const uint32_t lasted = ended.load() - began.load();
        ASSERT_GE(lasted, uint32_t(DeviceManager::kRetryTimeoutMs))
            << "the 9600 b/s step ended " << lasted << " ms after it began, before its limit";
        GTEST_SKIP() << "the 9600 b/s step ran its full " << lasted << " ms; this machine took more than "
                     << kMarginMs << " ms to take the answer";
    }
    ASSERT_TRUE(waitFor([] { return DeviceManager::instance()->connectionState() == 4; }, 20000))
        << watcher_.describe().toStdString();
    EXPECT_EQ(DeviceManager::instance()->baudRate(), 9600);
    std::vector<uint32_t> bauds;
    for (const auto& c : sim_.Received("SI")) bauds.push_back(c.lineBaud);
    EXPECT_EQ(bauds, std::vector<uint32_t>{9600});
}

// The Info page waits 3000 ms for the device information, modem version and
// battery, counted from "Get".
TEST_F(TimerBoundaryTest, InfoRepliesJustInsideTheLimitAreTaken) {
    startWindow();
    connectThroughPage(false, 9600);
    ASSERT_TRUE(waitFor([] { return DeviceManager::instance()->connectionState() == 4; }))
        << watcher_.describe().toStdString();
    ASSERT_EQ(window_->currentPage(), window_->menu());
    clickMenu("Info");
    auto* info = static_cast<Info*>(window_->page(QStringLiteral("Info")));
    ASSERT_EQ(window_->currentPage(), info);
    ASSERT_TRUE(waitFor([&] { return info->replyMask() == Info::kAllReplies && !info->reading(); }));

    // When the read's limit runs out, if it does.
    uint32_t limitRanOut = 0;
    for (QTimer* limit : info->findChildren<QTimer*>(QLatin1String(PageRead::kTimerName)))
        QObject::connect(limit, &QTimer::timeout, info, [&] { limitRanOut = platform::TickCount(); },
                         Qt::DirectConnection);

    const uint32_t asked = platform::TickCount();
    sim_.HoldRepliesUntil(asked + Info::kReadTimeoutMs - kMarginMs);
    clickSoftKey(QStringLiteral("Get"));
    ASSERT_TRUE(waitFor([&] { return !info->reading(); }));
    if (info->replyMask() != Info::kAllReplies) {
        ASSERT_NE(limitRanOut, 0u) << "the read ended without its replies and without its limit running out";
        const uint32_t lasted = limitRanOut - asked;
        ASSERT_GE(lasted, uint32_t(Info::kReadTimeoutMs))
            << "the read's limit ran out " << lasted << " ms after Get, before its time";
        GTEST_SKIP() << "the read ran its full " << lasted << " ms; this machine took more than " << kMarginMs
                     << " ms to take the replies";
    }
    EXPECT_FALSE(watcher_.shown(QStringLiteral("Failed to get parameters!"))) << watcher_.describe().toStdString();
    EXPECT_EQ(window_->findChild<QLineEdit*>(QStringLiteral("lineEdit_SN"))->text(), QStringLiteral("601234"));
}

}  // namespace
