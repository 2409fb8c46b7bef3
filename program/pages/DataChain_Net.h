#pragma once

#include "program/SourceTableText.h"
#include "program/Widget.h"

#include "protocol/Em_ModemTypes.h"
#include "protocol/Em_Types.h"

#include <QAbstractSocket>
#include <QHash>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <string>

class Client;
class QTimer;
class QTimerEvent;
class ServerStore;

namespace Ui {
class DataChain_Net;
}

// The receiver's GPRS modem link as the data link page shows it below its
// link choice: the correction server (address, port, protocol), the
// receiver's role on the link, the base id for the relay protocol and the
// NTRIP login. It keeps the user's servers in the server store and fetches a
// caster's source table, through the receiver's own modem or over the
// program's own connection. The data link page drives the read and the write
// through the operations below.
class DataChain_Net : public Widget {
    Q_OBJECT

public:
    using WirelessInfo = Fjarnis2011::FJParse::WirelessInfo;
    using cors_info = Fjarnis2011::FJParse::cors_info;
    using IP_ADRES = Fjarnis2011::FJParse::IP_ADRES;

    // Bits of the read: the modem's link parameters, the NTRIP login and
    // the login mode.
    static constexpr uint32_t kParamsBit = 8;
    static constexpr uint32_t kLoginBit = 32;
    static constexpr uint32_t kLoginModeBit = 64;
    static constexpr uint32_t kReadComplete = kParamsBit | kLoginBit | kLoginModeBit;

    static constexpr int kPollMs = 1000;
    static constexpr int kFetchLimitMs = 60000;
    static constexpr int kConnectWaitMs = 30000;

    // How a source-table fetch runs.
    enum class Fetch { None, Receiver, Socket };

    explicit DataChain_Net(QWidget* parent = nullptr);
    ~DataChain_Net() override;

    void clearForm();
    void setFormEnabled(bool on);
    void hookReadSignals(bool on);
    // Asks the receiver for its link parameters, login mode and NTRIP login.
    void read();
    bool nothingRead() const { return receivedMask_ == 0; }
    // At the end of a read (one that brought nothing too): tells, in one warning,
    // the parts of the link the receiver did not report, by the fields the
    // form shows for them, and what "Set" does with them. The form leaves
    // them empty; "Set" needs those it cannot do without (the server, the
    // old modem's protocol and work mode, the mount point where the form
    // shows it, told as needed if Ntrip Client is chosen where that choice is
    // still open), writes none of the others the user did not give, and asks
    // before a login record writes a part given with one left empty. A
    // login mode the form has no box for is told as left as the receiver
    // holds it. False when every part was reported (nothing told).
    bool tellUnreported();
    // 1 valid; 0 a required field is missing (marked red); -1 a field is
    // refused (the address, a text its rule does not take, a login too long),
    // every refused field marked and told to the user in one box.
    int checkInput();
    // Saves the server when asked, then sends the settings. False (nothing
    // sent) when the server's name belongs to another server, or when the
    // user declines to set an unreported login together with what was typed.
    bool applySettings();

    // True for a dotted IPv4 address of four decimal numbers 0..255.
    static bool isIpv4Address(const QString& text);
    // True for a host name of letters, digits and hyphens in dot-separated
    // labels, the last not a number alone, that fits the modem's 32-byte
    // address text.
    static bool isHostName(const QString& text);
    // The address record for a checked address text: the text itself when
    // the modem takes text (at most 32 bytes), else the four bytes.
    static IP_ADRES addressRecord(const QString& text, bool asText);

