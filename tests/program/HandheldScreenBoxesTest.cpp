// The handheld's message boxes on its own 240 x 320 screen, for which Qt
// sizes them: every text the program can show, and every warning and
// question of the pages that read and write the receiver, with all the
// replies of a read lost at once, through the real pages and the simulated
// receiver. Each box lies within the screen with its buttons, takes the
// screen's whole width once its text wraps, and its whole text can be read:
// shown whole, or in an area that scrolls to its end. With
// BRANTOR_SCREENSHOT_DIR set, each box is also saved there as a PNG.

#include "program/DeviceManager.h"
#include "program/handheld/MessageBoxFit.h"
#include "program/pages/DataChain.h"
#include "program/pages/DataChain_Net.h"
#include "program/pages/DataChain_Radio.h"
#include "program/pages/InlayNet.h"
#include "program/pages/RTK.h"
#include "program/pages/Static.h"
#include "tests/program/ProgramGuiSupport.h"
#include "tests/sim/SimModemLink.h"
#include "tests/sim/SimNewProto.h"
#include "tests/sim/SimRadioModules.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QXmlStreamReader>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using guitest::ReceiverGuiTest;

const QSize kScreen(240, 320);

// A box as its user saw it.
struct Seen {
    QString text;
    QSize size;
    bool scrolls = false;
};

// `inner` (in `inner`'s own coordinates) as a rectangle on the screen.
QRect OnScreen(const QWidget* inner) { return QRect(inner->mapToGlobal(QPoint(0, 0)), inner->size()); }

// Checks the box as shown on `screen` (global coordinates): inside it, its
// buttons whole on it, its text wrapped to the screen's width and readable
// to its end.
void CheckBox(QMessageBox* box, const QRect& screen, std::vector<Seen>* seen) {
    SCOPED_TRACE(box->text().toStdString());
    const QRect frame = box->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << "box at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), box->text());
    // Where the text can be seen: the label, or the area it scrolls in,
    // which must reach the label's end.
    auto* scroll = box->findChild<QScrollArea*>(QLatin1String(MessageBoxFit::kScrollName));
    QRect textArea = OnScreen(label);
    if (scroll) {
        EXPECT_EQ(scroll->widget(), label);
        EXPECT_TRUE(scroll->isVisible());
        QWidget* viewport = scroll->viewport();
        textArea = OnScreen(viewport);
        EXPECT_GE(scroll->verticalScrollBar()->maximum(), label->height() - viewport->height())
            << "the text's end cannot be scrolled to";
        // Only a word wider than a line makes the text wider than its area.
        if (label->width() > viewport->width()) {
            EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
            EXPECT_GE(scroll->horizontalScrollBar()->maximum(), label->width() - viewport->width())
                << "the lines' ends cannot be scrolled to";
            EXPECT_TRUE(screen.contains(OnScreen(scroll->horizontalScrollBar())));
        }
        EXPECT_GT(viewport->height(), 3 * label->fontMetrics().height()) << "too little of the text in view";
        // The bar is within the screen, for a finger to move.
        if (label->height() > viewport->height()) {
            EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
            EXPECT_TRUE(screen.contains(OnScreen(scroll->verticalScrollBar())));
        }
    }
    EXPECT_TRUE(OnScreen(box).contains(textArea));
    if (label->wordWrap()) {
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "lines cut at the bottom";
        EXPECT_GE(label->width(), label->minimumSizeHint().width()) << "a word cut at the side";
        EXPECT_EQ(frame.width(), screen.width()) << "a wrapped text takes the screen's whole width";
    } else {
        EXPECT_GE(label->width(), label->sizeHint().width()) << "text cut";
        EXPECT_GE(label->height(), label->sizeHint().height()) << "text cut";
    }
    const QList<QAbstractButton*> buttons = box->buttons();
    EXPECT_FALSE(buttons.isEmpty());
    for (QAbstractButton* button : buttons) {
        const QRect r = OnScreen(button);
        EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
        EXPECT_TRUE(screen.contains(r) && frame.contains(r)) << button->text().toStdString() << " off the screen";
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
            << button->text().toStdString() << " is cut";
        EXPECT_FALSE(r.intersects(textArea)) << button->text().toStdString() << " covers the text";
    }
    seen->push_back({box->text(), frame.size(), scroll != nullptr});
    const QByteArray dir = qgetenv("BRANTOR_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        box->grab().save(QStringLiteral("%1/handheld-box-%2-%3-%4x%5.png")
                             .arg(QString::fromLocal8Bit(dir),
                                  QLatin1String(testing::UnitTest::GetInstance()->current_test_info()->name()))
                             .arg(seen->size())
                             .arg(frame.width())
                             .arg(frame.height()));
}

