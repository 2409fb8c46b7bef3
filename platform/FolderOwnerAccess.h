#pragma once

#include "platform/Export.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Makes the file work of one scope in a folder another user controls use no
// more than his rights. A run through sudo in a user's program folder must
// not let him steer root's writes with links he plants or names he swaps:
// with this guard, whatever the kernel would refuse him it refuses the
// program too, and whatever the program creates there is made as his.
//
// The user is the innermost owner other than root of the folders from the
// one `path` lies in up to "/" (a level that is a symbolic link counts with
// the link's owner first, then its target's). When the process runs as
// root and that user is not root, the calling thread's file-system user,
// group and supplementary groups become his until the guard ends; every
// other thread keeps its own (a thread started under the guard would begin
// with the owner's: none is started in its scope). A run by an ordinary
// user, and root in a tree only root controls, are left as they are. A
// guard inside another on the same thread changes nothing more.
class PLATFORM_API FolderOwnerAccess {
public:
    explicit FolderOwnerAccess(const std::string& path);
    ~FolderOwnerAccess();
    FolderOwnerAccess(const FolderOwnerAccess&) = delete;
    FolderOwnerAccess& operator=(const FolderOwnerAccess&) = delete;

    // 0 when the work may go on; else the system's error number for an
    // identity that could not be taken on: the work must then not be done,
    // for done as root it would be done with more than the owner's rights.
    int error() const { return error_; }
    // True while this guard holds the thread to the owner's identity.
    bool actsAsOwner() const { return switched_; }

private:
    int error_ = 0;
    bool switched_ = false;
    uid_t savedUid_ = 0;
    gid_t savedGid_ = 0;
    std::vector<gid_t> savedGroups_;
};

// The user who controls the folder `path` lies in, as the guard finds him,
// with the group new entries take: false when only root does.
PLATFORM_API bool FolderController(const std::string& path, uid_t& uid, gid_t& gid);

}  // namespace platform
