// The "APN Settings" page against the simulated receiver: what it shows,
// a read, the checks before a write and the service record it writes.

#include "program/DeviceManager.h"
#include "program/pages/InlayNet.h"
#include "tests/program/ProgramGuiSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using guitest::ReceiverGuiTest;

const QString kReadFailed = QStringLiteral(
    "Failed to get parameters!\nAPN, dial number, user name and password were not read; Set asks before it writes "
    "them as shown.");
const QString kUnreadQuestion = QStringLiteral(
    "The modem's APN, dial number, user name and password were not read.\nThey are written together as shown, an "
    "empty user name or password too.\nWrite them?");

class ApnPageTest : public ReceiverGuiTest {
protected:
    // A user limit beyond the modem's 54 characters and a total of 40.
    void prepareFolder() override {
        QDir().mkpath(path(QStringLiteral("configs")));
        std::ofstream(path(QStringLiteral("configs/validcheck.brt")).toStdString())
            << "<validcheck><lengthcheck type=\"group\">"
               "<server type=\"group\"><name>64</name><baseid>16</baseid></server>"
               "<apn type=\"group\"><user>80</user><password>16</password><total>40</total></apn>"
               "<cors type=\"group\"><user>31</user><password>31</password><source>31</source><total>43</total></cors>"
               "</lengthcheck></validcheck>";
    }
    // The receiver before the program connects.
    virtual void configure(sim::SimSettings&) {}
    void SetUp() override {
        ReceiverGuiTest::SetUp();
        if (HasFatalFailure()) return;
        startWindow();
        sim_.Update([&](sim::SimSettings& s) { configure(s); });
        connectThroughPage(false, 9600);
        ASSERT_EQ(DeviceManager::instance()->connectionState(), 4) << watcher_.describe().toStdString();
        ASSERT_EQ(window_->currentPage(), window_->menu());
        // The modem's version picks the request for its parameters.
        ASSERT_TRUE(waitFor([] { return DeviceManager::instance()->hasGprsVersion(); }));
        watcher_.messages.clear();  // "Successfully connected"
    }
    InlayNet* page() const { return static_cast<InlayNet*>(window_->page(QStringLiteral("APNConfig"))); }
    InlayNet_Widget* form() const { return page()->form(); }
    bool keysEnabled() const {
        for (QAction* a : page()->actions())
            if (!a->isEnabled()) return false;
        return form()->isEnabled();
    }
    bool showsReceiverValues() const {
        return form()->apn()->text() == QStringLiteral("cmnet") &&
               form()->dialNumber()->text() == QStringLiteral("*99***1#") &&
               form()->userName()->text() == QStringLiteral("surveyor") &&
               form()->password()->text() == QStringLiteral("secret");
    }
    static std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
    std::vector<sim::ReceivedCommand> modulePackets(int id) const {
        std::vector<sim::ReceivedCommand> found;
        for (const auto& c : sim_.Received())
            if (c.moduleId == id) found.push_back(c);
        return found;
    }
};

