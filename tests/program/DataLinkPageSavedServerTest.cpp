// The network form with a server chosen from the user's own list, and the
// relay protocol's base id, on both protocols, through the main window, the
// real libraries and the simulated receiver. Each row states the exact
// messages Set sends: a login or a base id the form hides goes back as the
// receiver reported it, whatever the chosen server holds, while what the
// form shows goes out as chosen; the new protocol, which has no item for a
// base id, neither asks for one nor takes one as set.

#include "program/DeviceManager.h"
#include "program/ServerStore.h"
#include "program/pages/DataChain.h"
#include "program/pages/DataChain_Net.h"
#include "tests/program/DataLinkPageSupport.h"
#include "tests/sim/SimModemLink.h"
#include "tests/sim/SimNewProto.h"

#include <QLineEdit>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using guitest::ReceiverGuiTest;
using Bytes = std::vector<uint8_t>;
using Items = std::multimap<uint16_t, Bytes>;
using namespace guitest::netitems;

// The old modem's requests of a Set: radio mode 96, work mode 93, server by
// name 114, base id 94, the setting prefix 113 before the login mode 105,
// and the NTRIP login 107.
constexpr int kWorkModeRequest = 93;
constexpr int kServerRequest = 114;
constexpr int kBaseIdRequest = 94;
constexpr int kLoginRequest = 107;
const std::vector<int> kWholeOldWrite = {96, kWorkModeRequest, kServerRequest, kBaseIdRequest, 113, 105,
                                         kLoginRequest};

struct Login {
    std::string mount, user, password;
    bool operator==(const Login&) const = default;
};

// What the receiver holds: an NTRIP rover of caster.example.net:2101 with
// this login, login mode 0, the old modem's base id 0001.
const Login kHeld{"MNT_EMU42", "emuuser", "emupw9"};

void NewReceiver(sim::SimSettings& s, uint16_t serverType) {
    s = sim::NewProtocolSettings();
    sim::SetNetLinkHost(s, "caster.example.net", 2101);
    s.newParams[kServerType] = sim::BE16(serverType);
    s.newParams[kAutoOpen] = {0};
    s.newParams[kMountPoint] = sim::FixedText(kHeld.mount, 20);
    s.newParams[kAccount] = sim::NetLinkAccountItem(kHeld.user, kHeld.password);
}

void OldReceiver(sim::SimSettings& s, char protocol) {
    s.radio.protocol = 0;
    s.modem.host = "caster.example.net";
    s.modem.port = 2101;
    s.modem.protocol = protocol;
    s.modem.online = 1;  // a rover
    s.modem.baseId = "0001";
    s.modemLink.loginMode = 0;
    s.modemLink.login = sim::SimModemLink::Login(kHeld.mount, kHeld.user, kHeld.password, '-');
}

// What the user does before Set.
enum class Choice {
    ZeltServer,           // the saved relay server "Relay"
    ZeltServerWithLogin,  // the saved relay server "Relay 2", which holds a login of its own
    NtripServer,          // the saved caster "Caster", its login rows shown
    ZeltByHand,           // the protocol "ZELT"
    LongLoginThenZelt,    // a login longer in all than the receiver takes typed, then "ZELT"
    BaseByHand,           // the work mode "Base"
    Nothing,
    BaseIdEmptied,
    BaseIdTyped,  // "B77"
};

// The server the user's list holds for `name`.
ServerRecord Saved(const char* name, const char* address, int32_t port, int32_t protocol) {
    ServerRecord r;
    r.name = QString::fromLatin1(name);
    r.address = QString::fromLatin1(address);
    r.port = port;
    r.protocol = protocol;
    return r;
}

// What Set sends: the server (address, port, protocol), the work mode and
// base id (the old modem only) and the login.
struct Sent {
    std::string host;
    uint16_t port = 2101;
    uint8_t protocol = 0;
    uint8_t workMode = 1;
    std::string baseId;
    Login login = kHeld;
};

