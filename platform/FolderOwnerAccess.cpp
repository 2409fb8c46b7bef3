#include "platform/FolderOwnerAccess.h"

#include <acl/libacl.h>
#include <sys/acl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// The guard that holds this thread to another identity, while one does: a
// guard inside it leaves that as it is, and what is made meanwhile is handed
// to it.
thread_local FolderOwnerAccess* t_holding = nullptr;

// As many links as the system itself follows on one path.
constexpr int kMostLinks = 40;

// The system calls themselves, not the C library's wrappers: the library
// hands setgroups to every thread of the process, while the file-system
// identity and the groups are each thread's own in the kernel, and only
// this thread's may change. A value of -1 changes nothing and gives the
// current one.
long SetFsUid(uid_t uid) { return ::syscall(SYS_setfsuid, uid); }
long SetFsGid(gid_t gid) { return ::syscall(SYS_setfsgid, gid); }
int SetThreadGroups(const std::vector<gid_t>& groups) {
    return int(::syscall(SYS_setgroups, groups.size(), groups.empty() ? nullptr : groups.data()));
}
uid_t CurrentFsUid() { return uid_t(SetFsUid(uid_t(-1))); }
gid_t CurrentFsGid() { return gid_t(SetFsGid(gid_t(-1))); }

// The user database, read under one lock: enumerating it is not safe on two
// threads at once.
std::mutex g_usersMutex;

