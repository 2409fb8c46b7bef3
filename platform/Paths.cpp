#include "platform/Paths.h"

#include "platform/FolderOwnerAccess.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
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

int GiveToFolderOwner(int fd, const std::string& folder) {
    // Made for a group or for anyone, under a guard that gives it to root
    // (and the group) when the work is done.
    if (HandOverWhenDone(fd)) return 0;
    struct stat owner {};
    if (::stat(folder.c_str(), &owner) != 0) return errno != 0 ? errno : EIO;
    if (::fchown(fd, owner.st_uid, owner.st_gid) == 0 || errno == EPERM) return 0;
    return errno != 0 ? errno : EIO;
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
        if (::mkdir(it->c_str(), 0777) != 0) {
            // Another program made it meanwhile: it is that one's, as made.
            if (errno == EEXIST) continue;
            return errno;
        }
        // Given through a handle on the folder just made, never through a
        // name that might meanwhile lead elsewhere.
        const int fd = ::open(it->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return errno;
        const int error = GiveToFolderOwner(fd, ParentOf(*it));
        ::close(fd);
        if (error != 0) return error;
    }
    return 0;
}

std::FILE* OpenAppendFile(const std::string& path) {
    int fd = -1;
    {
        const FolderOwnerAccess access(path);
        if (access.error() != 0)
            errno = access.error();
        else
            fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            GiveToFolderOwner(fd, ParentOf(path));
        } else if (errno == EEXIST) {
            // There already: opened as it is, and keeps its owner.
            fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        }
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
            std::fprintf(stderr, "Brantor: %s not opened for writing: %s\n", path.c_str(), std::strerror(error));
        errno = error;
    }
    return file;
}

}  // namespace platform
