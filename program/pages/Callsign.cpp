#include "program/pages/Callsign.h"

#include "ui_Callsign.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>

Callsign::Callsign(QWidget* parent) : Widget(parent), ui_(new Ui::Callsign) {
    ui_->setupUi(this);
    ui_->comboBox_callsign_state->addItem(tr("On"), true);
    ui_->comboBox_callsign_state->addItem(tr("Off"), false);
    // 1 to 30 minutes, 1 to 9 also with a leading 0.
    ui_->lineEdit_callsign_interval->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(R"(^[1-9]{1}|[1-2]\d|0[1-9]|30$)")), this));
    // Word characters of every script, as a user's keyboard gives them.
    ui_->lineEdit_callsign_message->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(R"(\w{1,14})"), QRegularExpression::UseUnicodePropertiesOption), this));
    ui_->lineEdit_callsign_message->setMaxLength(kMessageLength);
    // A part asked for loses its mark once it holds a value.
    connect(ui_->comboBox_callsign_state, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) markField(ui_->comboBox_callsign_state, 0);
    });
    for (QLineEdit* field : {ui_->lineEdit_callsign_interval, ui_->lineEdit_callsign_message})
        connect(field, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            if (!text.isEmpty()) markField(field, 0);
        });

    QAction* back = createAction(tr("Back"), this);
    QAction* ok = createAction(tr("Ok"), this);
    connect(back, &QAction::triggered, this, &Callsign::onBack);
    connect(ok, &QAction::triggered, this, &Callsign::onBack);
    if (parent) connect(this, &Callsign::finish, parent, &QWidget::close);
}

Callsign::~Callsign() {
    delete ui_;
    clearActions();
}

bool Callsign::writesSettings() const { return true; }

QComboBox* Callsign::stateField() const { return ui_->comboBox_callsign_state; }
QLineEdit* Callsign::intervalField() const { return ui_->lineEdit_callsign_interval; }
QLineEdit* Callsign::messageField() const { return ui_->lineEdit_callsign_message; }

void Callsign::setParams(QHash<QString, QVariant>& params) {
    // A state or an interval that comes without its key was not read: it
    // shows as none, not as "Off" or 0, which the receiver never reported.
    const QVariant state = params.value(QStringLiteral("CSState"));
    const QVariant interval = params.value(QStringLiteral("CSInterval"));
    const int length = std::max(0, params.value(QStringLiteral("CSLength")).toInt());
    const QString message = params.value(QStringLiteral("CSMessage")).toString().left(length);
    QComboBox* stateBox = ui_->comboBox_callsign_state;
    stateBox->setCurrentIndex(state.isValid() ? stateBox->findData(state.toBool()) : -1);
    intervalIn_ = interval.isValid() ? QString::number(interval.toInt()) : QString();
    ui_->lineEdit_callsign_interval->setText(intervalIn_);
    ui_->lineEdit_callsign_message->setText(message);
    // The data link page refused its Set for the parts of the call sign
    // that hold no value: they are marked here, where they are entered.
    const bool asked = params.value(QStringLiteral("CSAsked")).toBool();
    markField(stateBox, asked && stateBox->currentIndex() < 0 ? 1 : 0);
    markField(ui_->lineEdit_callsign_interval, asked && intervalIn_.isEmpty() ? 1 : 0);
    markField(ui_->lineEdit_callsign_message, asked && message.isEmpty() ? 1 : 0);
}

void Callsign::onBack() {
    const QVariant state = ui_->comboBox_callsign_state->currentData();
    const QString interval = ui_->lineEdit_callsign_interval->text();
    // The radio takes the message as one byte per character: a character
    // that Latin-1 lacks goes as '?'.
    const QByteArray bytes = ui_->lineEdit_callsign_message->text().left(kMessageLength).toLatin1();
    const QString message = QString::fromLatin1(bytes);
    params.clear();
    // No state chosen, and an interval empty or typed only part way ("0",
    // which its rule does not take), are handed back as none: the data link
    // page then writes no call sign made up of them and asks for them.
    QString typed = interval;
    int at = 0;
    const bool intervalTaken =
        !interval.isEmpty() &&
        (interval == intervalIn_ ||
         ui_->lineEdit_callsign_interval->validator()->validate(typed, at) == QValidator::Acceptable);
    if (state.isValid()) params.insert(QStringLiteral("CSState"), state.toBool());
    if (intervalTaken) params.insert(QStringLiteral("CSInterval"), interval.toInt());
    params.insert(QStringLiteral("CSMessage"), message);
    params.insert(QStringLiteral("CSLength"), int(message.size()));
    params.insert(QStringLiteral("InSetting"), true);
    emit finish();
}