// Looks an entry of the user or group database up with one of the C
// library's reentrant calls, in a buffer grown until the entry fits: the
// entry, or null when there is none or it cannot be read.
template <typename Entry, typename Lookup>
const Entry* LookUp(int sizeName, std::vector<char>& buffer, Entry& entry, Lookup lookup) {
    const long size = ::sysconf(sizeName);
    buffer.assign(size_t(size > 0 ? size : 16384), 0);
    Entry* found = nullptr;
    int error = 0;
    while ((error = lookup(&entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (size_t(1) << 24))
        buffer.resize(buffer.size() * 2);
    return error == 0 ? found : nullptr;
}

bool UserEntry(uid_t uid, std::string& name, gid_t& gid) {
    std::vector<char> buffer;
    passwd entry {};
    const passwd* found = LookUp(_SC_GETPW_R_SIZE_MAX, buffer, entry, [uid](passwd* e, char* b, size_t n, passwd** f) {
        return ::getpwuid_r(uid, e, b, n, f);
    });
    if (!found) return false;
    name = found->pw_name;
    gid = found->pw_gid;
    return true;
}

// The groups the user has on this system: those the user database gives
// him, or, for a user it does not know, the one group `fallback`.
std::vector<gid_t> GroupsOf(uid_t uid, gid_t fallback) {
    std::string name;
    gid_t primary = 0;
    if (!UserEntry(uid, name, primary)) return {fallback};
    std::vector<gid_t> groups(64);
    for (int attempt = 0; attempt < 8; ++attempt) {
        int count = int(groups.size());
        if (::getgrouplist(name.c_str(), primary, groups.data(), &count) >= 0) {
            groups.resize(size_t(count));
            return groups;
        }
        groups.resize(size_t(count > int(groups.size()) ? count : int(groups.size()) * 2));
    }
    return {primary};
}

// Every user who is in group `gid`: named in it, or with it as his own. No
// answer for a group the database does not know (a process may still hold
// it, so nobody can say who is in it).
std::optional<std::set<uid_t>> MembersOf(gid_t gid) {
    std::set<uid_t> members;
    std::vector<std::string> names;
    {
        std::vector<char> buffer;
        group entry {};
        const group* found = LookUp(_SC_GETGR_R_SIZE_MAX, buffer, entry, [gid](group* e, char* b, size_t n, group** f) {
            return ::getgrgid_r(gid, e, b, n, f);
        });
        if (!found) return std::nullopt;
        for (char** m = found->gr_mem; m && *m; ++m) names.emplace_back(*m);
    }
    std::lock_guard<std::mutex> lock(g_usersMutex);
    ::setpwent();
    std::vector<char> buffer(16384);
    while (true) {
        passwd entry {};
        passwd* found = nullptr;
        const int error = ::getpwent_r(&entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (size_t(1) << 22)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !found) break;
        if (found->pw_gid == gid || std::find(names.begin(), names.end(), found->pw_name) != names.end())
            members.insert(found->pw_uid);
    }
    ::endpwent();
    return members;
}

// Whether the user database knows the user, with his primary group.
bool Known(uid_t uid, gid_t& primary) {
    std::string name;
    return UserEntry(uid, name, primary);
}

// Who besides its owner may write one file or folder: the owner's rights
// are his whatever else is given.
struct Writers {
    std::vector<uid_t> users;
    std::vector<gid_t> groups;
    bool anyone = false;
    bool unreadable = false;  // its rights could not be read in full

    bool any() const { return anyone || unreadable || !users.empty() || !groups.empty(); }
};

// Calls `each` with every entry of a list, its tag and whether it lets
// write; false when the list cannot be read in full.
template <typename Each>
bool ForEachEntry(acl_t list, Each each) {
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY;; which = ACL_NEXT_ENTRY) {
        const int got = ::acl_get_entry(list, which, &entry);
        if (got <= 0) return got == 0;
        acl_tag_t tag;
        acl_permset_t perms;
        if (::acl_get_tag_type(entry, &tag) != 0 || ::acl_get_permset(entry, &perms) != 0) return false;
        const int writes = ::acl_get_perm(perms, ACL_WRITE);
        if (writes < 0 || !each(entry, tag, writes == 1)) return false;
    }
}

// The write rights a list gives, as far as its mask lets them: a named user
// as that user, a named group and the owning group's entry (`owningGroup`)
// as that group, the entry for others as anyone.
bool ReadList(acl_t list, gid_t owningGroup, Writers& writers) {
    bool maskWrites = true;
    if (!ForEachEntry(list, [&](acl_entry_t, acl_tag_t tag, bool writes) {
            if (tag == ACL_MASK) maskWrites = writes;
            return true;
        }))
        return false;
    return ForEachEntry(list, [&](acl_entry_t entry, acl_tag_t tag, bool writes) {
        if (!writes) return true;
        switch (tag) {
            case ACL_USER:
            case ACL_GROUP: {
                void* qualifier = ::acl_get_qualifier(entry);
                if (!qualifier) return false;
                const unsigned id = tag == ACL_USER ? unsigned(*static_cast<uid_t*>(qualifier))
                                                    : unsigned(*static_cast<gid_t*>(qualifier));
                ::acl_free(qualifier);
                if (maskWrites && tag == ACL_USER) writers.users.push_back(uid_t(id));
                if (maskWrites && tag == ACL_GROUP) writers.groups.push_back(gid_t(id));
                break;
            }
            case ACL_GROUP_OBJ:
                if (maskWrites) writers.groups.push_back(owningGroup);
                break;
            case ACL_OTHER:
                writers.anyone = true;
                break;
            default:
                break;
        }
        return true;
    });
}

// Who besides its owner may write what `fd` (a handle from the walk, on an
// entry that is no link) holds: its list of `type`, read through the handle
// itself, never through a name. Where the file system keeps no lists, the
// mode bits alone; for the access list, which the mode bits mirror when
// there is no list, also where the list is missing. A default list that is
// missing gives no one anything.
Writers ListWriters(int fd, const struct stat& st, acl_type_t type) {
    Writers writers;
    const std::string viaHandle = "/proc/self/fd/" + std::to_string(fd);
    acl_t list = ::acl_get_file(viaHandle.c_str(), type);
    if (!list) {
        if (errno == ENOTSUP || errno == EOPNOTSUPP) {
            if (type == ACL_TYPE_ACCESS) {
                if (st.st_mode & S_IWGRP) writers.groups.push_back(st.st_gid);
                if (st.st_mode & S_IWOTH) writers.anyone = true;
            }
        } else {
            writers.unreadable = true;
        }
        return writers;
    }
    if (!ReadList(list, st.st_gid, writers)) writers.unreadable = true;
    ::acl_free(list);
    return writers;
}

// What a walk found: each who could change a level, with where it was
// first found.
struct Found {
    std::map<uid_t, gid_t> users;  // a user, and the group of the innermost level he owns
    std::set<gid_t> groups;
    bool anyone = false;
    std::map<uid_t, std::string> userReasons;
    std::map<gid_t, std::string> groupReasons;
    std::string anyoneReason;

    void user(uid_t uid, gid_t gid, const std::string& where) {
        if (uid == 0) return;
        users[uid] = gid;
        userReasons.insert({uid, where + " is user " + std::to_string(uid) + "'s"});
    }
    void group(gid_t gid, const std::string& where) {
        groups.insert(gid);
        groupReasons.insert({gid, "group " + std::to_string(gid) + " may write " + where});
    }
    void everyone(const std::string& why) {
        if (!anyone) anyoneReason = why;
        anyone = true;
    }
    // Those besides the owner who may write `where` (or, for a folder's
    // default list, what is made in it). A user a list names works in his
    // own group, never in the one of the level that names him.
    void writers(const Writers& w, const std::string& where) {
        if (w.unreadable) everyone("who may write " + where + " cannot be read");
        if (w.anyone) everyone("anyone may write " + where);
        for (const gid_t gid : w.groups) group(gid, where);
        for (const uid_t uid : w.users) {
            if (uid == 0) continue;
            gid_t primary = 0;
            users.emplace(uid, Known(uid, primary) ? primary : gid_t(NoOneId()));
            userReasons.insert({uid, "user " + std::to_string(uid) + " may write " + where});
        }
    }
};

std::string Joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

void Split(const std::string& path, std::vector<std::string>& into) {
    size_t start = 0;
    while (start < path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) into.push_back(path.substr(start, end - start));
        start = end + 1;
    }
}