// Every text of the program the translators get, from the translation
// source.
QStringList TranslatableTexts() {
    QFile file(QStringLiteral(BRANTOR_TRANSLATION_SOURCE));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(&file);
    QStringList texts;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("source"))
            texts << xml.readElementText();
    texts.removeDuplicates();
    return texts;
}

class HandheldScreenBoxesTest : public ReceiverGuiTest {
protected:
    void SetUp() override {
        ReceiverGuiTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kScreen)
            << "not started on the handheld's screen";
        startWindow();
        window_->showFullScreenSized();
        QApplication::processEvents();
        screen_ = window_->frameGeometry();
        ASSERT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(screen_));
        watcher_.inspect = [this](QMessageBox* box) { CheckBox(box, screen_, &seen_); };
    }
    void TearDown() override {
        watcher_.inspect = nullptr;
        watcher_.answer = QMessageBox::Ok;
        ReceiverGuiTest::TearDown();
    }

    void connect(int baud = 9600) {
        connectThroughPage(false, baud);
        ASSERT_EQ(DeviceManager::instance()->connectionState(), 4) << watcher_.describe().toStdString();
        watcher_.messages.clear();  // "Successfully connected"
    }
    // Waits until `ready` holds (every reply that comes is in), then ends the
    // page's reads as their time limits would, and waits for the warning.
    void endReadMissing(QWidget* page, const std::function<bool()>& ready) {
        ASSERT_TRUE(waitFor(ready, 30000)) << watcher_.describe().toStdString();
        ASSERT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
        ASSERT_GE(guitest::EndPageReadsNow(page), 1) << "the read ended before its limit";
        waitForBox();
    }
    void waitForBox(size_t count = 1) {
        ASSERT_TRUE(waitFor([&] { return watcher_.messages.size() >= count; }, 20000))
            << watcher_.describe().toStdString();
    }
    bool asked(int module) const {
        for (const auto& c : sim_.Received())
            if (c.moduleId == module) return true;
        return false;
    }
    // The last box told each of `parts`.
    void expectTold(const std::vector<const char*>& parts) const {
        ASSERT_FALSE(watcher_.messages.empty());
        const QString text = watcher_.messages.back().text;
        for (const char* part : parts)
            EXPECT_TRUE(text.contains(QLatin1String(part))) << part << " in " << text.toStdString();
    }
    void clickSet() { clickSoftKey(QStringLiteral("Set")); }

    DataChain* dataLink() const { return static_cast<DataChain*>(window_->page(QStringLiteral("DataLink"))); }

    // The old modem's network page, every reply of its read lost: the
    // warning, Set's refusal, and with only the login lost, Set's question.
    void oldProtocolNetworkPage(const char* modemVersion, bool askLogin) {
        sim_.Update([&](sim::SimSettings& s) {
            s.radio.protocol = 0;
            s.modem.host = "caster.example.net";
            s.modem.port = 2101;
            s.modem.protocol = 'T';
            s.modem.online = 1;
            s.modemVersion = modemVersion;
            s.modemLink.login = sim::SimModemLink::Login("RTCM32", "surveyor", "secret", '-');
        });
        connect();
        if (HasFatalFailure()) return;
        // The modem's version picks the request for its parameters.
        ASSERT_TRUE(waitFor([] { return DeviceManager::instance()->hasGprsVersion(); }));
        sim_.Update([](sim::SimSettings& s) { s.unansweredModules = {108, 115, 89}; });
        clickMenu("DataLink");
        DataChain_Net* net = dataLink()->netPage();
        endReadMissing(dataLink(), [&] {
            return asked(108) && (asked(115) || asked(89)) && dataLink()->shownPage() == net &&
                   net->receivedMask() == DataChain_Net::kLoginModeBit;
        });
        if (HasFatalFailure()) return;
        expectTold({"Protocol, Address, Port", "User Name, Password, Mode"});
        clickSet();
        waitForBox(2);
        if (!askLogin) return;

        // The login lost alone, a mount point typed: Set asks.
        sim_.Update([](sim::SimSettings& s) { s.unansweredModules = {108}; });
        watcher_.messages.clear();
        sim_.ClearReceived();
        clickSoftKey(QStringLiteral("Get"));
        endReadMissing(dataLink(), [&] {
            return asked(108) && net->receivedMask() == (DataChain_Net::kReadComplete & ~DataChain_Net::kLoginBit);
        });
        if (HasFatalFailure()) return;
        dataLink()->findChild<QComboBox*>(QStringLiteral("comboBox_sourceList"))->setEditText(QStringLiteral("MNT"));
        watcher_.answer = QMessageBox::No;
        clickSet();
        waitForBox(2);
        EXPECT_TRUE(watcher_.messages.back().text.startsWith(QLatin1String("The receiver did not report")))
            << watcher_.describe().toStdString();
    }

    // At least one box was seen; with `scrolled`, the tallest scrolls its
    // text.
    void expectSeen(bool scrolled) {
        ASSERT_FALSE(seen_.empty());
        const auto tallest =
            std::max_element(seen_.begin(), seen_.end(), [](const Seen& a, const Seen& b) {
                return a.size.height() < b.size.height();
            });
        EXPECT_LE(tallest->size.height(), screen_.height());
        if (scrolled) {
            EXPECT_TRUE(std::any_of(seen_.begin(), seen_.end(), [](const Seen& s) { return s.scrolls; }));
        }
    }

    QRect screen_;
    std::vector<Seen> seen_;
};

