/*
 * Lists the NMEA messages the receiver offers, each as a check box with a rate box, and sends the
 * chosen messages, output method and, on a serial connection, the port baud rate. refresh()
 * rebuilds the rows from DeviceManager's lists, then showOutputSet() restores what the receiver
 * was last told. Accept and Stop send through setOrvelNmea() and start the one-shot pause timer.
 * When that pause is busy, pauseBusy_ keeps the form disabled, including across a refresh(), until
 * onSetTimeout() re-enables it.
 */
#include "program/pages/Output.h"

#include "program/CommonHelper.h"
#include "program/DeviceManager.h"
#include "program/pages/PageFields.h"
#include "ui_Output.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Com_Baudrate codes of the receiver port.
struct Baud {
    int rate;
    int code;
};
// Each rate's code is the baud item's data. The table also maps the connection's own rate to a
// code when none was set, so 38400 becomes code 2.
constexpr Baud kBauds[] = {{9600, 0}, {19200, 1}, {38400, 2}, {57600, 3}, {115200, 4}};

struct Method {
    const char* text;
    int selector;
};
// Each item's data is the selector that setOrvelNmea() gets. The default item is found by data,
// kBothPorts, not by position.
constexpr Method kMethods[] = {
    {QT_TRANSLATE_NOOP("Output", "BlueTooth"), 2},
    {QT_TRANSLATE_NOOP("Output", "Cable"), 1},
    {QT_TRANSLATE_NOOP("Output", "Both"), 3},
};

// The rate code a new row starts on, looked up by item data.
constexpr int kOneHz = 3;

}  // namespace

Output::Output(QWidget* parent) : Widget(parent), ui_(new Ui::Output) {
    ui_->setupUi(this);

    QAction* back = createAction(tr("Back"), this);
    QAction* pickAll = createAction(tr("AllPick"), this);
    QAction* accept = createAction(tr("Accept"), this);
    QAction* stop = createAction(tr("Stop"), this);
    if (parent) connect(back, &QAction::triggered, parent, &QWidget::close);
    connect(pickAll, &QAction::triggered, this, &Output::onPickAll);
    connect(accept, &QAction::triggered, this, &Output::onAccept);
    connect(stop, &QAction::triggered, this, &Output::onStop);

    for (const Baud& b : kBauds)
        ui_->comboBox_baudrate->addItem(tr("%1 b/s").arg(b.rate), QVariant(b.code));
    ui_->comboBox_baudrate->setCurrentIndex(0);
    for (const Method& m : kMethods) ui_->cbMethods->addItem(tr(m.text), QVariant(m.selector));
    ui_->cbMethods->setCurrentIndex(pagefields::IndexOfData(ui_->cbMethods, kBothPorts));

    pauseTimer_.setSingleShot(true);
    pauseTimer_.setTimerType(Qt::PreciseTimer);
    pauseTimer_.setInterval(kSetPauseMs);
    connect(&pauseTimer_, &QTimer::timeout, this, &Output::onSetTimeout);
}

Output::~Output() {
    pauseTimer_.stop();
    removeRows();
    setBusy(false);
    clearActions();
    delete ui_;
    ui_ = nullptr;
}

// An index outside the rows gives nullptr rather than failing.
QCheckBox* Output::rowCheck(int row) const { return row >= 0 && row < rows_.size() ? rows_[row].check : nullptr; }

QComboBox* Output::rowRate(int row) const { return row >= 0 && row < rows_.size() ? rows_[row].rate : nullptr; }

// Runs before each rebuild and in the destructor. Removing a row by its check box takes its rate
// box with it.
void Output::removeRows() {
    for (const Row& row : std::as_const(rows_)) {
        ui_->formLayout->removeRow(row.check);  // deletes the row's widgets
    }
    rows_.clear();
}

void Output::refresh() {
    // The baud row belongs to a serial connection; the connection may have
    // changed since the page was last shown.
    sendBaud_ = CommonHelper::instance()->portType() == 0;
    ui_->label_baudrate->setVisible(sendBaud_);
    ui_->comboBox_baudrate->setVisible(sendBaud_);

    QStringList names;
    QList<uint32_t> masks;
    QStringList rateNames;
    QList<int> rateCodes;
    DeviceManager* manager = DeviceManager::instance();
    manager->nmeaMessages(names, masks);
    manager->outputRates(rateNames, rateCodes);

    removeRows();
    // A name without a matching mask, or a mask without a name, gets no row.
    const qsizetype count = std::min(names.size(), masks.size());
    for (qsizetype i = 0; i < count; ++i) {
        auto* check = new QCheckBox(names[i], ui_->scrollAreaWidgetContents);
        auto* rate = new QComboBox(ui_->scrollAreaWidgetContents);
        for (qsizetype r = 0; r < rateNames.size() && r < rateCodes.size(); ++r)
            rate->addItem(QCoreApplication::translate("Output", rateNames[r].toUtf8().constData()),
                          QVariant(rateCodes[r]));
        rate->setCurrentIndex(pagefields::IndexOfData(rate, kOneHz));
        // The rate box only follows clicked, a user action. A check set in code leaves it disabled
        // until setFormEnabled() below matches it to the check.
        rate->setEnabled(false);
        connect(check, &QCheckBox::clicked, rate, &QWidget::setEnabled);
        ui_->formLayout->addRow(check, rate);
        rows_.push_back({check, rate, masks[i]});
    }
    showOutputSet();
    // A refresh during a busy pause leaves the new rows disabled.
    setFormEnabled(!pauseBusy_);
}