// One level reached on the way: a handle on it, what it is and its name.
struct Level {
    int fd;
    struct stat st;
    std::string name;
    Writers writers;  // of a folder on the way
};

Found Walk(const std::string& path, bool withEntry) {
    Found found;
    std::string absolute = path;
    if (absolute.empty()) {
        found.everyone("no path");
        return found;
    }
    if (absolute[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) {
            found.everyone("the current folder cannot be looked at");
            return found;
        }
        absolute = std::string(cwd) + "/" + absolute;
    }
    // The names still to go, the next one last.
    std::vector<std::string> ahead;
    Split(absolute, ahead);
    std::reverse(ahead.begin(), ahead.end());

    std::vector<Level> levels;
    const auto closeAll = [&levels](size_t keep) {
        while (levels.size() > keep) {
            ::close(levels.back().fd);
            levels.pop_back();
        }
    };
    const auto openRoot = [&]() {
        Level root {::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC), {}, "/", {}};
        if (root.fd < 0 || ::fstat(root.fd, &root.st) != 0) {
            if (root.fd >= 0) ::close(root.fd);
            return false;
        }
        root.writers = ListWriters(root.fd, root.st, ACL_TYPE_ACCESS);
        levels.push_back(root);
        return true;
    };
    if (!openRoot()) {
        found.everyone("/ cannot be looked at");
        return found;
    }
    int links = 0;
    while (!ahead.empty()) {
        const std::string name = ahead.back();
        ahead.pop_back();
        if (name == ".") continue;
        if (name == "..") {
            if (levels.size() > 1) closeAll(levels.size() - 1);
            continue;
        }
        const Level& folder = levels.back();
        const bool last = ahead.empty();
        // The folder's owner may do anything in it.
        found.user(folder.st.st_uid, folder.st.st_gid, folder.name);
        const bool shared = folder.writers.any();
        const std::string here = Joined(folder.name, name);

        // The entry itself, never what a link of that name leads to: the
        // handle and what it says are of one and the same entry.
        Level entry {::openat(folder.fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC), {}, here, {}};
        if (entry.fd < 0) {
            const int error = errno;
            if (error == ENOENT) {
                // Whoever may write the folder may make what is missing. A
                // default list gives the users and groups it names nothing
                // of what this process makes: it is made with no write for
                // the group (the list's mask) and given its mode by
                // SetMode, which never raises a named entry.
                found.writers(folder.writers, folder.name);
            } else {
                found.everyone(here + " cannot be looked at");
            }
            break;
        }
        if (::fstat(entry.fd, &entry.st) != 0) {
            ::close(entry.fd);
            found.everyone(here + " cannot be looked at");
            break;
        }
        if (shared) {
            // With the sticky bit, an entry that is there is only its
            // owner's (and the folder owner's) to rename or remove.
            if (folder.st.st_mode & S_ISVTX)
                found.user(entry.st.st_uid, entry.st.st_gid, here);
            else
                found.writers(folder.writers, folder.name);
        }
        if (S_ISLNK(entry.st.st_mode)) {
            // Its planter chose where it leads; then every level of that.
            found.user(entry.st.st_uid, entry.st.st_gid, here);
            std::vector<char> target(PATH_MAX + 1);
            const ssize_t n = ::readlinkat(entry.fd, "", target.data(), target.size());
            ::close(entry.fd);
            if (n <= 0 || size_t(n) >= target.size()) {
                found.everyone(here + " leads nowhere that can be looked at");
                break;
            }
            // Links that loop: the work fails there as the system fails
            // it, and each link's folder has counted already.
            if (++links > kMostLinks) break;
            const std::string to(target.data(), size_t(n));
            std::vector<std::string> names;
            Split(to, names);
            for (auto it = names.rbegin(); it != names.rend(); ++it) ahead.push_back(*it);
            if (to[0] == '/') closeAll(1);
            continue;
        }
        if (last) {
            if (withEntry) {
                found.user(entry.st.st_uid, entry.st.st_gid, here);
                found.writers(ListWriters(entry.fd, entry.st, ACL_TYPE_ACCESS), here);
            }
            ::close(entry.fd);
            break;
        }
        // A file where a folder should be: the work fails there, and who
        // may put a folder in its place has counted with its folder.
        if (!S_ISDIR(entry.st.st_mode)) {
            ::close(entry.fd);
            break;
        }
        entry.writers = ListWriters(entry.fd, entry.st, ACL_TYPE_ACCESS);
        levels.push_back(entry);
    }
    closeAll(0);
    return found;
}

