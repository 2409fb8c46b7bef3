// DeviceManager's part for static recording and the receiver's internal
// radio: the requests the Static, RTK and data-link pages make, the reports
// that fill the cache, and the accessors the pages read in their slots.

#include "program/DeviceManager.h"

#include "program/DeviceObserver.h"

#include <mutex>

using namespace Fjarnis2011;

namespace {

// The radio settings that the radio information says the module takes.
constexpr uint32_t kOffersPower = FJParse::kRadioOffersPower;
constexpr uint32_t kOffersBaud = FJParse::kRadioOffersBaud;
constexpr uint32_t kOffersSensitivity = FJParse::kRadioOffersSensitivity;
constexpr uint32_t kOffersSpacing = FJParse::kRadioOffersSpacing;
constexpr uint32_t kOffersFrequency = FJParse::kRadioOffersFrequency;
constexpr uint32_t kOffersFec = FJParse::kRadioOffersFec;
constexpr uint32_t kOffersCallsign = FJParse::kRadioOffersCallsign;

}  // namespace

// ---------------------------------------------------------------------------
// Reports (processing thread)

void DeviceManager::onStaticPoint() {
    Static_Point point{};
    receiver_->Get_Static_Point(point);
    markReported(StaticPoint);
    storeAndAnnounce(&Cache::staticPoint, point, DeviceObserver::EventStaticPoint);
}

void DeviceManager::onRadioInfoAndRange() {
    // What the module offers is known once its version has come. Both
    // records start from the last reported ones: a getter that cannot fill
    // them yet leaves them as they were.
    Radio_Info info{};
    Radio_Range range{};
    {
        std::lock_guard<std::mutex> lock(cacheLock_);
        info = cache_.radioInfo;
        range = cache_.radioRange;
    }
    receiver_->Get_Radio_Info(info);
    storeAndAnnounce(&Cache::radioInfo, info, DeviceObserver::EventRadioInfo);
    receiver_->Get_Radio_Range(range);
    storeAndAnnounce(&Cache::radioRange, range, DeviceObserver::EventRadioFreqRange);
}

void DeviceManager::onRadioReports(unsigned bits) {
    Receiver* receiver = receiver_.get();
    // Each reply reports its setting; a value that did not come keeps the
    // cache's and is not the receiver's.
    unsigned came = 0;
    if (bits & FJParse::OldReplyBits::RadioFrequency) came |= RadioFrequency;
    if (bits & FJParse::OldReplyBits::RadioPower) came |= RadioPower;
    if (bits & FJParse::OldReplyBits::RadioBaud) came |= RadioBaud;
    if (bits & FJParse::OldReplyBits::Sensitivity) came |= RadioSensitivity;
    if (bits & FJParse::OldReplyBits::ChannelSpacing) came |= RadioSpacing;
    if (bits & FJParse::OldReplyBits::Fec) came |= RadioFec;
    if (bits & FJParse::OldReplyBits::Callsign) came |= RadioCallsign;
    if (came == 0)
        return;
    // Known before the reports are announced: a page asks in their slots.
    markReported(came);
    if (bits & FJParse::OldReplyBits::RadioFrequency) {
        storeAndAnnounce(&Cache::radioFrequency, double(receiver->Get_Radio_Frq()),
                         DeviceObserver::EventRadioFreq);
        storeAndAnnounce(&Cache::radioProtocol, Rdo_Mdl(receiver->Get_Transmit_Mdl()),
                         DeviceObserver::EventRadioProtocol);
    }
    if (bits & FJParse::OldReplyBits::RadioPower) {
        storeAndAnnounce(&Cache::radioPower, Radio_Power(receiver->Get_Radio_Power()),
                         DeviceObserver::EventRadioPower);
    }
    if (bits & FJParse::OldReplyBits::RadioBaud) {
        storeAndAnnounce(&Cache::radioBaud, Radio_Baudrate(receiver->Get_Radio_Baudrate()),
                         DeviceObserver::EventRadioBaudrate);
    }
    // The record getters below leave their output alone when they do not
    // apply; each starts from the cached value so that nothing else is lost.
    if (bits & FJParse::OldReplyBits::Sensitivity) {
        Rdo_Sensitv sensitivity{};
        radioSensitivity(sensitivity);
        receiver->Get_Radio_Sensitivity(sensitivity);
        storeAndAnnounce(&Cache::radioSensitivity, sensitivity, DeviceObserver::EventRadioSensitive);
    }
    if (bits & FJParse::OldReplyBits::ChannelSpacing) {
        // The radio that counts its frequency in channels of the spacing:
        // the frequency reply read before this one is decoded again with it,
        // and is known before the spacing is announced.
        if (reported(RadioFrequency))
            storeAndAnnounce(&Cache::radioFrequency, double(receiver->Get_Radio_Frq()),
                             DeviceObserver::EventRadioFreq);
        Channel_Space spacing{};
        radioChannelSpace(spacing);
        receiver->Get_Radio_ChannelSpace(spacing);
        storeAndAnnounce(&Cache::channelSpace, spacing, DeviceObserver::EventRadioFreqStep);
    }
    if (bits & FJParse::OldReplyBits::Fec) {
        bool fec = radioFec();
        receiver->Get_Radio_FEC(fec);
        storeAndAnnounce(&Cache::radioFec, fec, DeviceObserver::EventRadioFec);
    }
    if (bits & FJParse::OldReplyBits::Callsign) {
        Radio_Callsign callsign = radioCallsign();
        receiver->Get_Radio_Callsign(callsign);
        storeAndAnnounce(&Cache::callsign, callsign, DeviceObserver::EventRadioCallsign);
    }
}

