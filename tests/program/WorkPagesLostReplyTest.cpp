// The "RTK" and "Internal Recording" pages when one reply of their read is
// lost: a table per page of "reply lost / field edited -> what Set writes or
// refuses, and what the page said", through the real page and the simulated
// receiver. A Set writes what the receiver reported and what the user
// entered: a value not read is told when the read ends and stays empty, so
// that Set asks for it rather than writing an earlier read's value or a
// list's first item.

#include "program/pages/RTK.h"
#include "program/pages/Static.h"
#include "tests/program/WorkPagesSupport.h"

#include <QCheckBox>
#include <QComboBox>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using guitest::Bytes;
using guitest::SentFrame;
using guitest::WorkPageTest;

const QString kEnterParameters = QStringLiteral("Please enter parameters.");
const QString kLeftEmpty = QStringLiteral("\nThey are left empty and are not set unless you enter them.");

// One case of a page's table. The receiver starts from the fixture's
// settings, changed by `receiver`; the page is opened as from the menu (it
// shows what the receiver reported so far), then read with "Get" when `get`
// (with the replies in `lost` left unanswered), shown again when
// `showAgain`, edited by `edit`, and set.
struct LostReplyCase {
    const char* name;
    std::function<void(sim::SimSettings&)> receiver;
    std::set<std::string> lost;
    bool get;
    bool showAgain;
    std::function<void()> edit;
    QString told;                   // what the read's end says ("" nothing)
    bool refused;                   // Set says kEnterParameters and sends nothing
    std::vector<SentFrame> sent;    // else what Set sends, in order
};

class LostReplyPageTest : public WorkPageTest {
protected:
    virtual const char* command() const = 0;
    // The replies the page's read awaits less the lost ones (its PageRead
    // bits), and those that came so far.
    virtual unsigned coming(const std::set<std::string>& lost) const = 0;
    virtual unsigned received() const = 0;
    Widget* page() const { return static_cast<Widget*>(window_->page(QLatin1String(command()))); }

    void choose(const char* name, int data) {
        QComboBox* box = combo(name);
        ASSERT_NE(box, nullptr) << name;
        const int at = box->findData(data);
        ASSERT_GE(at, 0) << name << " has no item " << data;
        box->setCurrentIndex(at);
    }
    QString current(const char* name) const { return combo(name)->currentText(); }

    // The receiver as the fixture made it, read again so that the program
    // holds its report, as after connecting; then the page from the menu.
    void reset(const sim::SimSettings& base, const LostReplyCase& c) {
        sim_.Update([&](sim::SimSettings& s) {
            s.deviceInfo = base.deviceInfo;
            s.staticPoint = base.staticPoint;
            s.unansweredQueries.clear();
            if (c.receiver) c.receiver(s);
        });
        DeviceManager* manager = DeviceManager::instance();
        manager->sendDeviceInfo();
        ASSERT_TRUE(waitFor([&] { return manager->reported(DeviceManager::DeviceInfo); }));
        if (window_->currentPage() != window_->menu()) clickSoftKey(QStringLiteral("Back"));
        ASSERT_EQ(window_->currentPage(), window_->menu());
        clickMenu(command());
        ASSERT_EQ(window_->currentPage(), page());
        sim_.Update([&](sim::SimSettings& s) { s.unansweredQueries = c.lost; });
    }