PathControl Decide(const Found& found) {
    PathControl control;
    if (found.anyone) {
        control.kind = PathControl::Kind::Anyone;
        control.openToAll = true;
        control.reason = found.anyoneReason;
        return control;
    }
    std::map<uid_t, gid_t> users = found.users;
    std::map<uid_t, std::string> userReasons = found.userReasons;
    std::set<gid_t> groups;
    for (const gid_t gid : found.groups) {
        std::optional<std::set<uid_t>> members = MembersOf(gid);
        if (!members) {
            groups.insert(gid);
            continue;
        }
        members->erase(0);
        // A group nobody but root is in adds nobody; one that only one
        // user is in (his own, as most users have) adds only him.
        if (members->empty()) continue;
        if (members->size() == 1) {
            users.insert({*members->begin(), gid});
            if (!found.userReasons.count(*members->begin())) userReasons[*members->begin()] = found.groupReasons.at(gid);
            continue;
        }
        groups.insert(gid);
    }
    if (users.empty() && groups.empty()) return control;
    if (groups.empty() && users.size() == 1) {
        control.kind = PathControl::Kind::User;
        control.uid = users.begin()->first;
        control.gid = users.begin()->second;
        control.reason = userReasons[control.uid];
        return control;
    }
    if (groups.size() == 1) {
        const gid_t gid = *groups.begin();
        bool allIn = true;
        for (const auto& user : users) {
            // A user the database does not know is in no group it can tell.
            std::string name;
            gid_t primary = 0;
            const std::vector<gid_t> his =
                UserEntry(user.first, name, primary) ? GroupsOf(user.first, primary) : std::vector<gid_t>();
            allIn = allIn && std::find(his.begin(), his.end(), gid) != his.end();
        }
        // A user in the group may do all its members may: the group is the
        // weaker of the two.
        if (allIn) {
            control.kind = PathControl::Kind::Group;
            control.gid = gid;
            control.reason = found.groupReasons.at(gid);
            return control;
        }
    }
    // Several that no one identity stands for: none of them has fewer
    // rights than anyone.
    control.kind = PathControl::Kind::Anyone;
    control.reason = !groups.empty() ? found.groupReasons.at(*groups.begin()) : userReasons.begin()->second;
    for (const auto& [uid, why] : userReasons)
        if (users.count(uid) && why != control.reason) {
            control.reason += ", and " + why;
            break;
        }
    return control;
}