class DataLinkPageSavedServerTest : public guitest::DataLinkPageTestBase {
protected:
    void SetUp() override {
        ReceiverGuiTest::SetUp();
        if (HasFatalFailure()) return;
        ServerRecord relay = Saved("Relay", "10.9.8.7", 5001, 0);
        relay.source = QStringLiteral("B77");
        // Stored under another protocol once, it still holds a login.
        ServerRecord relay2 = Saved("Relay 2", "10.9.8.6", 5002, 0);
        relay2.source = QStringLiteral("0043");
        relay2.user = QStringLiteral("olduser");
        relay2.password = QStringLiteral("oldpw");
        relay2.sources = {QStringLiteral("OLD_MNT")};
        ServerRecord caster = Saved("Caster", "10.20.30.40", 2102, 1);
        caster.user = QStringLiteral("srvuser");
        caster.password = QStringLiteral("srvpw");
        caster.sources = {QStringLiteral("SRV_MNT")};
        // A TCP server that also holds a login, from when it was a caster.
        ServerRecord direct = Saved("Direct", "10.9.8.5", 5003, 3);
        direct.user = QStringLiteral("tcpuser");
        direct.password = QStringLiteral("tcppw");
        for (const ServerRecord& r : {relay, relay2, caster, direct})
            ASSERT_EQ(ServerStore::instance()->append(r), 0);
        startWindow();
    }
    void connect(const std::function<void(sim::SimSettings&)>& receiver, bool newProtocol) {
        sim_.Update(receiver);
        connectThroughPage(false, 9600);
        ASSERT_EQ(DeviceManager::instance()->connectionState(), 4) << watcher_.describe().toStdString();
        ASSERT_EQ(DeviceManager::instance()->newProtocol(), newProtocol);
        watcher_.messages.clear();  // "Successfully connected"
    }
    // Opens the page, or "Get" on it, and waits for the whole read: with
    // nothing told, or, when `told`, with one message.
    void read(bool told = false) {
        sim_.ClearReceived();
        watcher_.messages.clear();
        if (window_->currentPage() == page()) {
            clickSoftKey(QStringLiteral("Get"));
        } else {
            clickMenu("DataLink");
            ASSERT_EQ(window_->currentPage(), page());
        }
        ASSERT_TRUE(waitFor([&] {
            return page()->shownPage() == page()->netPage() &&
                   page()->netPage()->receivedMask() == DataChain_Net::kReadComplete && keysEnabled() &&
                   (!told || !watcher_.messages.empty());
        }, 15000)) << page()->netPage()->receivedMask() << watcher_.describe().toStdString();
        QTest::qWait(200);  // an answer behind the last one the form waits for
        // Told once, or not at all.
        ASSERT_EQ(watcher_.messages.size(), told ? 1u : 0u) << watcher_.describe().toStdString();
    }
    void choose(const char* combo, const char* text) {
        auto* box = field<QComboBox>(combo);
        const int at = box->findText(QLatin1String(text));
        ASSERT_GE(at, 0) << combo << " offers no " << text;
        box->setCurrentIndex(at);
    }
    void make(Choice c) {
        auto* baseId = field<QLineEdit>("lineEdit_BaseID");
        switch (c) {
        case Choice::ZeltServer: choose("comboBox_server", "Relay"); break;
        case Choice::ZeltServerWithLogin: choose("comboBox_server", "Relay 2"); break;
        case Choice::NtripServer: choose("comboBox_server", "Caster"); break;
        case Choice::ZeltByHand: choose("comboBox_protocol", "ZELT"); break;
        case Choice::LongLoginThenZelt:
            for (const char* name : {"lineEdit_guestName", "lineEdit_psw"}) {
                field<QLineEdit>(name)->clear();
                QTest::keyClicks(field<QLineEdit>(name), QStringLiteral("abcdefghijklmnopqrstuvw"));
            }
            choose("comboBox_protocol", "ZELT");
            break;
        case Choice::BaseByHand: choose("comboBox_WorkMode", "Base"); break;
        case Choice::Nothing: break;
        case Choice::BaseIdEmptied: baseId->clear(); break;
        case Choice::BaseIdTyped:
            baseId->clear();
            QTest::keyClicks(baseId, QStringLiteral("B77"));
            break;
        }
        QCoreApplication::processEvents();  // a loaded server's mount point is told, if refused, once loaded
    }
    // "Set"; waits for the write (or for the refusal) and for the page to
    // be given back.
    void set(bool writes, int last) {
        sim_.ClearReceived();
        watcher_.messages.clear();
        clickSoftKey(QStringLiteral("Set"));
        if (writes) {
            EXPECT_TRUE(waitFor([&] {
                for (const auto& c : sim_.Received()) {
                    if (c.moduleId == last) return true;
                    for (const auto& item : c.items)
                        if (item.id == last) return true;
                }
                return false;
            })) << watcher_.describe().toStdString();
        } else {
            EXPECT_TRUE(waitFor([&] { return !watcher_.messages.empty(); })) << "refused";
        }
        EXPECT_TRUE(waitFor([&] { return keysEnabled(); }));
        QTest::qWait(300);  // anything that would come behind
    }
    Items itemsSet() const {
        Items items;
        for (const auto& c : sim_.Received()) {
            if (!c.linkMessage || c.operation % 2 != 0) continue;  // settings go by even operation codes
            for (const auto& item : c.items) items.emplace(item.id, item.value);
        }
        return items;
    }
    std::vector<int> modulesSent() const {
        std::vector<int> ids;
        for (const auto& c : sim_.Received())
            if (c.moduleId >= 0) ids.push_back(c.moduleId);
        return ids;
    }
    Bytes moduleData(int id) const {
        for (const auto& c : sim_.Received())
            if (c.moduleId == id) return c.moduleData;
        return {};
    }

