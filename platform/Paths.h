#pragma once

#include "platform/Export.h"

#include <cstdio>
#include <string>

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

// Creates `folder` with every folder missing above it. Each folder created
// takes the owner and group of the folder it is made in, so that a run
// through sudo in a user's program folder does not leave him a "configs" he
// may no longer write; a folder that exists already is left as it is. Only
// root may give a folder away: anyone else's EPERM is no failure, his
// folder being one he could make there himself. 0 when the folder is there
// afterwards, else the system's error number.
PLATFORM_API int CreateFolders(const std::string& folder);

// Gives a file that this process has just created in `folder` the folder's
// owner and group, for the same reason; EPERM of an ordinary user is no
// failure. 0, or the system's error number.
PLATFORM_API int GiveToFolderOwner(int fd, const std::string& folder);

// Opens the log or trace file at `path` for appending (and reading), as
// fopen's "a+" does. A file this call creates is its folder's owner's (as
// GiveToFolderOwner); one that is there already keeps its owner. Null, with
// errno set, when it cannot be opened.
PLATFORM_API std::FILE* OpenAppendFile(const std::string& path);

}  // namespace platform
