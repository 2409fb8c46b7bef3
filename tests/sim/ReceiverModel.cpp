/*
 * Simulates a receiver at the byte level: Receive takes bytes with their line speed and returns
 * the receiver's answer, and PeriodicOutput returns its unprompted board output. On the old
 * protocol, a frame cutter splits the line into "$$" frames for Handle. On the new protocol, a
 * mixed cutter also yields link frames, which a message reader joins into messages for
 * HandleMessage. Every understood frame or message is recorded in commands_ before its reply
 * passes through Shape, which applies the configured behaviour. SimStatus is shared by both paths
 * and holds the mode, power, periodic flag and the counters that tests inspect.
 */
#include "tests/sim/ReceiverModel.h"

#include "platform/Time.h"
#include "tests/sim/SimDeviceSettings.h"

#include <algorithm>
#include <cstdlib>

namespace sim {

namespace {

// Copies a text into its fixed place, cut to the place and zero padded.
void PutText(uint8_t* at, size_t width, const std::string& text) {
    // Zero fill first, so a text shorter than its place leaves no stale bytes; e.g. "V8" in 4
    // bytes gives 'V', '8', 0, 0.
    std::fill(at, at + width, uint8_t(0));
    std::copy_n(text.begin(), std::min(width, text.size()), at);
}

// A counted text: one length byte, then at most width characters in a place
// of width bytes.
void PutCounted(std::vector<uint8_t>& d, size_t at, size_t width, const std::string& text) {
    // The length byte counts only the copied characters; e.g. "*99***1#" at 16 gives d[16] = 8 and
    // the text in d[17..24], with the rest of its 15 bytes left zero.
    const size_t n = std::min(width, text.size());
    d[at] = uint8_t(n);
    std::copy_n(text.begin(), n, d.begin() + long(at) + 1);
}

// User name and password as the modem sends them: j, user, 0, password.
void PutLogin(std::vector<uint8_t>& d, const std::string& user, const std::string& password) {
    // Each part stops at its first zero byte (find gives npos when there is none) and is cut to
    // 55, so the zero separator stays unambiguous. The length byte is then at most 55 + 1 + 55 =
    // 111.
    const std::string u = user.substr(0, std::min<size_t>(55, user.find('\0')));
    const std::string p = password.substr(0, std::min<size_t>(55, password.find('\0')));
    // The length byte covers user, separator and password; "surveyor" and "secret" give 8 + 1 + 6
    // = 15.
    d.push_back(uint8_t(u.size() + 1 + p.size()));
    d.insert(d.end(), u.begin(), u.end());
    d.push_back(0);
    d.insert(d.end(), p.begin(), p.end());
}

constexpr char kClosingText[] = "Close the receiver!\r\n\x83\r\n";  // 24 bytes

}  // namespace

std::array<uint8_t, 128> DeviceInfo::Record() const {
    // Value-initialised, so every byte not set below is zero.
    std::array<uint8_t, 128> r{};
    PutText(&r[0], 4, model);
    PutText(&r[5], 6, serialNumber);
    PutText(&r[12], 10, productionDate);
    r[40] = outputMode;
    r[42] = recordType;
    r[43] = recordPeriod;
    r[44] = positionRate;
    r[49] = recordInterval;
    r[50] = recordElevMask;
    PutText(&r[52], 4, firmware);
    r[56] = rtkElevMask;
    r[58] = memorySize;
    r[59] = radioModule;
    r[62] = transmitPort;
    r[63] = transmitFormat;
    r[96] = startType;
    // Low byte first; e.g. 300 gives r[97] = 44 and r[98] = 1.
    r[97] = uint8_t(autoBaseDist);
    r[98] = uint8_t(autoBaseDist >> 8);
    PutText(&r[112], 10, partNumber);
    r[124] = otaBaudSet;
    r[126] = radioModuleExt;
    return r;
}

// Offsets below are module data offsets (packet offset minus 7).
std::vector<uint8_t> ModemParams::OlderLayout() const {
    // 97 fixed bytes, so PutLogin's appended block begins exactly at offset 97.
    std::vector<uint8_t> d(97, 0);
    std::copy(address.begin(), address.end(), d.begin());  // server address, first byte first
    d[4] = uint8_t(port >> 8);                             // port, high byte first
    d[5] = uint8_t(port);
    d[6] = uint8_t(protocol);
    PutCounted(d, 16, 15, dialNumber);
    PutCounted(d, 32, 31, apn);
    d[64] = online;
    PutCounted(d, 65, 31, baseId);
    PutLogin(d, user, password);  // from offset 97
    return d;
}

std::vector<uint8_t> ModemParams::NewerLayout() const {
    // 125 fixed bytes here; the host text's counted place at 0 takes bytes 0-31 and shifts every
    // later field by 28 against the older layout.
    std::vector<uint8_t> d(125, 0);
    PutCounted(d, 0, 31, host);
    d[32] = uint8_t(port >> 8);
    d[33] = uint8_t(port);
    d[34] = uint8_t(protocol);
    PutCounted(d, 44, 15, dialNumber);
    PutCounted(d, 60, 31, apn);
    d[92] = online;
    PutCounted(d, 93, 31, baseId);
    PutLogin(d, user, password);  // from offset 125
    return d;
}

std::vector<uint8_t> DefaultBoardOutput() {
    const std::string body = "GPGGA,023042.00,3959.80000,N,11623.50000,E,1,08,1.0,45.5,M,-8.5,M,,";
    uint8_t x = 0;
    // The NMEA checksum is the XOR of every character between '$' and '*'.
    for (char c : body) x ^= uint8_t(c);
    static const char digits[] = "0123456789ABCDEF";
    // High nibble first, as two uppercase hex digits; e.g. x = 0x5A gives "*5A".
    const std::string line = "$" + body + "*" + digits[x >> 4] + digits[x & 15] + "\r\n";
    return std::vector<uint8_t>(line.begin(), line.end());
}

// Periodic output is on only after an "RG" request, but its payload is ready from construction.
SimSettings::SimSettings() : periodicPayload(DefaultBoardOutput()) {}

namespace {

// Concatenates the parts in the given order into one item value.
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

constexpr char kNewSourceList[] =
    "SOURCETABLE 200 OK\r\n"
    "STR;RTCM32;RTCM32;RTCM 3.2;1004(1),1012(1);2;GPS+GLO;SIM;CHN;31.17;121.40;1;0;sim;none;B;N;9600;\r\n"
    "ENDSOURCETABLE\r\n";

}  // namespace

SimSettings NewProtocolSettings() {
    SimSettings s;
    s.protocol = Protocol::New;
    s.deviceInfo.model = "Q50A";  // no old board's model code
    // Each value is stored in its wire form, as HandleMessage returns it unchanged for a query.
    s.newParams[772] = Join({BE32(1), BEFloat(72.0f), BEFloat(68.0f)});
    s.newParams[774] = Join({BE32(3), {1, 2}, {0, 0, 0, 7}, FixedText("SIMQ50A000001", 13), BE32(1), BE32(2), BE32(3)});
    s.newParams[775] = Join({FixedText("Q50A-FW-1.2.3", 50), FixedText("Q50A-BOOT-0.9", 50)});
    s.newParams[5132] = Join({BE32(23), {3}});
    const std::string list = kNewSourceList;
    // The source list is stored behind its byte count as a 32-bit big-endian prefix.
    s.newParams[4358] = Join({BE32(uint32_t(list.size())), std::vector<uint8_t>(list.begin(), list.end())});
    // The network link: caster 192.168.1.10 port 2101 by its address (no
    // host text; SetNetLinkHost gives it a host name), an NTRIP client
    // (server type 1), not opened by itself, mount point RTCM32, account
    // surveyor / secret.
    s.newParams[4355] = Join({{192, 168, 1, 10}, BE16(2101), {0}, FixedText("", 50)});
    s.newParams[4356] = BE16(1);
    s.newParams[4361] = {0};
    s.newParams[4362] = FixedText("RTCM32", 20);
    s.newParams[4363] = Join({FixedText("surveyor", 50), FixedText("secret", 20)});
    // eBubble: state 1, word 2, angles -10, 20 and 30, and 0.5.
    s.newParams[1041] = Join({{1}, BE32(2), BE16(uint16_t(-10)), BE16(20), BE16(30), BEFloat(0.5f)});
    return s;
}

void SetNetLinkHost(SimSettings& s, const std::string& host, uint16_t port) {
    // Address zero and a host name make NetLinkServerItem set the by-name flag to 1; an empty host
    // would leave the flag 0.
    s.newParams[4355] = NetLinkServerItem({0, 0, 0, 0}, port, host);
}

std::vector<uint8_t> NetLinkServerItem(const std::vector<uint8_t>& address, uint16_t port, const std::string& host) {
    std::vector<uint8_t> four(4, 0);
    // Pads a shorter address with zeros and cuts a longer one to four; e.g. {10, 0, 0} becomes 10,
    // 0, 0, 0.
    std::copy_n(address.begin(), std::min<size_t>(address.size(), 4), four.begin());
    return Join({four, BE16(port), {uint8_t(host.empty() ? 0 : 1)}, FixedText(host, 50)});
}

std::vector<uint8_t> NetLinkAccountItem(const std::string& user, const std::string& password) {
    return Join({FixedText(user, 50), FixedText(password, 20)});
}

bool ReceivedCommand::Is(std::string_view l, std::initializer_list<uint8_t> p) const {
    // Never true for a link message; the payload must match byte for byte and in length, so a
    // prefix of it does not match.
    return !linkMessage && letters == l && std::equal(payload.begin(), payload.end(), p.begin(), p.end());
}

const NewItem* ReceivedCommand::Item(uint16_t id) const {
    // Old frames carry no items, so this is always null for them; with duplicate ids, the first
    // one found is returned.
    if (!linkMessage) return nullptr;
    for (const auto& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

std::string ReceivedCommand::Describe() const {
    if (linkMessage) {
        std::string s = "NEW " + std::to_string(commandId) + " op " + std::to_string(operation) + ":";
        for (const auto& item : items) {
            // The id is shown as its two big-endian bytes, so 264 prints as "0108".
            const auto id = BE16(item.id);
            s += " " + Hex(id.data(), 2) + "=" + Hex(item.value);
        }
        return s;
    }
    std::string s = letters + " " + Hex(&head, 1);
    if (!payload.empty()) s += " " + Hex(payload);
    return s;
}

ReceiverModel::ReceiverModel(SimSettings settings) : settings_(std::move(settings)) {}

void ReceiverModel::PowerOn() {
    status_.poweredOff = false;
    // Only power and mode are restored; periodic output stays off until another "RG" request turns
    // it on.
    status_.mode = WorkMode::Normal;
}

std::vector<uint8_t> ReceiverModel::Shape(std::vector<uint8_t> reply) {
    // An empty reply means there was no answer, so it is not counted even in Answer or Garbage
    // mode.
    if (reply.empty()) return reply;
    switch (settings_.behaviour) {
        case Behaviour::Answer:
            ++status_.repliesSent;
            return reply;
        case Behaviour::Garbage:
            ++status_.repliesSent;
            // Noise of the same length, still counted as a reply.
            return noise_.Take(reply.size());
        case Behaviour::Silent:
            break;
    }
    return {};
}

std::vector<uint8_t> ReceiverModel::Receive(const uint8_t* data, size_t n, uint32_t lineBaud) {
    std::vector<uint8_t> out;
    if (!data || n == 0) return out;
    // Recorded before the speed check, so Status shows the wrong speed too.
    status_.lineBaud = lineBaud;
    if (lineBaud != settings_.baud) {
        // The receiver's UART sees only noise: nothing is understood, and a
        // frame begun at the wrong speed cannot be finished at the right one.
        status_.mismatchedBytes += n;
        // Drops any half-cut frame so bytes at the right speed start afresh.
        cutter_.Clear();
        // Noise answers only a receiver that is on and not silent; it bypasses Shape, so
        // repliesSent is not counted.
        if (settings_.onBaudMismatch == MismatchReply::Garbage && settings_.behaviour != Behaviour::Silent &&
            !status_.poweredOff)
            out = noise_.Take(n);
        return out;
    }
    // The new-protocol receiver reads its line through mixed_ only.
    if (settings_.protocol == Protocol::New) {
        mixed_.Append(data, n);
        return ReceiveMixed(lineBaud);
    }
    cutter_.Append(data, n);
    for (;;) {
        Frame frame;
        uint8_t byte = 0;
        bool bad = false;
        const auto r = cutter_.Next(&frame, &byte, &bad);
        if (r == FrameCutter::Result::NeedMore) break;
        if (r == FrameCutter::Result::Garbage) {
            // A failed "$$" start still yields its bytes one by one, so they are also routed
            // below.
            if (bad) ++status_.badFrames;
            // Stray bytes go to the board in pass-through, to the maker's own board between the
            // "IM" brackets, and otherwise are only counted.
            if (status_.mode == WorkMode::PassThrough) {
                status_.passThroughBytes.push_back(byte);
            } else if (status_.ownBoardOpen) {
                for (std::string& line : ownBoard_.Append({byte})) status_.ownBoardLines.push_back(std::move(line));
            } else {
                ++status_.garbageBytes;
            }
            continue;
        }
        ReceivedCommand record;
        record.letters.assign(frame.letters, 2);
        record.head = frame.head;
        record.payload = frame.payload;
        record.lineBaud = lineBaud;
        // Timestamped before handling, at the moment the frame was complete.
        record.tick = platform::TickCount();
        auto reply = Handle(frame, record);
        Record(std::move(record), std::move(reply), out);
    }
    return out;
}

void ReceiverModel::Record(ReceivedCommand record, std::vector<uint8_t> reply, std::vector<uint8_t>& out) {
    // The command is recorded even when its reply is empty or is shaped away, so a silent receiver
    // still shows what it heard.
    commands_.push_back(std::move(record));
    reply = Shape(std::move(reply));
    out.insert(out.end(), reply.begin(), reply.end());
}

std::vector<uint8_t> ReceiverModel::ReceiveMixed(uint32_t lineBaud) {
    std::vector<uint8_t> out;
    for (;;) {
        Frame frame;
        LinkFrame link;
        uint8_t byte = 0;
        bool bad = false;
        const auto r = mixed_.Next(&frame, &link, &byte, &bad);
        if (r == MixedCutter::Result::NeedMore) break;
        if (r == MixedCutter::Result::Garbage) {
            if (bad) ++status_.badFrames;
            // Unlike the old path, stray bytes here never go to the maker's own board.
            if (status_.mode == WorkMode::PassThrough)
                status_.passThroughBytes.push_back(byte);
            else
                ++status_.garbageBytes;
            continue;
        }
        if (r == MixedCutter::Result::OldFrame) {
            ReceivedCommand record;
            record.letters.assign(frame.letters, 2);
            record.head = frame.head;
            record.payload = frame.payload;
            record.lineBaud = lineBaud;
            record.tick = platform::TickCount();
            auto reply = Handle(frame, record);
            Record(std::move(record), std::move(reply), out);
            continue;
        }
        // A message may span several link frames, so the reader keeps partial data until Next can
        // complete one.
        messages_.Append(link);
        NewMessage message;
        while (messages_.Next(&message)) {
            ReceivedCommand record;
            record.linkMessage = true;
            record.commandId = message.commandId;
            record.operation = message.operation;
            record.items = message.items;
            record.lineBaud = lineBaud;
            record.tick = platform::TickCount();
            // A receiver that does not answer still records the message but neither obeys it nor
            // changes any setting.
            Record(std::move(record), settings_.answersLinkMessages ? HandleMessage(message) : std::vector<uint8_t>{},
                   out);
        }
        // Copied after each link frame, so it reflects the reader's running total.
        status_.skippedMessageBytes = messages_.SkippedBytes();
    }
    return out;
}

std::vector<uint8_t> ReceiverModel::SendMessage(uint32_t commandId, uint16_t operation,
                                                const std::vector<NewItem>& items) {
    // The reply reuses the request's command id and operation, and the link frames carry the
    // configured stream id.
    return PackLinkFrames(PackMessage(commandId, operation, items), settings_.linkStream, linkSequence_);
}

std::vector<uint8_t> ReceiverModel::HandleMessage(const NewMessage& m) {
    constexpr uint16_t kComDirect = 264;
    constexpr uint16_t kPowerOff = 771;
    constexpr uint16_t kPassThrough = 1;
    const std::vector<NewItem> accepted = {NewItem{kItemResponse, BE16(1)}};
    // A powered-off receiver hears nothing; only PowerOn brings it back.
    if (status_.poweredOff) return {};
    // The com-direct switch is the one item obeyed in pass-through.
    if (const NewItem* direct = m.Find(kComDirect); direct && direct->value.size() == 2) {
        // Big-endian: bytes {0, 1} give 1 and pass-through, while {0, 2} or any other value gives
        // normal mode. The other items in the same message are ignored.
        const uint16_t mode = uint16_t(direct->value[0] << 8 | direct->value[1]);
        status_.mode = mode == kPassThrough ? WorkMode::PassThrough : WorkMode::Normal;
        return SendMessage(m.commandId, m.operation, accepted);
    }
    if (status_.mode == WorkMode::PassThrough) return {};

    // Settings and actions go by even operation codes, queries by odd ones.
    if (m.operation % 2 == 0) {
        // Empty values are skipped, so they never erase a stored one; unanswered and refused items
        // are still stored.
        for (const auto& item : m.items)
            if (!item.value.empty()) settings_.newParams[item.id] = item.value;
        // The acceptance is built before power-off takes effect, so the power-off message itself
        // is answered.
        auto reply = SendMessage(m.commandId, m.operation, accepted);
        // Its presence alone powers off, whatever value it carries.
        if (m.Find(kPowerOff)) {
            status_.poweredOff = true;
            status_.periodicOn = false;
        }
        return reply;
    }
    constexpr uint16_t kStatusError = 0;
    std::vector<NewItem> values;
    bool refused = false;
    for (const auto& item : m.items) {
        // Such an item is dropped from the reply, while the query's other items are still
        // answered.
        if (settings_.unansweredItems.count(item.id)) continue;
        if (settings_.refusedItems.count(item.id)) {
            refused = true;
            continue;
        }
        const auto it = settings_.newParams.find(item.id);
        if (it != settings_.newParams.end()) values.push_back(NewItem{item.id, it->second});
    }
    // The error status goes first; e.g. a query for a stored item and a refused one gives
    // [response 0, stored value].
    if (refused) values.insert(values.begin(), NewItem{kItemResponse, BE16(kStatusError)});
    // A query where no item is answered gets no reply at all, not an empty message.
    if (values.empty()) return {};
    return SendMessage(m.commandId, m.operation, values);
}

std::vector<uint8_t> ReceiverModel::Handle(const Frame& frame, ReceivedCommand& record) {
    const std::string_view letters(frame.letters, 2);
    const auto& p = frame.payload;
    if (letters == "VS") {
        // Parsed before any mode check, so the record carries the module request even when no
        // reply follows.
        if (auto req = ParseModuleRequest(p)) {
            record.moduleId = req->id;
            record.moduleData = req->data;
        }
    }
    // The mode switch is the one command the receiver obeys in pass-through.
    if (letters == "ST" && !p.empty() && !status_.poweredOff) {
        // Values other than 0 and 1 leave the mode as it was; the switch is never answered.
        if (p[0] == 1)
            status_.mode = WorkMode::PassThrough;
        else if (p[0] == 0)
            status_.mode = WorkMode::Normal;
        return {};
    }
    if (status_.poweredOff || status_.mode == WorkMode::PassThrough) return {};

    if (settings_.unansweredQueries.count(std::string(letters))) return {};
    if (letters == "SI") {
        const auto r = settings_.deviceInfo.Record();
        // The 128-byte record is split into frames of deviceInfoChunk payload bytes; e.g. a chunk
        // of 50 gives frames of 50, 50 and 28.
        return PackFrames(frame.letters, frame.head, std::vector<uint8_t>(r.begin(), r.end()),
                          settings_.deviceInfoChunk);
    }
    if (letters == "SD") return PackFrame("SD", frame.head, settings_.battery);
    if (letters == "RG") {
        // The new-protocol receiver has no periodic output of this kind.
        if (settings_.protocol == Protocol::New) return {};
        status_.periodicOn = !p.empty() && p[0] != 0;
        return {};
    }
    if (letters == "SG") {
        // Only a payload of exactly one zero byte powers off.
        if (p.size() != 1 || p[0] != 0) return {};
        status_.poweredOff = true;
        status_.periodicOn = false;
        // sizeof counts the string's terminating zero, so the payload stops before it.
        return PackFrame("ST", frame.head, reinterpret_cast<const uint8_t*>(kClosingText), sizeof kClosingText - 1);
    }
    if (letters == "RZ") return HandleBoardRelay(frame);
    // Payload 1 opens the own-board window and 2 closes it; neither is answered, and other
    // payloads fall through unhandled.
    if (letters == "IM" && p.size() == 1 && (p[0] == 1 || p[0] == 2)) {
        status_.ownBoardOpen = p[0] == 1;
        return {};
    }
    // These handlers run in order and the first to claim a frame wins, so a frame one of them
    // claims never reaches the "VM" or "VS" branches.
    if (std::vector<uint8_t> reply; HandleStaticPointFrame(settings_.staticPoint, frame, &reply)) return reply;
    if (HandleDeviceSetting(settings_.deviceInfo, frame)) return {};
    // The modem hands the caster's source table back after the list request.
    if (letters == "VM") return SourceTableFrames(settings_.modemLink, frame.head);
    // moduleId stays -1 when the "VS" packet failed its checks, and such a frame gets no reply.
    if (letters == "VS" && record.moduleId >= 0)
        return HandleModule(ModuleRequest{uint8_t(record.moduleId), record.moduleData}, frame.head);
    return {};
}

std::vector<uint8_t> ReceiverModel::HandleModule(const ModuleRequest& req, uint8_t head) {
    // A query whose reply is lost (its setting has an id of its own).
    if (settings_.unansweredModules.count(req.id)) return {};
    std::vector<uint8_t> data;
    switch (req.id) {
        case 95: {  // module version: four characters "major.minor"
            data.assign(4, 0);
            // The version fills exactly four bytes; "2.90" needs no padding.
            PutText(data.data(), 4, settings_.modemVersion);
            break;
        }
        case 89:
            data = settings_.modem.OlderLayout();
            break;
        case 115:
            data = settings_.modem.NewerLayout();
            break;
        default:
            // The modem-link handler is tried before the radio; a request neither claims gets no
            // reply.
            if (HandleModemLinkRequest(settings_.modem, settings_.modemLink, req, &data)) break;
            if (!HandleRadioRequest(settings_.radio, req, &data)) return {};
            break;
    }
    // The module reply is split into "VI" frames of at most kMaxPayload bytes each.
    return PackFrames("VI", head, PackModuleReply(req.id, data), kMaxPayload);
}

// Board commands arrive in pieces; each finished line is recorded, the GPS
// cutoff line sets the board's elevation cutoff, and the one query the
// simulated board answers, the PSRDOP log request, gets its log back the way
// the receiver returns board output.
std::vector<uint8_t> ReceiverModel::HandleBoardRelay(const Frame& frame) {
    std::vector<uint8_t> out;
    // relay_ keeps unfinished text between frames, so a line split over several "RZ" frames is
    // handled once, when it is complete.
    for (std::string& line : relay_.Append(frame.payload)) {
        // rfind at position 0 is a prefix test.
        if (line.rfind("ecutoff ", 0) == 0) {
            // The number starts after the 8-character prefix; "ecutoff 15.5" gives 15.5, and text
            // that is not a number gives 0.
            settings_.elevationCutoff = std::strtof(line.c_str() + 8, nullptr);
        } else if (line.rfind("log psrdopb", 0) == 0) {
            const auto reply = PackFrame("RG", frame.head, NovAtelPsrDopLog(settings_.elevationCutoff));
            out.insert(out.end(), reply.begin(), reply.end());
        }
        // Every finished line is recorded, including the two recognised ones.
        status_.boardLines.push_back(std::move(line));
    }
    return out;
}

bool ReceiverModel::WantsPeriodic() const {
    return status_.periodicOn && !status_.poweredOff && settings_.behaviour != Behaviour::Silent &&
           !settings_.periodicPayload.empty();
}

std::vector<uint8_t> ReceiverModel::PeriodicOutput(uint32_t lineBaud) {
    if (!WantsPeriodic()) return {};
    std::vector<uint8_t> out;
    if (status_.mode == WorkMode::PassThrough)
        out = settings_.periodicPayload;  // the board speaks for itself
    else
        out = PackFrames("RG", kHeadSerial, settings_.periodicPayload, kMaxPayload);
    // Satellite frames follow only in normal mode, after the board output.
    if (status_.mode == WorkMode::Normal && !settings_.satelliteRecord.empty()) {
        const auto sats = PackSatelliteData(kHeadSerial, settings_.satelliteRecord);
        out.insert(out.end(), sats.begin(), sats.end());
    }
    // A wrong line speed gives noise or nothing and bypasses Shape, so repliesSent is not counted.
    if (lineBaud != settings_.baud)
        return settings_.onBaudMismatch == MismatchReply::Garbage ? noise_.Take(out.size())
                                                                  : std::vector<uint8_t>{};
    return Shape(std::move(out));
}

}  // namespace sim
