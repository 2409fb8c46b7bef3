/*
 * A connection page: it fills its choices of method, port, baud rate and device type from the
 * settings stores and restores the last connection. For method 1 it keeps a device list whose row
 * 0 is the search control and whose rows 1 and on are devices, with boundAddresses_ indexed by row
 * minus 1. onConnect checks the choice and binds the device, then runs the modal progress dialog.
 * Inside that dialog, exec asks DeviceManager to connect 50 ms later. A success saves the
 * connection and closes back to the menu. Failures end in showResult codes, and a store that
 * cannot be written is told once per file.
 */
#include "program/pages/Connect.h"

#include "program/CommonHelper.h"
#include "program/ConfigFiles.h"
#include "program/ConnectingProgress.h"
#include "program/DeviceManager.h"
#include "program/DeviceObserver.h"
#include "program/SettingsSaveFailure.h"
#include "protocol/Em_Types.h"
#include "ui_Connect.h"

#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <string>

namespace {

// Read by the handheld's device-found callback on the search thread.
std::atomic<Connect*> g_connectPage{nullptr};

// The search row's texts by state: idle, searching, stopping.
const char* const kSearchTexts[3] = {
    QT_TRANSLATE_NOOP("Connect", "Search Device"),
    QT_TRANSLATE_NOOP("Connect", "Stop Searching"),
    QT_TRANSLATE_NOOP("Connect", "Stopping Searching..."),
};

// Background of the device row last connected to.
const QColor kSelectedDevice(Qt::lightGray);

QString translateTerm(const std::wstring& text) {
    const QByteArray source = QString::fromStdWString(text).toUtf8();
    // The stored term is looked up in the "Translate" context; a term with no translation comes
    // back as it is.
    return QCoreApplication::translate("Translate", source.constData());
}

// A fixed text field of the device record up to its first zero byte, never
// past the field.
template <size_t N>
std::wstring FieldText(const char (&field)[N]) {
    // strnlen stops at N, so a field filled to its end with no zero byte is read as all N bytes.
    const size_t n = strnlen(field, N);
    std::wstring out;
    out.reserve(n);
    // Each byte is widened as unsigned, so bytes 128 to 255 become those code points rather than
    // negative values.
    for (size_t i = 0; i < n; ++i) out.push_back(wchar_t(static_cast<unsigned char>(field[i])));
    return out;
}

QString DeviceRowText(const QString& name, uint64_t address) {
    // Lowercase hex with no leading zeros: name "A1" with address 0x1A2B gives "GNSS-A1 (1a2b)".
    const QString hex = QString::number(qulonglong(address), 16);
    // A name that already holds "GNSS-" is not prefixed a second time.
    if (name.contains(QStringLiteral("GNSS-"), Qt::CaseSensitive))
        return QStringLiteral("%1 (%2)").arg(name, hex);
    return QStringLiteral("GNSS-%1 (%2)").arg(name, hex);
}

}  // namespace

Connect::Connect(QWidget* parent) : Widget(parent), ui_(new Ui::Connect), parentWindow_(parent) {
    ui_->setupUi(this);

    back_ = createAction(tr("Back"), this);
    connect_ = createAction(tr("Connect"), this);
    break_ = createAction(tr("Break"), this);
    if (parentWindow_) connect(back_, &QAction::triggered, parentWindow_, &QWidget::close);
    connect(connect_, &QAction::triggered, this, &Connect::onConnect);
    connect(break_, &QAction::triggered, this, &Connect::onDisConn);
    break_->setEnabled(false);
    ui_->toolButton->hide();
    ui_->listWidget->hide();
    ui_->cbAuto->setChecked(true);

    // Run as root where anyone may change the settings folder, nothing is
    // kept there: said once, first.
    NoteSettingsKeptNowhere(CommonHelper::configPath());
    // The combos must be filled before loadLastConnection, which chooses items by their data.
    fillForm();
    loadLastConnection();
    // Lists that could be filled only from the built-in defaults are told
    // once a run, when the page is up.
    QTimer::singleShot(0, this, [this] { ShowPendingSettingsFailure(this); });

    // Set only once the form is complete, so the search callback never reaches a half-built page.
    g_connectPage = this;
    if (parentWindow_) connect(this, &Connect::backToMenu, parentWindow_, &QWidget::close);
}