// `mode` (of st_mode) with the group given the rights the owner has.
mode_t GroupAsOwner(mode_t mode) {
    mode &= 07777;
    return (mode & ~mode_t(S_IRWXG)) | ((mode & S_IRWXU) >> 3);
}

}  // namespace

PathControl WhoMayChange(const std::string& path, bool withEntry) {
    return Decide(Walk(path, withEntry));
}

uid_t NoOneId() {
    // Neither database knows it, and it is not the number of "nobody" that
    // daemons, anonymous NFS access and jobs run as: what is made under it
    // is the work's alone until it is handed over.
    static const uid_t id = [] {
        constexpr uid_t kTop = 0x7FFFFFFD;
        for (uid_t id = kTop; id > kTop - 4096; --id) {
            gid_t primary = 0;
            std::vector<char> buffer;
            group entry {};
            const bool groupKnown = LookUp(_SC_GETGR_R_SIZE_MAX, buffer, entry, [id](group* e, char* b, size_t n, group** f) {
                return ::getgrgid_r(gid_t(id), e, b, n, f);
            }) != nullptr;
            if (!Known(id, primary) && !groupKnown) return id;
        }
        return kTop;
    }();
    return id;
}

FolderOwnerAccess::FolderOwnerAccess(const std::string& path, Work work) {
    if (t_holding || ::geteuid() != 0) return;
    const PathControl control = WhoMayChange(path);
    if (control.kind == PathControl::Kind::RootAlone) return;
    // Made with anyone's rights and left to root, a file would be one that
    // root's next run here, again with anyone's rights, could not read or
    // write again; left to the work's identity, anyone's to change.
    if (control.kind == PathControl::Kind::Anyone && control.openToAll && work == Work::Write) {
        error_ = kOpenToAnyone;
        return;
    }

    // Whom the work is done as.
    uid_t uid = NoOneId();
    gid_t gid = gid_t(NoOneId());
    std::vector<gid_t> groups;
    switch (control.kind) {
        case PathControl::Kind::User: {
            // Entries made take the group of his folder, as a first start
            // through sudo gives its files his folder's owner and group. A
            // group he is not in is not his to work in: he then works in
            // his own groups, with no right of that one's, and what is made
            // is given the folder's group once the work is done.
            uid = control.uid;
            gid = control.gid;
            gid_t primary = 0;
            if (Known(uid, primary)) {
                groups = GroupsOf(uid, primary);
                if (std::find(groups.begin(), groups.end(), gid) == groups.end()) {
                    handsOver_ = true;
                    handOverUid_ = uid;
                    handOverGid_ = gid;
                    gid = primary;
                }
            } else {
                groups = GroupsOf(uid, gid);
            }
            break;
        }
        case PathControl::Kind::Group:
            // What is made is root's and the group's once the work is done.
            gid = control.gid;
            groups = {gid};
            handsOver_ = true;
            handOverGid_ = gid;
            widensGroup_ = true;
            break;
        default:
            // What is made is root's alone once the work is done.
            handsOver_ = true;
            handOverGid_ = 0;
            break;
    }

    // What this thread has now, to be put back at the end.
    savedUid_ = CurrentFsUid();
    savedGid_ = CurrentFsGid();
    const int count = ::getgroups(0, nullptr);
    if (count < 0) {
        error_ = errno != 0 ? errno : EPERM;
        return;
    }
    savedGroups_.resize(size_t(count));
    if (count > 0 && ::getgroups(count, savedGroups_.data()) != count) {
        error_ = errno != 0 ? errno : EPERM;
        return;
    }

    // The groups first and the user last: once the thread's file-system
    // user is no longer root, the rights to change the rest go with it.
    if (SetThreadGroups(groups) != 0) {
        error_ = errno != 0 ? errno : EPERM;
        return;
    }
    SetFsGid(gid);
    SetFsUid(uid);
    // Neither call says whether it took: asked again, each gives what holds.
    if (CurrentFsGid() != gid || CurrentFsUid() != uid) {
        SetFsUid(savedUid_);
        SetFsGid(savedGid_);
        SetThreadGroups(savedGroups_);
        error_ = EPERM;
        return;
    }
    actingUid_ = uid;
    actingGid_ = gid;
    actingGroups_ = groups;
    switched_ = true;
    t_holding = this;
}