// Every text of the program in a box, as warning and as question: each
// placeholder filled with a long list, as the pages fill them, and the
// warnings the radio page joins into one box.
TEST_F(HandheldScreenBoxesTest, EveryTextOfTheProgramFitsTheScreen) {
    QStringList texts = TranslatableTexts();
    ASSERT_GT(texts.size(), 100) << "the translation source was not read";
    const QString list = QStringLiteral("power, baud rate, sensitivity, channel spacing, frequency, FEC, call sign");
    for (QString& text : texts)
        for (int n = 1; n <= 9; ++n) text.replace(QStringLiteral("%%1").arg(n), list);
    texts << QStringLiteral(
                 "Failed to get parameters: %1!\nThey are left empty and are not set unless you choose them.\nThe "
                 "radio's frequency 470.1250 MHz is out of 410.000000 - 470.000000!\nSet refuses it until you enter "
                 "one inside.")
                 .arg(list)
          // Longer than any the program has: a longer list of names, or a
          // translation, makes one.
          << QStringLiteral("Failed to get parameters: %1!\n%2")
                 .arg(QStringList{list, list, list}.join(QStringLiteral(", ")), texts.join(QLatin1Char(' ')).left(600))
          // One word wider than the screen.
          << QStringLiteral("Failed to connect to ntrip.casterofthesurveyofficeofthecounty.example.net:2101!");
    // Through the program's own path: a modal box, answered by the user.
    for (const QString& text : texts) {
        watcher_.answer = QMessageBox::Ok;
        QMessageBox::warning(window_, QStringLiteral("Warning"), text, QMessageBox::Ok);
        watcher_.answer = QMessageBox::No;
        QMessageBox::question(window_, QStringLiteral("Warning"), text, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No);
        if (HasFailure()) return;
    }
    EXPECT_EQ(seen_.size(), size_t(2 * texts.size()));
    expectSeen(true);
}

TEST_F(HandheldScreenBoxesTest, OldProtocolNetworkPageNewerModem) {
    oldProtocolNetworkPage("2.90", true);
    expectSeen(false);
}

TEST_F(HandheldScreenBoxesTest, OldProtocolNetworkPageOlderModem) {
    // The older modem holds its server by number only: Set refuses before it
    // could ask about the login.
    oldProtocolNetworkPage("2.50", false);
    expectSeen(false);
}

// The new protocol's server type, mount point and account items and the
// modem's parameter queries all unanswered.
TEST_F(HandheldScreenBoxesTest, NewProtocolNetworkPage) {
    sim_.Update([](sim::SimSettings& s) {
        s = sim::NewProtocolSettings();
        sim::SetNetLinkHost(s, "caster.example.net", 2101);
        s.newParams[4356] = sim::BE16(1);
        s.newParams[4361] = {0};
        s.newParams[4362] = sim::FixedText("NEAR1", 20);
        s.newParams[4363] = sim::NetLinkAccountItem("surveyor", "secret");
    });
    connect();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(DeviceManager::instance()->newProtocol());
    sim_.Update([](sim::SimSettings& s) {
        s.unansweredItems = {4356, 4362, 4363};
        s.unansweredModules = {115, 89};
    });
    clickMenu("DataLink");
    waitForBox();
    if (HasFatalFailure()) return;
    expectTold({"Protocol, Source, User Name, Password, Mode"});
    expectSeen(false);
}

