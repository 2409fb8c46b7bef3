#include "program/pages/DataChain.h"

#include "program/DeviceManager.h"
#include "program/DeviceObserver.h"
#include "program/pages/DataChain_Net.h"
#include "program/pages/DataChain_Radio.h"
#include "program/pages/PageFields.h"
#include "ui_DataChain.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>
#include <string_view>

namespace {

constexpr int kItemGprs = 0;
constexpr int kItemRadio = 1;
// The call-sign record's text holds at most this many characters; the byte
// behind them is the text's length.
constexpr int kCallsignChars = int(Fjarnis2011::FJParse::Radio_Callsign::kMaxText);
constexpr int kCallsignLengthByte = int(Fjarnis2011::FJParse::Radio_Callsign::kLengthByte);

}  // namespace

DataChain::DataChain(QWidget* parent)
    : Widget(parent), ui_(new Ui::DataChain), netRead_(this), radioRead_(this) {
    ui_->setupUi(this);
    back_ = createAction(tr("Back"), this);
    get_ = createAction(tr("Get"), this);
    set_ = createAction(tr("Set"), this);
    if (parent) connect(back_, &QAction::triggered, parent, &QWidget::close);
    connect(get_, &QAction::triggered, this, &DataChain::sendCommand);
    connect(set_, &QAction::triggered, this, &DataChain::setInfo);

    radio_ = new DataChain_Radio(this);
    radio_->hide();
    net_ = new DataChain_Net(this);
    net_->hide();

    ui_->cbDataChain->addItem(tr("GPRS"), kItemGprs);
    ui_->cbDataChain->addItem(tr("Internal UHF"), kItemRadio);
    ui_->cbDataChain->setCurrentIndex(-1);
    ui_->datachainLayout->setColumnStretch(1, 1);
    connect(ui_->cbDataChain, &QComboBox::currentIndexChanged, this, &DataChain::onDataLinkTypeChanged);
    // A link type there, read or chosen, is no longer asked for; this
    // connection stays while the page's own changes hold the other off.
    connect(ui_->cbDataChain, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) markField(ui_->cbDataChain, 0);
    });

    connect(net_, &DataChain_Net::enableInterface, this, &DataChain::onEnableNetInterface);
    connect(radio_, &DataChain_Radio::gotData, this, &DataChain::onGotRadioData);

    pageRead().expect(kLinkTypeBit);
    pageRead().onTimeout([this](unsigned received) {
        setBusy(false);
        watchLinkType(false);
        // The opening read of a page the user has already left tells
        // nothing: showing the page again reads again. (Get keeps the page
        // shown until its read ends.)
        // What to do next is said with it: the link is chosen by hand, or
        // read again.
        if (received != kLinkTypeBit && isVisible() &&
            QMessageBox::warning(this, tr("Warning"),
                                 tr("Failed to get data link type!\nChoose Work Mode, or Get to read it again."),
                                 QMessageBox::Ok) == QMessageBox::Ok)
            setPageEnabled(true);
    });
    netRead_.onTimeout([this](unsigned) {
        setBusy(false);
        net_->hookReadSignals(false);
        // A part of the link not reported is told by its name, with what
        // Set does with it, however many are lost (none of them read at
        // all, too); nothing read where no part is named is told as a whole.
        if (!net_->tellUnreported() && net_->nothingRead())
            QMessageBox::warning(this, tr("Warning"), tr("Failed to get net parameters!"), QMessageBox::Ok);
        setPageEnabled(true);
    });
    radioRead_.onTimeout([this](unsigned) {
        setBusy(false);
        radio_->watchReceiver(false);
        // A value asked and not reported is told by its name, with what Set
        // does with it, however many of them are lost; nothing read where
        // no value is named is told as a whole.
        if (!radio_->tellRead() && radio_->noReply())
            QMessageBox::warning(this, tr("Warning"), tr("Failed to get parameters!"), QMessageBox::Ok);
        setPageEnabled(true);
    });
}

DataChain::~DataChain() {
    delete ui_;
    clearActions();
}

bool DataChain::writesSettings() const { return true; }

void DataChain::watchLinkType(bool on) {
    DeviceObserver* observer = DeviceObserver::instance();
    disconnect(observer, &DeviceObserver::radioProtocol, this, &DataChain::onRadioProtocol);
    // The observer emits on the receiver's thread: the automatic connection
    // runs the slot later on the GUI thread.
    if (on) connect(observer, &DeviceObserver::radioProtocol, this, &DataChain::onRadioProtocol);
}

void DataChain::resetLinkType() {
    disconnect(ui_->cbDataChain, &QComboBox::currentIndexChanged, this, &DataChain::onDataLinkTypeChanged);
    ui_->cbDataChain->setCurrentIndex(-1);
    connect(ui_->cbDataChain, &QComboBox::currentIndexChanged, this, &DataChain::onDataLinkTypeChanged);
}