    // Runs one case after `prepare` (the page's own switches) and checks it.
    void run(const sim::SimSettings& base, const LostReplyCase& c, const std::function<void()>& prepare,
             const std::function<bool()>& reading) {
        SCOPED_TRACE(c.name);
        reset(base, c);
        if (HasFatalFailure()) return;
        if (prepare) prepare();
        watcher_.messages.clear();
        if (c.get) {
            const size_t asked = sim_.Received().size();
            clickSoftKey(QStringLiteral("Get"));
            if (!c.lost.empty()) {
                // A lost reply never comes: once the receiver has ignored
                // each lost query and every other reply is in, the read
                // ends as its time limit running out would end it.
                ASSERT_TRUE(waitFor([&] {
                    std::set<std::string> ignored;
                    for (const SentFrame& f : framesAfter(asked))
                        if (c.lost.count(f.letters)) ignored.insert(f.letters);
                    return ignored == c.lost && received() == coming(c.lost);
                }));
                ASSERT_TRUE(reading());
                ASSERT_GE(guitest::EndPageReadsNow(page()), 1);
            }
            ASSERT_TRUE(waitFor([&] { return !reading(); }));
        }
        if (c.told.isEmpty()) {
            EXPECT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
        } else {
            ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
            EXPECT_EQ(watcher_.messages[0].text, c.told);
        }
        if (c.showAgain) {
            clickSoftKey(QStringLiteral("Back"));
            clickMenu(command());
            ASSERT_EQ(window_->currentPage(), page());
        }
        if (c.edit) c.edit();
        watcher_.messages.clear();
        const size_t from = mark();
        clickSoftKey(QStringLiteral("Set"));
        if (c.refused) {
            ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
            EXPECT_EQ(watcher_.messages[0].text, kEnterParameters);
            QTest::qWait(300);
            EXPECT_TRUE(framesAfter(from).empty()) << ::testing::PrintToString(framesAfter(from));
            return;
        }
        EXPECT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
        EXPECT_EQ(waitForFrames(from, c.sent.size()), c.sent);
        ASSERT_TRUE(waitFor([&] { return keysEnabled(page()); }));
    }
};

// --- RTK -------------------------------------------------------------------

class RtkLostReplyTest : public LostReplyPageTest {
protected:
    // Firmware 8, an automatic base.
    void configureSim(sim::SimSettings& s) override {
        guitest::AutomaticBase(s);
        base_ = s;
    }
    const char* command() const override { return "RTK"; }
    RTK* rtk() const { return static_cast<RTK*>(page()); }
    // One reply, the device information, brings the whole page.
    unsigned coming(const std::set<std::string>& lost) const override {
        return lost.count("SI") ? 0u : RTK::kDeviceInfoBit;
    }
    unsigned received() const override { return rtk()->receivedMask(); }

    sim::SimSettings base_;
};

// What one RTK Set sends: the elevation mask (its setting, the board's
// cutoffs and mask log, "SW,B1"), output mode, start type, the distance (an
// automatic base), transmit port and format, the receiver's rate in Hz and
// the board's position log.
std::vector<SentFrame> RtkFrames(uint8_t output, uint8_t start, int distance, uint8_t port, uint8_t format,
                                 uint8_t mask, uint8_t hz) {
    const std::string d = std::to_string(mask);
    std::vector<SentFrame> out = {
        {"SJ", {0x38, mask}},
        {"RZ", Bytes("ecutoff " + d + "\r\n")},
        {"RZ", Bytes("gloecutoff " + d + "\r\n")},
        {"RZ", Bytes("log psrdopb ontime 5\r\n")},
        {"SW", {0x01, mask}},
        {"SJ", {0x28, output}},
        {"SJ", {0x60, start}},
    };
    if (distance >= 0) out.push_back({"SJ", {0x61, uint8_t(distance & 0xFF), uint8_t(distance >> 8)}});
    out.push_back({"SJ", {0x3E, port}});
    out.push_back({"SJ", {0x3F, format}});
    out.push_back({"SW", {0x00, hz}});
    out.push_back({"RZ", Bytes(std::string("log bestposb ontime ") + (hz == 5 ? "0.2" : hz == 2 ? "0.5" : "1") +
                               "\r\n")});
    return out;
}

