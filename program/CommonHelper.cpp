/*
 * Gathers the program's small shared services: configuration file names become wide paths under a
 * "configs" folder resolved from the program root, validator patterns are built from a kind and a
 * length range, a fixed table of terms is translated at run time, form fields are marked red or
 * green, and log messages reach the process-wide AppLogger under one mutex. The CommonHelper
 * object, reached through instance(), only remembers the last port type and number set on it.
 */
#include "program/CommonHelper.h"

#include "fjcomm/FJCore/Exception.h"
#include "platform/Paths.h"
#include "program/AppLogger.h"
#include "program/WideText.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QWidget>

#include <algorithm>
#include <mutex>

namespace {

std::wstring ConfigFile(const char* name) {
    return LocalPathToWide(platform::ResolveRootPath(std::string("/configs/") + name));
}

// QT_TRANSLATE_NOOP only marks these texts for the translation tools; translateTerm looks them up
// at run time, and entry 4 must stay "Unknown" to match kUnknownTerm.
const char* const kTerms[CommonHelper::kTermCount] = {
    QT_TRANSLATE_NOOP("Translate", "ZELT"),
    QT_TRANSLATE_NOOP("Translate", "Ntrip Client"),
    QT_TRANSLATE_NOOP("Translate", "ZELT One To Multi"),
    QT_TRANSLATE_NOOP("Translate", "TCP Direct"),
    QT_TRANSLATE_NOOP("Translate", "Unknown"),
    QT_TRANSLATE_NOOP("Translate", "Null"),
    QT_TRANSLATE_NOOP("Translate", "0.1w"),
    QT_TRANSLATE_NOOP("Translate", "0.5w"),
    QT_TRANSLATE_NOOP("Translate", "1w"),
    QT_TRANSLATE_NOOP("Translate", "2w"),
    QT_TRANSLATE_NOOP("Translate", "Port"),
    QT_TRANSLATE_NOOP("Translate", "KVX BT"),
    QT_TRANSLATE_NOOP("Translate", "Sys. BT"),
    QT_TRANSLATE_NOOP("Translate", "Q48 Series"),
    QT_TRANSLATE_NOOP("Translate", "Q22 Series"),
    QT_TRANSLATE_NOOP("Translate", "GNSS RTK Series"),
};

// The largest repeat count the regular-expression engine takes.
constexpr int32_t kLongestRepeat = 65535;

// Serializes writeLog: the logger is created lazily and is deleted by close() when a write fails,
// so two threads logging at once could otherwise race on creating it or use one already deleted.
std::mutex g_logMutex;

}  // namespace

std::wstring CommonHelper::appDirPath() { return LocalPathToWide(platform::ProgramFolder()); }

std::wstring CommonHelper::btBindingsPath() { return ConfigFile("btbindings.brt"); }
std::wstring CommonHelper::antennaTypePath() { return ConfigFile("antennatype.brt"); }
std::wstring CommonHelper::connectMethodsPath() { return ConfigFile("connectmethods.brt"); }
std::wstring CommonHelper::connectionParamsPath() { return ConfigFile("connectionparams.brt"); }
std::wstring CommonHelper::radioChannelsPath() { return ConfigFile("radiochannels.brt"); }
std::wstring CommonHelper::netServerPath() { return ConfigFile("netserver.brt"); }
std::wstring CommonHelper::configPath() { return ConfigFile("config.brt"); }
std::wstring CommonHelper::satelBaudratePath() { return ConfigFile("satelbaudrate.brt"); }
std::wstring CommonHelper::validCheckPath() { return ConfigFile("validcheck.brt"); }
std::wstring CommonHelper::connectBaudsPath() { return ConfigFile("connectbauds.brt"); }