// ---------------------------------------------------------------------------
// Requests (GUI thread)

void DeviceManager::sendStaticPoint() {
    if (!receiver_)
        return;
    askAgain(StaticPoint);
    receiver_->Send_Static_Point();
}

void DeviceManager::setRecordingAndPoint(uint8_t recordType, uint8_t recordTime, uint8_t recordFrequency,
                                         unsigned mask, Static_Point* point) {
    setRecording(recordType, recordTime, recordFrequency, mask);
    if (!receiver_)
        return;
    receiver_->Set_Static_Point(point);
    if (!point || !oldProtocolReceiver())
        return;
    std::lock_guard<std::mutex> lock(cacheLock_);
    cache_.staticPoint = *point;
    cache_.reported |= StaticPoint;
}

void DeviceManager::beginStatic() {
    if (receiver_)
        receiver_->Set_Static_Begin(true);
}

void DeviceManager::endStatic() {
    if (receiver_)
        receiver_->Set_Static_Begin(false);
}

void DeviceManager::setRadioMdl(Rdo_Mdl mode) {
    if (!receiver_)
        return;
    receiver_->Set_Radio_Mdl(mode);
    if (!oldProtocolReceiver())
        return;
    std::lock_guard<std::mutex> lock(cacheLock_);
    cache_.radioProtocol = mode;
}

void DeviceManager::setRadioParams(Rdo_Mdl mode, double frequency, Radio_Power power, Radio_Baudrate baud,
                                   Rdo_Sensitv sensitivity, Channel_Space spacing, bool fec,
                                   Radio_Callsign callsign, unsigned settings) {
    setRadioMdl(mode);
    if (!receiver_)
        return;
    Radio_Info info{};
    radioInfo(info);
    const uint32_t offers = info.featureBits;
    auto writes = [&](uint32_t offer, unsigned setting) { return (offers & offer) && (settings & setting); };
    // The radio that has a spacing counts its frequency in channels of it:
    // coded with a spacing it neither reported nor is told now, the
    // frequency would put it on another one.
    const bool frequencyCoded =
        !(offers & kOffersSpacing) || (settings & RadioSpacing) || reported(RadioSpacing);
    bool powerSent = false;
    bool baudSent = false;
    if (writes(kOffersPower, RadioPower))
        powerSent = receiver_->Set_Radio_Power(power) != 0;
    if (writes(kOffersBaud, RadioBaud))
        baudSent = receiver_->Set_Radio_Baudrate(baud) != 0;
    const bool sensitivitySent = writes(kOffersSensitivity, RadioSensitivity);
    if (sensitivitySent)
        receiver_->Set_Radio_Sensitivity(sensitivity);
    const bool spacingSent = writes(kOffersSpacing, RadioSpacing);
    if (spacingSent)
        receiver_->Set_Radio_ChannelSpace(spacing);
    const bool frequencySent = writes(kOffersFrequency, RadioFrequency) && frequencyCoded;
    if (frequencySent)
        receiver_->Set_Radio_Frq(frequency);
    const bool fecSent = writes(kOffersFec, RadioFec);
    if (fecSent)
        receiver_->Set_Radio_FEC(fec);
    const bool callsignSent = writes(kOffersCallsign, RadioCallsign);
    if (callsignSent)
        receiver_->Set_Radio_Callsign(callsign);
    if (!oldProtocolReceiver())
        return;
    // Each setting the radio was sent, as its reply would report it.
    std::lock_guard<std::mutex> lock(cacheLock_);
    if (powerSent) {
        cache_.radioPower = power;
        cache_.reported |= RadioPower;
    }
    if (baudSent) {
        cache_.radioBaud = baud;
        cache_.reported |= RadioBaud;
    }
    if (sensitivitySent) {
        cache_.radioSensitivity = sensitivity;
        cache_.reported |= RadioSensitivity;
    }
    if (spacingSent) {
        cache_.channelSpace = spacing;
        cache_.reported |= RadioSpacing;
    }
    if (frequencySent) {
        cache_.radioFrequency = frequency;
        cache_.reported |= RadioFrequency;
    }
    if (fecSent) {
        cache_.radioFec = fec;
        cache_.reported |= RadioFec;
    }
    // A call sign longer than the module takes is not sent.
    if (callsignSent && uint8_t(callsign.message[Radio_Callsign::kLengthByte]) <= Radio_Callsign::kMaxText) {
        cache_.callsign = callsign;
        cache_.reported |= RadioCallsign;
    }
}