Connect::~Connect() {
    Connect* self = this;
    // Cleared only if it still names this page; a newer page that took the slot keeps it.
    g_connectPage.compare_exchange_strong(self, nullptr);
    // The search thread may still report devices to the form: it ends first.
    if (listSetUp_) releaseSearchObjects();
    delete ui_;
    clearActions();
    delete progress_;
    delete bindingsStore_;
    delete wirelessManager_;
}

Connect* Connect::current() { return g_connectPage.load(); }

void Connect::fillForm() {
    // Adding the first item makes it current and fires the manufacturer handler while the baud
    // list is still empty, so that handler's findData gives -1. Both items carry code 2, so either
    // one later selects 9600 b/s.
    ui_->comboBox_manufacture->addItem(tr("KVX"), 2);
    ui_->comboBox_manufacture->addItem(tr("Quarel"), 2);

    // Filling the combo makes its first item current; without the disconnect, that would run
    // onConnectionTypeChanged before any choice is made.
    disconnect(ui_->comboBox_connect, &QComboBox::currentIndexChanged, this, &Connect::onConnectionTypeChanged);
    std::vector<std::wstring> methodNames;
    std::vector<int32_t> methods;
    ConnectMethodsConfig().read(methodNames, methods);
    // Pairs are read only up to the shorter of the two lists.
    for (size_t i = 0; i < methodNames.size() && i < methods.size(); ++i)
        ui_->comboBox_connect->addItem(translateTerm(methodNames[i]), methods[i]);
    ui_->comboBox_connect->setCurrentIndex(-1);
    connect(ui_->comboBox_connect, &QComboBox::currentIndexChanged, this, &Connect::onConnectionTypeChanged);

    std::vector<int32_t> bauds, ports, deviceData;
    std::vector<std::wstring> deviceNames;
    ConnectBaudsConfig().read(bauds, ports, deviceNames, deviceData);
    for (int32_t baud : bauds) ui_->comboBox_baud->addItem(tr("%1 b/s").arg(baud), baud);
    // The port number travels to the receiver object in one byte; a number
    // the file holds beyond that names no port the program could open.
    for (int32_t port : ports)
        if (port <= 255) ui_->comboBox_port->addItem(tr("COM") + QString::number(port), port);
    for (size_t i = 0; i < deviceNames.size() && i < deviceData.size(); ++i)
        ui_->cbDeviceType->addItem(translateTerm(deviceNames[i]), deviceData[i]);
    // The last device type is chosen; an empty list gives -1, which means none.
    ui_->cbDeviceType->setCurrentIndex(ui_->cbDeviceType->count() - 1);
}

void Connect::loadLastConnection() {
    ConnectionParams last;
    ConnectionParamsConfig().read(last);

    // A stored type missing from the list falls back to method 101, then to 0, and otherwise to -1
    // (none). saveConnection stores only 0 or 1, so a connection made over 101 comes back as 1 if
    // that method is listed.
    int method = ui_->comboBox_connect->findData(last.type);
    if (method < 0) method = ui_->comboBox_connect->findData(101);
    if (method < 0) method = ui_->comboBox_connect->findData(0);
    // This fires onConnectionTypeChanged, which for method 1 fills the device list read below.
    ui_->comboBox_connect->setCurrentIndex(method);
    // A port or baud rate not in its list leaves that combo with no choice (-1).
    ui_->comboBox_port->setCurrentIndex(ui_->comboBox_port->findData(last.port));
    ui_->comboBox_baud->setCurrentIndex(ui_->comboBox_baud->findData(last.baud));

    // Row 1 is the first bound device, which moveDeviceToFront keeps as the one last connected.
    if (ui_->listWidget->count() > 1) {
        ui_->listWidget->item(1)->setBackground(QBrush(kSelectedDevice, Qt::SolidPattern));
        ui_->listWidget->setCurrentRow(1);
    }
}

void Connect::refresh() { makeProgressDialog(); }