    uint32_t receivedMask() const { return receivedMask_; }
    QStringList sourceNames() const { return sourceNames_; }
    Fetch fetching() const { return fetch_; }
    bool addressAsText() const { return addressAsText_; }
    QList<int> protocolCodes() const { return protocolCodes_; }

signals:
    void enableInterface(bool enabled);

public slots:
    void onServerChanged(int index);
    void onWorkModeChanged(int index);
    void onProtocolChanged(int index);
    void on_comboBox_server_editTextChanged(const QString& text);
    void updateSaveButtonStatus(bool on);
    void on_lineEdit_address_textChanged();
    void on_lineEdit_port_textChanged();
    void on_lineEdit_BaseID_textChanged();
    void onSourceEditFinished();
    void on_getsourceButton_clicked();
    void onSourceListTextChanged(const QString& text);
    void onClearSource();
    void onWirelessStatus();
    void onWirelessError();
    void onQueryTimeout();
    void onSourceTable();
    void onWirelessParameters();
    void onCorsInfo();
    void onLoginMode();
    void onSocketTimeout();
    void onGetSourceBySocket(QString& piece);
    void onSourceConnectionClosed(QAbstractSocket::SocketError why);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void fillProtocolsForMode(int mode);
    void updateVisibility(int protocolIndex, int modeIndex);
    // Lists the saved servers of the protocols offered; gives what the
    // server store's read gives (0, or a read failure). Within one read of
    // the page, a box already listing the servers of the same protocols is
    // not listed again: only its choice is cleared.
    int32_t refillServers();
    void clearServerFields();
    void loadServer(int32_t key);
    bool requiredFieldsPresent();
    // False, with the refusal appended to `refused`, when the mount point
    // and login together are too long for the receiver.
    bool loginLengthValid(QStringList* refused);
    bool takesHostName() const;
    // False where the receiver has no place for a base id: the field is then
    // shown disabled, neither asked for nor taken as set.
    bool takesBaseId() const;
    // The longest host name the receiver's server field takes: 32 bytes on
    // the old modem, 50 on the new protocol.
    int hostNameField() const;
    // The host name on the form, whole, where the new protocol's server item
    // takes it (a dotted address goes as its numbers): empty otherwise.
    std::string typedHostName() const;
    // False, with the address marked and its refusal appended to `refused`,
    // for a text that is no address this receiver takes; an empty one is
    // left to the missing-field check.
    bool addressValid(QStringList* refused);
    void buildLogin(cors_info& login) const;
    void buildLink(WirelessInfo& link);
    // The parts of the link (DeviceManager::NetLinkPart bits) "Set" writes:
    // every part the receiver reported, and of the others those the user gave.
    unsigned partsToWrite() const;
    // True where one request carries the mount point, the user name and the
    // password together whatever was reported (the old modem's login).
    bool loginWrittenWhole() const;
    // The parts of the login (NetLinkPart bits) that one record carries, so
    // that writing one writes the others: the old modem's whole login, the
    // new protocol's account (user name and password, item 4363).
    unsigned loginRecordParts() const;
    // Where that record is to be written but the receiver did not report it
    // and the user left a field of it empty, asks whether to set it as shown
    // ("No", the default, writes nothing).
    bool confirmLoginWrittenWhole();
    void sendSettings();
    void replied(uint32_t bit);
    // The parts of the link (DeviceManager::NetLinkPart bits) the receiver
    // did not report since the read asked for them, as DeviceManager counts
    // them on either protocol.
    unsigned unreportedParts() const;
    // Of those, the ones "Set" cannot do without.
    unsigned requiredUnreported() const;
    // The form's labels of the link parts `parts` (NetLinkPart bits), in
    // the form's order; a part with no field on this form has no name.
    QStringList fieldNames(unsigned parts) const;
    // What "Set" does with the unreported parts `missing`, in a sentence or
    // two for tellUnreported.
    QString whatSetDoes(unsigned missing) const;
    // True while the form shows the NTRIP login rows.
    bool loginShown() const;
    // The rows of a form with no protocol chosen (the receiver did not
    // report it, or none is chosen yet).
    void showRowsOfUnknownProtocol();
    // Names the source row's field: the base id, or the mount point list.
    void labelSourceRow(bool baseId);
    int currentData(const class QComboBox* box, int none = -1) const;
    QString receiverAddressText(const WirelessInfo& info) const;

    void startReceiverFetch();
    void endReceiverFetch();
    void startSocketFetch();
    void endSocketFetch();
    void fillSourceList();
    // Marks the mount point in the source box and tells at once why "Set"
    // would refuse it, when its rule does not take it: chosen by the user or
    // put in by the program (the first name of a caster's table, or of a
    // saved server), it is told the same way.
    void tellRefusedSource();
    // "Successed to get source table !", or the warning that the table was
    // cut at the program's limit.
    void tellSourceTableResult(bool cut);
    // Ends a fetch by socket that got no whole table.
    void failSocketFetch();
    void restartTimer(int& id);
    void killTimerId(int& id);

    Ui::DataChain_Net* ui_;
    ServerStore* store_;
    int32_t nameLimit_ = 0;
    int32_t userLimit_ = 0;
    int32_t passwordLimit_ = 0;
    int32_t sourceLimit_ = 0;
    int32_t totalLimit_ = 0;

    uint32_t receivedMask_ = 0;
    QList<int> protocolCodes_;
    // The protocols whose servers the Server box lists, as the current read
    // of the page last filled it (listedThisRead_). The receiver's reply sets
    // the work mode the read has just listed the servers for; with
    // thousands of servers, reading them again for the same list would hold
    // up the window for nothing. Each read lists them afresh, so what
    // another program changed in the store meanwhile shows.
    QList<int> listedProtocols_;
    bool listedThisRead_ = false;
    // A loaded server's mount point is to be told once the load is over.
    bool sourceTellQueued_ = false;
    bool canFetchByDevice_ = false;
    bool canAutoLogin_ = false;
    bool addressAsText_ = false;
    bool fetchingSource_ = false;
    bool sourceListRequested_ = false;
    QStringList sourceNames_;
    int baseIdLength_ = 0;
    QHash<int, QString> errorTexts_;

    Fetch fetch_ = Fetch::None;
    int statusTimer_ = -1;
    int errorTimer_ = -1;
    QTimer* queryTimer_ = nullptr;
    QTimer* socketTimer_ = nullptr;
    Client* client_ = nullptr;
    // The caster's answer gathered over the program's own connection; it
    // is parsed whole once the end marker is in.
    sourcetable::CappedText socketText_;
};
