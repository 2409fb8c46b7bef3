#pragma once

#include "platform/Export.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Who besides root could change what a path leads to: the owner of any
// folder on the way, a group or anyone that may write one, the planter of a
// link on the way (and then every level of where it leads). In a folder
// with the sticky bit an entry that is there counts with its owner, and one
// that is missing with whoever may write the folder, since he may make it.
// A level that cannot be looked at counts with anyone.
struct PLATFORM_API PathControl {
    enum class Kind {
        RootAlone,  // nobody but root could change any level
        User,       // one user (and root): `uid`, new entries in group `gid`
        Group,      // the members of group `gid`, or one user in it as well
        Anyone,     // any user, or several that no one identity stands for
    };
    Kind kind = Kind::RootAlone;
    uid_t uid = 0;
    gid_t gid = 0;
    // Where it was found, in words ("/tmp/prog is user 1000's", "group 50
    // may write /opt/app", ...): the first level that counted.
    std::string reason;
};

// Walks `path` from "/" with handles (no level is looked at twice by name),
// following links as the system would, and says who, at the weakest, could
// change it. `withEntry` counts the entry itself too: its owner and who may
// write it (as for a library about to be loaded).
PLATFORM_API PathControl WhoMayChange(const std::string& path, bool withEntry = false);

// The identity that stands for nobody's rights but those every user has:
// the work done for "anyone" is done as this user, with no group.
inline constexpr uid_t kNoOneUid = 65534;
inline constexpr gid_t kNoOneGid = 65534;

// Makes the file work of one scope at a path someone other than root could
// change use no more than the rights of the weakest who could: run through
// sudo in a user's program folder, or in a folder a group or anyone may
// write, links planted and names swapped there must not steer root's
// writes. Whatever the kernel would refuse the weakest, it refuses the
// program too, and whatever the program creates there is made as his.
//
// When the process runs as root and the path is not root's alone, the
// calling thread's file-system user, group and supplementary groups become
// those of the weakest until the guard ends: a user as himself with his
// groups; a group as a user with no rights of his own in that group alone;
// anyone as a user with no rights of his own and no group. Every other
// thread keeps its own (a thread started under the guard would begin with
// the same: none is started in its scope). A run by an ordinary user, and
// root in a tree only root controls, are left as they are. A guard inside
// another on the same thread changes nothing more.
class PLATFORM_API FolderOwnerAccess {
public:
    explicit FolderOwnerAccess(const std::string& path);
    ~FolderOwnerAccess();
    FolderOwnerAccess(const FolderOwnerAccess&) = delete;
    FolderOwnerAccess& operator=(const FolderOwnerAccess&) = delete;

    // 0 when the work may go on; else the system's error number for an
    // identity that could not be taken on: the work must then not be done,
    // for done as root it would be done with more than the weakest's rights.
    int error() const { return error_; }
    // True while this guard holds the thread to another identity.
    bool actsAsOwner() const { return switched_; }

private:
    int error_ = 0;
    bool switched_ = false;
    uid_t savedUid_ = 0;
    gid_t savedGid_ = 0;
    std::vector<gid_t> savedGroups_;
};

// True when, run as root, code may be loaded from `file`: nobody but root
// could change the file or any level on the way to it. Otherwise false,
// with the reason in words in `why`. An ordinary user's run trusts as the
// system lets it (always true).
PLATFORM_API bool RootMayLoadCodeFrom(const std::string& file, std::string* why);

}  // namespace platform
