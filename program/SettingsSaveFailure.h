#pragma once

#include <cstdint>
#include <string>

class QWidget;

// A settings failure as the stores give it: 0 none; the system's error
// number (errno) of a save that failed; or, for a file that exists but could
// not be read, that error number negated (SettingsReadFailure). A store
// never saves over a file it could not read, so a change refused for that
// reason comes back as a read failure.
constexpr int32_t SettingsReadFailure(int32_t error) { return error > 0 ? -error : error; }

// What the program does with settings it could not save: a store whose file
// is the store (the servers) keeps no change it could not write; a reader
// with built-in defaults, or a setting the program remembers, keeps them in
// memory until it ends.
enum class SettingsKept { NotKept, UntilExit };

// Tells the user that a change of the settings could not be written to
// `file`, with the system's reason (the error number a settings save gives)
// and what is kept, in a modal warning over `parent`. The pages that save
// call it in place of their confirmation, so that a page never claims a
// change that is not on disk. A read failure (a negative code) is told as
// one: the change was refused because the file could not be read.
void ShowSettingsSaveFailure(QWidget* parent, int32_t error, const std::wstring& file,
                             SettingsKept kept = SettingsKept::NotKept);

// Tells the user that the server he edited had been deleted by another
// program meanwhile, and that his edit was kept as a new server.
void ShowServerKeptAsNew(QWidget* parent);

// Notes the failure of a reader that could not keep its built-in defaults
// in its file (a folder that cannot be written, a full disk, a folder in the
// file's place) or could not read that file: the first failure of each
// file, unless that file's failure was told already in this run. The
// readers go on with their defaults; the user is told by
// ShowPendingSettingsFailure.
void NoteSettingsFailure(int32_t code, const std::wstring& file);
// Notes, for a run of root's, that nothing can be kept at `file` because
// anyone may change a folder on the way (platform::RootMayKeepFilesAt):
// told once, naming the folder, why and what to do; the failures of every
// file of that folder are then not told again by the calls below.
void NoteSettingsKeptNowhere(const std::wstring& file);
// True when a failure of `file` was noted or told in this run.
bool SettingsFailureKnown(const std::wstring& file);
// Forgets every failure noted or told, as a process that starts the program
// anew on another program folder (a test's case) needs: what this run told
// of one folder says nothing of the next.
void ForgetSettingsFailures();
// Shows the failures noted and not yet told, over `parent`, in one warning
// that names each file once.
void ShowPendingSettingsFailure(QWidget* parent);
// Tells the failure of a save the program makes on its own (the last
// connection, the Bluetooth devices bound), unless a failure of the same
// file has been told already in this run (at start, or by an earlier save):
// each file that cannot be kept is named once. What such a save keeps is
// kept until the program ends.
void ShowSettingsFailureOnce(QWidget* parent, int32_t error, const std::wstring& file);