FolderOwnerAccess::~FolderOwnerAccess() {
    if (!switched_) return;
    const int kept = errno;
    // The user first: with root back as the file-system user, the thread
    // has its rights again to put back its group and groups.
    SetFsUid(savedUid_);
    SetFsGid(savedGid_);
    SetThreadGroups(savedGroups_);
    t_holding = nullptr;
    errno = kept;
}

int FolderOwnerAccess::handOver(int fd) {
    // Only what the work itself made, and still holds as it made it: a name
    // swapped for another's entry before the handle was taken leads to
    // nothing given away. Given already (handed in twice), it is taken.
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno != 0 ? errno : EBADF;
    if (!(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) return EPERM;
    if (st.st_uid == handOverUid_ && st.st_gid == handOverGid_ && st.st_uid != actingUid_) return 0;
    if (st.st_uid != actingUid_) return EPERM;

    // Root for the moment of the hand-over alone, on this thread alone, and
    // then the work's identity again before anything else is done.
    SetFsUid(savedUid_);
    SetFsGid(savedGid_);
    SetThreadGroups(savedGroups_);
    // The group may use it as the program lets its owner, and no one a
    // list names gains anything by it. The rights come before the owner:
    // a run stopped between the two leaves an entry the work's identity
    // still owns and the group may use, which the next run (root's, or a
    // member's) can clear; never one that root owns and the group may not
    // even open.
    int error = widensGroup_ ? SetMode(fd, GroupAsOwner(st.st_mode)) : 0;
    if (error == 0 && ::fchownat(fd, "", handOverUid_, handOverGid_, AT_EMPTY_PATH) != 0)
        error = errno != 0 ? errno : EPERM;

    SetThreadGroups(actingGroups_);
    SetFsGid(actingGid_);
    SetFsUid(actingUid_);
    if (CurrentFsUid() != actingUid_ || CurrentFsGid() != actingGid_) {
        // Root could not become the work's identity again: going on would
        // do the rest of the work with root's rights where the weakest's
        // were meant. Nothing is safe to do but to stop.
        std::fprintf(stderr, "Brantor: the identity of a file work could not be taken again; stopping\n");
        std::abort();
    }
    return error;
}

int HandOver(int fd, bool* asked) {
    FolderOwnerAccess* guard = t_holding;
    const bool handsOver = guard && guard->handsOver_;
    if (asked) *asked = handsOver;
    if (!handsOver) return 0;
    if (fd < 0) return EBADF;
    return guard->handOver(fd);
}

mode_t CreationMode(mode_t mode) {
    // The process's umask, read without changing it: umask() itself sets
    // one, and another thread making a file meanwhile would be made with
    // that.
    mode_t mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "Umask:", 6) == 0) {
                mask = mode_t(std::strtoul(line + 6, nullptr, 8)) & 0777;
                break;
            }
        std::fclose(status);
    }
    return mode & ~mask;
}

