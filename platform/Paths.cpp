#include "platform/Paths.h"

#include "platform/FolderOwnerAccess.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {
std::mutex g_mutex;
std::string g_folder;
std::set<std::string> g_unopened;

std::string ExecutableFolder() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return ".";
    std::string exe(buf, static_cast<size_t>(n));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

// The folder a path lies in: "." for a bare name, "/" for one at the root.
std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

int GiveToFolderOwner(int fd, const std::string& folder, bool fresh) {
    // Made by root's work for a group (or as a user outside his folder's
    // group): given away now, by its guard, or, where the kernel refuses
    // root that, not put under its name at all.
    bool asked = false;
    const int handed = HandOver(fd, &asked);
    if (asked) return handed;
    if (fresh) {
        struct stat owner {};
        if (::stat(folder.c_str(), &owner) != 0) return errno != 0 ? errno : EIO;
        if (::fchown(fd, owner.st_uid, owner.st_gid) != 0 && errno != EPERM) return errno != 0 ? errno : EIO;
    }
    // In a team's folder, whoever makes or rewrites something there, it
    // stays the team's: a member's save must not shut the others out.
    gid_t team = 0;
    return FolderTeam(folder, team) ? GiveToTeam(fd, team) : 0;
}

namespace {

const char kTemporaryTail[] = ".tmp";

// "<name>.<anything>.tmp" beside `name`, as MakeTemporary names them; the
// fixed "<name>.tmp" of earlier versions counts as well.
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
    const std::string tail = kTemporaryTail;
    if (entry == name + tail) return true;
    return entry.size() > name.size() + 1 + tail.size() && entry.compare(0, name.size() + 1, name + ".") == 0 &&
           entry.compare(entry.size() - tail.size(), tail.size(), tail) == 0;
}

// Puts what was made as `made` in place as `target`, never over something
// there already (EEXIST then). 0, or the system's error number.
int PutInPlace(const std::string& made, const std::string& target) {
    if (::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL) return errno;
    // A file system that cannot rename without replacing: the name is
    // looked at first, which leaves a moment in which another program's
    // entry made meanwhile is replaced (an empty folder, or a file of its).
    struct stat there {};
    if (::lstat(target.c_str(), &there) == 0) return EEXIST;
    return ::rename(made.c_str(), target.c_str()) == 0 ? 0 : errno;
}

}  // namespace

int MakeTemporary(const std::string& target, mode_t mode, int flags, std::string& made) {
    static std::atomic<uint32_t> counter{0};
    std::random_device random;
    const bool folder = (flags & O_DIRECTORY) != 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const uint64_t tag = ((uint64_t(random()) << 32) ^ random() ^ counter.fetch_add(1)) & 0xFFFFFFFFFFFFull;
        made = target + "." + std::to_string(::getpid()) + "-" + std::to_string(tag) + kTemporaryTail;
        // Owner-only until it is locked and given its mode: nobody else
        // can open it, so nobody else can hold its lock, and nobody who may
        // only read the folder holds up the work that made it.
        int fd = -1;
        if (folder) {
            if (::mkdir(made.c_str(), mode & S_IRWXU) != 0) {
                if (errno == EEXIST) continue;
                return -1;
            }
            fd = ::open(made.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                const int error = errno;
                ::rmdir(made.c_str());
                errno = error;
                return -1;
            }
        } else {
            fd = ::open(made.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & S_IRWXU);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                return -1;
            }
        }
        // Another of this user's runs, clearing what stopped runs left, may
        // hold it or have taken it between make and lock: then it is that
        // run's to take away, and another name is tried. Nobody is waited
        // for.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) continue;
            if (folder)
                ::rmdir(made.c_str());
            else
                ::unlink(made.c_str());
            errno = error;
            return -1;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        // The mode asked for, a set-group-id bit the folder passed on kept.
        // The users and groups a folder's default list names keep what the
        // mode with no write for the group or others would have let them
        // (the list's mask): read at most, never write.
        const mode_t named = ((mode & ~mode_t(S_IWGRP | S_IWOTH)) >> 3) & 7;
        const int error = SetMode(fd, (st.st_mode & 07000) | mode, int(named));
        if (error == 0) return fd;
        if (folder)
            ::rmdir(made.c_str());
        else
            ::unlink(made.c_str());
        ::close(fd);
        errno = error;
        return -1;
    }
    errno = EEXIST;
    return -1;
}

void RemoveStaleTemporaries(const std::string& target) {
    const std::string folder = ParentOf(target);
    const size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> candidates;
    while (const dirent* d = ::readdir(dir))
        if (IsTemporaryOf(d->d_name, name)) candidates.emplace_back(d->d_name);
    ::closedir(dir);
    for (const std::string& entry : candidates) {
        const std::string full = folder + "/" + entry;
        const int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // Only one that nobody holds any more, and still the one looked at.
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && (S_ISREG(held.st_mode) || S_ISDIR(held.st_mode)) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(full.c_str(), &named) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev) {
            // A folder only while empty: whatever is in it is not ours to take.
            if (S_ISDIR(held.st_mode))
                ::rmdir(full.c_str());
            else
                ::unlink(full.c_str());
        }
        ::close(fd);
    }
}

