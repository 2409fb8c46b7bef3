#pragma once

#include "platform/Export.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Who besides root could change what a path leads to: the owner of any
// folder on the way, a group or anyone that may write one, the planter of a
// link on the way (and then every level of where it leads). A write right
// counts wherever it is given: by the mode bits, or by a level's
// access-control list (each user and group it names, and the owning
// group's entry, as far as its mask lets them write). In a folder with the
// sticky bit an entry that is there counts with its owner, and one that is
// missing with whoever may write the folder, since he may make it; a
// folder's default list does not count, since what this process makes
// (MakeTemporary) gives the users and groups such a list names no write.
// A level that cannot be looked at, or whose rights cannot be read in full,
// counts with anyone.
struct PLATFORM_API PathControl {
    enum class Kind {
        RootAlone,  // nobody but root could change any level
        User,       // one user (and root): `uid`, new entries in group `gid`
        Group,      // the members of group `gid`, or one user in it as well
        Anyone,     // any user, or several that no one identity stands for
    };
    Kind kind = Kind::RootAlone;
    // With Anyone: any user at all could (a level anyone may write, or
    // whose rights cannot be read), not only several.
    bool openToAll = false;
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

// The identity the work done for a group or for anyone is done as: a user
// and group number that neither the user nor the group database knows, so
// that no other program runs as it and nothing is anybody's but the work's
// own while it lasts. Chosen once, from the top of the ordinary range down.
PLATFORM_API uid_t NoOneId();

// Gives an entry this thread has just made (`fd`, any handle on it) its
// final owner, group and rights now, before it is put under the name the
// program reads: under a guard whose work is done for a group, to root and
// the group (the group with the owner's rights); under one that works as a
// user outside his folder's group, to him with that group. Root is back
// for the hand-over alone; the thread then works as before. `asked` (when
// given) says whether a guard asks for a hand-over at all: not when the
// thread works as itself or as a user in his folder's group, whose entries
// are as made. 0 when it was given (or had been, or none was asked for);
// else the system's error number: the kernel refused root the change (a
// process without the right to give files away or change their modes), or
// the entry is not one the work made. Such an entry must not be put under
// its name.
PLATFORM_API int HandOver(int fd, bool* asked = nullptr);

// `mode` less the process's umask, read without changing it: the mode an
// entry is to have, which a folder's default access-control list would
// otherwise put in the umask's place.
PLATFORM_API mode_t CreationMode(mode_t mode);

// Sets the mode of what `fd` holds as fchmod does. On an entry with an
// access-control list, the owning group gets the mode's group bits, and
// every user and group the list names keeps no more than it has now nor
// more than the group bits: giving the group more never gives them more.
// `namedAtMost` (three bits, rwx), when given, stands for what the list
// lets them now (its mask): an entry made owner-only whose named users and
// groups are to keep what its final mode would have let them. 0, or the
// system's error number.
PLATFORM_API int SetMode(int fd, mode_t mode, int namedAtMost = -1);

// The team whose folder `folder` is, for this thread: a group that may
// write the folder (by its mode bits or its access-control list), that
// this thread works in and that someone besides this user (and root) is
// in, the folder's own group first; whoever made the folder, and whatever
// his primary group. None for a folder no group may write, or only his own
// group (named after him, as most users have, with nobody else in it).
PLATFORM_API bool FolderTeam(const std::string& folder, gid_t& team);

// What a write refused for the folder it is in says: root's work in a
// folder anyone could change (FolderOwnerAccess). Out of the range of the
// system's error numbers.
constexpr int kOpenToAnyone = 4096;

// The words for an error number a file work gives: the system's, or for
// kOpenToAnyone that anyone may change the folder.
PLATFORM_API std::string FileWorkErrorText(int error);

// Whether root's file work may keep what it writes at `path`: 0, or
// kOpenToAnyone when any user at all could change a folder on the way (or
// who may cannot be read), with where and why in words in `why`. Root's work
// there could only be done with anyone's rights and left to root, which
// its own next run, again with anyone's rights, could neither read nor
// write: nothing is written there. Always 0 for an ordinary user's run.
PLATFORM_API int RootMayKeepFilesAt(const std::string& path, std::string* why = nullptr);

// Gives what `fd` holds to `team` with the owner's rights for the group
// (SetMode: no one a list names gains by it). 0, or the system's error
// number.
PLATFORM_API int GiveToTeam(int fd, gid_t team);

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
// groups; a group as NoOneId() in that group alone; anyone as NoOneId()
// with no group. Every other thread keeps its own (a thread started under
// the guard would begin with the same: none is started in its scope). A run
// by an ordinary user, and root in a tree only root controls, are left as
// they are. A guard inside another on the same thread changes nothing more.
//
// Where any user at all could change the path, root's work writes nothing
// there (RootMayKeepFilesAt): a guard for writing fails with kOpenToAnyone,
// one for reading reads with anyone's rights. Where several could that no
// one identity stands for, it works with anyone's rights (which let it
// write nothing there) and hands what it made to root.
//
// What the work makes for a group is not left to NoOneId(): each entry is
// given with HandOver, on its handle and before it is put under its name,
// to root and that group (with the group given the rights the program gave
// its owner), so that a run stopped at any point leaves nothing the
// program reads to that identity. A user
// works in his folder's group only where he is in it; elsewhere in his
// own, and what is made is given the folder's group, as a first start
// through sudo has always left it.
class PLATFORM_API FolderOwnerAccess {
public:
    enum class Work { Read, Write };
    explicit FolderOwnerAccess(const std::string& path, Work work = Work::Write);
    ~FolderOwnerAccess();
    FolderOwnerAccess(const FolderOwnerAccess&) = delete;
    FolderOwnerAccess& operator=(const FolderOwnerAccess&) = delete;

    // 0 when the work may go on; else the system's error number for an
    // identity that could not be taken on, or kOpenToAnyone for writing
    // where anyone could change the path: the work must then not be done,
    // for done as root it would be done with more than the weakest's rights.
    int error() const { return error_; }
    // True while this guard holds the thread to another identity.
    bool actsAsOwner() const { return switched_; }

private:
    friend int HandOver(int fd, bool* asked);
    int handOver(int fd);

    int error_ = 0;
    bool switched_ = false;
    bool handsOver_ = false;
    uid_t handOverUid_ = 0;
    gid_t handOverGid_ = 0;
    bool widensGroup_ = false;  // the group is given the owner's rights
    uid_t actingUid_ = 0;
    gid_t actingGid_ = 0;
    std::vector<gid_t> actingGroups_;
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