int SetMode(int fd, mode_t mode, int namedAtMost) {
    const std::string viaHandle = "/proc/self/fd/" + std::to_string(fd);
    acl_t list = ::acl_get_file(viaHandle.c_str(), ACL_TYPE_ACCESS);
    int extended = 0;
    if (list) extended = ::acl_equiv_mode(list, nullptr);
    if (!list || extended <= 0) {
        if (list) ::acl_free(list);
        return ::fchmod(fd, mode) == 0 ? 0 : (errno != 0 ? errno : EPERM);
    }
    // Owner, owning group and others as the mode says; every user and group
    // the list names keeps no more than it has now (its entry under the
    // current mask) nor more than the mode gives the group, which is the
    // list's new mask. Set as one list, so that no moment lets them more.
    acl_perm_t oldMask = ACL_READ | ACL_WRITE | ACL_EXECUTE;
    ForEachEntry(list, [&](acl_entry_t entry, acl_tag_t tag, bool) {
        acl_permset_t perms;
        if (tag == ACL_MASK && ::acl_get_permset(entry, &perms) == 0) {
            oldMask = 0;
            for (const acl_perm_t p : {ACL_READ, ACL_WRITE, ACL_EXECUTE})
                if (::acl_get_perm(perms, p) == 1) oldMask |= p;
        }
        return true;
    });
    const auto bits = [](mode_t three) {
        return acl_perm_t(((three & 4) ? ACL_READ : 0) | ((three & 2) ? ACL_WRITE : 0) | ((three & 1) ? ACL_EXECUTE : 0));
    };
    if (namedAtMost >= 0) oldMask = bits(mode_t(namedAtMost) & 7);
    const acl_perm_t owner = bits((mode >> 6) & 7), group = bits((mode >> 3) & 7), other = bits(mode & 7);
    const bool built = ForEachEntry(list, [&](acl_entry_t entry, acl_tag_t tag, bool) {
        acl_permset_t perms;
        if (::acl_get_permset(entry, &perms) != 0) return false;
        acl_perm_t now = 0;
        for (const acl_perm_t p : {ACL_READ, ACL_WRITE, ACL_EXECUTE})
            if (::acl_get_perm(perms, p) == 1) now |= p;
        acl_perm_t next = now;
        switch (tag) {
            case ACL_USER_OBJ: next = owner; break;
            case ACL_GROUP_OBJ: next = group; break;
            case ACL_OTHER: next = other; break;
            case ACL_MASK: next = group; break;
            case ACL_USER:
            case ACL_GROUP: next = now & oldMask & group; break;
            default: break;
        }
        ::acl_clear_perms(perms);
        for (const acl_perm_t p : {ACL_READ, ACL_WRITE, ACL_EXECUTE})
            if (next & p) ::acl_add_perm(perms, p);
        return ::acl_set_permset(entry, perms) == 0;
    });
    int error = 0;
    if (!built || ::acl_set_file(viaHandle.c_str(), ACL_TYPE_ACCESS, list) != 0) error = errno != 0 ? errno : EPERM;
    ::acl_free(list);
    if (error != 0) return error;
    // The set-id and sticky bits, which a list does not carry; the
    // permission bits are those the list has just been given.
    return ::fchmod(fd, mode) == 0 ? 0 : (errno != 0 ? errno : EPERM);
}

