// The data link page's radio form (module type 8) through the main window,
// the real libraries and the simulated receiver: what the read tells when it
// ends, and exactly what an unchanged or edited Set then writes, for a
// receiver at 20 kHz spacing on 463.10 MHz, protocol 3AS with FEC off, call
// sign "on, 17, N0CALL-EMU7" and power 03 (0.5 w). A radio setting the
// receiver did not report is never written unless the user chose it; the
// call sign, which goes out whole, only once each of its parts was reported
// or entered.

#include "program/DeviceManager.h"
#include "program/pages/Callsign.h"
#include "program/pages/DataChain.h"
#include "program/pages/DataChain_Radio.h"
#include "tests/program/DataLinkPageSupport.h"
#include "tests/sim/SimRadioModules.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using guitest::ReceiverGuiTest;

// A radio command as the receiver got it: its module id and data bytes.
struct Sent {
    int id;
    std::vector<uint8_t> data;
    bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Sent& s) {
    os << "VS" << s.id << " [";
    for (uint8_t b : s.data) os << " " << int(b);
    return os << " ]";
}

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> head, const char* text) {
    std::vector<uint8_t> out(head);
    out.insert(out.end(), text, text + std::char_traits<char>::length(text));
    return out;
}

// The receiver's settings the Set writes back unchanged, in the order it
// writes them: protocol 8 (3AS), power 03, sensitivity 01, spacing 01
// (20 kHz), frequency 73 5A (23155 channels of 20 kHz = 463.10 MHz), FEC 00,
// call sign on, every 17 minutes, "N0CALL-EMU7".
const Sent kProtocol{96, {8}};
const Sent kPower{117, {3}};
const Sent kSensitivity{128, {1}};
const Sent kSpacing{136, {1}};
const Sent kFrequency{109, {0x73, 0x5A}};
const Sent kFec{130, {0}};
const Sent kCallsign{144, Bytes({1, 17}, "N0CALL-EMU7")};

constexpr char kTold[] = "Failed to get parameters: %1!\nThey are left empty and are not set unless you choose them.";

class RadioReadTest;

// One case of the first table: the read on the first visit, then Set.
struct Case {
    const char* name;
    // The receiver, changed from the one above.
    std::function<void(sim::SimSettings&)> receiver;
    std::set<uint8_t> lost;  // queries left unanswered
    double shown;            // the frequency the form shows after the read
    QString told;            // the warning at the read's end, or none
    std::function<void(RadioReadTest&)> edit;  // the user's changes before Set
    QString refused;         // Set's refusal, or none
    std::vector<Sent> written;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// The receiver above, its window, and the radio form's read and write, for
// the tables' cases (of type P).
template <class P>
class RadioFormTest : public guitest::DataLinkPageTestBase, public ::testing::WithParamInterface<P> {
public:
    // For the cases' edits.
    using ReceiverGuiTest::clickSoftKey;
    using ReceiverGuiTest::sim_;
    using ReceiverGuiTest::window_;
    using DataLinkPageTestBase::field;
    using DataLinkPageTestBase::page;

    // The receiver above, changed by `change`, leaves the replies to the
    // queries in `lost` (module ids) unanswered; the program connects to it.
    void connectTo(const std::function<void(sim::SimSettings&)>& change, const std::set<uint8_t>& lost) {
        sim_.Update([&](sim::SimSettings& s) {
            ASSERT_TRUE(sim::SetRadioModule(s, 8));
            s.radio.protocol = 8;
            s.radio.spacing = 1;
            s.radio.channel = 23155;
            s.radio.fec = 0;
            s.radio.power = 3;
            s.radio.sensitivity = 1;
            s.radio.callsignOn = 1;
            s.radio.callsignInterval = 17;
            s.radio.callsign = "N0CALL-EMU7";
            if (change) change(s);
            s.unansweredModules = lost;
        });
        connectThroughPage(false, 9600);
        ASSERT_EQ(DeviceManager::instance()->connectionState(), 4) << watcher_.describe().toStdString();
        watcher_.messages.clear();  // "Successfully connected"
    }