TEST_F(ApnPageTest, ShowsTheModemSettingsAndReadsThemAgainOnGet) {
    clickMenu("APNConfig");
    ASSERT_EQ(window_->currentPage(), page());
    EXPECT_EQ(window_->title(), QStringLiteral("APN Settings"));
    // Filled from the receiver while the form stays usable.
    EXPECT_TRUE(keysEnabled());
    ASSERT_TRUE(waitFor([&] { return showsReceiverValues(); })) << watcher_.describe().toStdString();
    EXPECT_TRUE(keysEnabled());

    sim_.Update([](sim::SimSettings& s) { s.modem.apn = "internet.example"; });
    clickSoftKey(QStringLiteral("Get"));
    EXPECT_FALSE(keysEnabled());
    EXPECT_TRUE(form()->apn()->text().isEmpty());
    ASSERT_TRUE(waitFor([&] { return !page()->reading(); }));
    EXPECT_EQ(page()->receivedMask(), InlayNet::kAllReplies);
    EXPECT_EQ(form()->apn()->text(), QStringLiteral("internet.example"));
    EXPECT_TRUE(keysEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
}

TEST_F(ApnPageTest, ASilentReceiverGivesFailedToGetParameters) {
    clickMenu("APNConfig");
    ASSERT_TRUE(waitFor([&] { return showsReceiverValues(); }));
    sim_.SetBehaviour(sim::Behaviour::Silent);
    clickSoftKey(QStringLiteral("Get"));
    ASSERT_TRUE(page()->reading());
    ASSERT_TRUE(waitFor([&] { return !page()->reading(); }));
    ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
    EXPECT_EQ(watcher_.messages[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(watcher_.messages[0].text, kReadFailed);
    EXPECT_TRUE(form()->apn()->text().isEmpty());
    EXPECT_TRUE(keysEnabled());
    // An answer after the read ended is not taken.
    sim_.SetBehaviour(sim::Behaviour::Answer);
    DeviceManager::instance()->sendGprsInfo();
    ASSERT_TRUE(sim_.WaitForModuleRequest(89, 1) || sim_.WaitForModuleRequest(115, 1));
    QTest::qWait(500);
    EXPECT_TRUE(form()->apn()->text().isEmpty());
}

// A page left while its opening read runs tells nothing over the next page.
TEST_F(ApnPageTest, LeavingThePageEndsItsOpeningRead) {
    sim_.Update([](sim::SimSettings& s) { s.unansweredModules = {89, 115}; });
    clickMenu("APNConfig");
    ASSERT_TRUE(page()->reading());
    clickSoftKey(QStringLiteral("Back"));
    ASSERT_EQ(window_->currentPage(), window_->menu());
    EXPECT_FALSE(page()->reading());
    QTest::qWait(InlayNet::kReadTimeoutMs + 500);
    EXPECT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
}

TEST_F(ApnPageTest, WritesOneServiceRecordAfterItsChecks) {
    clickMenu("APNConfig");
    ASSERT_TRUE(waitFor([&] { return showsReceiverValues(); }));

    // Required fields: the empty dial number is marked and nothing is sent.
    form()->dialNumber()->clear();
    sim_.ClearReceived();
    clickSoftKey(QStringLiteral("Set"));
    ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
    EXPECT_EQ(watcher_.messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(watcher_.messages[0].text, QStringLiteral("Please enter parameters."));
    EXPECT_EQ(form()->dialNumber()->palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_NE(form()->apn()->palette().color(QPalette::Base), QColor(Qt::red));
    form()->dialNumber()->setText(QStringLiteral("*99#"));
    EXPECT_NE(form()->dialNumber()->palette().color(QPalette::Base), QColor(Qt::red)) << "edited again";

    // With a total of 40: 30 + 11 is refused, 30 + 10 is written.
    form()->userName()->setText(QString(30, QLatin1Char('u')));
    form()->password()->setText(QString(11, QLatin1Char('p')));
    clickSoftKey(QStringLiteral("Set"));
    ASSERT_EQ(watcher_.messages.size(), 2u) << watcher_.describe().toStdString();
    EXPECT_EQ(watcher_.messages[1].text, QStringLiteral("Total length of\nuser name and password\nis beyond 40!"));
    // With the dial number missing too, one box tells both.
    form()->dialNumber()->clear();
    clickSoftKey(QStringLiteral("Set"));
    ASSERT_EQ(watcher_.messages.size(), 3u) << watcher_.describe().toStdString();
    EXPECT_EQ(watcher_.messages[2].text,
              QStringLiteral("Please enter parameters.\nTotal length of\nuser name and password\nis beyond 40!"));
    EXPECT_EQ(form()->dialNumber()->palette().color(QPalette::Base), QColor(Qt::red));
    form()->dialNumber()->setText(QStringLiteral("*99#"));
    QTest::qWait(300);
    EXPECT_TRUE(modulePackets(86).empty()) << "nothing is sent";

    form()->password()->setText(QString(10, QLatin1Char('p')));
    clickSoftKey(QStringLiteral("Set"));
    EXPECT_EQ(watcher_.messages.size(), 3u) << watcher_.describe().toStdString();
    EXPECT_TRUE(page()->writing());
    EXPECT_FALSE(keysEnabled());
    ASSERT_TRUE(sim_.WaitForModuleRequest(87, 1));
    ASSERT_EQ(modulePackets(86).size(), 1u);
    EXPECT_EQ(Text(modulePackets(86)[0].moduleData), "cmnet");
    ASSERT_EQ(modulePackets(88).size(), 1u);
    EXPECT_EQ(Text(modulePackets(88)[0].moduleData), "*99#");
    // User name and password in one packet, a zero byte between them.
    EXPECT_EQ(Text(modulePackets(87)[0].moduleData),
              std::string(30, 'u') + std::string(1, '\0') + std::string(10, 'p'));
    ASSERT_TRUE(waitFor([&] { return !page()->writing(); }));
    EXPECT_TRUE(keysEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// What a write sends is what the next read brings back from the receiver.
TEST_F(ApnPageTest, AWrittenRecordIsReadBackOnGet) {
    clickMenu("APNConfig");
    ASSERT_TRUE(waitFor([&] { return showsReceiverValues(); }));
    form()->apn()->setText(QStringLiteral("internet.example"));
    form()->dialNumber()->setText(QStringLiteral("*99#"));
    form()->userName()->setText(QStringLiteral("fielduser"));
    form()->password()->setText(QStringLiteral("pw"));
    clickSoftKey(QStringLiteral("Set"));
    ASSERT_TRUE(sim_.WaitForModuleRequest(87, 1));
    ASSERT_TRUE(waitFor([&] { return !page()->writing(); }));

    clickSoftKey(QStringLiteral("Get"));
    EXPECT_TRUE(form()->apn()->text().isEmpty());
    ASSERT_TRUE(waitFor([&] { return !page()->reading(); }));
    EXPECT_EQ(page()->receivedMask(), InlayNet::kAllReplies);
    EXPECT_EQ(form()->apn()->text(), QStringLiteral("internet.example"));
    EXPECT_EQ(form()->dialNumber()->text(), QStringLiteral("*99#"));
    EXPECT_EQ(form()->userName()->text(), QStringLiteral("fielduser"));
    EXPECT_EQ(form()->password()->text(), QStringLiteral("pw"));
    EXPECT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
}

// What the modem's record cannot take stays as typed and is refused on
// "Set", marked, with the page's message, and nothing is sent: an APN with a
// character beyond ASCII (it would go without it), and a user name one
// longer than the record's 54 characters (the configured limit of 80 is cut
// to what the record holds).
TEST_F(ApnPageTest, TextsTheModemCannotTakeAreRefusedAsTyped) {
    clickMenu("APNConfig");
    ASSERT_TRUE(waitFor([&] { return showsReceiverValues(); }));
    const struct {
        QLineEdit* field;
        QString typed;
        QString message;
    } refused[] = {
        {form()->apn(), QString::fromUtf8("int\u00E9rnet"), QStringLiteral("APN: ASCII characters only (no accents)")},
        // (It is beyond the login's total of 40 too, told in the same box.)
        {form()->userName(), QString(InlayNet_Widget::kFieldCapacity + 1, QLatin1Char('u')),
         QStringLiteral("User name: at most %1 characters\nTotal length of\nuser name and password\nis beyond 40!")
             .arg(InlayNet_Widget::kFieldCapacity)},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed.toStdString());
        form()->apn()->setText(QStringLiteral("cmnet"));
        form()->userName()->setText(QStringLiteral("surveyor"));
        form()->password()->clear();
        r.field->clear();
        guitest::TypeText(r.field, r.typed);
        EXPECT_EQ(r.field->text(), r.typed) << "kept as typed";
        watcher_.messages.clear();
        sim_.ClearReceived();
        clickSoftKey(QStringLiteral("Set"));
        ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
        EXPECT_EQ(watcher_.messages[0].title, QStringLiteral("Error"));
        EXPECT_EQ(watcher_.messages[0].text, r.message);
        EXPECT_TRUE(guitest::Marked(r.field));
        EXPECT_FALSE(page()->writing());
        QTest::qWait(300);
        EXPECT_TRUE(modulePackets(86).empty() && modulePackets(87).empty() && modulePackets(88).empty())
            << "nothing is sent";
    }
    // Put right, the form is written.
    form()->apn()->setText(QStringLiteral("internet"));
    form()->userName()->setText(QStringLiteral("surveyor"));
    EXPECT_FALSE(guitest::Marked(form()->apn()));
    EXPECT_FALSE(guitest::Marked(form()->userName()));
    watcher_.messages.clear();
    clickSoftKey(QStringLiteral("Set"));
    ASSERT_TRUE(sim_.WaitForModuleRequest(87, 1)) << watcher_.describe().toStdString();
    ASSERT_EQ(modulePackets(86).size(), 1u);
    EXPECT_EQ(Text(modulePackets(86)[0].moduleData), "internet");

    // The menu offers the server pages too once the receiver is ready.
    EXPECT_TRUE(menuButton("ServerConfig")->isEnabled());
    EXPECT_TRUE(menuButton("APNConfig")->isEnabled());
}

// ---- the modem's service record when its reply is lost ------------------------

// The modem's version picks where it reports its service settings: the older
// modem in reply 89, the newer in reply 115.
struct ModemLayout {
    const char* name;
    const char* version;
    uint8_t query;
};

void PrintTo(const ModemLayout& layout, std::ostream* os) { *os << layout.name << " modem " << layout.version; }

class ApnPageReplyLostTest : public ApnPageTest, public testing::WithParamInterface<ModemLayout> {
protected:
    void configure(sim::SimSettings& s) override { s.modemVersion = GetParam().version; }
};

// What the user does after the read: nullptr leaves a field as shown, a text
// replaces it as typed.
struct ServiceRow {
    const char* what;
    enum Lost { None, OnOpening, OnGet } lost;
    bool lateReply;  // the lost reply comes after the read gave up
    const char* apn;
    const char* dial;
    const char* user;
    const char* password;
    // The answer to the question on each press of Set; none: one press,
    // asked nothing.
    std::vector<QMessageBox::StandardButton> answers;
    const char* refusal;  // the error the last Set gives, nothing sent
    // What the last Set writes: APN (86), dial number (88), and user name,
    // zero byte, password (87); empty: nothing goes out.
    std::vector<std::string> written;
};

using namespace std::string_literals;

const ServiceRow kServiceRows[] = {
    {"everything reported, unchanged: the modem's own values go back", ServiceRow::None, false, nullptr, nullptr,
     nullptr, nullptr, {}, nullptr, {"cmnet", "*99***1#", "surveyor\0secret"s}},
    {"everything reported, the password edited", ServiceRow::None, false, nullptr, nullptr, nullptr, "pw2", {},
     nullptr, {"cmnet", "*99***1#", "surveyor\0pw2"s}},
    {"opening read lost, APN and dial number typed: No sends nothing, Yes writes the empty login",
     ServiceRow::OnOpening, false, "internet", "*99#", nullptr, nullptr,
     {QMessageBox::No, QMessageBox::Yes}, nullptr, {"internet", "*99#", "\0"s}},
    {"Get lost, APN and dial number typed: No sends nothing, Yes writes the empty login", ServiceRow::OnGet, false,
     "internet", "*99#", nullptr, nullptr, {QMessageBox::No, QMessageBox::Yes}, nullptr,
     {"internet", "*99#", "\0"s}},
    {"Get lost, all four typed", ServiceRow::OnGet, false, "internet", "*99#", "fielduser", "pw", {QMessageBox::Yes},
     nullptr, {"internet", "*99#", "fielduser\0pw"s}},
    {"Get lost, its reply after the time limit is not taken and Set still asks", ServiceRow::OnGet, true, "internet",
     "*99#", nullptr, nullptr, {QMessageBox::No}, nullptr, {}},
    {"Get lost, only the APN typed: refused before any question", ServiceRow::OnGet, false, "internet", nullptr,
     nullptr, nullptr, {}, "Please enter parameters.", {}},
};

TEST_P(ApnPageReplyLostTest, SetWritesTheLoginOnlyAsReadOrAgreedTo) {
    const uint8_t query = GetParam().query;
    const uint8_t otherQuery = query == 89 ? 115 : 89;
    // A read whose reply is lost ends at once when its request is at the sim,
    // which then answers nothing: the page's one reply is the lost one, so
    // none came. How the read's time limit runs is the timer tests' business.
    const auto endLostRead = [&](size_t requests) {
        ASSERT_TRUE(waitFor([&] { return modulePackets(query).size() == requests; }))
            << watcher_.describe().toStdString();
        EXPECT_EQ(page()->receivedMask(), InlayNet::kAllReplies & ~InlayNet::kModemRecordBit);
        ASSERT_GE(guitest::EndPageReadsNow(page()), 1) << "the read still runs";
    };
    for (const ServiceRow& row : kServiceRows) {
        SCOPED_TRACE(row.what);
        sim_.Update([&](sim::SimSettings& s) {
            s.modem = sim::ModemParams{};
            s.unansweredModules.clear();
            if (row.lost == ServiceRow::OnOpening) s.unansweredModules = {query};
        });
        // Each row opens the page as first shown, its fields empty.
        form()->clearFields();
        watcher_.messages.clear();
        watcher_.answer = QMessageBox::Ok;
        sim_.ClearReceived();
        clickMenu("APNConfig");
        ASSERT_EQ(window_->currentPage(), page());
        EXPECT_TRUE(keysEnabled()) << "usable while the opening read runs";
        if (row.lost == ServiceRow::OnOpening) {
            endLostRead(1);
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(waitFor([&] { return !page()->reading(); })) << watcher_.describe().toStdString();
        QStringList told;  // what the page says, in order
        if (row.lost == ServiceRow::OnOpening) {
            told.push_back(kReadFailed);
        } else {
            ASSERT_TRUE(showsReceiverValues()) << watcher_.describe().toStdString();
        }
        if (row.lost == ServiceRow::OnGet) {
            sim_.Update([&](sim::SimSettings& s) { s.unansweredModules = {query}; });
            clickSoftKey(QStringLiteral("Get"));
            ASSERT_TRUE(page()->reading());
            endLostRead(2);  // the opening read's request, answered, and Get's
            if (HasFatalFailure()) return;
            ASSERT_TRUE(waitFor([&] { return !page()->reading(); }));
            told.push_back(kReadFailed);
        }
        ASSERT_TRUE(waitFor([&] { return watcher_.messages.size() == size_t(told.size()); }))
            << watcher_.describe().toStdString();
        EXPECT_TRUE(keysEnabled());
        EXPECT_TRUE(modulePackets(otherQuery).empty()) << "the layout's own request";
        EXPECT_FALSE(modulePackets(query).empty());
        if (row.lateReply) {
            sim_.Update([&](sim::SimSettings& s) { s.unansweredModules.clear(); });
            DeviceManager::instance()->sendGprsInfo();
            ASSERT_TRUE(waitFor([] { return DeviceManager::instance()->reported(DeviceManager::ModemService); }));
            QTest::qWait(200);
            EXPECT_TRUE(form()->userName()->text().isEmpty()) << "a late reply is not taken";
        }

        const std::pair<QLineEdit*, const char*> edits[] = {{form()->apn(), row.apn},
                                                              {form()->dialNumber(), row.dial},
                                                              {form()->userName(), row.user},
                                                              {form()->password(), row.password}};
        for (const auto& [field, typed] : edits) {
            if (!typed) continue;
            field->clear();
            guitest::TypeText(field, QLatin1String(typed));
        }
        sim_.ClearReceived();
        const size_t presses = std::max<size_t>(1, row.answers.size());
        for (size_t i = 0; i < presses; ++i) {
            if (!row.answers.empty()) {
                watcher_.answer = row.answers[i];
                told.push_back(kUnreadQuestion);
            }
            clickSoftKey(QStringLiteral("Set"));
            if (i + 1 < presses) {
                QTest::qWait(300);
                EXPECT_TRUE(modulePackets(86).empty() && modulePackets(87).empty() && modulePackets(88).empty())
                    << "No sends nothing";
                EXPECT_TRUE(keysEnabled());
            }
        }
        if (row.refusal) told.push_back(QLatin1String(row.refusal));
        if (row.written.empty()) {
            QTest::qWait(300);
            EXPECT_TRUE(modulePackets(86).empty() && modulePackets(87).empty() && modulePackets(88).empty())
                << "nothing is sent";
            EXPECT_FALSE(page()->writing());
        } else {
            ASSERT_TRUE(sim_.WaitForModuleRequest(87, 1)) << watcher_.describe().toStdString();
            ASSERT_EQ(modulePackets(86).size(), 1u);
            ASSERT_EQ(modulePackets(88).size(), 1u);
            ASSERT_EQ(modulePackets(87).size(), 1u);
            EXPECT_EQ(Text(modulePackets(86)[0].moduleData), row.written[0]);
            EXPECT_EQ(Text(modulePackets(88)[0].moduleData), row.written[1]);
            EXPECT_EQ(Text(modulePackets(87)[0].moduleData), row.written[2]);
            ASSERT_TRUE(waitFor([&] { return !page()->writing(); }));
        }
        QStringList shown;
        for (const auto& m : watcher_.messages) shown.push_back(m.text);
        EXPECT_EQ(shown.join(QStringLiteral(" | ")).toStdString(), told.join(QStringLiteral(" | ")).toStdString());
        EXPECT_TRUE(keysEnabled());
        clickSoftKey(QStringLiteral("Back"));
        ASSERT_EQ(window_->currentPage(), window_->menu());
    }
}

INSTANTIATE_TEST_SUITE_P(Modems, ApnPageReplyLostTest,
                         testing::Values(ModemLayout{"Newer", "2.90", 115}, ModemLayout{"Older", "2.50", 89}),
                         [](const testing::TestParamInfo<ModemLayout>& info) { return std::string(info.param.name); });

}  // namespace