void DataChain::setPageEnabled(bool enabled) {
    ui_->cbDataChain->setEnabled(enabled);
    for (QAction* a : {back_, get_, set_}) a->setEnabled(enabled);
    net_->setFormEnabled(enabled);
    radio_->setFieldsEnabled(enabled);
}

void DataChain::onSetEditorEnabled(bool enabled) {
    ui_->cbDataChain->setEnabled(enabled);
    for (QAction* a : {back_, get_, set_}) a->setEnabled(enabled);
}

void DataChain::sendCommand() {
    setBusy(true);
    watchLinkType(false);
    pageRead().forget(kLinkTypeBit);
    resetLinkType();
    setPageEnabled(false);
    if (DeviceManager::instance()->newProtocol()) {
        // The network form reads again, and gives the page back.
        ui_->cbDataChain->setCurrentIndex(kItemGprs);
        return;
    }
    watchLinkType(true);
    radio_->inSetting = false;
    DeviceManager::instance()->sendRadioFrq();
    pageRead().start(kLinkTypeBit, kLinkTypeWaitMs);
}

void DataChain::refresh() {
    // Back from the call sign page: the page keeps what it shows.
    if (radio_->inSetting) return;
    resetLinkType();
    // A receiver on the maker's new protocol reports no link type, and its
    // radio is reached by no request of this page: its link is the network
    // link, whose form reads and writes it.
    const bool newProtocol = DeviceManager::instance()->newProtocol();
    if (auto* choices = qobject_cast<QStandardItemModel*>(ui_->cbDataChain->model()))
        if (QStandardItem* radio = choices->item(kItemRadio)) radio->setEnabled(!newProtocol);
    if (newProtocol) {
        ui_->cbDataChain->setCurrentIndex(kItemGprs);
        return;
    }
    watchLinkType(true);
    pageRead().forget(kLinkTypeBit);
    DeviceManager::instance()->sendRadioFrq();
    // A link type that does not come is told after the wait Get gives it,
    // rather than leaving the page without a form and without a word. The
    // page stays usable meanwhile: no busy cursor, nothing disabled.
    pageRead().start(kLinkTypeBit, kLinkTypeWaitMs);
}

void DataChain::onRadioProtocol() {
    DeviceManager::Rdo_Mdl protocol{};
    DeviceManager::instance()->transmitMdl(protocol);
    if (int(protocol) == -1) return;
    linkMode_ = int(protocol);
    const bool complete = pageRead().arrive(kLinkTypeBit);
    ui_->cbDataChain->setCurrentIndex(linkMode_ != 0 ? kItemRadio : kItemGprs);
    if (complete) watchLinkType(false);
}

void DataChain::onDataLinkTypeChanged(int index) {
    if (index == kItemGprs) showNetPage();
    if (index == kItemRadio) showRadioPage();
}

void DataChain::swapIn(QWidget* page) {
    for (QWidget* old : std::as_const(shown_)) {
        old->hide();
        ui_->datachainLayout->removeWidget(old);
    }
    shown_.clear();
    ui_->datachainLayout->addWidget(page, 1, 0, 1, 2);
    page->show();
    shown_.push_back(page);
}

void DataChain::showNetPage() {
    net_->clearForm();
    swapIn(net_);
    net_->hookReadSignals(false);
    radio_->inSetting = false;
    radioRead_.stop();
    netRead_.start(kNetWaitMs);
    net_->hookReadSignals(true);
    net_->read();
}

void DataChain::showRadioPage() {
    if (radio_->inSetting) return;
    callsignAsked_ = false;
    radio_->resetForm();
    swapIn(radio_);
    radio_->watchReceiver(false);
    disconnect(radio_->callsignButton(), &QPushButton::clicked, this, &DataChain::onCallsign);
    netRead_.stop();
    radioRead_.start(kRadioWaitMs);
    connect(radio_->callsignButton(), &QPushButton::clicked, this, &DataChain::onCallsign);
    radio_->watchReceiver(true);
    radio_->load();
    // The link type's reply carries the radio's protocol. Without it (lost,
    // the user chose Internal UHF by hand) the protocol is not known: the
    // box stays empty and Set asks for it, rather than writing the list's
    // first entry over the radio's protocol.
    radio_->setProtocol(DeviceManager::instance()->reported(DeviceManager::RadioFrequency) ? linkMode_ : -1);
}

void DataChain::onEnableNetInterface(bool enabled) {
    if (enabled && netRead_.running()) {
        netRead_.stop();
        net_->hookReadSignals(false);
    }
    setBusy(!enabled);
    setPageEnabled(enabled);
}

void DataChain::onGotRadioData() {
    radio_->watchReceiver(false);
    radioRead_.stop();
    setBusy(false);
    setPageEnabled(true);
    // Everything asked came; a frequency outside the band is still told.
    radio_->tellRead();
}

