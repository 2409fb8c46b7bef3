// The network form when a reply of the receiver is lost, through the main
// window, the real libraries and the simulated receiver of each protocol:
// one table of "reply lost, field edited -> what the page said at the end of
// the read, and what Set wrote or refused". A mount point is never written
// empty unless the user emptied it, an unreported user name and password are
// never written empty behind a typed mount point without asking, and a reply
// that is lost is told with what Set will do; with every reply in, an
// unchanged Set writes back exactly what the receiver reported.

#include "program/DeviceManager.h"
#include "program/pages/DataChain.h"
#include "program/pages/DataChain_Net.h"
#include "tests/program/DataLinkPageSupport.h"
#include "tests/sim/SimModemLink.h"
#include "tests/sim/SimNewProto.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using guitest::ReceiverGuiTest;
using Bytes = std::vector<uint8_t>;
using Items = std::multimap<uint16_t, Bytes>;
using namespace guitest::netitems;

// The old modem's queries whose replies a row loses, and its requests:
// radio mode 96, work mode 93, server by name 114, base id 94, the setting
// prefix 113 before the login mode 105, and the NTRIP login 107.
constexpr uint8_t kParamsQuery = 115;
constexpr uint8_t kOlderParamsQuery = 89;
constexpr uint8_t kLoginQuery = 108;
constexpr int kServerRequest = 114;
constexpr int kLoginModeRequest = 105;
constexpr int kLoginRequest = 107;
const std::vector<int> kWholeOldWrite = {96, 93, kServerRequest, 94, 113, kLoginModeRequest, kLoginRequest};

const char* const kRefused = "Please enter parameters!";
// The new protocol's account (4363) not reported: the fields are not set
// unless entered, and Set asks before it writes one of them empty.
const char* const kNoAccount =
    "Failed to get net parameters: User Name, Password!\nThey are left empty and are not set unless you enter "
    "them. Set asks before it writes an empty User Name or Password.";
// The question before the new protocol's account item is written with a
// field left empty: the old modem's question, with the fields of that item.
const char* const kAskAccount =
    "The receiver did not report its NTRIP login. Set writes User Name and Password as shown, empty fields "
    "too.\nSet them?";
const char* const kAskLogin =
    "The receiver did not report its NTRIP login. Set writes Source, User Name and Password as shown, empty "
    "fields too.\nSet them?";

// A rover of an NTRIP caster held by its host name, with the login
// NEAR1 / surveyor / secret and the login mode `mode`; every item answered.
void NewRover(sim::SimSettings& s, uint8_t mode) {
    sim::SetNetLinkHost(s, "caster.example.net", 2101);
    s.newParams[kServerType] = sim::BE16(1);
    s.newParams[kAutoOpen] = {mode};
    s.newParams[kMountPoint] = sim::FixedText("NEAR1", 20);
    s.newParams[kAccount] = sim::NetLinkAccountItem("surveyor", "secret");
    s.unansweredItems.clear();
    s.refusedItems.clear();
}

// The old modem's NTRIP rover ('T') of caster.example.net:2101, login
// RTCM32 / surveyor / secret, login mode `mode`; every query answered.
void OldRover(sim::SimSettings& s, uint8_t mode, char protocol = 'T') {
    s.radio.protocol = 0;
    s.modem.host = "caster.example.net";
    s.modem.port = 2101;
    s.modem.protocol = protocol;
    s.modem.online = 1;
    s.modem.baseId = "0001";
    s.modemLink.loginMode = mode;
    s.modemLink.login = sim::SimModemLink::Login("RTCM32", "surveyor", "secret", '-');
    s.unansweredModules.clear();
}

// What the user does to the form as read before Set.
enum class Edit {
    None,          // nothing
    Port,          // only the port, 2101 -> 2102
    Address,       // only the address -> other.example.net
    Mount,         // a mount point typed: MNT_NEW
    PortAndMount,  // the port 2102, then the mount point MNT_NEW
    Login,         // mount point MNT_NEW, user name rover1, password pw2
    Server,        // work mode Rover, Ntrip Client, 10.1.2.3, 2101, the mount point RTCM32
    User,          // only the user name: rover1
    Password,      // only the password: pw2
    Account,       // the user name rover1 and the password pw2
    HostAndPort,   // the address caster.example.net and the port 2101, typed into empty fields
    Ntrip,         // only the protocol: Ntrip Client chosen
};

// The old modem's login request: mount, 00, mode, 00, user, 00, password, 00.
struct OldLogin {
    std::string mount, user, password;
    bool operator==(const OldLogin&) const = default;
};

struct Row {
    const char* name;
    std::function<void(sim::SimSettings&)> receiver;
    const char* told;  // the warning at the read's end; null: none
    Edit edit;
    const char* asked;  // the question at Set; null: none
    QMessageBox::StandardButton answer;
    // What Set writes. New protocol: every item set, as the sim decoded
    // them. Old protocol: the module requests in order, the port in 114 and
    // the login in 107. Neither (and no question answered "Yes"): refused,
    // the fields in `marked` marked red, nothing sent.
    Items items = {};
    std::vector<int> modules = {};
    uint16_t port = 2101;
    OldLogin login = {};
    std::vector<const char*> marked = {};
    const char* host = "caster.example.net";  // in 114
};

