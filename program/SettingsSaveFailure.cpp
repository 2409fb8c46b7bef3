#include "program/SettingsSaveFailure.h"

#include "program/JSettings.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

// The readers and the pages run on the GUI thread; the atomics and the
// mutex only keep a stray use elsewhere harmless.
std::mutex g_pendingMutex;
int32_t g_pendingFailure = 0;
std::wstring g_pendingFile;
std::atomic<bool> g_failureShown{false};

// The failures told so far in this run, by code.
std::mutex g_toldMutex;
std::vector<int32_t> g_told;

// True the first time a failure of this code is to be told in this run.
bool FirstTelling(int32_t code) {
    const std::lock_guard<std::mutex> hold(g_toldMutex);
    if (std::find(g_told.begin(), g_told.end(), code) != g_told.end()) return false;
    g_told.push_back(code);
    return true;
}

}  // namespace

void ShowSettingsSaveFailure(QWidget* parent, int32_t error, const std::wstring& file, SettingsKept kept) {
    const QString reason = QString::fromStdWString(JSettings::errorText(error < 0 ? -error : error));
    const QString path = QString::fromStdWString(file);
    QString text =
        error < 0
            ? QCoreApplication::translate("SettingsSaveFailure", "The settings file %1 could not be read: %2")
                  .arg(path, reason)
            : QCoreApplication::translate("SettingsSaveFailure", "The settings could not be saved to %1: %2")
                  .arg(path, reason);
    if (kept == SettingsKept::UntilExit)
        text += QLatin1Char('\n') +
                (error < 0 ? QCoreApplication::translate("SettingsSaveFailure",
                                                         "The built-in settings are used until the program ends.")
                           : QCoreApplication::translate("SettingsSaveFailure",
                                                         "The settings are kept until the program ends."));
    QMessageBox::warning(parent, QCoreApplication::translate("SettingsSaveFailure", "Warning"), text,
                         QMessageBox::Ok);
}

void ShowServerKeptAsNew(QWidget* parent) {
    QMessageBox::information(
        parent, QCoreApplication::translate("SettingsSaveFailure", "Information"),
        QCoreApplication::translate("SettingsSaveFailure",
                                    "The server had been deleted by another program; your changes were saved "
                                    "as a new server."),
        QMessageBox::Ok);
}

void NoteSettingsFailure(int32_t code, const std::wstring& file) {
    const std::lock_guard<std::mutex> hold(g_pendingMutex);
    if (code == 0 || g_pendingFailure != 0) return;
    g_pendingFailure = code;
    g_pendingFile = file;
}

void ShowPendingSettingsFailure(QWidget* parent) {
    int32_t code = 0;
    std::wstring file;
    {
        const std::lock_guard<std::mutex> hold(g_pendingMutex);
        code = g_pendingFailure;
        file = g_pendingFile;
    }
    if (code == 0 || g_failureShown.exchange(true)) return;
    // The readers go on with their built-in defaults.
    if (FirstTelling(code)) ShowSettingsSaveFailure(parent, code, file, SettingsKept::UntilExit);
}

void ShowSettingsFailureOnce(QWidget* parent, int32_t error, const std::wstring& file) {
    if (error != 0 && FirstTelling(error)) ShowSettingsSaveFailure(parent, error, file, SettingsKept::UntilExit);
}
