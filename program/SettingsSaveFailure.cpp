#include "program/SettingsSaveFailure.h"

#include "platform/FolderOwnerAccess.h"
#include "program/JSettings.h"
#include "program/WideText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// The readers and the pages run on the GUI thread; the mutex only keeps a
// stray use elsewhere harmless.
std::mutex g_mutex;

struct Failure {
    int32_t code;
    std::wstring file;
};
// The failures noted and not told yet, each file once, in the order noted.
std::vector<Failure> g_pending;
// The failures told in this run.
std::vector<Failure> g_told;

std::wstring FolderOf(const std::wstring& file) {
    const size_t slash = file.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash);
}

// Whether `failure` is one of `failures`: the same file, or, for a folder
// where nothing can be kept, any file of that folder (the folder is what
// is told).
bool Among(const std::vector<Failure>& failures, const Failure& failure) {
    return std::any_of(failures.begin(), failures.end(), [&](const Failure& f) {
        return f.file == failure.file || (failure.code == platform::kOpenToAnyone && f.code == failure.code &&
                                          FolderOf(f.file) == FolderOf(failure.file));
    });
}

bool Told(const std::wstring& file) { return Among(g_told, {0, file}); }

// "a, b and c".
QString NameList(const QStringList& names) {
    if (names.size() < 2) return names.join(QString());
    return QCoreApplication::translate("SettingsSaveFailure", "%1 and %2")
        .arg(names.mid(0, names.size() - 1).join(QStringLiteral(", ")), names.last());
}

// The failures of `failures` as one warning, each file named once, then
// what is kept. Files of one folder that failed for one reason (a folder
// that cannot be written fails them all) share a line: the folder and the
// reason are said once, the files by their names.
void ShowFailures(QWidget* parent, const std::vector<Failure>& failures, SettingsKept kept) {
    if (failures.empty()) return;
    struct Line {
        int32_t code;
        QString folder;
        QStringList paths;
        QStringList names;
    };
    std::vector<Line> lines;
    for (const Failure& f : failures) {
        const QFileInfo file(QString::fromStdWString(f.file));
        const QString folder = file.path();
        auto line = std::find_if(lines.begin(), lines.end(),
                                 [&](const Line& l) { return l.code == f.code && l.folder == folder; });
        if (line == lines.end()) line = lines.insert(lines.end(), Line{f.code, folder, {}, {}});
        line->paths << QString::fromStdWString(f.file);
        line->names << file.fileName();
    }
    QStringList text;
    bool unread = false;
    bool unsaved = false;
    for (const Line& l : lines) {
        const QString reason = QString::fromStdWString(JSettings::errorText(l.code < 0 ? -l.code : l.code));
        (l.code < 0 ? unread : unsaved) = true;
        if (l.code == platform::kOpenToAnyone) {
            // Root's run in a folder anyone may change keeps nothing there:
            // the folder is told, with why and what to do, not each file.
            std::string why;
            platform::RootMayKeepFilesAt(WideToLocalPath(l.paths.first().toStdWString()), &why);
            text << QCoreApplication::translate("SettingsSaveFailure",
                                                "The settings cannot be kept in %1: anyone may change it (%2). "
                                                "Take that right away (chmod o-w), or run Brantor as the "
                                                "folder's owner.")
                        .arg(l.folder, QString::fromLocal8Bit(why.c_str()));
        } else if (l.paths.size() == 1)
            text << (l.code < 0 ? QCoreApplication::translate("SettingsSaveFailure",
                                                              "The settings file %1 could not be read: %2")
                                : QCoreApplication::translate("SettingsSaveFailure",
                                                              "The settings could not be saved to %1: %2"))
                        .arg(l.paths.first(), reason);
        else
            text << (l.code < 0 ? QCoreApplication::translate("SettingsSaveFailure",
                                                              "The settings files %1 in %2 could not be read: %3")
                                : QCoreApplication::translate("SettingsSaveFailure",
                                                              "The settings could not be saved to %1 in %2: %3"))
                        .arg(NameList(l.names), l.folder, reason);
    }
    if (kept == SettingsKept::UntilExit) {
        if (unsaved)
            text << QCoreApplication::translate("SettingsSaveFailure", "The settings are kept until the program ends.");
        if (unread)
            text << QCoreApplication::translate("SettingsSaveFailure",
                                                "The built-in settings are used until the program ends.");
    }
    QMessageBox::warning(parent, QCoreApplication::translate("SettingsSaveFailure", "Warning"),
                         text.join(QLatin1Char('\n')), QMessageBox::Ok);
}

}  // namespace

void ShowSettingsSaveFailure(QWidget* parent, int32_t error, const std::wstring& file, SettingsKept kept) {
    ShowFailures(parent, {{error, file}}, kept);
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
    if (code == 0) return;
    const std::lock_guard<std::mutex> hold(g_mutex);
    if (Among(g_told, {code, file}) || Among(g_pending, {code, file})) return;
    g_pending.push_back({code, file});
}

void NoteSettingsKeptNowhere(const std::wstring& file) {
    NoteSettingsFailure(platform::RootMayKeepFilesAt(WideToLocalPath(file)), file);
}

bool SettingsFailureKnown(const std::wstring& file) {
    const std::lock_guard<std::mutex> hold(g_mutex);
    return Told(file) || std::any_of(g_pending.begin(), g_pending.end(),
                                     [&](const Failure& f) { return f.file == file; });
}

void ForgetSettingsFailures() {
    const std::lock_guard<std::mutex> hold(g_mutex);
    g_pending.clear();
    g_told.clear();
}

void ShowPendingSettingsFailure(QWidget* parent) {
    std::vector<Failure> failures;
    {
        const std::lock_guard<std::mutex> hold(g_mutex);
        failures.swap(g_pending);
        g_told.insert(g_told.end(), failures.begin(), failures.end());
    }
    // The readers go on with their built-in defaults.
    ShowFailures(parent, failures, SettingsKept::UntilExit);
}

void ShowSettingsFailureOnce(QWidget* parent, int32_t error, const std::wstring& file) {
    if (error == 0) return;
    {
        const std::lock_guard<std::mutex> hold(g_mutex);
        if (Among(g_told, {error, file})) return;
        g_told.push_back({error, file});
        // Told now: a failure of the same file noted earlier is not told again.
        g_pending.erase(std::remove_if(g_pending.begin(), g_pending.end(),
                                       [&](const Failure& f) { return f.file == file; }),
                        g_pending.end());
    }
    ShowSettingsSaveFailure(parent, error, file, SettingsKept::UntilExit);
}
