// The "RTK" page against the simulated receiver: what a receiver with
// firmware from version 8 on shows and is sent (the automatic base's
// distance, no GGA-only output) against an older one, the radio-mode switch
// of language type 1, and a silent receiver.

#include "program/pages/RTK.h"
#include "tests/program/WorkPagesSupport.h"

#include <QComboBox>
#include <QLabel>

#include <fstream>
#include <string>
#include <vector>

namespace {

using guitest::Bytes;
using guitest::SentFrame;
using guitest::WorkPageTest;

// An old-protocol receiver with a NovAtel board takes the elevation mask by
// its own commands: its setting, the board's cutoffs and mask log, "SW,B1".
std::vector<SentFrame> MaskFrames(uint8_t degrees) {
    const std::string d = std::to_string(degrees);
    return {
        {"SJ", {0x38, degrees}},
        {"RZ", Bytes("ecutoff " + d + "\r\n")},
        {"RZ", Bytes("gloecutoff " + d + "\r\n")},
        {"RZ", Bytes("log psrdopb ontime 5\r\n")},
        {"SW", {0x01, degrees}},
    };
}

// Takes the first list by value and appends the second after it, so the mask frames always come
// before the page's own settings in the expected order.
std::vector<SentFrame> Joined(std::vector<SentFrame> first, const std::vector<SentFrame>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// Fixture for the RTK page: the simulated receiver is set up as an automatic base, and the helpers
// find widgets by their object names.
class RtkPageTest : public WorkPageTest {
protected:
    // The first test reads these settings back as Auto Base with a distance of 500.
    void configureSim(sim::SimSettings& s) override { guitest::AutomaticBase(s); }
    // The static_cast assumes the page registered as "RTK" is an RTK; it is not checked.
    RTK* page() const { return static_cast<RTK*>(window_->page(QStringLiteral("RTK"))); }
    // A failed ASSERT here ends only this helper, not the calling test, so later checks still run
    // against whatever page is showing.
    void open() {
        clickMenu("RTK");
        ASSERT_EQ(window_->currentPage(), page());
    }
    // Selects by item data rather than by index or text, so a reordered list still picks the
    // intended option; the ASSERT stops the helper if no item carries that data.
    void choose(const char* name, int data) {
        QComboBox* box = combo(name);
        ASSERT_NE(box, nullptr) << name;
        const int at = box->findData(data);
        ASSERT_GE(at, 0) << name << " has no item " << data;
        box->setCurrentIndex(at);
    }
    QString current(const char* name) const { return combo(name)->currentText(); }
    // Requires all three widgets. isVisibleTo asks whether each is visible relative to the page,
    // so the result does not depend on whether the window is actually on screen.
    bool distanceShown() const {
        return edit("leDis")->isVisibleTo(page()) &&
               window_->findChild<QLabel*>(QStringLiteral("lblDis"))->isVisibleTo(page()) &&
               window_->findChild<QLabel*>(QStringLiteral("lblMeter"))->isVisibleTo(page());
    }
    // Texts are collected in list order, so a comparison also checks the order of the items.
    QStringList items(const char* name) const {
        QStringList texts;
        for (int i = 0; i < combo(name)->count(); ++i) texts << combo(name)->itemText(i);
        return texts;
    }
};

TEST_F(RtkPageTest, VersionEightShowsTheDistanceAndSendsSettingsInOrder) {
    open();
    EXPECT_EQ(window_->title(), QStringLiteral("RTK"));
    // The page was made before any receiver was known; the list follows the
    // one connected now.
    EXPECT_EQ(items("comboBox_outPut"), (QStringList{QStringLiteral("Normal"), QStringLiteral("Raw Data")}));
    EXPECT_EQ(current("comboBox_outPut"), QStringLiteral("Raw Data"));
    EXPECT_EQ(current("comboBox_startWay"), QStringLiteral("Auto Base"));
    EXPECT_TRUE(distanceShown());
    EXPECT_EQ(edit("leDis")->text(), QStringLiteral("500"));
    EXPECT_EQ(current("comboBox_sendPort"), QStringLiteral("GPRS Or UHF"));
    EXPECT_EQ(current("comboBox_diffMode"), QStringLiteral("RTCM3"));
    EXPECT_EQ(edit("lineEdit_elevMask")->text(), QStringLiteral("13"));
    EXPECT_EQ(current("comboBox_output_freq"), QStringLiteral("5Hz"));

    // Start way data 0 and 2 hide the distance; only data 1, Auto Base, shows it again.
    choose("comboBox_startWay", 0);
    EXPECT_FALSE(distanceShown());
    choose("comboBox_startWay", 2);
    EXPECT_FALSE(distanceShown());
    choose("comboBox_startWay", 1);
    EXPECT_TRUE(distanceShown());

    edit("leDis")->setText(QStringLiteral("1234"));
    // Data 6 is read back as "RTCM3.2" and sent as format 6. Output frequency data 11 is shown as
    // "2Hz", so the data value is not the rate itself.
    choose("comboBox_diffMode", 6);
    choose("comboBox_output_freq", 11);
    edit("lineEdit_elevMask")->setText(QStringLiteral("20"));
    // mark() records where the sent-frame log ends now, so the later comparisons see only what Set
    // sends.
    size_t from = mark();
    clickSoftKey(QStringLiteral("Set"));
    // The keys are disabled as soon as the write starts.
    EXPECT_FALSE(keysEnabled(page()));
    const std::vector<SentFrame> want = Joined(MaskFrames(20), {
        {"SJ", {0x28, 1}},           // output mode: raw data
        {"SJ", {0x60, 1}},           // start type: automatic base
        {"SJ", {0x61, 0xD2, 0x04}},  // distance 1234, low byte first
        {"SJ", {0x3E, 2}},           // transmit port
        {"SJ", {0x3F, 6}},           // format: RTCM3.2
        {"SW", {0x00, 0x02}},        // the receiver's rate: 2 Hz
        {"RZ", Bytes("log bestposb ontime 0.5\r\n")},  // and the NovAtel board's
    });
    // The whole sequence is compared in order. The board's log period is the rate's reciprocal: 2
    // Hz gives ontime 0.5.
    EXPECT_EQ(waitForFrames(from, want.size()), want);
    ASSERT_TRUE(waitFor([&] { return !page()->writing(); }));
    EXPECT_TRUE(keysEnabled(page()));
    // Once writing ends, no busy cursor is left overriding the normal one.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Read back: the receiver kept what was set.
    from = mark();
    clickSoftKey(QStringLiteral("Get"));
    // The form is emptied as soon as Get is clicked, before any answer arrives.
    EXPECT_TRUE(current("comboBox_outPut").isEmpty()) << "the form is cleared while reading";
    ASSERT_TRUE(waitFor([&] { return !page()->reading(); }));
    // A read sends only "SI", and every field is refilled from the device-info answer alone.
    EXPECT_EQ(framesAfter(from), (std::vector<SentFrame>{{"SI", {}}}));
    // The received mask must equal exactly the device-info bit, with no other bits set.
    EXPECT_EQ(page()->receivedMask(), RTK::kDeviceInfoBit);
    EXPECT_EQ(edit("leDis")->text(), QStringLiteral("1234"));
    EXPECT_EQ(current("comboBox_diffMode"), QStringLiteral("RTCM3.2"));
    EXPECT_EQ(current("comboBox_output_freq"), QStringLiteral("2Hz"));
    EXPECT_EQ(edit("lineEdit_elevMask")->text(), QStringLiteral("20"));
    EXPECT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();

    // Empty required fields are refused; nothing is sent.
    edit("lineEdit_elevMask")->clear();
    from = mark();
    clickSoftKey(QStringLiteral("Set"));
    // Exactly one message is raised; the values typed earlier do not produce a second one.
    ASSERT_EQ(watcher_.messages.size(), 1u);
    EXPECT_EQ(watcher_.messages[0].text, QStringLiteral("Please enter parameters."));
    // Waits 300 ms so that a frame sent late would still show up in the log.
    QTest::qWait(300);
    EXPECT_TRUE(framesAfter(from).empty());
}

// What the fields' rules do not accept stays as typed, is refused with the
// field and its rule and marked, and nothing goes to the receiver: an elevation
// mask of 95 (0 to 90) and a distance beyond 16 bits. 90 then goes, and the
// receiver reports it back.
TEST_F(RtkPageTest, ValuesTheFieldsDoNotAcceptAreRefusedAndNothingIsSent) {
    open();
    const struct {
        const char* field;
        const char* typed;
        const char* message;
    } refused[] = {{"lineEdit_elevMask", "95", "Elevation mask: 0 to 90"},
                   {"lineEdit_elevMask", "950", "Elevation mask: 0 to 90"},
                   {"leDis", "70000", "Distance: 0 to 65535"}};
    // Each case first restores both fields to accepted values (13 and 500), so only the field
    // under test can be refused.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        edit("lineEdit_elevMask")->setText(QStringLiteral("13"));
        edit("leDis")->setText(QStringLiteral("500"));
        edit(r.field)->clear();
        // keyClicks types the text the way a user would; the check below shows the field takes
        // "950" or "70000" without truncating it.
        QTest::keyClicks(edit(r.field), QLatin1String(r.typed));
        EXPECT_EQ(edit(r.field)->text(), QLatin1String(r.typed)) << "kept as typed";
        // Messages from earlier cases are cleared so the count is that of this Set alone.
        watcher_.messages.clear();
        const size_t from = mark();
        clickSoftKey(QStringLiteral("Set"));
        ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
        EXPECT_EQ(watcher_.messages[0].title, QStringLiteral("Error"));
        EXPECT_EQ(watcher_.messages[0].text, QLatin1String(r.message));
        EXPECT_TRUE(guitest::Marked(edit(r.field)));
        EXPECT_FALSE(page()->writing());
        QTest::qWait(300);
        EXPECT_TRUE(framesAfter(from).empty()) << ::testing::PrintToString(framesAfter(from));
    }

    // Typing 90 into the marked field must clear its mark.
    edit("leDis")->setText(QStringLiteral("500"));
    edit("lineEdit_elevMask")->clear();
    QTest::keyClicks(edit("lineEdit_elevMask"), QStringLiteral("90"));
    EXPECT_FALSE(guitest::Marked(edit("lineEdit_elevMask"))) << "edited again";
    size_t from = mark();
    clickSoftKey(QStringLiteral("Set"));
    const std::vector<SentFrame> mask = MaskFrames(90);
    // Only the first frames are compared, because the page's other settings follow the mask.
    const auto sent = waitForFrames(from, mask.size());
    ASSERT_GE(sent.size(), mask.size());
    EXPECT_EQ(std::vector<SentFrame>(sent.begin(), sent.begin() + long(mask.size())), mask);
    ASSERT_TRUE(waitFor([&] { return !page()->writing(); }));
    clickSoftKey(QStringLiteral("Get"));
    ASSERT_TRUE(waitFor([&] { return !page()->reading(); }));
    // 90 is the upper edge of the range and is accepted and kept by the receiver.
    EXPECT_EQ(edit("lineEdit_elevMask")->text(), QStringLiteral("90"));
}

TEST_F(RtkPageTest, ASilentReceiverGivesFailedToGetParametersOnce) {
    open();
    // The silent simulator answers nothing, so the read can only end by timing out.
    sim_.SetBehaviour(sim::Behaviour::Silent);
    clickSoftKey(QStringLiteral("Get"));
    // Reading starts at once on Get, before any reply could arrive.
    ASSERT_TRUE(page()->reading());
    ASSERT_TRUE(waitFor([&] { return !page()->reading(); }));
    ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
    EXPECT_EQ(watcher_.messages[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(watcher_.messages[0].text, QStringLiteral("Failed to get parameters!\nThey are left empty and are not set unless you enter them."));
    EXPECT_TRUE(keysEnabled(page()));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    sim_.SetBehaviour(sim::Behaviour::Answer);
    // After the timeout, an SI request is sent directly and the simulator answers again, giving a
    // late reply.
    DeviceManager::instance()->sendDeviceInfo();
    ASSERT_TRUE(sim_.WaitForCommand("SI", 3));
    // Waits one second so a late answer would have time to fill the form.
    QTest::qWait(1000);
    EXPECT_TRUE(current("comboBox_outPut").isEmpty()) << "a late answer is not taken";
    // The late answer raises no further message.
    EXPECT_EQ(watcher_.messages.size(), 1u);
}

// Firmware 7.90, language type 1: "GPGGA" is offered, the distance never
// shows nor goes out, and "GPRS And Cable" also switches the radio to mode 0.
class OldFirmwareRtkPageTest : public RtkPageTest {
protected:
    // Writes a config whose current language type is 1, with a single English entry.
    void prepareFolder() override {
        QDir().mkpath(path(QStringLiteral("configs")));
        std::ofstream(path(QStringLiteral("configs/config.brt")).toStdString())
            << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
               "<global><Language type=\"group\"><CurrentType>1</CurrentType>"
               "<Array type=\"array\"><size>1</size><a1><Type>1</Type><Name>English</Name><File>en</File></a1>"
               "</Array></Language></global>\n";
    }
    void configureSim(sim::SimSettings& s) override {
        RtkPageTest::configureSim(s);
        // Firmware 7.90 makes versionFlag false. Output mode 2 selects "GPGGA" and position rate 1
        // selects "1Hz".
        s.deviceInfo.firmware = "7.90";
        s.deviceInfo.outputMode = 2;
        s.deviceInfo.positionRate = 1;
    }
};

TEST_F(OldFirmwareRtkPageTest, OffersGgaHidesTheDistanceAndSwitchesTheRadio) {
    ASSERT_FALSE(DeviceManager::instance()->versionFlag());
    open();
    EXPECT_EQ(items("comboBox_outPut"),
              (QStringList{QStringLiteral("Normal"), QStringLiteral("Raw Data"), QStringLiteral("GPGGA")}));
    EXPECT_EQ(current("comboBox_outPut"), QStringLiteral("GPGGA"));
    EXPECT_EQ(current("comboBox_startWay"), QStringLiteral("Auto Base"));
    EXPECT_FALSE(distanceShown());
    // Switching away from Auto Base and back still leaves the distance hidden on this firmware.
    choose("comboBox_startWay", 0);
    choose("comboBox_startWay", 1);
    EXPECT_FALSE(distanceShown());
    EXPECT_EQ(current("comboBox_output_freq"), QStringLiteral("1Hz"));

    // Data 3 is "GPRS And Cable", the port that also switches the radio.
    choose("comboBox_sendPort", 3);
    size_t from = mark();
    clickSoftKey(QStringLiteral("Set"));
    // No 0x61 distance frame is sent. Format 3 is what the receiver reported, sent back unchanged,
    // and 1 Hz gives ontime 1.
    const std::vector<SentFrame> rtk = Joined(MaskFrames(13), {
        {"SJ", {0x28, 2}}, {"SJ", {0x60, 1}}, {"SJ", {0x3E, 3}}, {"SJ", {0x3F, 3}},
        {"SW", {0x00, 0x01}}, {"RZ", Bytes("log bestposb ontime 1\r\n")},
    });
    // One more frame is expected than the RTK settings, the radio switch, sent last.
    const std::vector<SentFrame> sent = waitForFrames(from, rtk.size() + 1);
    ASSERT_EQ(sent.size(), rtk.size() + 1) << ::testing::PrintToString(sent);
    EXPECT_EQ(std::vector<SentFrame>(sent.begin(), sent.end() - 1), rtk);
    // The simulator's last received command is the radio protocol request; its data 0 is mode 0.
    const sim::ReceivedCommand radio = sim_.Received().back();
    EXPECT_EQ(radio.moduleId, 96) << "the radio protocol request";
    EXPECT_EQ(radio.moduleData, (std::vector<uint8_t>{0}));
    ASSERT_TRUE(waitFor([&] { return !page()->writing(); }));

    // Another port: no radio switch.
    choose("comboBox_sendPort", 1);
    from = mark();
    clickSoftKey(QStringLiteral("Set"));
    const auto other = waitForFrames(from, rtk.size());
    ASSERT_EQ(other.size(), rtk.size());
    // Index 5 + 2 = 7 skips the five mask frames, output mode and start type, landing on the
    // transmit port.
    EXPECT_EQ(other[MaskFrames(13).size() + 2], (SentFrame{"SJ", {0x3E, 1}}));
    // The last frame is not the radio request, so no switch is sent for port 1.
    EXPECT_NE(other.back().letters, "VS");
}

}  // namespace
