#include "platform/FolderOwnerAccess.h"

#include <algorithm>
#include <cerrno>
#include <climits>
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

// Set while a guard holds this thread to another identity: a guard inside
// it leaves that as it is.
thread_local bool t_actingAsOwner = false;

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
    // Those besides the owner who may add, remove or rename entries.
    void writersOf(const struct stat& folder, const std::string& where) {
        if (folder.st_mode & S_IWGRP) group(folder.st_gid, where);
        if (folder.st_mode & S_IWOTH) everyone("anyone may write " + where);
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
        Level root {::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC), {}, "/"};
        if (root.fd < 0 || ::fstat(root.fd, &root.st) != 0) {
            if (root.fd >= 0) ::close(root.fd);
            return false;
        }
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
        const bool shared = (folder.st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        const std::string here = Joined(folder.name, name);

        // The entry itself, never what a link of that name leads to: the
        // handle and what it says are of one and the same entry.
        Level entry {::openat(folder.fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC), {}, here};
        if (entry.fd < 0) {
            const int error = errno;
            if (error == ENOENT) {
                // Whoever may write the folder may make what is missing.
                if (shared) found.writersOf(folder.st, folder.name);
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
                found.writersOf(folder.st, folder.name);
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
                found.writersOf(entry.st, here);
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
        levels.push_back(entry);
    }
    closeAll(0);
    return found;
}

PathControl Decide(const Found& found) {
    PathControl control;
    if (found.anyone) {
        control.kind = PathControl::Kind::Anyone;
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

}  // namespace

PathControl WhoMayChange(const std::string& path, bool withEntry) {
    return Decide(Walk(path, withEntry));
}

FolderOwnerAccess::FolderOwnerAccess(const std::string& path) {
    if (t_actingAsOwner || ::geteuid() != 0) return;
    const PathControl control = WhoMayChange(path);
    if (control.kind == PathControl::Kind::RootAlone) return;

    // Whom the work is done as.
    uid_t uid = kNoOneUid;
    gid_t gid = kNoOneGid;
    std::vector<gid_t> groups;
    switch (control.kind) {
        case PathControl::Kind::User:
            // Entries made take the group of his folder, as a first start
            // through sudo gives its files his folder's owner and group.
            uid = control.uid;
            gid = control.gid;
            groups = GroupsOf(uid, gid);
            break;
        case PathControl::Kind::Group:
            gid = control.gid;
            groups = {gid};
            break;
        default:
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
    switched_ = true;
    t_actingAsOwner = true;
}

FolderOwnerAccess::~FolderOwnerAccess() {
    if (!switched_) return;
    const int kept = errno;
    // The user first: with root back as the file-system user, the thread
    // has its rights again to put back its group and groups.
    SetFsUid(savedUid_);
    SetFsGid(savedGid_);
    SetThreadGroups(savedGroups_);
    t_actingAsOwner = false;
    errno = kept;
}

bool RootMayLoadCodeFrom(const std::string& file, std::string* why) {
    if (::geteuid() != 0) return true;
    const PathControl control = WhoMayChange(file, true);
    if (control.kind == PathControl::Kind::RootAlone) return true;
    if (why) *why = control.reason;
    return false;
}

}  // namespace platform