TEST_F(RtkLostReplyTest, SetWritesWhatWasReportedOrEnteredAndAsksForTheRest) {
    ASSERT_TRUE(DeviceManager::instance()->versionFlag());
    const QString told = QStringLiteral("Failed to get parameters!") + kLeftEmpty;
    const std::set<std::string> none;
    const std::set<std::string> info = {"SI"};
    auto enterAll = [this] {
        choose("comboBox_outPut", 0);
        choose("comboBox_startWay", 1);
        edit("leDis")->setText(QStringLiteral("300"));
        choose("comboBox_sendPort", 3);
        choose("comboBox_diffMode", 6);
        edit("lineEdit_elevMask")->setText(QStringLiteral("15"));
        choose("comboBox_output_freq", Fjarnis2011::FJParse::GNSS_FRQ_1HZ);
    };
    // A rate and an output mode the lists do not hold (GGA alone is not
    // offered from firmware 8 on).
    auto unlisted = [](sim::SimSettings& s) {
        s.deviceInfo.positionRate = 10;
        s.deviceInfo.outputMode = 2;
    };
    const LostReplyCase cases[] = {
        {"all reported, first visit, unchanged", {}, none, false, false, {}, {}, false,
         RtkFrames(1, 1, 500, 2, 3, 13, 5)},
        {"all reported, after Get, unchanged", {}, none, true, false, {}, {}, false,
         RtkFrames(1, 1, 500, 2, 3, 13, 5)},
        {"all reported, distance edited", {}, none, true, false,
         [this] { edit("leDis")->setText(QStringLiteral("42")); }, {}, false, RtkFrames(1, 1, 42, 2, 3, 13, 5)},
        {"device information lost, unchanged", {}, info, true, false, {}, told, true, {}},
        {"device information lost, elevation mask entered", {}, info, true, false,
         [this] { edit("lineEdit_elevMask")->setText(QStringLiteral("20")); }, told, true, {}},
        {"device information lost, all but the rate entered", {}, info, true, false,
         [&] {
             enterAll();
             combo("comboBox_output_freq")->setCurrentIndex(-1);
         },
         told, true, {}},
        {"device information lost, all but the distance entered", {}, info, true, false,
         [&] {
             enterAll();
             edit("leDis")->clear();
         },
         told, true, {}},
        {"device information lost, page shown again, unchanged", {}, info, true, true, {}, told, true, {}},
        {"device information lost, every field entered", {}, info, true, false, enterAll, told, false,
         RtkFrames(0, 1, 300, 3, 6, 15, 1)},
        {"rate and output mode not in the lists, unchanged", unlisted, none, false, false, {}, {}, true, {}},
        {"rate and output mode not in the lists, both chosen", unlisted, none, true, false,
         [this] {
             choose("comboBox_outPut", 1);
             choose("comboBox_output_freq", Fjarnis2011::FJParse::GNSS_FRQ_2HZ);
         },
         {}, false, RtkFrames(1, 1, 500, 2, 3, 13, 2)},
    };
    for (const LostReplyCase& c : cases) {
        run(base_, c, {}, [this] { return rtk()->reading(); });
        if (HasFatalFailure()) return;
    }
}

// --- Internal Recording ------------------------------------------------------

class StaticLostReplyTest : public LostReplyPageTest {
protected:
    void configureSim(sim::SimSettings& s) override {
        guitest::WeekOfRecording(s);
        guitest::PointBM01(s);
        base_ = s;
    }
    const char* command() const override { return "Static"; }
    Static* recording() const { return static_cast<Static*>(page()); }
    QCheckBox* advance() const { return window_->findChild<QCheckBox*>(QStringLiteral("checkBox_advance")); }
    // The device information, and the point when the read asks for it.
    unsigned coming(const std::set<std::string>& lost) const override {
        unsigned bits = lost.count("SI") ? 0u : Static::kDeviceInfoBit;
        if (advance()->isChecked() && !lost.count("FB")) bits |= Static::kStaticPointBit;
        return bits;
    }
    unsigned received() const override { return recording()->receivedMask(); }

    sim::SimSettings base_;
};

// The four record settings: type, session, interval, elevation mask.
std::vector<SentFrame> RecordFrames(uint8_t type, uint8_t period, uint8_t interval, uint8_t mask) {
    return {{"SJ", {0x2A, type}}, {"SJ", {0x2B, period}}, {"SJ", {0x31, interval}}, {"SJ", {0x32, mask}}};
}

// The point: name length and name, height as IEEE single low byte first,
// antenna code, survey-to code (1 vertical).
SentFrame PointFrame(const std::string& name, float height, uint8_t antenna, uint8_t surveyTo) {
    std::vector<uint8_t> p{uint8_t(name.size())};
    p.insert(p.end(), name.begin(), name.end());
    uint32_t bits = 0;
    std::memcpy(&bits, &height, 4);
    for (int i = 0; i < 4; ++i) p.push_back(uint8_t(bits >> (8 * i)));
    p.push_back(antenna);
    p.push_back(surveyTo);
    return {"FA", p};
}