bool FolderTeam(const std::string& folder, gid_t& team) {
    // The folder's rights, its owner and its list all read through one
    // handle: one and the same folder.
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    const Writers writers = ListWriters(fd, st, ACL_TYPE_ACCESS);
    ::close(fd);
    // The groups this thread is in: a group it is not in is not its to
    // give anything to.
    const gid_t working = CurrentFsGid();
    std::vector<gid_t> mine(size_t(std::max(::getgroups(0, nullptr), 0)));
    if (!mine.empty()) mine.resize(size_t(std::max(::getgroups(int(mine.size()), mine.data()), 0)));
    mine.push_back(working);
    const auto isMine = [&mine](gid_t gid) { return std::find(mine.begin(), mine.end(), gid) != mine.end(); };
    // His own group, the one named after him that nobody else is known to
    // be in, is no team: his folder stays his. Who made the folder, and
    // which group is his primary one, say nothing: a member whose primary
    // group is the team makes the team's folders, and what is in them stays
    // the team's. The name counts as well as the members found, for a user
    // database that lists its users only on request (a directory service)
    // finds no one who has the team as his primary group. A group the
    // database does not know may be held by anyone.
    const uid_t me = CurrentFsUid();
    std::string myName;
    gid_t myPrimary = 0;
    const bool known = UserEntry(me, myName, myPrimary);
    const auto othersIn = [&](gid_t gid) {
        std::vector<char> buffer;
        group entry {};
        const group* found = LookUp(_SC_GETGR_R_SIZE_MAX, buffer, entry, [gid](group* e, char* b, size_t n, group** f) {
            return ::getgrgid_r(gid, e, b, n, f);
        });
        if (!known || !found || myName != found->gr_name) return true;
        std::optional<std::set<uid_t>> members = MembersOf(gid);
        if (!members) return true;
        members->erase(0);
        members->erase(me);
        return !members->empty();
    };
    // The folder's own group first, then the first group its list names.
    std::vector<gid_t> groups = writers.groups;
    std::stable_partition(groups.begin(), groups.end(), [&st](gid_t gid) { return gid == st.st_gid; });
    for (const gid_t gid : groups)
        if (isMine(gid) && othersIn(gid)) {
            team = gid;
            return true;
        }
    return false;
}

int GiveToTeam(int fd, gid_t team) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno != 0 ? errno : EIO;
    if (st.st_gid != team && ::fchown(fd, uid_t(-1), team) != 0) return errno != 0 ? errno : EPERM;
    // The mode as it was before the group changed, which may have taken a
    // set-group-id bit away: SetMode gives it back.
    const mode_t widened = GroupAsOwner(st.st_mode);
    if (widened == (st.st_mode & 07777) && st.st_gid == team) return 0;
    return SetMode(fd, widened);
}

std::string FileWorkErrorText(int error) {
    if (error == kOpenToAnyone) return "anyone may change the folder";
    char buffer[256] = {};
    // The GNU variant: it returns the text, in the buffer or elsewhere.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    return text ? text : "";
}

int RootMayKeepFilesAt(const std::string& path, std::string* why) {
    if (::geteuid() != 0) return 0;
    const PathControl control = WhoMayChange(path);
    if (control.kind != PathControl::Kind::Anyone || !control.openToAll) return 0;
    if (why) *why = control.reason;
    return kOpenToAnyone;
}

bool RootMayLoadCodeFrom(const std::string& file, std::string* why) {
    if (::geteuid() != 0) return true;
    const PathControl control = WhoMayChange(file, true);
    if (control.kind == PathControl::Kind::RootAlone) return true;
    if (why) *why = control.reason;
    return false;
}

}  // namespace platform