    // The new protocol's items for `s`: the server (by its numbers or by
    // name), its type, the login mode 0 as read, the account, the mount point.
    static Items NewItems(const Sent& s) {
        const bool dotted = s.host.find_first_not_of("0123456789.") == std::string::npos;
        Bytes numbers{0, 0, 0, 0};
        if (dotted) {
            unsigned a = 0, b = 0, c = 0, d = 0;
            std::sscanf(s.host.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d);
            numbers = {uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d)};
        }
        return {{kAddress, sim::NetLinkServerItem(numbers, s.port, dotted ? "" : s.host)},
                {kServerType, sim::BE16(s.protocol)},
                {kAutoOpen, Bytes{0}},
                {kAccount, sim::NetLinkAccountItem(s.login.user, s.login.password)},
                {kMountPoint, sim::FixedText(s.login.mount, 20)}};
    }
    // The old modem's 114: the host text, 00, the port (high byte first),
    // the protocol.
    static Bytes OldServer(const Sent& s) {
        Bytes d(s.host.begin(), s.host.end());
        d.insert(d.end(), {0, uint8_t(s.port >> 8), uint8_t(s.port & 0xFF), s.protocol});
        return d;
    }
    // The old modem's 107: mount, 00, mode, 00, user, 00, password, 00.
    static Login Decoded107(const Bytes& data) {
        std::vector<std::string> parts(1);
        for (uint8_t b : data) {
            if (b == 0)
                parts.emplace_back();
            else
                parts.back().push_back(char(b));
        }
        if (parts.size() != 5) return {"<" + std::to_string(parts.size()) + " fields>", "", ""};
        return {parts[0], parts[2], parts[3]};
    }
    // Checks that Set sent exactly `s`, on the protocol connected.
    void expectSent(const Sent& s) {
        if (DeviceManager::instance()->newProtocol()) {
            EXPECT_EQ(itemsSet(), NewItems(s));
            EXPECT_TRUE(modulesSent().empty());
            return;
        }
        EXPECT_TRUE(itemsSet().empty());
        ASSERT_EQ(modulesSent(), kWholeOldWrite);
        EXPECT_EQ(moduleData(kWorkModeRequest), Bytes{s.workMode});
        EXPECT_EQ(moduleData(kServerRequest), OldServer(s));
        const Bytes baseId = moduleData(kBaseIdRequest);
        EXPECT_EQ(std::string(baseId.begin(), baseId.end()), s.baseId);
        const Login login = Decoded107(moduleData(kLoginRequest));
        EXPECT_EQ(login, s.login) << login.mount << " / " << login.user << " / " << login.password;
    }
};