std::string ProgramFolder() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_folder.empty()) return g_folder;
    if (const char* env = std::getenv("BRANTOR_PROGRAM_DIR"); env && *env) return env;
    return ExecutableFolder();
}

void SetProgramFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_folder = folder;
    while (g_folder.size() > 1 && g_folder.back() == '/') g_folder.pop_back();
}

std::string ResolveRootPath(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    const std::string folder = ProgramFolder();
    if (p.compare(0, folder.size() + 1, folder + "/") == 0) return p;
    size_t start = 0;
    while (start < p.size() && p[start] == '/') ++start;
    if (p.compare(start, 2, "./") == 0) start += 2;
    return folder + "/" + p.substr(start);
}

int CreateFolders(const std::string& folder) {
    if (folder.empty()) return ENOENT;
    // Made with no more than the rights of the user who controls the folder
    // they are made in, and so as his.
    const FolderOwnerAccess access(folder);
    if (access.error() != 0) return access.error();
    // What a run stopped while making this folder left beside it, whether
    // or not another run has made it since.
    std::string named = folder;
    while (named.size() > 1 && named.back() == '/') named.pop_back();
    RemoveStaleTemporaries(named);
    // The missing folders, from the innermost out; the walk stops at the
    // first one that is there.
    std::vector<std::string> missing;
    for (std::string cur = folder;; cur = ParentOf(cur)) {
        while (cur.size() > 1 && cur.back() == '/') cur.pop_back();
        struct stat st {};
        if (::stat(cur.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return ENOTDIR;
            break;
        }
        if (errno != ENOENT) return errno;
        if (cur == "/" || cur == ".") return ENOENT;
        missing.push_back(cur);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // Made under a name of its own, given its owner, group and rights
        // through a handle on it (never through a name that might meanwhile
        // lead elsewhere), and only then put under its name: a run stopped
        // midway leaves a temporary folder at most, which the next clears.
        if (*it != named) RemoveStaleTemporaries(*it);
        std::string made;
        const int fd = MakeTemporary(*it, CreationMode(0777), O_DIRECTORY, made);
        if (fd < 0) return errno != 0 ? errno : EIO;
        int error = GiveToFolderOwner(fd, ParentOf(*it));
        if (error == 0) error = PutInPlace(made, *it);
        if (error != 0) ::rmdir(made.c_str());
        ::close(fd);
        // Another program made it meanwhile: it is that one's, as made.
        if (error == EEXIST) {
            struct stat st {};
            if (::stat(it->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
            return ENOTDIR;
        }
        if (error != 0) return error;
    }
    return 0;
}

namespace {

// Opens the file at `path` with `flags`, making it first where it is
// missing: made as a folder is (CreateFolders), with `mode`, so that it is
// never under its name before it has its owner, group and rights. Done
// under the caller's guard. There already, it is opened as it is and keeps
// its owner. The handle, or -1 with errno.
int OpenOrMake(const std::string& path, int flags, mode_t mode) {
    RemoveStaleTemporaries(path);
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) return fd;
        std::string made;
        const int madeFd = MakeTemporary(path, mode, flags, made);
        if (madeFd < 0) return -1;
        int error = GiveToFolderOwner(madeFd, ParentOf(path));
        if (error == 0) error = PutInPlace(made, path);
        if (error == 0) return madeFd;
        ::unlink(made.c_str());
        ::close(madeFd);
        errno = error;
        // Made by another meanwhile: opened as it is, next time round.
        if (error != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

int OpenLockFile(const std::string& path) {
    const FolderOwnerAccess access(path);
    if (access.error() != 0) {
        errno = access.error();
        return -1;
    }
    const int fd = OpenOrMake(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // One that others may open (a folder opened to all by hand, and since
    // closed again) is kept from them where this user may.
    if ((st.st_mode & S_IRWXO) != 0) ::fchmod(fd, st.st_mode & 07770);
    return fd;
}

std::FILE* OpenAppendFile(const std::string& path) {
    int fd = -1;
    {
        const FolderOwnerAccess access(path);
        if (access.error() != 0)
            errno = access.error();
        else
            fd = OpenOrMake(path, O_RDWR | O_APPEND, CreationMode(0666));
    }
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "a+") : nullptr;
    if (!file) {
        const int error = errno != 0 ? errno : EIO;
        if (fd >= 0) ::close(fd);
        // A log or trace is no reason to stop: the program goes on without
        // it, and says so once for each file (a record opened for every line
        // would say it for every line).
        bool first = false;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            first = g_unopened.insert(path).second;
        }
        if (first)
            std::fprintf(stderr, "Brantor: %s not opened for writing: %s\n", path.c_str(),
                         FileWorkErrorText(error).c_str());
        errno = error;
    }
    return file;
}

}  // namespace platform
