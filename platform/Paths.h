#pragma once

#include "platform/Export.h"

#include <cstdio>
#include <string>
#include <sys/types.h>

namespace platform {

// The folder of the running program (where the executable lies), unless a
// test or the environment variable BRANTOR_PROGRAM_DIR set another one.
PLATFORM_API std::string ProgramFolder();
PLATFORM_API void SetProgramFolder(const std::string& folder);

// Resolves a root-folder path of the original ("\x.log", "/configs/a.brt",
// "runtime.log") to a file inside the program folder; backslashes become
// slashes. An absolute path that already lies inside the program folder is
// returned unchanged.
PLATFORM_API std::string ResolveRootPath(const std::string& path);

// Creates `folder` with every folder missing above it. The work is done
// under FolderOwnerAccess: run through sudo in a user's program folder, the
// folders are made as his (his owner, the folder's group), and never where
// he could not make them himself, whatever names he swaps meanwhile. Each
// folder is made under a temporary name (MakeTemporary), given to the
// folder it is made in (GiveToFolderOwner) and only then put under its
// name. A folder that exists already is left as it is. 0 when the folder
// is there afterwards, else the system's error number.
PLATFORM_API int CreateFolders(const std::string& folder);

// Gives an entry this process has just made in `folder` its final owner,
// group and rights, before it is put under the name the program reads.
// A `fresh` entry (not one that replaces another) takes the folder's owner
// and group, as far as this user may: only root may give an entry away,
// and root's work in a folder another user controls is done under
// FolderOwnerAccess, with his rights alone, so no name swapped meanwhile
// leads this to give anything away; anyone's EPERM is no failure. Root's
// work for a group or for anyone is given away by its guard (HandOver), to
// root and the group, or to root. In a team's folder (FolderTeam), what
// anyone makes or rewrites there is the team's, with the owner's rights
// for the group. 0, or the system's error number.
PLATFORM_API int GiveToFolderOwner(int fd, const std::string& folder, bool fresh = true);

// Makes a file (or with O_DIRECTORY in `flags`, a folder) under a name of
// its own beside `target`, "<target>.<process>-<number>.tmp", with `mode`
// (see CreationMode), opened with `flags` (a folder read-only) and locked
// until the handle is closed: one that nobody holds was left by a run that
// stopped. It is made owner-only and locked before it is given `mode`, so
// that nobody else can take its lock first; nothing here waits for a lock.
// A default access-control list of the folder gives the users and groups
// it names no write to it. The handle, with the name in `made`; -1 with
// errno when nothing was made.
PLATFORM_API int MakeTemporary(const std::string& target, mode_t mode, int flags, std::string& made);

// Takes away what runs that stopped left beside `target` under temporary
// names (a folder only while empty); what another run holds stays.
PLATFORM_API void RemoveStaleTemporaries(const std::string& target);

// Opens the lock file at `path` for reading and writing, making it (owner-
// only, and given to its folder as GiveToFolderOwner gives a settings file)
// where it is missing, under FolderOwnerAccess. Only those who may open it
// for writing can open it at all, so a lock held on it (flock) is held by
// one of them: whoever may only read the folder can hold none. The handle,
// or -1 with errno.
PLATFORM_API int OpenLockFile(const std::string& path);

// Opens the log or trace file at `path` for appending (and reading), as
// fopen's "a+" does, under FolderOwnerAccess: a file this call creates in a
// user's program folder is his (made as CreateFolders makes a folder, and
// given to its folder as GiveToFolderOwner gives it), and one he could not
// append to himself is not opened. Null, with errno set, when it cannot be opened; a warning on
// stderr says so, once for each file.
PLATFORM_API std::FILE* OpenAppendFile(const std::string& path);

}  // namespace platform