// A server chosen from the list, the form's protocol or work mode chosen by
// hand: a login the form hides (a relay server's, a base's) goes back as the
// receiver reported it, never the hidden rows the chosen server emptied or
// filled; the old modem's hidden base id likewise. A caster's login, shown,
// goes out as chosen, as does every field of the chosen server the form shows.
struct LoginRow {
    const char* name;
    Choice choice;
    bool loginShown;
    Sent sent;
};
const LoginRow kLoginRows[] = {
    {"a relay server from the list", Choice::ZeltServer, false, {"10.9.8.7", 5001, 0, 1, "B77", kHeld}},
    {"a relay server that holds a login of its own", Choice::ZeltServerWithLogin, false,
     {"10.9.8.6", 5002, 0, 1, "0043", kHeld}},
    {"a caster from the list, its login shown", Choice::NtripServer, true,
     {"10.20.30.40", 2102, 1, 1, "0001", {"SRV_MNT", "srvuser", "srvpw"}}},
    {"control: the relay protocol chosen by hand", Choice::ZeltByHand, false,
     {"caster.example.net", 2101, 0, 1, "0001", kHeld}},
    // Hidden and not sent, a typed login too long for the receiver is no
    // reason to refuse Set.
    {"a login too long typed, then the relay protocol", Choice::LongLoginThenZelt, false,
     {"caster.example.net", 2101, 0, 1, "0001", kHeld}},
    {"control: Base chosen by hand", Choice::BaseByHand, false, {"caster.example.net", 2101, 0, 0, "0001", kHeld}},
};

class DataLinkPageSavedServerLoginTest : public DataLinkPageSavedServerTest {
protected:
    void runRows(const std::function<void(sim::SimSettings&)>& receiver) {
        for (const LoginRow& r : kLoginRows) {
            SCOPED_TRACE(r.name);
            sim_.Update(receiver);
            read();
            if (HasFatalFailure()) return;
            ASSERT_EQ(field<QComboBox>("comboBox_protocol")->currentText(), QStringLiteral("Ntrip Client"));
            make(r.choice);
            EXPECT_EQ(field<QLineEdit>("lineEdit_guestName")->isVisibleTo(page()), r.loginShown);
            set(true, DeviceManager::instance()->newProtocol() ? kMountPoint : kLoginRequest);
            EXPECT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
            expectSent(r.sent);
        }
    }
};

TEST_F(DataLinkPageSavedServerLoginTest, NewProtocol) {
    auto receiver = [](sim::SimSettings& s) { NewReceiver(s, 1); };
    connect(receiver, true);
    if (HasFatalFailure()) return;
    runRows(receiver);
}

TEST_F(DataLinkPageSavedServerLoginTest, OldProtocol) {
    auto receiver = [](sim::SimSettings& s) { OldReceiver(s, 'T'); };
    connect(receiver, false);
    if (HasFatalFailure()) return;
    runRows(receiver);
}