// Each query begins a new read of its setting: until the reply comes, the
// value held is not the receiver's.
int DeviceManager::sendRadioFrq() {
    if (!receiver_)
        return -1;
    askAgain(RadioFrequency);
    return receiver_->Send_Radio_Frq();
}

void DeviceManager::sendRadioPower() {
    if (!receiver_)
        return;
    askAgain(RadioPower);
    receiver_->Send_Radio_Power();
}

void DeviceManager::sendRadioBaudrate() {
    if (!receiver_)
        return;
    askAgain(RadioBaud);
    receiver_->Send_Radio_Baudrate();
}

void DeviceManager::sendRadioSensitivity() {
    if (!receiver_)
        return;
    askAgain(RadioSensitivity);
    receiver_->Send_Radio_Sensitivity();
}

void DeviceManager::sendRadioChannelSpace() {
    if (!receiver_)
        return;
    askAgain(RadioSpacing);
    receiver_->Send_Radio_ChannelSpace();
}

void DeviceManager::sendRadioCallsign() {
    if (!receiver_)
        return;
    askAgain(RadioCallsign);
    receiver_->Send_Radio_Callsign();
}

void DeviceManager::sendRadioFec() {
    if (!receiver_)
        return;
    askAgain(RadioFec);
    receiver_->Send_Radio_FEC();
}

// ---------------------------------------------------------------------------
// Cache

DeviceManager::Static_Point DeviceManager::staticPoint() const {
    std::lock_guard<std::mutex> lock(cacheLock_);
    return cache_.staticPoint;
}

void DeviceManager::radioInfo(Radio_Info& out) const {
    std::lock_guard<std::mutex> lock(cacheLock_);
    out = cache_.radioInfo;
}

void DeviceManager::radioRange(double& lower, double& upper, double& step) const {
    std::lock_guard<std::mutex> lock(cacheLock_);
    lower = cache_.radioRange.lowerMHz;
    upper = cache_.radioRange.upperMHz;
    step = cache_.radioRange.channelStepKHz * 0.001;
}

double DeviceManager::radioFrq() const {
    std::lock_guard<std::mutex> lock(cacheLock_);
    return cache_.radioFrequency;
}

void DeviceManager::transmitMdl(Rdo_Mdl& out) const {
    std::lock_guard<std::mutex> lock(cacheLock_);
    out = cache_.radioProtocol;
}

void DeviceManager::radioPower(Radio_Power& out) const {
    std::lock_guard<std::mutex> lock(cacheLock_);
    out = cache_.radioPower;
}

void DeviceManager::radioBaudrate(Radio_Baudrate& out) const {
    std::lock_guard<std::mutex> lock(cacheLock_);
    out = cache_.radioBaud;
}

void DeviceManager::radioSensitivity(Rdo_Sensitv& out) const {
    std::lock_guard<std::mutex> lock(cacheLock_);
    out = cache_.radioSensitivity;
}

void DeviceManager::radioChannelSpace(Channel_Space& out) const {
    std::lock_guard<std::mutex> lock(cacheLock_);
    out = cache_.channelSpace;
}

bool DeviceManager::radioFec() const {
    std::lock_guard<std::mutex> lock(cacheLock_);
    return cache_.radioFec;
}

DeviceManager::Radio_Callsign DeviceManager::radioCallsign() const {
    std::lock_guard<std::mutex> lock(cacheLock_);
    return cache_.callsign;
}