bool DataChain::validate() {
    QList<int> results;
    const QVariant data = ui_->cbDataChain->currentData();
    results.push_back(ui_->cbDataChain->currentIndex() >= 0 ? 1 : 0);
    const bool radio = data.isValid() && data.toInt() != 0 && ui_->cbDataChain->currentIndex() > 0;
    if (radio) results.push_back(radio_->check());
    if (data.isValid() && data.toInt() == 0) results.push_back(net_->checkInput());
    if (results.contains(0)) {
        // No link type: its box is the field asked for.
        if (ui_->cbDataChain->currentIndex() < 0) {
            markField(ui_->cbDataChain, 1);
            pagefields::BringIntoView({ui_->cbDataChain});
        }
        // The call sign's parts are entered on a page of their own, where no
        // mark is seen from here: they are named, and marked there.
        QString text = tr("Please enter parameters!");
        const QString callsign = radio ? radio_->callsignRefusal() : QString();
        callsignAsked_ = !callsign.isEmpty();
        if (!callsign.isEmpty()) text += QLatin1Char('\n') + callsign;
        QMessageBox::warning(this, tr("Warning"), text, QMessageBox::Ok);
        return false;
    }
    return !results.contains(-1);
}

void DataChain::setInfo() {
    setFocus();
    if (!validate()) return;
    setBusy(true);
    setPageEnabled(false);
    if (ui_->cbDataChain->currentData().toInt() != 0) {
        radio_->apply();
    } else if (!net_->applySettings()) {
        setBusy(false);
        setPageEnabled(true);
        return;
    }
    QTimer::singleShot(kSetPauseMs, Qt::PreciseTimer, this, &DataChain::onSetTimeout);
}

void DataChain::onSetTimeout() {
    setBusy(false);
    setPageEnabled(true);
}

void DataChain::onCallsign() {
    const DataChain_Radio::Radio_Callsign record = radio_->callsign;
    const unsigned held = radio_->callsignHeld();
    // The record's length byte comes from the receiver: at most the
    // characters the text area holds.
    const int length = (held & DataChain_Radio::CallsignMessage)
                           ? std::clamp<int>(uint8_t(record.message[kCallsignLengthByte]), 0, kCallsignChars)
                           : 0;
    params.clear();
    // A state or interval the receiver did not report goes without its key:
    // the call sign page shows it as not read, not as "Off" or 0.
    if (held & DataChain_Radio::CallsignState) params.insert(QStringLiteral("CSState"), record.state != 0);
    if (held & DataChain_Radio::CallsignInterval) params.insert(QStringLiteral("CSInterval"), int(record.interval));
    params.insert(QStringLiteral("CSMessage"), QString::fromLatin1(record.message, length));
    params.insert(QStringLiteral("CSLength"), length);
    // After a Set refused for the call sign's missing parts, the call sign
    // page marks the boxes still empty.
    if (callsignAsked_ && !radio_->callsignRefusal().isEmpty()) params.insert(QStringLiteral("CSAsked"), true);
    emit command(QStringLiteral("Callsign"));
}

void DataChain::setParams(QHash<QString, QVariant>& settings) {
    DataChain_Radio::Radio_Callsign& record = radio_->callsign;
    const DataChain_Radio::Radio_Callsign before = record;
    const unsigned heldBefore = radio_->callsignHeld();
    unsigned held = 0;
    // The call sign page hands back a state and an interval only when it
    // shows one (reported, or chosen there); without its key a part keeps
    // holding no value, rather than becoming "off" or 0.
    const QVariant state = settings.value(QStringLiteral("CSState"));
    if (state.isValid()) {
        record.state = state.toBool() ? 1 : 0;
        held |= DataChain_Radio::CallsignState;
    }
    const QVariant interval = settings.value(QStringLiteral("CSInterval"));
    if (interval.isValid()) {
        record.interval = decltype(record.interval)(interval.toInt());
        held |= DataChain_Radio::CallsignInterval;
    }
    const QByteArray message = settings.value(QStringLiteral("CSMessage")).toString().toLatin1();
    // Never more than the record holds, nor more than the text brings.
    const int length = std::min({std::max(0, settings.value(QStringLiteral("CSLength")).toInt()),
                                 int(message.size()), kCallsignChars});
    std::copy_n(message.constData(), length, record.message);
    record.message[kCallsignLengthByte] = char(length);
    // An empty message is the receiver's when it reported one; otherwise it
    // is none.
    if (length > 0 || (heldBefore & DataChain_Radio::CallsignMessage)) held |= DataChain_Radio::CallsignMessage;
    radio_->inSetting = settings.value(QStringLiteral("InSetting")).toBool();
    // Back from the call sign page: a call sign the user changed there is
    // theirs to write, even when the receiver did not report one.
    const auto text = [](const DataChain_Radio::Radio_Callsign& r) {
        return std::string_view(r.message, std::min<size_t>(uint8_t(r.message[kCallsignLengthByte]), kCallsignChars));
    };
    const bool changed = held != heldBefore ||
                         ((held & DataChain_Radio::CallsignState) && record.state != before.state) ||
                         ((held & DataChain_Radio::CallsignInterval) && record.interval != before.interval) ||
                         text(record) != text(before);
    if (radio_->inSetting && changed) radio_->enterCallsign(held);
}