// A receiver whose server type is not read (its query unanswered, or
// answered with an error status: an older firmware) while it reports its
// NTRIP login: the form chooses no protocol and no work mode. A relay or TCP
// server chosen from the list hides the login rows, Mode still unchosen, and
// whatever the hidden rows then hold (emptied by the server, its own login,
// a Source typed before) the login goes back as the receiver reported it, on
// both login modes; the chosen server and its type go out.
struct UnreadTypeRow {
    const char* name;
    bool errorStatus;  // else unanswered
    uint8_t loginMode;
    const char* server;
    const char* host;
    uint16_t port;
    uint16_t type;
};
const UnreadTypeRow kUnreadTypeRows[] = {
    {"unanswered, login mode 0, relay server", false, 0, "Relay", "10.9.8.7", 5001, 0},
    {"unanswered, login mode 0, TCP server", false, 0, "Direct", "10.9.8.5", 5003, 3},
    {"unanswered, login mode 1, relay server", false, 1, "Relay", "10.9.8.7", 5001, 0},
    {"unanswered, login mode 1, TCP server", false, 1, "Direct", "10.9.8.5", 5003, 3},
    {"error status, login mode 0, relay server", true, 0, "Relay", "10.9.8.7", 5001, 0},
    {"error status, login mode 0, TCP server", true, 0, "Direct", "10.9.8.5", 5003, 3},
    {"error status, login mode 1, relay server", true, 1, "Relay", "10.9.8.7", 5001, 0},
    {"error status, login mode 1, TCP server", true, 1, "Direct", "10.9.8.5", 5003, 3},
};

TEST_F(DataLinkPageSavedServerTest, ServerTypeUnreadAServerFromTheListKeepsTheReportedLogin) {
    const QString told = QStringLiteral("Failed to get net parameters: Protocol, Mode!\nThey are left empty and are "
                                        "not set unless you enter them.");
    auto receiver = [](const UnreadTypeRow& r) {
        return [&r](sim::SimSettings& s) {
            NewReceiver(s, 1);
            s.newParams[kAutoOpen] = {r.loginMode};
            s.unansweredItems.clear();
            s.refusedItems.clear();
            (r.errorStatus ? s.refusedItems : s.unansweredItems).insert(kServerType);
        };
    };
    connect(receiver(kUnreadTypeRows[0]), true);
    if (HasFatalFailure()) return;
    for (const UnreadTypeRow& r : kUnreadTypeRows) {
        SCOPED_TRACE(r.name);
        sim_.Update(receiver(r));
        read(true);
        if (HasFatalFailure()) return;
        ASSERT_FALSE(sim_.ReceivedItem(kServerType).empty());
        EXPECT_TRUE(watcher_.shown(told)) << watcher_.describe().toStdString();
        ASSERT_EQ(field<QComboBox>("comboBox_protocol")->currentIndex(), -1);
        ASSERT_EQ(field<QComboBox>("comboBox_WorkMode")->currentIndex(), -1);
        ASSERT_TRUE(field<QLineEdit>("lineEdit_guestName")->isVisibleTo(page())) << "the login read is shown";

        choose("comboBox_server", r.server);
        QCoreApplication::processEvents();
        EXPECT_EQ(field<QComboBox>("comboBox_WorkMode")->currentIndex(), -1);
        for (const char* name : {"comboBox_sourceList", "lineEdit_guestName", "lineEdit_psw"})
            EXPECT_FALSE(field<QWidget>(name)->isVisibleTo(page())) << name << " hidden by the protocol";
        field<QComboBox>("comboBox_sourceList")->setEditText(QStringLiteral("TYPED"));

        set(true, kMountPoint);
        EXPECT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
        const Items items = itemsSet();
        ASSERT_EQ(items.count(kAccount), 1u);
        EXPECT_EQ(items.find(kAccount)->second, sim::NetLinkAccountItem(kHeld.user, kHeld.password));
        ASSERT_EQ(items.count(kMountPoint), 1u);
        EXPECT_EQ(items.find(kMountPoint)->second, sim::FixedText(kHeld.mount, 20));
        ASSERT_EQ(items.count(kServerType), 1u);
        EXPECT_EQ(items.find(kServerType)->second, sim::BE16(r.type));
        ASSERT_EQ(items.count(kAddress), 1u);
        const Bytes numbers = r.type == 0 ? Bytes{10, 9, 8, 7} : Bytes{10, 9, 8, 5};
        EXPECT_EQ(items.find(kAddress)->second, sim::NetLinkServerItem(numbers, r.port, ""));
    }
}