// A type-8 radio: every reply of its read lost, and every one but the FEC's
// (the longest list of names the page tells).
TEST_F(HandheldScreenBoxesTest, RadioPage) {
    sim_.Update([](sim::SimSettings& s) {
        ASSERT_TRUE(sim::SetRadioModule(s, 8));
        s.radio.protocol = 8;
        s.radio.spacing = 1;
        s.radio.channel = 23155;
    });
    connect();
    if (HasFatalFailure()) return;
    struct Row {
        std::set<uint8_t> lost;
        uint32_t bits;
        std::vector<const char*> told;
    };
    using R = DataChain_Radio;
    const Row rows[] = {
        {{118, 129, 131, 137, 145},
         R::kPowerBit | R::kSensitivityBit | R::kFecBit | R::kSpacingBit | R::kCallsignBit,
         {"power", "sensitivity", "channel spacing", "frequency", "FEC", "call sign"}},
        {{118, 129, 137, 145},
         R::kPowerBit | R::kSensitivityBit | R::kSpacingBit | R::kCallsignBit,
         {"power", "sensitivity", "channel spacing", "frequency", "call sign"}},
    };
    bool first = true;
    for (const Row& row : rows) {
        sim_.Update([&](sim::SimSettings& s) { s.unansweredModules = row.lost; });
        sim_.ClearReceived();
        watcher_.messages.clear();
        if (first)
            clickMenu("DataLink");
        else
            clickSoftKey(QStringLiteral("Get"));
        first = false;
        endReadMissing(dataLink(), [&] {
            DataChain_Radio* radio = dataLink()->radioPage();
            return std::all_of(row.lost.begin(), row.lost.end(), [&](uint8_t id) { return asked(id); }) &&
                   dataLink()->shownPage() == radio && (radio->requestedMask() & row.bits) == row.bits &&
                   radio->receivedMask() == (radio->requestedMask() & ~row.bits);
        });
        if (HasFatalFailure()) return;
        expectTold(row.told);
    }
    expectSeen(false);
}

// The modem's service reply lost on opening, then Set's question.
TEST_F(HandheldScreenBoxesTest, ApnPage) {
    connect();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitFor([] { return DeviceManager::instance()->hasGprsVersion(); }));
    sim_.Update([](sim::SimSettings& s) { s.unansweredModules = {89, 115}; });
    clickMenu("APNConfig");
    auto* page = static_cast<InlayNet*>(window_->page(QStringLiteral("APNConfig")));
    endReadMissing(page, [&] { return asked(89) || asked(115); });
    if (HasFatalFailure()) return;
    expectTold({"APN"});
    page->form()->apn()->setText(QStringLiteral("internet"));
    page->form()->dialNumber()->setText(QStringLiteral("*99#"));
    watcher_.answer = QMessageBox::No;
    clickSet();
    waitForBox(2);
    EXPECT_TRUE(watcher_.messages.back().text.endsWith(QLatin1String("Write them?")));
    expectSeen(false);
}

// The RTK page's and the recording page's reads with every reply lost, and
// the question before recording starts.
TEST_F(HandheldScreenBoxesTest, RtkAndRecordingPages) {
    connect();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitFor([] { return DeviceManager::instance()->boardType() != 0; }));
    QTest::qWait(300);  // the connection's own reads are over
    sim_.Update([](sim::SimSettings& s) { s.unansweredQueries = {"SI", "FB"}; });
    auto askedFor = [&](const char* letters) {
        for (const auto& c : sim_.Received())
            if (c.letters == letters) return true;
        return false;
    };

    clickMenu("RTK");
    auto* rtk = static_cast<RTK*>(window_->page(QStringLiteral("RTK")));
    sim_.ClearReceived();
    clickSoftKey(QStringLiteral("Get"));
    endReadMissing(rtk, [&] { return askedFor("SI") && rtk->reading() && rtk->receivedMask() == 0; });
    if (HasFatalFailure()) return;
    clickSoftKey(QStringLiteral("Back"));

    clickMenu("Static");
    auto* recording = static_cast<Static*>(window_->page(QStringLiteral("Static")));
    auto* advance = recording->findChild<QCheckBox*>(QStringLiteral("checkBox_advance"));
    ASSERT_NE(advance, nullptr);
    if (!advance->isChecked()) QTest::mouseClick(advance, Qt::LeftButton);
    watcher_.messages.clear();
    sim_.ClearReceived();
    clickSoftKey(QStringLiteral("Get"));
    endReadMissing(recording, [&] {
        return askedFor("SI") && askedFor("FB") && recording->reading() && recording->receivedMask() == 0;
    });
    if (HasFatalFailure()) return;
    watcher_.answer = QMessageBox::No;
    clickSoftKey(QStringLiteral("Start"));
    waitForBox(2);
    EXPECT_EQ(watcher_.messages.back().text, QStringLiteral("Begin collecting static data?"));
    expectSeen(false);
}

}  // namespace