void Connect::makeProgressDialog() {
    // The dialog is made once and reused for each attempt.
    if (progress_) return;
    progress_ = new ConnectingProgress(parentWindow_, DeviceObserver::instance(), kConnectTimeoutMs);
    connect(progress_, &ConnectingProgress::canceled, this, &Connect::onConnectingCanceled);
    connect(progress_, &ConnectingProgress::accepted, this, &Connect::onConnectSucceeded);
}

int Connect::connectionState() const { return DeviceManager::instance()->connectionState(); }

void Connect::onConnectionTypeChanged(int index) {
    connectionMethod_ = ui_->comboBox_connect->itemData(index).toInt();
    ui_->toolButton->hide();
    // Each change hides the tool button. Only codes 0, 1 and 101 change the rest of the form.
    switch (connectionMethod_) {
    case 0:
        ui_->listWidget->hide();
        break;
    case 1:
        setUpDeviceList();
        ui_->listWidget->show();
        updateSearchItem(0);
        break;
    case 101:
        setUpWirelessManager();
        ui_->listWidget->hide();
        break;
    default:
        break;
    }
}

void Connect::setUpDeviceList() {
    // The list is set up once. bindingsStore_ stays alive for moveDeviceToFront and is deleted by
    // the destructor.
    if (listSetUp_) return;
    listSetUp_ = true;
    QListWidget* list = ui_->listWidget;
    list->clear();
    auto* search = new QListWidgetItem(list);
    search->setData(kSearchStateRole, 0);
    search->setText(tr(kSearchTexts[0]));
    createBluetoothSearch();

    bindingsStore_ = new BtBindingsConfig();
    std::vector<std::wstring> names;
    std::vector<uint64_t> addresses;
    bindingsStore_->read(names, addresses);
    boundAddresses_.clear();
    // An address with no name still gets a row, shown as "GNSS- (hex)".
    for (size_t i = 0; i < addresses.size(); ++i) {
        const QString name = i < names.size() ? QString::fromStdWString(names[i]) : QString();
        auto* row = new QListWidgetItem(DeviceRowText(name, addresses[i]), list);
        row->setData(kDeviceNameRole, name);
        row->setData(kDeviceAddressRole, QVariant::fromValue<qulonglong>(addresses[i]));
        boundAddresses_.push_back(addresses[i]);
    }
    // currentDeviceRow_ is restored only while it still falls inside the list.
    if (!addresses.empty() && currentDeviceRow_ < list->count()) list->setCurrentRow(currentDeviceRow_);
    connect(list, &QListWidget::itemClicked, this, &Connect::onItemClicked);
    connect(list, &QListWidget::itemDoubleClicked, this, &Connect::onItemDoubleClicked);
}

void Connect::setUpWirelessManager() {
    if (processSetUp_) return;
    processSetUp_ = true;
    wirelessManager_ = new QProcess(this);
    connect(ui_->toolButton, &QToolButton::clicked, this, &Connect::onBtSystemClicked);
}

void Connect::updateSearchItem(int state) {
    // States outside 0 to 2 would index past kSearchTexts.
    if (ui_->listWidget->count() < 1 || state < 0 || state > 2) return;
    QListWidgetItem* search = ui_->listWidget->item(0);
    search->setData(kSearchStateRole, state);
    search->setText(tr(kSearchTexts[state]));
}

void Connect::on_comboBox_manufacture_currentIndexChanged(int index) {
    const int code = ui_->comboBox_manufacture->itemData(index).toInt();
    // Code 2 selects 9600 and any other code 38400, but only if that rate is listed.
    const int rate = code == 2 ? 9600 : 38400;
    const int at = ui_->comboBox_baud->findData(rate);
    if (at >= 0) ui_->comboBox_baud->setCurrentIndex(at);
}

void Connect::on_comboBox_port_currentIndexChanged(int index) {
    portNumber_ = ui_->comboBox_port->itemData(index).toInt();
}

void Connect::on_cbAuto_stateChanged(int state) { ui_->comboBox_baud->setEnabled(state != Qt::Checked); }