void Output::showOutputSet() {
    // The receiver never reports its NMEA output: what it was last told
    // shows instead, so that a second "Accept" sends what is seen.
    DeviceManager* manager = DeviceManager::instance();
    std::vector<Fjarnis2011::FJParse::_set_nmea> told;
    int port = 0;
    if (manager->nmeaOutput(told, port)) {
        for (const Row& row : std::as_const(rows_)) {
            // Rows are matched to the told entries by mask. A row with no entry is unchecked. A
            // told rate its box does not list leaves the box on its current rate.
            const auto sent =
                std::find_if(told.begin(), told.end(), [&](const auto& e) { return e.sentence == row.mask; });
            row.check->setChecked(sent != told.end());
            const int rate = sent != told.end() ? pagefields::IndexOfData(row.rate, int(sent->rate)) : -1;
            if (rate >= 0) row.rate->setCurrentIndex(rate);
        }
        const int method = pagefields::IndexOfData(ui_->cbMethods, port);
        if (method >= 0) ui_->cbMethods->setCurrentIndex(method);
    }
    // The port's baud rate as it was last set on this receiver; before that,
    // the rate the connection runs at, which is the port's own. A rate
    // neither known nor chosen shows no item and is not sent.
    int code = manager->comBaudrate();
    if (code < 0) {
        const int rate = manager->baudRate();
        const auto known = std::find_if(std::begin(kBauds), std::end(kBauds),
                                        [rate](const Baud& b) { return b.rate == rate; });
        code = known != std::end(kBauds) ? known->code : -1;
    }
    ui_->comboBox_baudrate->setCurrentIndex(pagefields::IndexOfData(ui_->comboBox_baudrate, code));
}

void Output::setFormEnabled(bool on) {
    // A baud box hidden for a non-serial connection stays disabled even when the form is enabled.
    ui_->comboBox_baudrate->setEnabled(on && ui_->comboBox_baudrate->isVisibleTo(this));
    ui_->cbMethods->setEnabled(on);
    for (const Row& row : std::as_const(rows_)) {
        row.check->setEnabled(on);
        row.rate->setEnabled(on && row.check->isChecked());
    }
    const QList<QAction*> keys = actions();
    for (QAction* key : keys) key->setEnabled(on);
}

void Output::onPickAll() {
    // Each click flips its row, so on a fully checked list AllPick unchecks everything. The rate
    // boxes follow because click() emits clicked.
    for (const Row& row : std::as_const(rows_)) row.check->click();
}

// With busy false only the timer restarts, and onSetTimeout() then does nothing. Starting it again
// while it runs restarts its full interval.
void Output::startPause(bool busy) {
    if (busy) {
        pauseBusy_ = true;
        setBusy(true);
        setFormEnabled(false);
    }
    pauseTimer_.start();
}

void Output::onAccept() {
    std::vector<Fjarnis2011::FJParse::_set_nmea> selection;
    for (const Row& row : std::as_const(rows_)) {
        if (!row.check->isChecked()) continue;
        // A rate box with no current item sends rate 0.
        const uint32_t rate = row.rate->currentIndex() >= 0 ? uint32_t(row.rate->currentData().toInt()) : 0u;
        selection.push_back({row.mask, rate});
    }
    if (selection.empty()) {
        QMessageBox::warning(this, tr("Brantor"), tr("No data selected."), QMessageBox::Yes);
        return;
    }
    // Only a reboot answer locks the form for the pause. "No" sends at once and leaves the form
    // usable.
    const bool reboot = QMessageBox::question(this, tr("Brantor"), tr("Output selected data after reboot?"),
                                              QMessageBox::Yes | QMessageBox::No,
                                              QMessageBox::Yes) == QMessageBox::Yes;
    DeviceManager* manager = DeviceManager::instance();
    manager->setOrvelNmea(selection, reboot, ui_->cbMethods->currentData().toInt());
    // The baud rate goes out only on a serial connection, and only when an item is chosen; a rate
    // shown as no item is never sent.
    if (sendBaud_ && ui_->comboBox_baudrate->currentIndex() >= 0)
        manager->setComBaudrate(DeviceManager::Com_Baudrate(ui_->comboBox_baudrate->currentData().toInt()));
    startPause(reboot);
}

void Output::onStop() {
    // One zeroed entry (mask 0, rate 0) per row, sent for both ports without reboot. The form is
    // always locked for the pause, which starts before the command goes out.
    std::vector<Fjarnis2011::FJParse::_set_nmea> selection(size_t(rows_.size()), {0u, 0u});
    startPause(true);
    DeviceManager::instance()->setOrvelNmea(selection, false, kBothPorts);
}

void Output::onSetTimeout() {
    // A pause started without busy ends here with nothing to restore.
    if (!pauseBusy_) return;
    pauseBusy_ = false;
    setBusy(false);
    setFormEnabled(true);
}