    std::vector<Sent> radioCommands() const {
        std::vector<Sent> sent;
        for (const auto& c : sim_.Received())
            if (c.letters == "VS" && c.moduleId >= 0) sent.push_back({c.moduleId, c.moduleData});
        return sent;
    }
    // A query a case leaves unanswered (by its module id): its bit in the
    // radio form's read mask and the setting DeviceManager would note.
    struct Lost {
        uint32_t formBits = 0;
        unsigned settings = 0;
    };
    static Lost LostOf(const std::set<uint8_t>& lost) {
        Lost out;
        for (uint8_t id : lost) {
            switch (id) {
            case 118:
                out.formBits |= DataChain_Radio::kPowerBit;
                out.settings |= DeviceManager::RadioPower;
                break;
            case 129:
                out.formBits |= DataChain_Radio::kSensitivityBit;
                out.settings |= DeviceManager::RadioSensitivity;
                break;
            case 137:
                out.formBits |= DataChain_Radio::kSpacingBit;
                out.settings |= DeviceManager::RadioSpacing;
                break;
            case 131:
                out.formBits |= DataChain_Radio::kFecBit;
                out.settings |= DeviceManager::RadioFec;
                break;
            case 145:
                out.formBits |= DataChain_Radio::kCallsignBit;
                out.settings |= DeviceManager::RadioCallsign;
                break;
            default: ADD_FAILURE() << "no read bit known for query " << int(id); break;
            }
        }
        return out;
    }
    // With replies lost on purpose the read would end only by its time
    // limit: once the receiver got the lost queries (since it last forgot
    // what it got) and every other asked value is in, the limit is run out
    // at once.
    void endTheReadMissing(const std::set<uint8_t>& queries, uint32_t lost) {
        auto asked = [&] {
            std::set<uint8_t> got;
            for (const auto& c : sim_.Received())
                if (c.letters == "VS" && queries.count(uint8_t(c.moduleId))) got.insert(uint8_t(c.moduleId));
            return got == queries;
        };
        ASSERT_TRUE(waitFor(
            [&] {
                DataChain_Radio* radio = page()->radioPage();
                return asked() && page()->shownPage() == radio && (radio->requestedMask() & lost) == lost &&
                       radio->receivedMask() == (radio->requestedMask() & ~lost);
            },
            30000))
            << "asked " << page()->radioPage()->requestedMask() << ", came " << page()->radioPage()->receivedMask()
            << watcher_.describe().toStdString();
        EXPECT_TRUE(watcher_.messages.empty()) << "told before the read ended: " << watcher_.describe().toStdString();
        ASSERT_GE(guitest::EndPageReadsNow(page()), 1) << "the read was still running";
    }
    // Waits until the radio form's read has ended, whatever it brought.
    void waitForTheRead(bool warned) {
        ASSERT_TRUE(waitFor(
            [&] {
                DataChain_Radio* radio = page()->radioPage();
                return page()->shownPage() == radio && radio->requestedMask() != 0 && keysEnabled() &&
                       (warned ? !watcher_.messages.empty() : radio->receivedMask() == radio->requestedMask());
            },
            30000))
            << watcher_.describe().toStdString();
        QTest::qWait(300);  // nothing more follows
    }
    void typeFrequency(const char* text) {
        auto* frequency = field<QDoubleSpinBox>("doubleSpinBox_currentFrq_RX");
        ASSERT_TRUE(frequency->isEnabled());
        frequency->selectAll();
        QTest::keyClicks(frequency, QLatin1String(text));
    }
    void choose(const char* box, const char* text) {
        QComboBox* combo = field<QComboBox>(box);
        const int index = combo->findText(QLatin1String(text));
        ASSERT_GE(index, 0) << text;
        combo->setCurrentIndex(index);
    }
    // "Set": refused with the one warning `refused` and nothing sent, or
    // exactly `written` sent and nothing told.
    void setAndExpect(const QString& refused, const std::vector<Sent>& written) {
        watcher_.messages.clear();
        sim_.ClearReceived();
        clickSoftKey(QStringLiteral("Set"));
        if (!refused.isEmpty()) {
            ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
            EXPECT_EQ(watcher_.messages[0].text, refused);
            QTest::qWait(500);
            EXPECT_EQ(radioCommands(), std::vector<Sent>{}) << "nothing is sent";
            return;
        }
        std::vector<Sent> sent;
        ASSERT_TRUE(waitFor([&] { return (sent = radioCommands()).size() >= written.size(); }))
            << ::testing::PrintToString(sent) << watcher_.describe().toStdString();
        QTest::qWait(500);  // nothing more follows
        EXPECT_EQ(radioCommands(), written);
        EXPECT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
    }
};

class RadioReadTest : public RadioFormTest<Case> {};

TEST_P(RadioReadTest, TellsWhatWasNotReadAndSetWritesOnlyWhatWasReadOrChosen) {
    const Case& c = GetParam();
    startWindow();
    connectTo(c.receiver, c.lost);
    if (HasFatalFailure()) return;
    // The first visit: no Get.
    clickMenu("DataLink");
    ASSERT_EQ(window_->currentPage(), page());
    const Lost lost = LostOf(c.lost);
    if (!c.lost.empty()) endTheReadMissing(c.lost, lost.formBits);
    waitForTheRead(!c.told.isEmpty());
    // The read was ended early, not the lost reply merely late: it never
    // came (the wait above lets a late one in).
    EXPECT_EQ(DeviceManager::instance()->reportedSettings() & lost.settings, 0u);
    if (c.told.isEmpty()) {
        EXPECT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
    } else {
        ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
        EXPECT_EQ(watcher_.messages[0].title, QStringLiteral("Warning"));
        EXPECT_EQ(watcher_.messages[0].text, c.told);
    }
    EXPECT_DOUBLE_EQ(field<QDoubleSpinBox>("doubleSpinBox_currentFrq_RX")->value(), c.shown);
    // A power the receiver did not report is not preselected.
    if (c.lost.count(118)) {
        EXPECT_EQ(field<QComboBox>("comboBox_sendPower")->currentIndex(), -1);
    }
    // The reported protocol does not tick FEC.
    QCheckBox* fec = field<QCheckBox>("checkBox_fec");
    if (!c.lost.count(131) && !c.edit && fec->isVisibleTo(page())) {
        EXPECT_EQ(fec->checkState(), Qt::Unchecked);
    }

    if (c.edit) c.edit(*this);
    setAndExpect(c.refused, c.written);
}

const QString kPleaseEnter = QStringLiteral("Please enter parameters!");

class RadioLinkTypeLostTest : public RadioFormTest<Case> {};

// The link type's reply (110) carries the radio's protocol and frequency.
// Lost, with Internal UHF then chosen by hand, the protocol is neither read
// nor chosen: it stays empty, and Set asks for it (marked) rather than
// writing the list's first entry over the radio's 3AS. Chosen, it goes out
// as chosen.
TEST_F(RadioLinkTypeLostTest, AProtocolNeitherReadNorChosenIsAskedForNeverWrittenAsTheFirst) {
    startWindow();
    connectTo(nullptr, {110});
    if (HasFatalFailure()) return;
    clickMenu("DataLink");
    ASSERT_EQ(window_->currentPage(), page());
    ASSERT_TRUE(waitFor([&] {
        for (const auto& c : sim_.Received())
            if (c.moduleId == 110) return true;
        return false;
    }));
    ASSERT_EQ(guitest::EndPageReadsNow(page()), 1);
    ASSERT_TRUE(waitFor([&] { return !watcher_.messages.empty() && keysEnabled(); }));
    watcher_.messages.clear();

    auto* linkType = field<QComboBox>("cbDataChain");
    linkType->setCurrentIndex(linkType->findData(1));
    waitForTheRead(false);
    auto* protocol = field<QComboBox>("comboBox_protocol_radio");
    EXPECT_EQ(protocol->currentIndex(), -1) << protocol->currentText().toStdString();
    setAndExpect(kPleaseEnter, {});
    EXPECT_TRUE(guitest::Marked(protocol));

    // The frequency is typed once a protocol is there.
    choose("comboBox_protocol_radio", "3AS");
    EXPECT_FALSE(guitest::Marked(protocol));
    typeFrequency("463.1");
    setAndExpect({}, {kProtocol, kPower, kSensitivity, kSpacing, kFrequency, {130, {1}}, kCallsign});
}

INSTANTIATE_TEST_SUITE_P(
    Radio, RadioReadTest,
    ::testing::Values(
        // Everything reported: the unchanged Set writes back exactly that,
        // the frequency decoded with the reported 20 kHz (not 23155 x
        // 12.5 kHz = 289.4 MHz held to the band's 403 MHz), FEC off as read.
        Case{"EverythingReported", {}, {}, 463.1, {}, {}, {},
             {kProtocol, kPower, kSensitivity, kSpacing, kFrequency, kFec, kCallsign}},
        // At 12.5 kHz on 463.10 MHz (37048 = 90 B8), a protocol without FEC
        // (Transparent, 5): FEC is neither read nor written.
        Case{"TwelveAndAHalfKilohertzNoFecProtocol",
             [](sim::SimSettings& s) {
                 s.radio.spacing = 0;
                 s.radio.channel = 37048;
                 s.radio.protocol = 5;
             },
             {}, 463.1, {}, {}, {},
             {{96, {5}}, kPower, kSensitivity, {136, {0}}, {109, {0xB8, 0x90}}, kCallsign}},
        // Every value of the read lost: each is named, with what Set does,
        // as when some are; Set writes the protocol alone.
        Case{"EveryReplyLost", {}, {118, 129, 131, 137, 145}, 0.0,
             QString::fromLatin1(kTold).arg("power, sensitivity, channel spacing, frequency, FEC, call sign"), {},
             {}, {kProtocol}},
        Case{"PowerLost", {}, {118}, 463.1, QString::fromLatin1(kTold).arg("power"), {}, {},
             {kProtocol, kSensitivity, kSpacing, kFrequency, kFec, kCallsign}},
        Case{"PowerLostThenChosen", {}, {118}, 463.1, QString::fromLatin1(kTold).arg("power"),
             [](RadioReadTest& t) { t.choose("comboBox_sendPower", "1 w"); }, {},
             {kProtocol, {117, {4}}, kSensitivity, kSpacing, kFrequency, kFec, kCallsign}},
        // The frequency is a count of channels of the spacing: without the
        // spacing it is not known, and neither is written.
        Case{"SpacingLost", {}, {137}, 0.0, QString::fromLatin1(kTold).arg("channel spacing, frequency"), {}, {},
             {kProtocol, kPower, kSensitivity, kFec, kCallsign}},
        Case{"SpacingLostThenBothChosen", {}, {137}, 0.0,
             QString::fromLatin1(kTold).arg("channel spacing, frequency"),
             [](RadioReadTest& t) {
                 t.choose("comboBox_freqstep", "20");
                 t.typeFrequency("463.1");
             },
             {}, {kProtocol, kPower, kSensitivity, kSpacing, kFrequency, kFec, kCallsign}},
        // A frequency typed with no spacing would be coded with one the
        // receiver never reported: refused.
        Case{"SpacingLostFrequencyTypedAlone", {}, {137}, 0.0,
             QString::fromLatin1(kTold).arg("channel spacing, frequency"),
             [](RadioReadTest& t) { t.typeFrequency("463.1"); }, kPleaseEnter, {}},
        Case{"CallsignLost", {}, {145}, 463.1, QString::fromLatin1(kTold).arg("call sign"), {}, {},
             {kProtocol, kPower, kSensitivity, kSpacing, kFrequency, kFec}},
        // Entered on the call sign page, it is the user's and is written.
        Case{"CallsignLostThenEntered", {}, {145}, 463.1, QString::fromLatin1(kTold).arg("call sign"),
             [](RadioReadTest& t) {
                 QTest::mouseClick(t.page()->radioPage()->callsignButton(), Qt::LeftButton);
                 auto* callsign = static_cast<Callsign*>(t.window_->page(QStringLiteral("Callsign")));
                 ASSERT_EQ(t.window_->currentPage(), callsign);
                 EXPECT_EQ(callsign->messageField()->text(), QString()) << "not read: empty";
                 callsign->stateField()->setCurrentIndex(callsign->stateField()->findData(true));
                 callsign->intervalField()->setText(QStringLiteral("5"));
                 callsign->messageField()->setText(QStringLiteral("DL1XYZ"));
                 t.clickSoftKey(QStringLiteral("Ok"));
                 ASSERT_EQ(t.window_->currentPage(), t.page());
             },
             {}, {kProtocol, kPower, kSensitivity, kSpacing, kFrequency, kFec, {144, Bytes({1, 5}, "DL1XYZ")}}},
        Case{"FecLost", {}, {131}, 463.1, QString::fromLatin1(kTold).arg("FEC"), {}, {},
             {kProtocol, kPower, kSensitivity, kSpacing, kFrequency, kCallsign}},
        Case{"FecLostThenTicked", {}, {131}, 463.1, QString::fromLatin1(kTold).arg("FEC"),
             [](RadioReadTest& t) {
                 QCheckBox* fec = t.field<QCheckBox>("checkBox_fec");
                 EXPECT_EQ(fec->checkState(), Qt::PartiallyChecked) << "neither on nor off";
                 fec->click();
                 EXPECT_EQ(fec->checkState(), Qt::Checked);
             },
             {}, {kProtocol, kPower, kSensitivity, kSpacing, kFrequency, {130, {1}}, kCallsign}},
        // Code 100 at 20 kHz is 2 MHz, below the band: shown as it is and
        // told, not moved to 403 MHz; Set refuses it.
        Case{"FrequencyOutsideTheBand", [](sim::SimSettings& s) { s.radio.channel = 100; }, {}, 2.0,
             QStringLiteral("The radio's frequency 2.0000 MHz is out of 403 - 473!\nSet refuses it until you "
                            "enter one inside."),
             {}, QStringLiteral("Radio frq is out of 403 - 473!"), {}},
        // After Get too: the receiver moved to 12.5 kHz on 463.10 MHz since
        // the first read, which decoded with 20 kHz.
        Case{"GetAfterTheSpacingChanged", {}, {}, 463.1, {},
             [](RadioReadTest& t) {
                 t.sim_.Update([](sim::SimSettings& s) {
                     s.radio.spacing = 0;
                     s.radio.channel = 37048;
                 });
                 t.clickSoftKey(QStringLiteral("Get"));
                 t.waitForTheRead(false);
                 EXPECT_DOUBLE_EQ(t.field<QDoubleSpinBox>("doubleSpinBox_currentFrq_RX")->value(), 463.1);
                 EXPECT_EQ(t.field<QComboBox>("comboBox_freqstep")->currentText(), QStringLiteral("12.5"));
             },
             {}, {kProtocol, kPower, kSensitivity, {136, {0}}, {109, {0xB8, 0x90}}, kFec, kCallsign}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// --- The call sign ------------------------------------------------------------

// When the call sign's reply (145) is lost, if at all.
enum class CallsignRead {
    Answered,                // every reply comes on the first visit
    LostOnFirstVisit,        // lost on the first visit, and no Get
    LostAfterGet,            // lost on the first visit and again on Get
    LostOnGetAfterAnswered,  // the first visit read it; Get's reply is lost
};

struct CallsignCase {
    const char* name;
    CallsignRead read;
    // What the user enters on the call sign page (Ok, after the read):
    // the state's item text, the interval and the message; nullptr leaves
    // a field as shown.
    const char* state;
    const char* interval;
    const char* message;
    QString refused;  // Set's refusal (then nothing is sent), or none
    std::vector<Sent> written;
    // The lost reply comes after the read gave up on it (asked again for
    // another page, say): the form does not take it up.
    bool late = false;
};

std::ostream& operator<<(std::ostream& os, const CallsignCase& c) { return os << c.name; }

class CallsignReadTest : public RadioFormTest<CallsignCase> {};

TEST_P(CallsignReadTest, AnUnreadStateAndIntervalShowAsNoneAndAreNeverWrittenAsOffAndZero) {
    const CallsignCase& c = GetParam();
    const bool lostFirst = c.read == CallsignRead::LostOnFirstVisit || c.read == CallsignRead::LostAfterGet;
    const bool get = c.read == CallsignRead::LostAfterGet || c.read == CallsignRead::LostOnGetAfterAnswered;
    const QString told = QString::fromLatin1(kTold).arg("call sign");
    startWindow();
    connectTo({}, lostFirst ? std::set<uint8_t>{145} : std::set<uint8_t>{});
    if (HasFatalFailure()) return;
    clickMenu("DataLink");
    ASSERT_EQ(window_->currentPage(), page());
    if (lostFirst) endTheReadMissing({145}, DataChain_Radio::kCallsignBit);
    waitForTheRead(lostFirst);
    if (HasFatalFailure()) return;
    ASSERT_EQ(watcher_.messages.size(), lostFirst ? 1u : 0u) << watcher_.describe().toStdString();
    if (lostFirst) {
        EXPECT_EQ(watcher_.messages[0].text, told);
    }
    if (get) {
        sim_.Update([](sim::SimSettings& s) { s.unansweredModules = {145}; });
        watcher_.messages.clear();
        sim_.ClearReceived();
        clickSoftKey(QStringLiteral("Get"));
        endTheReadMissing({145}, DataChain_Radio::kCallsignBit);
        waitForTheRead(true);
        if (HasFatalFailure()) return;
        ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
        EXPECT_EQ(watcher_.messages[0].text, told);
    }
    if (c.late) {
        sim_.Update([](sim::SimSettings& s) { s.unansweredModules.clear(); });
        DeviceManager* manager = DeviceManager::instance();
        manager->sendRadioCallsign();
        ASSERT_TRUE(waitFor([&] { return manager->reported(DeviceManager::RadioCallsign); }));
    }

    // The call sign page shows what the receiver reported, or nothing.
    QTest::mouseClick(page()->radioPage()->callsignButton(), Qt::LeftButton);
    auto* callsign = static_cast<Callsign*>(window_->page(QStringLiteral("Callsign")));
    ASSERT_EQ(window_->currentPage(), callsign);
    const bool read = c.read == CallsignRead::Answered;
    EXPECT_EQ(callsign->stateField()->currentText(), read ? QStringLiteral("On") : QString());
    EXPECT_EQ(callsign->intervalField()->text(), read ? QStringLiteral("17") : QString());
    EXPECT_EQ(callsign->messageField()->text(), read ? QStringLiteral("N0CALL-EMU7") : QString());
    if (c.state) {
        QComboBox* state = callsign->stateField();
        state->setCurrentIndex(state->findText(QLatin1String(c.state)));
        ASSERT_GE(state->currentIndex(), 0) << c.state;
    }
    if (c.interval) callsign->intervalField()->setText(QLatin1String(c.interval));
    if (c.message) callsign->messageField()->setText(QLatin1String(c.message));
    clickSoftKey(QStringLiteral("Ok"));
    ASSERT_EQ(window_->currentPage(), page());

    setAndExpect(c.refused, c.written);
    if (!c.refused.isEmpty() && watcher_.messages.size() == 1) {
        EXPECT_EQ(watcher_.messages[0].title, QStringLiteral("Warning"));
    }
    if (c.refused.isEmpty()) return;

    // The refusal names parts entered on the call sign page: there, each
    // box it names is marked, painted red and in view, at a desktop's size
    // and a handheld's; a part that holds a value is not. A value entered,
    // by the user, takes the mark away.
    const bool stateAsked = c.refused.contains(QLatin1String("state"));
    const bool intervalAsked = c.refused.contains(QLatin1String("interval"));
    const bool messageAsked = c.refused.contains(QLatin1String("message"));
    for (const guitest::WindowSize& size : guitest::kMarkSizes) {
        SCOPED_TRACE(size.name);
        window_->setFixedSize(size.size);
        QTest::mouseClick(page()->radioPage()->callsignButton(), Qt::LeftButton);
        ASSERT_EQ(window_->currentPage(), callsign);
        QCoreApplication::processEvents();
        const struct {
            QWidget* box;
            bool asked;
        } parts[] = {{callsign->stateField(), stateAsked},
                     {callsign->intervalField(), intervalAsked},
                     {callsign->messageField(), messageAsked}};
        for (const auto& part : parts) {
            SCOPED_TRACE(part.box->objectName().toStdString());
            EXPECT_EQ(guitest::Marked(part.box), part.asked);
            if (part.asked) {
                EXPECT_GT(guitest::RedShare(part.box), 0.3) << "the box paints no mark";
                EXPECT_TRUE(guitest::InView(part.box));
            } else {
                EXPECT_EQ(guitest::RedShare(part.box), 0.0);
            }
        }
        clickSoftKey(QStringLiteral("Back"));
        ASSERT_EQ(window_->currentPage(), page());
    }
    QTest::mouseClick(page()->radioPage()->callsignButton(), Qt::LeftButton);
    ASSERT_EQ(window_->currentPage(), callsign);
    if (stateAsked) callsign->stateField()->setCurrentIndex(callsign->stateField()->findData(false));
    if (intervalAsked) callsign->intervalField()->setText(QStringLiteral("5"));
    if (messageAsked) callsign->messageField()->setText(QStringLiteral("DL1XYZ"));
    QCoreApplication::processEvents();
    for (QWidget* box : std::initializer_list<QWidget*>{callsign->stateField(), callsign->intervalField(),
                                                        callsign->messageField()}) {
        EXPECT_FALSE(guitest::Marked(box)) << box->objectName().toStdString();
        EXPECT_EQ(guitest::RedShare(box), 0.0) << box->objectName().toStdString();
    }
    clickSoftKey(QStringLiteral("Ok"));
}

// The radio's other settings, as reported: an unchanged Set writes them in
// every case of this table.
std::vector<Sent> WithoutCallsign(std::initializer_list<Sent> callsign = {}) {
    std::vector<Sent> out{kProtocol, kPower, kSensitivity, kSpacing, kFrequency, kFec};
    out.insert(out.end(), callsign);
    return out;
}

const QString kEnterStateAndInterval =
    QStringLiteral("Please enter parameters!\nCall sign: enter its state and interval on the Call Sign page.");
// Off, every 5 minutes, "DL1XYZ": each part the user's.
const Sent kChosen{144, Bytes({0, 5}, "DL1XYZ")};

INSTANTIATE_TEST_SUITE_P(
    Callsign, CallsignReadTest,
    ::testing::Values(
        // Read: the call sign goes back as reported, or with the user's
        // message and the reported state and interval.
        CallsignCase{"AnsweredLeftAsShown", CallsignRead::Answered, nullptr, nullptr, nullptr, {},
                     WithoutCallsign({kCallsign})},
        CallsignCase{"AnsweredMessageTyped", CallsignRead::Answered, nullptr, nullptr, "DL1XYZ", {},
                     WithoutCallsign({{144, Bytes({1, 17}, "DL1XYZ")}})},
        // Not read: a message alone would go out with "off" and 0.
        CallsignCase{"LostOnFirstVisitMessageTyped", CallsignRead::LostOnFirstVisit, nullptr, nullptr, "DL1XYZ",
                     kEnterStateAndInterval, {}},
        CallsignCase{"LostOnFirstVisitAllChosen", CallsignRead::LostOnFirstVisit, "Off", "5", "DL1XYZ", {},
                     WithoutCallsign({kChosen})},
        CallsignCase{"LostAfterGetMessageTyped", CallsignRead::LostAfterGet, nullptr, nullptr, "DL1XYZ",
                     kEnterStateAndInterval, {}},
        CallsignCase{"LostAfterGetAllChosen", CallsignRead::LostAfterGet, "Off", "5", "DL1XYZ", {},
                     WithoutCallsign({kChosen})},
        // The first read's call sign is not shown once Get asked again and
        // got no answer, as any other radio value Get did not refresh.
        CallsignCase{"LostOnGetAfterAnsweredMessageTyped", CallsignRead::LostOnGetAfterAnswered, nullptr, nullptr,
                     "DL1XYZ", kEnterStateAndInterval, {}},
        CallsignCase{"LostOnGetAfterAnsweredAllChosen", CallsignRead::LostOnGetAfterAnswered, "Off", "5", "DL1XYZ",
                     {}, WithoutCallsign({kChosen})},
        // The page opened and left as it showed: no call sign is written.
        CallsignCase{"LostOnFirstVisitLeftAsShown", CallsignRead::LostOnFirstVisit, nullptr, nullptr, nullptr, {},
                     WithoutCallsign()},
        // Reported only after the read gave up on it: not shown, so not
        // written (and never as the empty record the form holds).
        CallsignCase{"LostOnFirstVisitReplyCameLate", CallsignRead::LostOnFirstVisit, nullptr, nullptr, nullptr,
                     {}, WithoutCallsign(), true},
        // An interval its field's rule does not take (typed part way) is
        // none: asked for, never sent as 0.
        CallsignCase{"AnsweredIntervalTypedPartWay", CallsignRead::Answered, nullptr, "0", nullptr,
                     QStringLiteral("Please enter parameters!\nCall sign: enter its interval on the Call Sign page."),
                     {}},
        // State and interval chosen, the unread message left empty: the
        // station's message would go out as none.
        CallsignCase{"LostOnFirstVisitMessageLeftEmpty", CallsignRead::LostOnFirstVisit, "On", "5", nullptr,
                     QStringLiteral("Please enter parameters!\nCall sign: enter its message on the Call Sign page."),
                     {}}),
    [](const ::testing::TestParamInfo<CallsignCase>& info) { return std::string(info.param.name); });

// --- The simulated receiver's radio for trying by hand -----------------------

// brantor-sim --radio-module 8 --unanswered ID: the program asks the radio
// for the value and tells it unread by its name.
struct HandTriedCase {
    uint8_t query;
    uint32_t formBit;
    const char* told;
};

std::ostream& operator<<(std::ostream& os, const HandTriedCase& c) { return os << int(c.query); }

class SimulatedRadioTest : public RadioFormTest<HandTriedCase> {};

TEST_P(SimulatedRadioTest, ATypeEightRadioIsAskedEachValueALostReplyTells) {
    const HandTriedCase& c = GetParam();
    startWindow();
    sim_.Update([&](sim::SimSettings& s) {
        ASSERT_TRUE(sim::PlayRadioModule(s, 8));
        s.unansweredModules = {c.query};
    });
    connectThroughPage(false, 9600);
    ASSERT_EQ(DeviceManager::instance()->connectionState(), 4) << watcher_.describe().toStdString();
    watcher_.messages.clear();  // "Successfully connected"
    clickMenu("DataLink");
    ASSERT_EQ(window_->currentPage(), page());
    endTheReadMissing({c.query}, c.formBit);
    waitForTheRead(true);
    if (HasFatalFailure()) return;
    EXPECT_EQ(page()->radioPage()->requestedMask(), DataChain_Radio::kPowerBit | DataChain_Radio::kSensitivityBit |
                                                        DataChain_Radio::kSpacingBit | DataChain_Radio::kFecBit |
                                                        DataChain_Radio::kCallsignBit);
    ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
    EXPECT_EQ(watcher_.messages[0].text, QString::fromLatin1(kTold).arg(QLatin1String(c.told)));
}

INSTANTIATE_TEST_SUITE_P(Sim, SimulatedRadioTest,
                         ::testing::Values(HandTriedCase{118, DataChain_Radio::kPowerBit, "power"},
                                           HandTriedCase{129, DataChain_Radio::kSensitivityBit, "sensitivity"},
                                           HandTriedCase{131, DataChain_Radio::kFecBit, "FEC"},
                                           HandTriedCase{137, DataChain_Radio::kSpacingBit,
                                                         "channel spacing, frequency"},
                                           HandTriedCase{145, DataChain_Radio::kCallsignBit, "call sign"}),
                         [](const ::testing::TestParamInfo<HandTriedCase>& info) {
                             return "Unanswered" + std::to_string(info.param.query);
                         });

}  // namespace