void Connect::onItemClicked(QListWidgetItem* item) {
    QListWidget* list = ui_->listWidget;
    // Clicking the search row (0) leaves the remembered rows alone. previousDeviceRow_ lets
    // onConnect clear the old highlight.
    const int row = list->currentRow();
    if (row >= 1) {
        previousDeviceRow_ = currentDeviceRow_;
        currentDeviceRow_ = row;
    }
    if (item && list->row(item) == 0) {
        const int state = item->data(kSearchStateRole).toInt();
        // State 0 starts a search unless a stop is still running. State 2 (stopping) ignores
        // clicks.
        if (state == 0 && !searchStopping_)
            onSearch();
        else if (state == 1)
            onStop();
    }
}

void Connect::onItemDoubleClicked(QListWidgetItem* item) {
    if (item && ui_->listWidget->row(item) >= 1) onConnect();
}

void Connect::addDeviceItem(const QString& name, uint64_t address) {
    // Only "GNSS-" names are listed. boundAddresses_ grows in step with the rows, keeping row r at
    // index r-1.
    if (!name.contains(QStringLiteral("GNSS-"), Qt::CaseSensitive)) return;
    boundAddresses_.push_back(address);
    auto* row = new QListWidgetItem(DeviceRowText(name, address), ui_->listWidget);
    row->setData(kDeviceNameRole, name);
    row->setData(kDeviceAddressRole, QVariant::fromValue<qulonglong>(address));
}

void Connect::clearDeviceRows() {
    QListWidget* list = ui_->listWidget;
    while (list->count() > 1) delete list->takeItem(list->count() - 1);
    boundAddresses_.clear();
    // The rows the indexes named are gone; until a row is chosen again none
    // is selected.
    currentDeviceRow_ = 0;
    previousDeviceRow_ = 0;
}

void Connect::setControlsEnabled(bool enabled) {
    const bool autoBaud = ui_->cbAuto->isChecked();
    ui_->comboBox_connect->setEnabled(enabled);
    ui_->comboBox_manufacture->setEnabled(enabled);
    ui_->comboBox_port->setEnabled(enabled);
    ui_->cbAuto->setEnabled(enabled);
    ui_->cbDeviceType->setEnabled(enabled);
    // Baud is enabled only when the controls are on and auto baud is off.
    ui_->comboBox_baud->setEnabled(enabled && !autoBaud);
    back_->setEnabled(enabled);
    const int state = connectionState();
    // Connect is offered only in state 0 and Break only in state 4, the state onConnect treats as
    // connected.
    connect_->setEnabled(enabled && state == 0);
    break_->setEnabled(enabled && state == 4);
}