std::vector<SentFrame> Joined(std::vector<SentFrame> first, const std::vector<SentFrame>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

TEST_F(StaticLostReplyTest, SetWritesWhatWasReportedOrEnteredAndAsksForTheRest) {
    const std::set<std::string> none;
    const std::set<std::string> info = {"SI"};
    const std::set<std::string> point = {"FB"};
    const std::set<std::string> both = {"SI", "FB"};
    const QString noRecording = QStringLiteral("Failed to get the recording settings!") + kLeftEmpty;
    const QString noPoint = QStringLiteral("Failed to get the antenna parameters!") + kLeftEmpty;
    const QString nothing = QStringLiteral("Failed to get parameters!") + kLeftEmpty;
    const auto reported = RecordFrames(1, 128, 250, 12);
    const auto reportedPoint = PointFrame("BM01", 1.5f, 3, 1);
    auto enterRecording = [this] {
        choose("comboBox_record_method", 0);
        choose("comboBox_record_period", 2);
        choose("comboBox_sample_gap", 5);
        edit("leMask")->setText(QStringLiteral("10"));
    };
    auto withoutPoint = [this] {
        if (advance()->isChecked()) QTest::mouseClick(advance(), Qt::LeftButton);
    };
    // The record type is not one of the list's (its items are 0 to 2).
    auto unlistedType = [](sim::SimSettings& s) { s.deviceInfo.recordType = 7; };

    // Read without the point: the record settings only, so a lost device
    // information is a read that brought nothing.
    const LostReplyCase recordOnly[] = {
        {"all reported, first visit, unchanged", {}, none, false, false, {}, {}, false, reported},
        {"all reported, after Get, unchanged", {}, none, true, false, {}, {}, false, reported},
        {"device information lost, unchanged", {}, info, true, false, {}, nothing, true, {}},
        {"device information lost, elevation mask entered", {}, info, true, false,
         [this] { edit("leMask")->setText(QStringLiteral("20")); }, nothing, true, {}},
        {"device information lost, page shown again, unchanged", {}, info, true, true, {}, nothing, true, {}},
        {"device information lost, all entered", {}, info, true, false, enterRecording, nothing, false,
         RecordFrames(0, 2, 5, 10)},
        {"record type not in the list, unchanged", unlistedType, none, false, false, {}, {}, true, {}},
        {"record type not in the list, chosen", unlistedType, none, true, false,
         [this] { choose("comboBox_record_method", 2); }, {}, false, RecordFrames(2, 128, 250, 12)},
    };
    for (const LostReplyCase& c : recordOnly) {
        run(base_, c, withoutPoint, [this] { return recording()->reading(); });
        if (HasFatalFailure()) return;
    }

    // Read with the point ("advanced"): the record settings, then the point.
    auto withPoint = [this] {
        if (!advance()->isChecked()) QTest::mouseClick(advance(), Qt::LeftButton);
    };
    const LostReplyCase withPointCases[] = {
        {"all reported, unchanged", {}, none, true, false, {}, {}, false, Joined(reported, {reportedPoint})},
        {"all reported, height edited", {}, none, true, false,
         [this] { edit("lineEdit_antenna_height")->setText(QStringLiteral("2")); }, {}, false,
         Joined(reported, {PointFrame("BM01", 2.0f, 3, 1)})},
        {"point lost, unchanged", {}, point, true, false, {}, noPoint, true, {}},
        {"point lost, name entered", {}, point, true, false,
         [this] { edit("lineEdit_Point")->setText(QStringLiteral("P2")); }, noPoint, true, {}},
        {"point lost, page shown again, unchanged", {}, point, true, true, {}, noPoint, true, {}},
        {"point lost, the point left out", {}, point, true, false, withoutPoint, noPoint, false, reported},
        {"point lost, the point entered", {}, point, true, false,
         [this] {
             edit("lineEdit_Point")->setText(QStringLiteral("P2"));
             edit("lineEdit_antenna_height")->setText(QStringLiteral("1,25"));
             choose("comboBox_antenna_type", 9);
             choose("comboBox_survey_to", 3);
         },
         noPoint, false, Joined(reported, {PointFrame("P2", 1.25f, 9, 1)})},
        {"device information lost, point reported, unchanged", {}, info, true, false, {}, noRecording, true, {}},
        {"device information lost, point reported, recording entered", {}, info, true, false, enterRecording,
         noRecording, false, Joined(RecordFrames(0, 2, 5, 10), {reportedPoint})},
        {"both lost, unchanged", {}, both, true, false, {}, nothing, true, {}},
    };
    for (const LostReplyCase& c : withPointCases) {
        run(base_, c, withPoint, [this] { return recording()->reading(); });
        if (HasFatalFailure()) return;
    }
}

}  // namespace