// The range goes in through QString::arg, %1 taking min and %2 max after clamping: kind 2 with min
// -3 and max 100000 gives "^[a-z0-9A-Z_-]{0,65535}$", and min 10 with max 5 gives {10,10}.
QString CommonHelper::makeValidatorPattern(int32_t kind, int32_t min, int32_t max) {
    QString pattern;
    switch (kind) {
        case 0: pattern = QStringLiteral(R"(^[0-9\.]{%1,%2}$)"); break;
        case 1: pattern = QStringLiteral(R"(^[^\\/<>*?:"|]{%1,%2}$)"); break;
        case 2: pattern = QStringLiteral(R"(^[a-z0-9A-Z_-]{%1,%2}$)"); break;
        case 3:
            // A port number from 0 to 65535; the lengths do not apply.
            return QStringLiteral(
                "^0?|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5]$");
        case 4: pattern = QStringLiteral(R"(^[0-9-]{%1,%2}$)"); break;
        case 5: pattern = QStringLiteral(R"(^[a-z0-9A-Z]{%1,%2}$)"); break;
        // The class is built from QChar values, and the '-' between them makes a range from U+0001
        // to U+007F, so every ASCII character but NUL passes.
        case 6:
            pattern = QStringLiteral("^[") + QChar(0x0001) + QLatin1Char('-') + QChar(0x007F) +
                      QStringLiteral("]{%1,%2}$");
            break;
        case 7: pattern = QStringLiteral(R"(^[a-z0-9A-Z-]{%1,%2}$)"); break;
        default: return QString();
    }
    min = std::clamp(min, 0, kLongestRepeat);
    max = std::clamp(max, min, kLongestRepeat);
    return pattern.arg(min).arg(max);
}

QRegularExpressionValidator* CommonHelper::makeValidator(int32_t kind, int32_t min, int32_t max,
                                                         QObject* parent) {
    return new QRegularExpressionValidator(QRegularExpression(makeValidatorPattern(kind, min, max)), parent);
}

QString CommonHelper::translateTerm(int32_t index) {
    // A code from a file the user may edit names no term: it reads as
    // "Unknown" rather than as an empty cell.
    if (index < 0 || index >= kTermCount) index = kUnknownTerm;
    return QCoreApplication::translate("Translate", kTerms[index]);
}

void CommonHelper::setFieldPalette(int32_t kind, QWidget* widget) {
    if (!widget) return;
    // A combo box that cannot be edited paints no Base colour: its mark is
    // painted by a style sheet of its own, and goes with the mark. The sheet
    // changes before the palette, since taking a sheet away gives the widget
    // back the palette it had when the sheet came.
    if (auto* box = qobject_cast<QComboBox*>(widget); box && !box->isEditable()) {
        // Left empty for any kind but 1 and 2, which clears a mark set before.
        QString sheet;
        if (kind == 1 || kind == 2)
            sheet = QStringLiteral("QComboBox { background-color: %1; }")
                        .arg(QColor(kind == 1 ? Qt::red : Qt::green).name());
        if (box->styleSheet() != sheet) box->setStyleSheet(sheet);
    }
    // Starting from the application palette for the widget's class, not the widget's own, keeps an
    // earlier red or green from carrying over.
    QPalette palette = QApplication::palette(widget->metaObject()->className());
    if (kind == 1)
        palette.setBrush(QPalette::Base, QBrush(Qt::red, Qt::SolidPattern));
    else if (kind == 2)
        palette.setBrush(QPalette::Base, QBrush(Qt::green, Qt::SolidPattern));
    widget->setPalette(palette);
}

void CommonHelper::writeLog(const QString& message) {
    try {
        std::lock_guard<std::mutex> lock(g_logMutex);
        // The first call creates the logger with threshold 0, so level 1 passes; a logger made
        // earlier elsewhere is reused as it is, its path and threshold kept.
        AppLogger::instance(platform::ResolveRootPath("/log.txt"), 0)->writeMessage(1, message.toStdWString());
    } catch (Fjarnis2011::FJCore::Exception* e) {
        delete e;
    } catch (...) {
    }
}

CommonHelper* CommonHelper::instance() {
    static CommonHelper helper;
    return &helper;
}

void CommonHelper::setConnection(int32_t portType, int32_t portNumber) {
    portType_ = portType;
    portNumber_ = portNumber;
}