void Connect::onConnect() {
    // progress_->exec below nests an event loop, so a second trigger would otherwise start an
    // overlapping attempt.
    if (attempting_) return;
    // Method 101 skips the checks, the binding and the list work, and goes straight to the
    // attempt.
    if (connectionMethod_ != 101) {
        resultCode_ = 0;
        QListWidget* list = ui_->listWidget;
        // The list is visible (method 1) but only the search row or nothing is chosen: 2405.
        if (!list->isHidden() && list->currentRow() < 1) resultCode_ = 2405;
        // Each step runs only while resultCode_ is still 0, so the first failure decides the
        // message.
        if (resultCode_ == 0 && connectionState() == 4) {
            const auto answer = QMessageBox::warning(
                this, tr("Disconnect Device"),
                tr("Before you connect to a device, the currently connected device must be disconnected.\n"
                   "Continue?"),
                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
            if (answer != QMessageBox::Ok) resultCode_ = 2;
        }
        if (resultCode_ == 0 && !DeviceManager::instance()->disconnectDevice()) resultCode_ = 3;

        // The highlight and the stored order change only when bindSelectedDevice reports true for
        // a method-1 device.
        if (resultCode_ == 0 && bindSelectedDevice() && connectionMethod_ == 1) {
            const int row = list->currentRow();
            QListWidgetItem* previous = previousDeviceRow_ >= 1 ? list->item(previousDeviceRow_) : nullptr;
            if (previous) previous->setBackground(QBrush());
            if (QListWidgetItem* selected = list->item(row))
                selected->setBackground(QBrush(kSelectedDevice, Qt::SolidPattern));
            // Only the store is reordered; the list rows keep their places until it is next read.
            moveDeviceToFront(row);
        }
        if (resultCode_ != 0) {
            // Code 2 (cancelled) returns silently.
            showResult(resultCode_);
            return;
        }
    }

    makeProgressDialog();
    attempting_ = true;
    // Each attempt listens for the end of an automatic baud search of its
    // own; the binding is dropped again when the attempt is over.
    DeviceObserver* observer = DeviceObserver::instance();
    // Dropping any earlier binding before subscribing keeps the slot from running twice.
    observer->unsubscribe(SIGNAL(connectionFailed()), this);
    observer->subscribe(this, SIGNAL(connectionFailed()), SLOT(onConnectionFailed()));
    // exec runs 50 ms later, inside the dialog's event loop, so the dialog is up before connecting
    // starts.
    QTimer::singleShot(50, Qt::PreciseTimer, this, &Connect::exec);
    progress_->exec();
    attempting_ = false;
    // The observer may no longer exist, so only an existing one is asked.
    if (DeviceObserver* o = DeviceObserver::existing()) o->unsubscribe(SIGNAL(connectionFailed()), this);
}

void Connect::exec() {
    // The dialog may have closed before the timer fired.
    if (!attempting_ || !progress_ || !progress_->isActive()) return;
    DeviceManager* manager = DeviceManager::instance();
    manager->setManufacturer(ui_->comboBox_manufacture->currentData().toInt());
    QList<int> bauds;
    // Every listed rate is handed over for the automatic search, in list order.
    for (int i = 0; i < ui_->comboBox_baud->count(); ++i) bauds.push_back(ui_->comboBox_baud->itemData(i).toInt());
    manager->setAutoConnect(ui_->cbAuto->isChecked(), bauds);
    manager->setDeviceType(ui_->cbDeviceType->currentData().toInt());
    // Every method but 0, including 101, uses port type 1.
    const int portType = connectionMethod_ == 0 ? 0 : 1;
    const int baud = ui_->comboBox_baud->currentData().toInt();
    // The check keeps the cast from wrapping: port 300 would become 44.
    if (portNumber_ < 0 || portNumber_ > 255 ||
        !manager->connectDevice(portType, uint8_t(portNumber_), baud)) {
        resultCode_ = 1;
        progress_->abort();
        showResult(1);
        return;
    }
    // 2406 marks an attempt under way; showResult stays silent for it.
    resultCode_ = 2406;
}

void Connect::onConnectSucceeded() {
    if (!attempting_) return;
    setControlsEnabled(false);
    break_->setEnabled(true);

    // The combo shows the rate the manager settled on, which may come from the automatic search.
    const int at = ui_->comboBox_baud->findData(DeviceManager::instance()->baudRate());
    if (at >= 0) ui_->comboBox_baud->setCurrentIndex(at);

    // Saving comes before the confirmation, so a failed save is told first.
    saveConnection();
    CommonHelper::instance()->setConnection(connectionMethod_, portNumber_);
    DeviceManager::instance()->send200Data(false);
    QMessageBox::information(this, tr("Information"), tr("Successfully connected"), QMessageBox::Ok);

    back_->setEnabled(true);
    dropObserverBindings();
    emit backToMenu();
}

void Connect::saveConnection() {
    ConnectionParamsConfig store;
    ConnectionParams params;
    // The stored record is read first, so fields not set here keep their values.
    store.read(params);
    const DeviceManager::DEVICE_STR info = DeviceManager::instance()->deviceInfo();
    params.device = FieldText(info.serialNumber);
    uint64_t address = 0;
    // Row r maps to boundAddresses_[r-1], so row 2 gives index 1. With no device row, 0 is stored.
    if (currentDeviceRow_ >= 1 && size_t(currentDeviceRow_ - 1) < boundAddresses_.size())
        address = boundAddresses_[size_t(currentDeviceRow_ - 1)];
    params.address = std::to_wstring(address);
    // The type is stored as 0 or 1 only.
    params.type = connectionMethod_ == 0 ? 0 : 1;
    params.baud = ui_->comboBox_baud->currentData().toInt();
    params.port = portNumber_;
    // The connection stands; only its remembering failed, and the user is
    // told before the connection is confirmed, unless he has heard of that
    // failure already (a folder that cannot be written, told at start).
    ShowSettingsFailureOnce(this, store.write(params), store.path());
}

void Connect::onConnectingCanceled() {
    if (!attempting_) return;
    // Code 2 keeps a cancelled attempt from showing a message.
    resultCode_ = 2;
    DeviceManager::instance()->disconnectDevice();
}

void Connect::onConnectionFailed() {
    // Only an attempt whose dialog is still open is aborted and reported.
    if (!attempting_ || !progress_ || !progress_->isActive()) return;
    resultCode_ = 1;
    progress_->abort();
    showResult(1);
}

void Connect::onDisConn() {
    setBusy(true);
    const bool closed = DeviceManager::instance()->disconnectDevice();
    setBusy(false);
    if (!closed) {
        QMessageBox::warning(this, tr("Warning"), tr("Failed to close port"), QMessageBox::Ok);
        return;
    }
    setControlsEnabled(true);
    break_->setEnabled(false);
    back_->setEnabled(true);
    dropObserverBindings();
}

void Connect::dropObserverBindings() {
    // This cuts every connection from the observer to this page.
    if (DeviceObserver* observer = DeviceObserver::existing()) QObject::disconnect(observer, nullptr, this, nullptr);
}

void Connect::moveDeviceToFront(int row) {
    QListWidgetItem* item = ui_->listWidget->item(row);
    if (!item || row < 1 || !bindingsStore_) return;
    QString name = item->data(kDeviceNameRole).toString();
    // The prefix is stripped so that DeviceRowText adds it back exactly once.
    name.remove(QStringLiteral("GNSS-"));
    const uint64_t address = item->data(kDeviceAddressRole).toULongLong();

    std::vector<std::wstring> names;
    std::vector<uint64_t> addresses;
    bindingsStore_->read(names, addresses);
    // The names are padded to the addresses' length so that erasing at one index stays valid in
    // both.
    names.resize(addresses.size());
    size_t at = 0;
    while (at < addresses.size() && addresses[at] != address) ++at;
    if (at < addresses.size()) {
        addresses.erase(addresses.begin() + std::ptrdiff_t(at));
        names.erase(names.begin() + std::ptrdiff_t(at));
    }
    addresses.insert(addresses.begin(), address);
    names.insert(names.begin(), name.toStdWString());
    ShowSettingsFailureOnce(this, bindingsStore_->write(names, addresses), bindingsStore_->path());
}

void Connect::onBtSystemClicked() {
    if (!wirelessManager_) return;
    bool start = true;
    // A running manager is killed, with up to 3 s for it to end; it is started again only if it
    // did.
    if (wirelessManager_->state() != QProcess::NotRunning) {
        wirelessManager_->kill();
        start = wirelessManager_->waitForFinished(3000);
    }
    if (start) {
        showSipButton();
        wirelessManager_->start(QStringLiteral("\\windows\\wrlsmgr.exe"), QStringList(), QIODevice::ReadWrite);
    }
    hideSipButton();
}

void Connect::showResult(int code) {
    QString text;
    switch (code) {
    // Codes 0, 2 and 2406 mean success, a cancel or an attempt under way, and show nothing.
    // Unknown codes are shown with their number.
    case 0:
    case 2:
    case 2406:
        return;
    case 1:
        text = tr("Connection Failed!");
        break;
    case 3:
        text = tr("Failed to disconnect previous connection.");
        break;
    case 1413:
        text = tr("No matched port.");
        break;
    case 2404:
        text = tr("Port is in use.");
        break;
    case 2405:
        text = tr("No Device Selected.");
        break;
    default:
        text = tr("Error Code: ") + QString::number(code) + QLatin1Char('\n') + tr("Failed to bind device!");
        break;
    }
    QMessageBox::warning(this, tr("Confirm"), text, QMessageBox::Ok);
}
