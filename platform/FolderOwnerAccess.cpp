#include "platform/FolderOwnerAccess.h"

#include <cerrno>
#include <climits>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// Set while a guard holds this thread to another identity: a guard inside
// it leaves that as it is.
thread_local bool t_actingAsOwner = false;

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

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The groups the user has on this system: those the user database gives
// him, or, for a user it does not know, the one group `fallback`.
std::vector<gid_t> GroupsOf(uid_t uid, gid_t fallback) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry {};
    passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (size_t(1) << 22))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found) return {fallback};
    std::vector<gid_t> groups(64);
    for (int attempt = 0; attempt < 8; ++attempt) {
        int count = int(groups.size());
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) >= 0) {
            groups.resize(size_t(count));
            return groups;
        }
        groups.resize(size_t(count > int(groups.size()) ? count : int(groups.size()) * 2));
    }
    return {found->pw_gid};
}

}  // namespace

bool FolderController(const std::string& path, uid_t& uid, gid_t& gid) {
    std::string level = WithoutTrailingSlashes(path);
    if (level.empty()) return false;
    if (level[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) return false;
        level = std::string(cwd) + "/" + level;
    }
    // From the folder the entry lies in outwards; a level not there (yet)
    // says nothing. A link's own owner is the one who chose where it leads.
    while (level != "/") {
        level = ParentOf(level);
        struct stat st {};
        if (::lstat(level.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode) && st.st_uid == 0 && ::stat(level.c_str(), &st) != 0) continue;
        if (st.st_uid != 0) {
            uid = st.st_uid;
            gid = st.st_gid;
            return true;
        }
    }
    return false;
}

FolderOwnerAccess::FolderOwnerAccess(const std::string& path) {
    if (t_actingAsOwner || ::geteuid() != 0) return;
    uid_t uid = 0;
    gid_t gid = 0;
    if (!FolderController(path, uid, gid)) return;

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
    // Entries made take the folder's group, as they would were he the one
    // to make them there.
    if (SetThreadGroups(GroupsOf(uid, gid)) != 0) {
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

}  // namespace platform