class DataLinkPageLostReplyTest : public guitest::DataLinkPageTestBase {
protected:
    void SetUp() override {
        ReceiverGuiTest::SetUp();
        if (HasFatalFailure()) return;
        startWindow();
    }
    void TearDown() override {
        watcher_.answer = QMessageBox::Ok;
        ReceiverGuiTest::TearDown();
    }
    void connect(const std::function<void(sim::SimSettings&)>& receiver) {
        sim_.Update(receiver);
        connectThroughPage(false, 9600);
        ASSERT_EQ(DeviceManager::instance()->connectionState(), 4) << watcher_.describe().toStdString();
        watcher_.messages.clear();  // "Successfully connected"
    }
    // The old modem's queries the sim leaves unanswered, and the page's read
    // bits and DeviceManager's link parts their replies would bring. (On the
    // new protocol a lost item leaves the other items of its reply, and the
    // read ends by itself.)
    struct Lost {
        std::set<uint8_t> queries;
        std::set<uint16_t> items;  // new protocol
        uint32_t readBits = 0;
        unsigned parts = 0;
    };
    Lost lostReplies() const {
        Lost lost;
        const sim::SimSettings settings = sim_.Settings();
        lost.queries = settings.unansweredModules;
        // The new protocol's login mode (4361) is the one item whose loss
        // leaves the read waiting: no other item brings its read bit.
        if (settings.unansweredItems.count(kAutoOpen) || settings.refusedItems.count(kAutoOpen)) {
            lost.items.insert(kAutoOpen);
            lost.readBits |= DataChain_Net::kLoginModeBit;
            lost.parts |= DeviceManager::NetLinkLoginMode;
        }
        // Not one of the new protocol's link items answered: no read bit
        // comes at all, and no part is reported.
        const std::set<uint16_t> link = {kAddress, kServerType, kAutoOpen, kMountPoint, kAccount};
        if (std::includes(settings.unansweredItems.begin(), settings.unansweredItems.end(), link.begin(),
                          link.end())) {
            lost.items = link;
            lost.readBits = DataChain_Net::kReadComplete;
            lost.parts = DeviceManager::NetLinkAll;
        }
        if (lost.queries.count(kParamsQuery) || lost.queries.count(kOlderParamsQuery)) {
            lost.readBits |= DataChain_Net::kParamsBit;
            lost.parts |= DeviceManager::NetLinkAddress | DeviceManager::NetLinkServerType;
        }
        if (lost.queries.count(kLoginQuery)) {
            lost.readBits |= DataChain_Net::kLoginBit;
            lost.parts |= DeviceManager::NetLinkLogin;
        }
        return lost;
    }
    // Opens the page (or "Get" on it) and waits for the read to end: with
    // every reply in, or with the warning shown when the read gave up. A
    // read that a lost reply leaves to its time limit is ended as that limit
    // would, once every reply that comes is in: what the page does at the
    // end of such a read is what the rows check (the limit itself is
    // TimerBoundaryTest's).
    void read(bool told) {
        const Lost lost = lostReplies();
        sim_.ClearReceived();
        watcher_.messages.clear();
        if (window_->currentPage() == page()) {
            clickSoftKey(QStringLiteral("Get"));
        } else {
            clickMenu("DataLink");
            ASSERT_EQ(window_->currentPage(), page());
        }
        if (lost.readBits != 0) {
            // The lost query has gone out (so the mask and the parts are this
            // read's), and the replies of the others are in.
            const uint32_t comes = DataChain_Net::kReadComplete & ~lost.readBits;
            const unsigned reported = DeviceManager::NetLinkAll & ~lost.parts;
            ASSERT_TRUE(waitFor([&] {
                bool asked = false;
                for (const auto& c : sim_.Received()) {
                    if (c.moduleId >= 0 && lost.queries.count(uint8_t(c.moduleId))) asked = true;
                    if (c.linkMessage && c.operation % 2 == 1)
                        for (const auto& item : c.items)
                            if (lost.items.count(item.id)) asked = true;
                }
                return asked && page()->shownPage() == page()->netPage() &&
                       page()->netPage()->receivedMask() == comes &&
                       DeviceManager::instance()->netLinkReported() == reported;
            })) << page()->netPage()->receivedMask() << " " << DeviceManager::instance()->netLinkReported();
            ASSERT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
            ASSERT_GE(guitest::EndPageReadsNow(page()), 1) << "the read ended before its limit";
        }
        ASSERT_TRUE(waitFor([&] {
            if (page()->shownPage() != page()->netPage() || !keysEnabled()) return false;
            return told ? !watcher_.messages.empty()
                        : page()->netPage()->receivedMask() == DataChain_Net::kReadComplete;
        }, 20000)) << page()->netPage()->receivedMask() << watcher_.describe().toStdString();
        QTest::qWait(200);  // a warning that would come behind the last reply
    }
    void edit(Edit e) {
        auto* port = field<QLineEdit>("lineEdit_port");
        auto* mount = field<QComboBox>("comboBox_sourceList");
        switch (e) {
        case Edit::None:
            break;
        case Edit::Port:
        case Edit::PortAndMount:
            port->clear();
            guitest::TypeText(port, QStringLiteral("2102"));
            if (e == Edit::PortAndMount) mount->setEditText(QStringLiteral("MNT_NEW"));
            break;
        case Edit::Address:
            field<QLineEdit>("lineEdit_address")->setText(QStringLiteral("other.example.net"));
            break;
        case Edit::Login:
            field<QLineEdit>("lineEdit_guestName")->setText(QStringLiteral("rover1"));
            field<QLineEdit>("lineEdit_psw")->setText(QStringLiteral("pw2"));
            [[fallthrough]];
        case Edit::Mount:
            mount->setEditText(QStringLiteral("MNT_NEW"));
            break;
        case Edit::User:
            field<QLineEdit>("lineEdit_guestName")->setText(QStringLiteral("rover1"));
            break;
        case Edit::Password:
            field<QLineEdit>("lineEdit_psw")->setText(QStringLiteral("pw2"));
            break;
        case Edit::Account:
            field<QLineEdit>("lineEdit_guestName")->setText(QStringLiteral("rover1"));
            field<QLineEdit>("lineEdit_psw")->setText(QStringLiteral("pw2"));
            break;
        case Edit::HostAndPort:
            field<QLineEdit>("lineEdit_address")->setText(QStringLiteral("caster.example.net"));
            field<QLineEdit>("lineEdit_port")->setText(QStringLiteral("2101"));
            // (A new address and port empty the mount point list.)
            mount->setEditText(QStringLiteral("NEAR1"));
            break;
        case Edit::Ntrip: {
            auto* protocol = field<QComboBox>("comboBox_protocol");
            protocol->setCurrentIndex(protocol->findData(1));
            break;
        }
        case Edit::Server: {
            auto* mode = field<QComboBox>("comboBox_WorkMode");
            mode->setCurrentIndex(mode->findText(QStringLiteral("Rover")));
            auto* protocol = field<QComboBox>("comboBox_protocol");
            protocol->setCurrentIndex(protocol->findData(1));
            field<QLineEdit>("lineEdit_address")->setText(QStringLiteral("10.1.2.3"));
            field<QLineEdit>("lineEdit_port")->setText(QStringLiteral("2101"));
            // (A new address and port empty the mount point list.)
            mount->setEditText(QStringLiteral("RTCM32"));
            break;
        }
        }
    }
    // Every new-protocol item the receiver was set, by id.
    Items itemsSet() const {
        Items items;
        for (const auto& c : sim_.Received()) {
            if (!c.linkMessage || c.operation % 2 != 0) continue;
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
    std::optional<sim::ReceivedCommand> module(int id) const {
        for (const auto& c : sim_.Received())
            if (c.moduleId == id) return c;
        return std::nullopt;
    }
    static OldLogin Decoded107(const Bytes& data) {
        std::vector<std::string> parts(1);
        for (uint8_t b : data) {
            if (b == 0)
                parts.emplace_back();
            else
                parts.back().push_back(char(b));
        }
        // mount, mode, user, password, and the empty text behind the last 00.
        if (parts.size() != 5) return {"<" + std::to_string(parts.size()) + " fields>", "", ""};
        return {parts[0], parts[2], parts[3]};
    }

    void run(const Row& r) {
        SCOPED_TRACE(r.name);
        sim_.Update(r.receiver);
        read(r.told != nullptr);
        if (HasFatalFailure()) return;
        if (r.told) {
            EXPECT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
            EXPECT_TRUE(watcher_.shown(QString::fromUtf8(r.told))) << watcher_.describe().toStdString();
        } else {
            EXPECT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
        }
        edit(r.edit);
        sim_.ClearReceived();
        watcher_.messages.clear();
        watcher_.answer = r.answer;
        clickSoftKey(QStringLiteral("Set"));
        const bool writes = !r.items.empty() || !r.modules.empty();
        if (writes) {
            EXPECT_TRUE(waitFor([&] {
                return itemsSet().size() >= r.items.size() && modulesSent().size() >= r.modules.size();
            })) << watcher_.describe().toStdString();
        } else {
            EXPECT_TRUE(waitFor([&] { return !watcher_.messages.empty(); })) << "refused or asked";
        }
        EXPECT_TRUE(waitFor([&] { return keysEnabled(); }));
        QTest::qWait(300);  // anything that would come behind
        watcher_.answer = QMessageBox::Ok;
        std::vector<std::string> shown;
        for (const auto& m : watcher_.messages) shown.push_back(m.text.toStdString());
        std::vector<std::string> expected;
        if (r.asked) expected.push_back(r.asked);
        if (!writes && !r.asked) expected.push_back(kRefused);
        EXPECT_EQ(shown, expected) << watcher_.describe().toStdString();
        for (const char* name : r.marked) EXPECT_TRUE(guitest::Marked(field<QWidget>(name))) << name;
        EXPECT_EQ(itemsSet(), r.items);
        EXPECT_EQ(modulesSent(), r.modules);
        if (const auto server = module(kServerRequest)) {
            // The host text, 00, the port (high byte first), the protocol.
            const Bytes& d = server->moduleData;
            const size_t host = std::strlen(r.host);
            ASSERT_EQ(d.size(), host + 4);
            EXPECT_EQ(std::string(d.begin(), d.begin() + long(host)), r.host);
            EXPECT_EQ(d[host], 0);
            EXPECT_EQ(uint16_t(d[host + 1] << 8 | d[host + 2]), r.port);
        }
        if (const auto login = module(kLoginRequest)) {
            const OldLogin sent = Decoded107(login->moduleData);
            EXPECT_EQ(sent, r.login) << sent.mount << " / " << sent.user << " / " << sent.password;
        }
    }
};

// What the new protocol's Set writes with the login mode `m`: the server,
// its type where written, then the login mode (with the modem's two items
// where it is 1), then the login parts given: with the login mode 1 and the
// whole login the automatic login record (account, mount point, auto-open),
// otherwise each part alone.
Items NewWrite(uint8_t m, uint16_t port, bool serverType, const Bytes* mount, const Bytes* account) {
    Items items{{kAddress, sim::NetLinkServerItem({0, 0, 0, 0}, port, "caster.example.net")}};
    if (serverType) items.emplace(kServerType, sim::BE16(1));
    items.emplace(kAutoOpen, Bytes{m});
    if (m == 1) {
        items.emplace(kModemAutoPowerOn, Bytes{1});
        items.emplace(kModemAutoDial, Bytes{1});
    }
    if (account) items.emplace(kAccount, *account);
    if (mount) items.emplace(kMountPoint, *mount);
    if (m == 1 && mount && account) items.emplace(kAutoOpen, Bytes{1});
    return items;
}

// The new protocol, login modes 0 and 1: a server type, a mount point or an
// account the receiver left unanswered (or answered with an account of
// another length), the port, the address or the mount point edited.
TEST_F(DataLinkPageLostReplyTest, NewProtocolRepliesLostAndWhatSetWrites) {
    connect([](sim::SimSettings& s) {
        s = sim::NewProtocolSettings();
        NewRover(s, 0);
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(DeviceManager::instance()->newProtocol());
    const Bytes near1 = sim::FixedText("NEAR1", 20);
    const Bytes typed = sim::FixedText("MNT_NEW", 20);
    const Bytes account = sim::NetLinkAccountItem("surveyor", "secret");
    const char* const noServerType =
        "Failed to get net parameters: Protocol, Mode!\nThey are left empty and are not set unless you "
        "enter them.";
    const char* const noMount =
        "Failed to get net parameters: Source!\nThey are left empty and must be entered before Set.";
    const char* const noAccount = kNoAccount;
    // The server type unanswered, the mount point and the account refused
    // (an error status): the login rows stay hidden until Ntrip Client is
    // chosen, and then Set asks for the Source the warning named.
    const char* const noTypeNorLogin =
        "Failed to get net parameters: Protocol, Source, User Name, Password, Mode!\nThey are left empty. Set "
        "needs Source entered if Ntrip Client is chosen; the others are not set unless you enter them. Set asks "
        "before it writes an empty User Name or Password.";
    // The server type and the mount point unread, the account read: the
    // login rows show with no protocol chosen, and Set, which goes with
    // none, asks for the Source as it is.
    const char* const noTypeNorMount =
        "Failed to get net parameters: Protocol, Source, Mode!\nThey are left empty. Set needs Source entered; the "
        "others are not set unless you enter them.";
    const std::vector<const char*> source = {"comboBox_sourceList"};
    const auto ok = QMessageBox::Ok;
    for (uint8_t m : {0, 1}) {
        SCOPED_TRACE("login mode " + std::to_string(m));
        auto rover = [m](sim::SimSettings& s) { NewRover(s, m); };
        auto lost = [m](uint16_t item) {
            return [m, item](sim::SimSettings& s) {
                NewRover(s, m);
                s.unansweredItems = {item};
            };
        };
        // An account one byte short of its 70: the reader refuses it.
        auto shortAccount = [m](sim::SimSettings& s) {
            NewRover(s, m);
            s.newParams[kAccount] = sim::NetLinkAccountItem("surveyor", "secret");
            s.newParams[kAccount].pop_back();
        };
        auto typeAndLoginLost = [m](sim::SimSettings& s) {
            NewRover(s, m);
            s.unansweredItems = {kServerType};
            s.refusedItems = {kMountPoint, kAccount};
        };
        auto typeAndMountLost = [m](sim::SimSettings& s) {
            NewRover(s, m);
            s.unansweredItems = {kServerType, kMountPoint};
        };
        // A TCP server: no login rows.
        auto tcp = [m](sim::SimSettings& s) {
            NewRover(s, m);
            s.newParams[kServerType] = sim::BE16(3);
        };
        Items tcpWrite = NewWrite(m, 2102, false, &near1, &account);
        tcpWrite.emplace(kServerType, sim::BE16(3));
        const Row rows[] = {
            {"every reply in, unchanged", rover, nullptr, Edit::None, nullptr, ok,
             NewWrite(m, 2101, true, &near1, &account)},
            {"every reply in, the port edited", rover, nullptr, Edit::Port, nullptr, ok, {}, {}, 2101, {}, source},
            {"server type lost, unchanged", lost(kServerType), noServerType, Edit::None, nullptr, ok,
             NewWrite(m, 2101, false, &near1, &account)},
            {"server type lost, the port edited", lost(kServerType), noServerType, Edit::Port, nullptr, ok, {}, {},
             2101, {}, source},
            {"server type lost, the address edited", lost(kServerType), noServerType, Edit::Address, nullptr, ok,
             {}, {}, 2101, {}, source},
            {"server type lost, the port edited and a mount point typed", lost(kServerType), noServerType,
             Edit::PortAndMount, nullptr, ok, NewWrite(m, 2102, false, &typed, &account)},
            {"mount point lost, unchanged", lost(kMountPoint), noMount, Edit::None, nullptr, ok, {}, {}, 2101, {},
             source},
            {"mount point lost, a mount point typed", lost(kMountPoint), noMount, Edit::Mount, nullptr, ok,
             NewWrite(m, 2101, true, &typed, &account)},
            {"account lost, unchanged", lost(kAccount), noAccount, Edit::None, nullptr, ok,
             NewWrite(m, 2101, true, &near1, nullptr)},
            {"account lost, a mount point typed", lost(kAccount), noAccount, Edit::Mount, nullptr, ok,
             NewWrite(m, 2101, true, &typed, nullptr)},
            {"account lost, the port edited", lost(kAccount), noAccount, Edit::Port, nullptr, ok, {}, {}, 2101, {},
             source},
            {"account of another length, unchanged", shortAccount, noAccount, Edit::None, nullptr, ok,
             NewWrite(m, 2101, true, &near1, nullptr)},
            {"TCP server, the port edited: the hidden mount point kept", tcp, nullptr, Edit::Port, nullptr, ok,
             tcpWrite},
            {"server type and login unread, unchanged", typeAndLoginLost, noTypeNorLogin, Edit::None, nullptr, ok,
             NewWrite(m, 2101, false, nullptr, nullptr)},
            {"server type and login unread, Ntrip Client chosen", typeAndLoginLost, noTypeNorLogin, Edit::Ntrip,
             nullptr, ok, {}, {}, 2101, {}, source},
            {"server type and mount point unread, unchanged", typeAndMountLost, noTypeNorMount, Edit::None, nullptr,
             ok, {}, {}, 2101, {}, source},
        };
        for (const Row& r : rows) {
            run(r);
            if (HasFatalFailure()) return;
        }
    }
    // The user name and password of a reply without a usable account are
    // shown empty, not what an earlier read left.
    sim_.Update([](sim::SimSettings& s) {
        NewRover(s, 0);
        s.unansweredItems = {kAccount};
    });
    read(true);
    EXPECT_EQ(field<QComboBox>("comboBox_sourceList")->currentText(), QStringLiteral("NEAR1"));
    EXPECT_TRUE(field<QLineEdit>("lineEdit_guestName")->isVisibleTo(page()));
    EXPECT_EQ(field<QLineEdit>("lineEdit_guestName")->text(), QString());
    EXPECT_EQ(field<QLineEdit>("lineEdit_psw")->text(), QString());
}

// The new protocol's account item (4363) carries the user name and the
// password together. With its reply lost (unanswered, refused with an error
// status, or missing from the reply) a field typed alone would go out with
// the other empty, over what the receiver holds: Set asks first, with the
// old modem's question for the fields of that item; "No" (the default)
// writes nothing, "Yes" the account as shown. Both typed go without a
// question, and neither typed leaves the account as the receiver holds it.
// What Set writes is checked item by item, and what the receiver keeps.
TEST_F(DataLinkPageLostReplyTest, NewProtocolAnAccountLostIsWrittenWholeOrAsTheUserAgrees) {
    connect([](sim::SimSettings& s) {
        s = sim::NewProtocolSettings();
        NewRover(s, 0);
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(DeviceManager::instance()->newProtocol());
    const Bytes near1 = sim::FixedText("NEAR1", 20);
    const Bytes held = sim::NetLinkAccountItem("surveyor", "secret");
    const Bytes userAlone = sim::NetLinkAccountItem("rover1", "");
    const Bytes passwordAlone = sim::NetLinkAccountItem("", "pw2");
    const Bytes both = sim::NetLinkAccountItem("rover1", "pw2");
    const struct {
        const char* name;
        std::function<void(sim::SimSettings&)> lose;
        bool kept;  // the receiver holds an account of its own
        std::vector<uint8_t> modes;
    } variants[] = {
        {"unanswered", [](sim::SimSettings& s) { s.unansweredItems = {kAccount}; }, true, {0, 1}},
        {"refused with an error status", [](sim::SimSettings& s) { s.refusedItems = {kAccount}; }, true, {0}},
        {"missing from the reply", [](sim::SimSettings& s) { s.newParams.erase(kAccount); }, false, {0}},
    };
    const auto ok = QMessageBox::Ok;
    for (const auto& v : variants) {
        for (const uint8_t m : v.modes) {
            SCOPED_TRACE(std::string(v.name) + ", login mode " + std::to_string(m));
            auto receiver = [&v, m](sim::SimSettings& s) {
                NewRover(s, m);
                s.refusedItems.clear();
                v.lose(s);
            };
            const Bytes before = v.kept ? held : Bytes{};
            const struct {
                Row row;
                Bytes kept;  // the account the receiver holds after Set
            } rows[] = {
                {{"neither typed", receiver, kNoAccount, Edit::None, nullptr, ok,
                  NewWrite(m, 2101, true, &near1, nullptr)},
                 before},
                {{"the user name alone, No", receiver, kNoAccount, Edit::User, kAskAccount, QMessageBox::No}, before},
                {{"the user name alone, Yes", receiver, kNoAccount, Edit::User, kAskAccount, QMessageBox::Yes,
                  NewWrite(m, 2101, true, &near1, &userAlone)},
                 userAlone},
                {{"the password alone, No", receiver, kNoAccount, Edit::Password, kAskAccount, QMessageBox::No},
                 before},
                {{"the password alone, Yes", receiver, kNoAccount, Edit::Password, kAskAccount, QMessageBox::Yes,
                  NewWrite(m, 2101, true, &near1, &passwordAlone)},
                 passwordAlone},
                {{"both typed", receiver, kNoAccount, Edit::Account, nullptr, ok,
                  NewWrite(m, 2101, true, &near1, &both)},
                 both},
            };
            for (const auto& r : rows) {
                run(r.row);
                if (HasFatalFailure()) return;
                const sim::SimSettings now = sim_.Settings();
                const auto account = now.newParams.find(kAccount);
                EXPECT_EQ(account == now.newParams.end() ? Bytes{} : account->second, r.kept)
                    << r.row.name << ": the account the receiver keeps";
            }
        }
    }
    sim_.Update([](sim::SimSettings& s) {
        NewRover(s, 0);
        s.refusedItems.clear();
    });
}

// The new protocol's server (4355) or login mode (4361) lost: the warning
// names only the fields the form shows and says what Set does. Address and
// Port must be entered (Set refuses without them, both marked); the login
// mode, for which the form has no Auto Login box, is left as the receiver
// holds it: Set writes no 4361 and none of the modem's items it brings.
TEST_F(DataLinkPageLostReplyTest, NewProtocolAServerOrLoginModeLostIsToldByTheFieldsShown) {
    connect([](sim::SimSettings& s) {
        s = sim::NewProtocolSettings();
        NewRover(s, 0);
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(DeviceManager::instance()->newProtocol());
    const Bytes near1 = sim::FixedText("NEAR1", 20);
    const Bytes account = sim::NetLinkAccountItem("surveyor", "secret");
    const char* const noServer =
        "Failed to get net parameters: Address, Port!\nThey are left empty and must be entered before Set.";
    const char* const noLoginMode =
        "The receiver did not report its automatic login, which this form does not show; Set leaves it as the "
        "receiver holds it.";
    const char* const everythingLost =
        "Failed to get net parameters: Protocol, Address, Port, Source, User Name, Password, Mode!\nThey are left "
        "empty. Set needs Address and Port entered, and Source if Ntrip Client is chosen; the others are not set "
        "unless you enter them. Set asks before it writes an empty User Name or Password.\nThe receiver did not "
        "report its automatic login, which this form does not show; Set leaves it as the receiver holds it.";
    const auto ok = QMessageBox::Ok;
    for (uint8_t m : {0, 1}) {
        SCOPED_TRACE("login mode " + std::to_string(m));
        auto lost = [m](uint16_t item) {
            return [m, item](sim::SimSettings& s) {
                NewRover(s, m);
                s.unansweredItems = {item};
            };
        };
        // Without the login mode each part of the login goes as its own item.
        const Items loginModeKept = {
            {kAddress, sim::NetLinkServerItem({0, 0, 0, 0}, 2101, "caster.example.net")},
            {kServerType, sim::BE16(1)},
            {kAccount, account},
            {kMountPoint, near1},
        };
        const Row rows[] = {
            {"server lost, unchanged", lost(kAddress), noServer, Edit::None, nullptr, ok, {}, {}, 2101, {},
             {"lineEdit_address", "lineEdit_port"}},
            {"server lost, address and port entered", lost(kAddress), noServer, Edit::HostAndPort, nullptr, ok,
             NewWrite(m, 2101, true, &near1, &account)},
            {"login mode lost, unchanged", lost(kAutoOpen), noLoginMode, Edit::None, nullptr, ok, loginModeKept},
            // Not one reply of the link's: still told by the fields, with
            // what Set does, not as a whole.
            {"every part lost, unchanged",
             [m](sim::SimSettings& s) {
                 NewRover(s, m);
                 s.unansweredItems = {kAddress, kServerType, kAutoOpen, kMountPoint, kAccount};
             },
             everythingLost, Edit::None, nullptr, ok, {}, {}, 2101, {}, {"lineEdit_address", "lineEdit_port"}},
            // The login rows show once the protocol is chosen: Set asks for
            // the Source the warning named with it.
            {"every part lost, Ntrip Client chosen",
             [m](sim::SimSettings& s) {
                 NewRover(s, m);
                 s.unansweredItems = {kAddress, kServerType, kAutoOpen, kMountPoint, kAccount};
             },
             everythingLost, Edit::Ntrip, nullptr, ok, {}, {}, 2101, {},
             {"lineEdit_address", "lineEdit_port", "comboBox_sourceList"}},
        };
        for (const Row& r : rows) {
            run(r);
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(sim_.Settings().newParams.at(kAutoOpen), Bytes{m}) << "the receiver keeps its login mode";
    }
}

// The old modem: every reply in, its NTRIP login's reply lost (a typed mount
// point asks before the empty user name and password go with it; on a relay
// server's form the Source is asked for once Ntrip Client is chosen), and
// the port edited where the login rows are hidden.
TEST_F(DataLinkPageLostReplyTest, OldProtocolLoginLostAndWhatSetWrites) {
    connect([](sim::SimSettings& s) { OldRover(s, 0); });
    if (HasFatalFailure()) return;
    ASSERT_FALSE(DeviceManager::instance()->newProtocol());
    const char* const noLogin =
        "Failed to get net parameters: Source, User Name, Password!\nThey are left empty. Set needs Source "
        "entered. Set asks before it writes an empty User Name or Password.";
    // A relay server: the login rows are hidden until Ntrip Client is chosen.
    const char* const noRelayLogin =
        "Failed to get net parameters: Source, User Name, Password!\nThey are left empty. Set needs Source "
        "entered if Ntrip Client is chosen. Set asks before it writes an empty User Name or Password.";
    const OldLogin held{"RTCM32", "surveyor", "secret"};
    const std::vector<const char*> source = {"comboBox_sourceList"};
    const auto ok = QMessageBox::Ok;
    auto loginLost = [](uint8_t m, char protocol = 'T') {
        return [m, protocol](sim::SimSettings& s) {
            OldRover(s, m, protocol);
            s.unansweredModules = {kLoginQuery};
        };
    };
    const Row rows[] = {
        {"every reply in, unchanged, login mode 0", [](sim::SimSettings& s) { OldRover(s, 0); }, nullptr,
         Edit::None, nullptr, ok, {}, kWholeOldWrite, 2101, held},
        {"every reply in, unchanged, login mode 1", [](sim::SimSettings& s) { OldRover(s, 1); }, nullptr,
         Edit::None, nullptr, ok, {}, kWholeOldWrite, 2101, held},
        {"every reply in, the port edited", [](sim::SimSettings& s) { OldRover(s, 0); }, nullptr, Edit::Port,
         nullptr, ok, {}, {}, 2101, {}, source},
        {"relay protocol, the port edited: the hidden mount point kept",
         [](sim::SimSettings& s) { OldRover(s, 0, 'U'); }, nullptr, Edit::Port, nullptr, ok, {}, kWholeOldWrite,
         2102, held},
        {"login lost, unchanged", loginLost(0), noLogin, Edit::None, nullptr, ok, {}, {}, 2101, {}, source},
        {"login lost, a mount point typed, No", loginLost(0), noLogin, Edit::Mount, kAskLogin, QMessageBox::No},
        {"login lost, a mount point typed, Yes", loginLost(1), noLogin, Edit::Mount, kAskLogin, QMessageBox::Yes,
         {}, kWholeOldWrite, 2101, {"MNT_NEW", "", ""}},
        {"login lost, the whole login typed", loginLost(0), noLogin, Edit::Login, nullptr, ok, {}, kWholeOldWrite,
         2101, {"MNT_NEW", "rover1", "pw2"}},
        {"relay protocol, login lost, Ntrip Client chosen", loginLost(0, 'U'), noRelayLogin, Edit::Ntrip, nullptr,
         ok, {}, {}, 2101, {}, source},
    };
    for (const Row& r : rows) {
        run(r);
        if (HasFatalFailure()) return;
    }
}

// The old modem's parameter reply lost (115 on the newer modem, 89 on the
// older): the server, protocol and work mode are told and must be entered;
// entered, they go out with the login the receiver reported.
class DataLinkPageLostParamsTest : public DataLinkPageLostReplyTest {
protected:
    void runLost(const char* version, uint8_t query, bool enter) {
        connect([&](sim::SimSettings& s) {
            OldRover(s, 1);
            s.modemVersion = version;
        });
        if (HasFatalFailure()) return;
        const char* const noParams =
            "Failed to get net parameters: Protocol, Address, Port, Mode!\nThey are left empty and must be "
            "entered before Set.";
        auto lost = [&](sim::SimSettings& s) {
            OldRover(s, 1);
            s.unansweredModules = {query};
        };
        std::vector<Row> rows = {
            {"parameters lost, unchanged", lost, noParams, Edit::None, nullptr, QMessageBox::Ok, {}, {}, 2101, {},
             {"comboBox_WorkMode", "comboBox_protocol", "lineEdit_address", "lineEdit_port"}},
        };
        // The base id comes in the lost reply: hidden on a caster's form, it
        // is not written (no 94), never empty over the radio's.
        if (enter)
            rows.push_back({"parameters lost, entered", lost, noParams, Edit::Server, nullptr, QMessageBox::Ok, {},
                            {96, 93, kServerRequest, 113, kLoginModeRequest, kLoginRequest}, 2101,
                            {"RTCM32", "surveyor", "secret"}, {}, "10.1.2.3"});
        for (const Row& r : rows) {
            run(r);
            if (HasFatalFailure()) return;
        }
    }
};

TEST_F(DataLinkPageLostParamsTest, TheNewerModemsParameterReplyLost) { runLost("2.90", kParamsQuery, true); }

// The newer modem's parameter replies (115, and 89 of the older layout) and
// its NTRIP login (108) all lost: the warning names the fields by their
// labels and says once what Set does, and Set refuses with the server's
// fields marked. A host name then entered is refused for what is known, that
// the parameters were not read, not as a fact about the receiver; nothing
// is sent.
TEST_F(DataLinkPageLostParamsTest, TheParametersAndTheLoginLostTellTheFieldsByTheirLabels) {
    connect([](sim::SimSettings& s) { OldRover(s, 1); });
    if (HasFatalFailure()) return;
    auto lost = [](sim::SimSettings& s) {
        OldRover(s, 1);
        s.unansweredModules = {kParamsQuery, kOlderParamsQuery, kLoginQuery};
    };
    const char* const told =
        "Failed to get net parameters: Protocol, Address, Port, Source, User Name, Password, Mode!\nThey are left "
        "empty. Set needs Protocol, Address, Port and Mode entered, and Source if Ntrip Client is chosen. Set asks "
        "before it writes an empty User Name or Password.";
    run({"parameters and login lost, unchanged", lost, told, Edit::None, nullptr, QMessageBox::Ok, {}, {}, 2101, {},
         {"comboBox_WorkMode", "comboBox_protocol", "lineEdit_address", "lineEdit_port", "comboBox_sourceList"}});
    if (HasFatalFailure()) return;

    edit(Edit::Server);
    field<QLineEdit>("lineEdit_address")->setText(QStringLiteral("caster.example.net"));
    field<QComboBox>("comboBox_sourceList")->setEditText(QStringLiteral("RTCM32"));
    sim_.ClearReceived();
    watcher_.messages.clear();
    clickSoftKey(QStringLiteral("Set"));
    ASSERT_TRUE(waitFor([&] { return !watcher_.messages.empty() && keysEnabled(); }))
        << watcher_.describe().toStdString();
    QTest::qWait(300);
    ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
    EXPECT_EQ(watcher_.messages[0].text,
              QStringLiteral("Address: the modem's parameters were not read, so Set takes a dotted address only, "
                             "such as 192.168.1.10 (Get reads them again)"));
    EXPECT_TRUE(guitest::Marked(field<QWidget>("lineEdit_address")));
    EXPECT_TRUE(modulesSent().empty()) << "nothing is sent";
}

// With the parameter reply lost and Work Mode GPRS, Set refuses: every box it
// asks for paints its mark (a combo box that cannot be edited paints no Base
// colour, so the palette alone shows nothing), and the box it asks for is in
// view, the topmost first, at desktop size and at 240 x 320. A box filled
// loses its mark.
TEST_F(DataLinkPageLostParamsTest, TheBoxesSetAsksForArePaintedMarkedAndInView) {
    connect([](sim::SimSettings& s) { OldRover(s, 1); });
    if (HasFatalFailure()) return;
    const struct {
        const char* name;
        QSize size;
    } sizes[] = {{"desktop", QSize(640, 480)}, {"handheld", QSize(240, 320)}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        window_->setFixedSize(size.size);
        sim_.Update([](sim::SimSettings& s) {
            OldRover(s, 1);
            s.unansweredModules = {kParamsQuery};
        });
        read(true);
        if (HasFatalFailure()) return;
        watcher_.messages.clear();
        auto* protocol = field<QComboBox>("comboBox_protocol");
        auto* mode = field<QComboBox>("comboBox_WorkMode");
        auto* scroll = page()->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
        ASSERT_NE(scroll, nullptr);
        ASSERT_EQ(protocol->currentIndex(), -1);
        ASSERT_EQ(mode->currentIndex(), -1);
        auto inView = [](QWidget* w) { return w->isVisible() && !w->visibleRegion().isEmpty(); };
        auto setRefused = [&] {
            scroll->verticalScrollBar()->setValue(0);
            sim_.ClearReceived();
            watcher_.messages.clear();
            clickSoftKey(QStringLiteral("Set"));
            EXPECT_TRUE(waitFor([&] { return !watcher_.messages.empty() && keysEnabled(); }));
            QCoreApplication::processEvents();
            ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
            EXPECT_EQ(watcher_.messages[0].text, QString::fromLatin1(kRefused));
            EXPECT_TRUE(modulesSent().empty()) << "nothing is sent";
        };
        const auto red = guitest::RedShare;
        ASSERT_EQ(red(protocol), 0.0);
        ASSERT_EQ(red(mode), 0.0);

        setRefused();
        if (HasFatalFailure()) return;
        EXPECT_TRUE(guitest::Marked(protocol));
        EXPECT_GT(red(protocol), 0.3) << "the Protocol box paints no mark";
        EXPECT_GT(red(mode), 0.3) << "the Mode box paints no mark";
        EXPECT_TRUE(inView(protocol)) << "the topmost box asked for is out of view";

        // Every field but Mode filled: Set asks for Mode alone, wherever it is.
        protocol->setCurrentIndex(protocol->findData(1));
        field<QLineEdit>("lineEdit_address")->setText(QStringLiteral("10.1.2.3"));
        field<QLineEdit>("lineEdit_port")->setText(QStringLiteral("2101"));
        field<QComboBox>("comboBox_sourceList")->setEditText(QStringLiteral("RTCM32"));
        EXPECT_FALSE(guitest::Marked(protocol));
        EXPECT_EQ(red(protocol), 0.0) << "the Protocol box keeps its mark when chosen";
        setRefused();
        if (HasFatalFailure()) return;
        EXPECT_GT(red(mode), 0.3) << "the Mode box paints no mark";
        EXPECT_TRUE(inView(mode)) << "the Mode box asked for is out of view";

        mode->setCurrentIndex(mode->findData(1));
        QCoreApplication::processEvents();
        EXPECT_FALSE(guitest::Marked(mode));
        EXPECT_EQ(red(mode), 0.0) << "the Mode box keeps its mark when chosen";
    }
}

// The older modem holds its server by number only: the warning and the
// refusal are the same.
TEST_F(DataLinkPageLostParamsTest, TheOlderModemsParameterReplyLost) { runLost("2.50", kOlderParamsQuery, false); }

// A host name typed while the modem's parameters are unread: the newer modem
// (2.90) may take one, and reading them again tells; the older one (2.50)
// holds its server by number only, as its version says, and the refusal
// says so without sending the user to Get. Nothing is sent either way.
class DataLinkPageHostNameTest : public DataLinkPageLostReplyTest {
protected:
    void refuseHostName(const std::string& version, uint8_t query, const char* refusal) {
        connect([&](sim::SimSettings& s) {
            OldRover(s, 1);
            s.modemVersion = version;
        });
        if (HasFatalFailure()) return;
        sim_.Update([&](sim::SimSettings& s) {
            OldRover(s, 1);
            s.modemVersion = version;
            s.unansweredModules = {query};
        });
        read(true);
        if (HasFatalFailure()) return;
        edit(Edit::Server);
        field<QLineEdit>("lineEdit_address")->setText(QStringLiteral("caster.example.net"));
        field<QComboBox>("comboBox_sourceList")->setEditText(QStringLiteral("RTCM32"));
        sim_.ClearReceived();
        watcher_.messages.clear();
        clickSoftKey(QStringLiteral("Set"));
        ASSERT_TRUE(waitFor([&] { return !watcher_.messages.empty() && keysEnabled(); }))
            << watcher_.describe().toStdString();
        QTest::qWait(300);
        ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
        EXPECT_EQ(watcher_.messages[0].text, QString::fromLatin1(refusal));
        EXPECT_TRUE(guitest::Marked(field<QWidget>("lineEdit_address")));
        EXPECT_TRUE(modulesSent().empty()) << "nothing is sent";
    }
};

TEST_F(DataLinkPageHostNameTest, TheNewerModemsParametersUnreadGetMayHelp) {
    refuseHostName("2.90", kParamsQuery,
                   "Address: the modem's parameters were not read, so Set takes a dotted address only, such as "
                   "192.168.1.10 (Get reads them again)");
}

TEST_F(DataLinkPageHostNameTest, TheOlderModemTakesNumbersOnlyAndGetCannotHelp) {
    refuseHostName("2.50", kOlderParamsQuery,
                   "Address: this receiver takes a dotted address only, such as 192.168.1.10");
}

// --- Choosing Mode and Protocol -------------------------------------------------

// A box of the form and the entry chosen in it.
struct Choice {
    const char* box;
    const char* text;
};
const Choice kNtrip{"comboBox_protocol", "Ntrip Client"};
const Choice kTcp{"comboBox_protocol", "TCP Direct"};
const Choice kZelt{"comboBox_protocol", "ZELT"};
const Choice kRover{"comboBox_WorkMode", "Rover"};
const Choice kBase{"comboBox_WorkMode", "Base"};

class DataLinkPageModeChoiceTest : public DataLinkPageLostReplyTest {
protected:
    void choose(const Choice& c) {
        auto* box = field<QComboBox>(c.box);
        const int at = box->findText(QLatin1String(c.text));
        ASSERT_GE(at, 0) << c.box << " offers no " << c.text;
        box->setCurrentIndex(at);
    }
    // Every field the form shows has a label shown beside it (on its row,
    // or for the mount point list the row just above, with no other field
    // between) whose buddy it is; no shown label names a hidden field.
    void expectEveryFieldBesideItsLabel() {
        QCoreApplication::processEvents();
        DataChain_Net* form = page()->netPage();
        QList<QWidget*> fields;
        for (QWidget* w : form->findChildren<QWidget*>())
            if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) &&
                !qobject_cast<QComboBox*>(w->parentWidget()) && w->isVisibleTo(form))
                fields.push_back(w);
        const auto rect = [form](QWidget* w) { return QRect(w->mapTo(form, QPoint(0, 0)), w->size()); };
        for (QWidget* f : std::as_const(fields)) {
            SCOPED_TRACE(f->objectName().toStdString());
            QLabel* label = nullptr;
            for (QLabel* l : form->findChildren<QLabel*>())
                if (l->buddy() == f && l->isVisibleTo(form)) label = l;
            ASSERT_NE(label, nullptr) << "no label shown for it";
            const QRect at = rect(f);
            const QRect named = rect(label);
            const bool sameRow = named.top() < at.bottom() && at.top() < named.bottom();
            const bool rowBelow = at.top() >= named.bottom() && at.top() - named.bottom() < named.height();
            EXPECT_TRUE(sameRow || rowBelow) << label->text().toStdString();
            for (QWidget* other : std::as_const(fields)) {
                if (other == f) continue;
                const QRect o = rect(other);
                EXPECT_FALSE(rowBelow && o.top() >= named.bottom() && o.bottom() <= at.top())
                    << other->objectName().toStdString() << " between it and " << label->text().toStdString();
            }
        }
        for (QLabel* l : form->findChildren<QLabel*>()) {
            if (!l->isVisibleTo(form) || !l->buddy()) continue;
            EXPECT_TRUE(l->buddy()->isVisibleTo(form)) << l->text().toStdString() << " names a hidden field";
        }
    }
    // Set, and what it wrote or the refusal, once the page is back.
    void set() {
        sim_.ClearReceived();
        watcher_.messages.clear();
        clickSoftKey(QStringLiteral("Set"));
        EXPECT_TRUE(waitFor([&] {
            return !watcher_.messages.empty() || itemsSet().count(kAddress) || module(kLoginRequest).has_value();
        })) << watcher_.describe().toStdString();
        EXPECT_TRUE(waitFor([&] { return keysEnabled(); }));
        QTest::qWait(300);  // anything that would come behind
    }

    // Protocol then Mode, Mode then Protocol, Mode alone, on the receiver
    // `receiver` sets up: Set writes the protocol chosen or read, never the
    // list's first entry put in its place.
    struct Case {
        const char* name;
        std::vector<Choice> choices;
        int written;  // the protocol Set writes; -1 none (on the old modem, Set then asks for it)
    };
    struct Receiver {
        const char* name;
        std::function<void(sim::SimSettings&)> set;
        bool told;  // the read's end tells what the receiver did not report
        std::vector<Case> cases;
    };
    void runChoices(bool newProtocol, const std::vector<Receiver>& receivers) {
        for (const Receiver& r : receivers) {
            for (const Case& c : r.cases) {
                SCOPED_TRACE(std::string(r.name) + ": " + c.name);
                sim_.Update(r.set);
                read(r.told);
                if (HasFatalFailure()) return;
                for (const Choice& choice : c.choices) {
                    choose(choice);
                    if (HasFatalFailure()) return;
                }
                auto* protocol = field<QComboBox>("comboBox_protocol");
                EXPECT_EQ(protocol->currentIndex(), c.written < 0 ? -1 : protocol->findData(c.written))
                    << protocol->currentText().toStdString();
                expectEveryFieldBesideItsLabel();
                // The old modem's server, when its reply was lost, is entered
                // (a new server empties the mount point list).
                auto* source = field<QComboBox>("comboBox_sourceList");
                if (field<QLineEdit>("lineEdit_address")->text().isEmpty()) {
                    field<QLineEdit>("lineEdit_address")->setText(QStringLiteral("caster.example.net"));
                    field<QLineEdit>("lineEdit_port")->setText(QStringLiteral("2101"));
                    if (!addressAsText()) field<QLineEdit>("lineEdit_address")->setText(QStringLiteral("10.1.2.3"));
                }
                if (source->isVisibleTo(page()) && source->currentText().isEmpty())
                    source->setEditText(QStringLiteral("RTCM32"));
                set();
                if (HasFatalFailure()) return;
                if (newProtocol) {
                    EXPECT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
                    const Items items = itemsSet();
                    EXPECT_EQ(items.count(kAddress), 1u);
                    const auto type = items.find(kServerType);
                    if (c.written < 0) {
                        EXPECT_EQ(type, items.end()) << "a server type neither read nor chosen is written";
                    } else {
                        ASSERT_NE(type, items.end()) << "the server type is not written";
                        EXPECT_EQ(type->second, sim::BE16(uint16_t(c.written)));
                    }
                    // Set again on the same form asks for nothing the first
                    // did not (the receiver keeps no work mode to ask for).
                    set();
                    EXPECT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
                    EXPECT_EQ(itemsSet().count(kAddress), 1u) << "the second Set is refused";
                } else if (c.written < 0) {
                    ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
                    EXPECT_EQ(watcher_.messages[0].text, QString::fromLatin1(kRefused));
                    EXPECT_TRUE(guitest::Marked(protocol));
                    EXPECT_TRUE(modulesSent().empty()) << "nothing is sent";
                } else {
                    EXPECT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
                    const auto server = module(kServerRequest);
                    ASSERT_TRUE(server.has_value()) << "the server is not written";
                    ASSERT_FALSE(server->moduleData.empty());
                    EXPECT_EQ(int(server->moduleData.back()), c.written) << "the protocol in 114";
                    const auto mode = module(93);
                    ASSERT_TRUE(mode.has_value());
                    EXPECT_EQ(mode->moduleData, Bytes{1}) << "a rover";
                }
            }
        }
    }
    bool addressAsText() const { return page()->netPage()->addressAsText() || DeviceManager::instance()->newProtocol(); }
};

// The chosen protocol with the server type unread (unanswered, or refused
// with an error status) or read as a relay base's.
TEST_F(DataLinkPageModeChoiceTest, NewProtocolAModeChosenKeepsTheProtocolChosen) {
    connect([](sim::SimSettings& s) {
        s = sim::NewProtocolSettings();
        NewRover(s, 0);
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(DeviceManager::instance()->newProtocol());
    const std::vector<Case> unread = {
        {"Protocol then Mode", {kNtrip, kRover}, 1},
        {"Mode then Protocol", {kRover, kTcp}, 3},
        {"Mode alone", {kRover}, -1},
        {"Base alone", {kBase}, -1},
        // The receiver keeps no work mode: Mode is never asked for.
        {"Protocol alone", {kNtrip}, 1},
    };
    const std::vector<Case> relayBase = {
        {"Protocol then Mode", {kZelt, kRover}, 0},
        {"Mode then Protocol", {kRover, kNtrip}, 1},
        {"Mode alone", {kRover}, 0},
    };
    runChoices(true, {
                         {"server type unanswered",
                          [](sim::SimSettings& s) {
                              NewRover(s, 0);
                              s.unansweredItems = {kServerType};
                          },
                          true, unread},
                         {"server type refused",
                          [](sim::SimSettings& s) {
                              NewRover(s, 0);
                              s.refusedItems = {kServerType};
                          },
                          true, unread},
                         {"a relay server read",
                          [](sim::SimSettings& s) {
                              NewRover(s, 0);
                              s.refusedItems.clear();
                              s.newParams[kServerType] = sim::BE16(0);
                          },
                          false, relayBase},
                     });
}

// The old modem: its parameter reply (server, protocol and work mode) lost,
// or a relay base read.
TEST_F(DataLinkPageModeChoiceTest, OldProtocolAModeChosenKeepsTheProtocolChosen) {
    connect([](sim::SimSettings& s) { OldRover(s, 0); });
    if (HasFatalFailure()) return;
    ASSERT_FALSE(DeviceManager::instance()->newProtocol());
    const std::vector<Case> unread = {
        {"Protocol then Mode", {kNtrip, kRover}, 1},
        {"Mode then Protocol", {kRover, kTcp}, 3},
        {"Mode alone", {kRover}, -1},
    };
    const std::vector<Case> relayBase = {
        {"Protocol then Mode", {kZelt, kRover}, 0},
        {"Mode then Protocol", {kRover, kNtrip}, 1},
        {"Mode alone", {kRover}, 0},
    };
    runChoices(false, {
                          {"parameters lost",
                           [](sim::SimSettings& s) {
                               OldRover(s, 0);
                               s.unansweredModules = {kParamsQuery};
                           },
                           true, unread},
                          {"a relay base read",
                           [](sim::SimSettings& s) {
                               OldRover(s, 0, 'U');
                               s.modem.online = 0;
                           },
                           false, relayBase},
                      });
}

// The old modem with its parameters (115 and 89) and its login (108) lost:
// Protocol and Mode unread. Every shown field sits beside its own label, and
// a mount point typed beside "Source:" goes out as the mount point, never as
// a base id; the chosen Ntrip Client stays when Mode is chosen.
TEST_F(DataLinkPageModeChoiceTest, ProtocolAndModeUnreadEveryFieldBesideItsLabel) {
    connect([](sim::SimSettings& s) { OldRover(s, 1); });
    if (HasFatalFailure()) return;
    sim_.Update([](sim::SimSettings& s) {
        OldRover(s, 1);
        s.unansweredModules = {kParamsQuery, kOlderParamsQuery, kLoginQuery};
    });
    read(true);
    if (HasFatalFailure()) return;
    ASSERT_EQ(field<QComboBox>("comboBox_protocol")->currentIndex(), -1);
    ASSERT_EQ(field<QComboBox>("comboBox_WorkMode")->currentIndex(), -1);
    expectEveryFieldBesideItsLabel();
    auto* sourceLabel = field<QLabel>("label_source");
    ASSERT_TRUE(sourceLabel->isVisibleTo(page()));
    EXPECT_EQ(sourceLabel->text(), QStringLiteral("Source:"));
    EXPECT_EQ(sourceLabel->buddy(), field<QComboBox>("comboBox_sourceList"));
    EXPECT_FALSE(field<QLineEdit>("lineEdit_BaseID")->isVisibleTo(page()));

    field<QLineEdit>("lineEdit_address")->setText(QStringLiteral("10.1.2.3"));
    field<QLineEdit>("lineEdit_port")->setText(QStringLiteral("2101"));
    auto* besideSource = qobject_cast<QComboBox*>(sourceLabel->buddy());
    ASSERT_NE(besideSource, nullptr);
    besideSource->setEditText(QStringLiteral("MNT1"));
    field<QLineEdit>("lineEdit_guestName")->setText(QStringLiteral("rover1"));
    field<QLineEdit>("lineEdit_psw")->setText(QStringLiteral("pw2"));
    choose(kNtrip);
    choose(kRover);
    EXPECT_EQ(field<QComboBox>("comboBox_protocol")->currentText(), QStringLiteral("Ntrip Client"));
    expectEveryFieldBesideItsLabel();
    EXPECT_EQ(besideSource->currentText(), QStringLiteral("MNT1"));
    set();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(watcher_.messages.empty()) << watcher_.describe().toStdString();
    EXPECT_EQ(modulesSent(), (std::vector<int>{96, 93, kServerRequest, 113, kLoginModeRequest, kLoginRequest}))
        << "no base id (94)";
    const auto login = module(kLoginRequest);
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(Decoded107(login->moduleData), (OldLogin{"MNT1", "rover1", "pw2"}));
    const auto server = module(kServerRequest);
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ(int(server->moduleData.back()), 1) << "Ntrip Client";

    // The relay protocol chosen: its base id shows beside "BaseID:".
    read(true);
    if (HasFatalFailure()) return;
    choose(kRover);
    choose(kZelt);
    expectEveryFieldBesideItsLabel();
    EXPECT_EQ(sourceLabel->text(), QStringLiteral("BaseID:"));
    EXPECT_EQ(sourceLabel->buddy(), field<QLineEdit>("lineEdit_BaseID"));
    EXPECT_FALSE(field<QComboBox>("comboBox_sourceList")->isVisibleTo(page()));
}

// The old modem's parameter reply (115) lost: after a Set refused for the
// empty Protocol, choosing Mode leaves Protocol empty (none was read or
// chosen), still asked for, and it keeps its mark, painted, at a desktop's
// size and a handheld's. A protocol chosen takes the mark away.
TEST_F(DataLinkPageModeChoiceTest, AModeChosenLeavesAnEmptyProtocolMarked) {
    connect([](sim::SimSettings& s) { OldRover(s, 1); });
    if (HasFatalFailure()) return;
    for (const guitest::WindowSize& size : guitest::kMarkSizes) {
        SCOPED_TRACE(size.name);
        window_->setFixedSize(size.size);
        sim_.Update([](sim::SimSettings& s) {
            OldRover(s, 1);
            s.unansweredModules = {kParamsQuery};
        });
        read(true);
        if (HasFatalFailure()) return;
        auto* protocol = field<QComboBox>("comboBox_protocol");
        auto* mode = field<QComboBox>("comboBox_WorkMode");
        ASSERT_EQ(protocol->currentIndex(), -1);
        set();
        if (HasFatalFailure()) return;
        ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
        EXPECT_EQ(watcher_.messages[0].text, QString::fromLatin1(kRefused));
        EXPECT_TRUE(modulesSent().empty()) << "nothing is sent";
        ASSERT_TRUE(guitest::Marked(protocol));
        for (const Choice& c : {kRover, kBase, kRover}) {
            SCOPED_TRACE(c.text);
            choose(c);
            QCoreApplication::processEvents();
            EXPECT_EQ(protocol->currentIndex(), -1) << protocol->currentText().toStdString();
            EXPECT_FALSE(guitest::Marked(mode)) << "the mode chosen keeps its mark";
            EXPECT_TRUE(guitest::Marked(protocol)) << "the empty Protocol box lost its mark";
            EXPECT_GT(guitest::RedShare(protocol), 0.3) << "the empty Protocol box paints no mark";
        }
        choose(kNtrip);
        QCoreApplication::processEvents();
        EXPECT_FALSE(guitest::Marked(protocol));
        EXPECT_EQ(guitest::RedShare(protocol), 0.0) << "a Protocol box chosen keeps its mark";
    }
}

// The marks a refusal leaves, and their going, at a desktop's size and a
// handheld's: the link type's reply (110) lost marks the empty Work Mode box
// Set asks for; a protocol box the form fills (a mode chosen after a new
// server emptied it) loses its mark.
TEST_F(DataLinkPageModeChoiceTest, TheWorkModeAskedForIsMarkedAndAFilledProtocolIsNot) {
    connect([](sim::SimSettings& s) { OldRover(s, 1); });
    if (HasFatalFailure()) return;
    for (const guitest::WindowSize& size : guitest::kMarkSizes) {
        SCOPED_TRACE(size.name);
        window_->setFixedSize(size.size);
        if (window_->currentPage() == page()) {
            clickSoftKey(QStringLiteral("Back"));
            ASSERT_EQ(window_->currentPage(), window_->menu());
        }
        sim_.Update([](sim::SimSettings& s) {
            OldRover(s, 1);
            s.unansweredModules = {110};
        });
        watcher_.messages.clear();
        clickMenu("DataLink");
        ASSERT_EQ(window_->currentPage(), page());
        ASSERT_TRUE(waitFor([&] {
            for (const auto& c : sim_.Received())
                if (c.moduleId == 110) return true;
            return false;
        }));
        ASSERT_EQ(guitest::EndPageReadsNow(page()), 1);
        ASSERT_TRUE(waitFor([&] { return !watcher_.messages.empty() && keysEnabled(); }));
        EXPECT_EQ(watcher_.messages[0].text,
                  QStringLiteral("Failed to get data link type!\nChoose Work Mode, or Get to read it again."));
        auto* linkType = field<QComboBox>("cbDataChain");
        ASSERT_EQ(linkType->currentIndex(), -1);
        EXPECT_EQ(guitest::RedShare(linkType), 0.0);
        set();
        ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
        EXPECT_EQ(watcher_.messages[0].text, QString::fromLatin1(kRefused));
        EXPECT_TRUE(modulesSent().empty()) << "nothing is sent";
        EXPECT_TRUE(guitest::Marked(linkType));
        EXPECT_GT(guitest::RedShare(linkType), 0.3) << "the Work Mode box paints no mark";
        EXPECT_TRUE(guitest::InView(linkType));

        // Chosen: the mark goes, and the network form reads.
        sim_.Update([](sim::SimSettings& s) { OldRover(s, 1); });
        linkType->setCurrentIndex(linkType->findData(0));
        EXPECT_FALSE(guitest::Marked(linkType));
        EXPECT_EQ(guitest::RedShare(linkType), 0.0) << "the Work Mode box keeps its mark when chosen";
        ASSERT_TRUE(waitFor([&] {
            return page()->netPage()->receivedMask() == DataChain_Net::kReadComplete && keysEnabled();
        }, 20000));
        QTest::qWait(200);

        // A new server empties the protocol; Set asks for it.
        auto* server = field<QComboBox>("comboBox_server");
        server->setCurrentIndex(server->findData(-1));
        auto* protocol = field<QComboBox>("comboBox_protocol");
        ASSERT_EQ(protocol->currentIndex(), -1);
        set();
        ASSERT_EQ(watcher_.messages.size(), 1u) << watcher_.describe().toStdString();
        // (The server box's "<New>" is refused as a name as well.)
        EXPECT_TRUE(watcher_.messages[0].text.startsWith(QString::fromLatin1(kRefused)))
            << watcher_.describe().toStdString();
        EXPECT_TRUE(guitest::Marked(protocol));
        EXPECT_GT(guitest::RedShare(protocol), 0.3) << "the Protocol box paints no mark";
        // A mode chosen fills it with the mode's first protocol: no longer
        // asked for, it shows no mark.
        choose(kBase);
        EXPECT_EQ(protocol->currentText(), QStringLiteral("ZELT"));
        QCoreApplication::processEvents();
        EXPECT_FALSE(guitest::Marked(protocol));
        EXPECT_EQ(guitest::RedShare(protocol), 0.0) << "a Protocol box the form filled keeps its mark";
    }
}

}  // namespace