// A relay rover's base id. The new protocol has no item for it: the field
// shows disabled (a chosen server's base id in it, kept for the list), is
// not asked for, and Set sends what it sends without it. The old modem asks
// for it and sends it.
struct BaseIdRow {
    const char* name;
    bool newProtocol;
    Choice choice;
    QString shown;  // the base id field after the choice
    bool enabled;
    bool refused;  // "Please enter parameters!", the field marked, nothing sent
    Sent sent = {};
};
const BaseIdRow kBaseIdRows[] = {
    {"new protocol, as read", true, Choice::Nothing, QString(), false, false,
     {"caster.example.net", 2101, 0, 1, "", kHeld}},
    {"new protocol, a relay server from the list", true, Choice::ZeltServer, QStringLiteral("B77"), false, false,
     {"10.9.8.7", 5001, 0, 1, "", kHeld}},
    {"control: old protocol, the base id emptied", false, Choice::BaseIdEmptied, QString(), true, true},
    {"control: old protocol, the base id typed", false, Choice::BaseIdTyped, QStringLiteral("B77"), true, false,
     {"caster.example.net", 2101, 0, 1, "B77", kHeld}},
};

class DataLinkPageBaseIdTest : public DataLinkPageSavedServerTest {
protected:
    void runRows(bool newProtocol, const std::function<void(sim::SimSettings&)>& receiver) {
        for (const BaseIdRow& r : kBaseIdRows) {
            if (r.newProtocol != newProtocol) continue;
            SCOPED_TRACE(r.name);
            sim_.Update(receiver);
            read();
            if (HasFatalFailure()) return;
            // The new protocol reports a relay server as a base's.
            if (newProtocol) choose("comboBox_WorkMode", "Rover");
            ASSERT_EQ(field<QComboBox>("comboBox_protocol")->currentText(), QStringLiteral("ZELT"));
            make(r.choice);
            auto* baseId = field<QLineEdit>("lineEdit_BaseID");
            EXPECT_TRUE(baseId->isVisibleTo(page()));
            EXPECT_EQ(baseId->text(), r.shown);
            EXPECT_EQ(baseId->isEnabled(), r.enabled);
            set(!r.refused, newProtocol ? kMountPoint : kLoginRequest);
            if (r.refused) {
                ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
                EXPECT_EQ(watcher_.messages[0].text, QStringLiteral("Please enter parameters!"));
                EXPECT_TRUE(guitest::Marked(baseId));
                EXPECT_TRUE(modulesSent().empty()) << "nothing is sent";
                EXPECT_TRUE(itemsSet().empty()) << "nothing is sent";
                continue;
            }
            EXPECT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
            EXPECT_FALSE(guitest::Marked(baseId));
            EXPECT_EQ(baseId->isEnabled(), r.enabled) << "after Set";
            expectSent(r.sent);
        }
    }
};

TEST_F(DataLinkPageBaseIdTest, NewProtocol) {
    auto receiver = [](sim::SimSettings& s) { NewReceiver(s, 0); };
    connect(receiver, true);
    if (HasFatalFailure()) return;
    runRows(true, receiver);
}

TEST_F(DataLinkPageBaseIdTest, OldProtocol) {
    auto receiver = [](sim::SimSettings& s) { OldReceiver(s, 'U'); };
    connect(receiver, false);
    if (HasFatalFailure()) return;
    runRows(false, receiver);
}

}  // namespace
