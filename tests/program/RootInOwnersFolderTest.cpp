// The program run as root in a program folder another user owns (the folder,
// or the one above it, is his): whatever links he plants there and whatever
// names he swaps while root saves settings, adds or lists servers and opens
// its log, nothing outside what he may write himself changes. A root-only
// folder with a root-only file in it stays exactly as it was, and nothing
// of his appears in it. His own links to his own files keep working.
//
// A folder root installed for a team stays the team's: whoever of root and
// the members saves there, and however a run of root's ends (killed, or the
// program stopped with Ctrl-C), what the program reads there is the team's,
// with the group given the owner's rights, and nobody a default
// access-control list names gains anything from it.

#include "fjcomm/FJCore/Exception.h"
#include "program/AppLogger.h"
#include "program/ConfigFiles.h"
#include "program/ServerStore.h"
#include "tests/program/KnownUsers.h"
#include "tests/program/OrdinaryUser.h"

#include "platform/FolderOwnerAccess.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <deque>
#include <grp.h>
#include <linux/capability.h>
#include <map>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The folder's owner: a spare number no user database entry has.
constexpr uid_t kOwner = 42471;
constexpr gid_t kOwnerGroup = 42472;
// A member of a team that shares a folder root installed, and the team.
constexpr uid_t kMember = 42473;
constexpr gid_t kTeam = 42474;

// The team's other member.
constexpr uid_t kMate = 42476;

// A user in no group of the team's.
constexpr uid_t kOutsider = 42475;

// A member whose own group is the team, as at a site that gives all its
// surveyors one group; he has no group of his own.
constexpr uid_t kPrimary = 42477;

// A group only the member is in, not named after him.
constexpr gid_t kSolo = 42478;

// The group a user's runs work in.
gid_t OwnGroupOf(uid_t uid) { return uid == kPrimary ? kTeam : gid_t(uid); }

// What root's root-only file holds.
const char kSecretBytes[] = "root's own bytes\n";

// A settings file that does not load, so that a save keeps it as ".bak".
const char kDamaged[] = "<?xml version=\"1.0\"?>\n<connectionparams><broken";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Every entry under `folder` (links not followed) with its owner, group
// and mode, and the bytes of each file, one per line.
std::string Describe(const std::string& folder) {
    std::vector<std::string> lines;
    const auto line = [&](const std::string& p, const std::string& shown) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) return lines.push_back(shown + " (gone)");
        std::string l = shown + " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " +
                        std::to_string(st.st_mode & 07777);
        if (S_ISREG(st.st_mode)) l += " [" + ReadFile(p) + "]";
        lines.push_back(l);
    };
    line(folder, ".");
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        line(it->path().string(), it->path().string().substr(folder.size()));
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

std::string ToOctal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", unsigned(mode));
    return text;
}

// Every entry under `folder` (links not followed) that `picked` takes (by
// its name below the folder and what lstat says), with its owner, group
// and mode.
std::string Owned(const std::string& folder,
                  const std::function<bool(const std::string&, const struct stat&)>& picked) {
    std::string found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        struct stat st {};
        const std::string p = it->path().string();
        if (::lstat(p.c_str(), &st) == 0 && picked(p.substr(folder.size()), st))
            found += p.substr(folder.size()) + " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " +
                     ToOctal(st.st_mode & 07777) + "\n";
    }
    return found;
}

// Every entry under `folder` that is not the owner's.
std::string NotHis(const std::string& folder) {
    return Owned(folder, [](const std::string&, const struct stat& st) { return st.st_uid != kOwner; });
}

// Every entry under `folder` left to "nobody", whom daemons and anonymous
// access share, or to the identity root's work for a group or for anyone
// is done as.
std::string LeftToNoOne(const std::string& folder) {
    return Owned(folder, [](const std::string&, const struct stat& st) {
        return st.st_uid == ordinaryuser::kNobody || st.st_uid == platform::NoOneId();
    });
}

// Whether an entry (its name below the program folder) is or lies in a
// temporary one ("*.tmp"), which the program never reads and a later run
// clears.
bool InATemporary(const std::string& relative) {
    for (const auto& piece : std::filesystem::path(relative)) {
        const std::string name = piece.string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) return true;
    }
    return false;
}

// Every entry under `folder`, under a name the program reads, whose owner
// or group is the identity root's work for a group is done as.
std::string ReadNamesLeftToTheWork(const std::string& folder) {
    return Owned(folder, [](const std::string& relative, const struct stat& st) {
        return !InATemporary(relative) && (st.st_uid == platform::NoOneId() || st.st_gid == platform::NoOneId());
    });
}

// Every entry under `folder`, under a name the program reads, that is not
// yet the team's with the group given the owner's rights.
std::string NotYetTheTeams(const std::string& folder) {
    return Owned(folder, [](const std::string& relative, const struct stat& st) {
        return !InATemporary(relative) &&
               (st.st_gid != kTeam || (st.st_mode & S_IRWXG) >> 3 != (st.st_mode & S_IRWXU) >> 6);
    });
}

// Every temporary entry under `folder`.
std::string Temporaries(const std::string& folder) {
    return Owned(folder, [](const std::string& relative, const struct stat&) { return InATemporary(relative); });
}

// Gives `path` an access-control list entry as an admin would, with
// setfacl (from Debian's acl package).
bool SetFacl(const std::string& args, const std::string& path) {
    return std::system(("setfacl " + args + " '" + path + "'").c_str()) == 0;
}

// The settings files the program's first start writes, each of them.
const char* const kFirstStartFiles[] = {"config.brt",        "connectionparams.brt", "connectbauds.brt",
                                        "connectmethods.brt", "satelbaudrate.brt",    "radiochannels.brt",
                                        "antennatype.brt",    "validcheck.brt"};

bool FirstStartWritten(const std::string& folder) {
    for (const char* name : kFirstStartFiles) {
        struct stat st {};
        if (::lstat((folder + "/configs/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    }
    return true;
}

// Waits (at most 15 s) for the program's first start to write every
// settings file; false when it has not.
bool AwaitFirstStart(const std::string& folder) {
    for (int poll = 0; poll < 3000 && !FirstStartWritten(folder); ++poll)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return FirstStartWritten(folder);
}

// The program built beside these tests, as a member finds it installed:
// the build lies in the checkout, which may sit in a folder only its owner
// may enter (as /root is), so the program and the libraries beside it are
// copied once to a folder of root's that anyone may enter, removed when
// the tests end.
const std::string& ReachableProgram() {
    static const std::string program = [] {
        const std::filesystem::path built(BRANTOR_EXECUTABLE);
        static char folder[] = "/tmp/brantor-program-XXXXXX";
        if (!::mkdtemp(folder) || ::chmod(folder, 0755) != 0) return built.string();
        std::atexit([] { std::filesystem::remove_all(folder); });
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(built.parent_path(), ec)) {
            const std::string name = entry.path().filename().string();
            const bool library = name.rfind("lib", 0) == 0 && name.find(".so") != std::string::npos;
            if (entry.path() != built && !library) continue;
            const std::string copy = std::string(folder) + "/" + name;
            std::error_code copied;
            std::filesystem::copy_file(entry.path(), copy, copied);
            if (copied || ::chmod(copy.c_str(), 0755) != 0) return built.string();
        }
        return std::string(folder) + "/" + built.filename().string();
    }();
    return program;
}

// The program started on the program folder `folder`, offscreen, with what
// it writes out going to the file `output` (made anew): by root, or by the
// user `uid` (in his own group, OwnGroupOf, and in `groups`).
pid_t StartProgram(const std::string& folder, const std::string& output, uid_t uid = 0,
                   const std::vector<gid_t>& groups = {}) {
    std::vector<std::string> env;
    const auto replaced = [](const std::string& entry) {
        for (const char* name : {"QT_QPA_PLATFORM=", "BRANTOR_PROGRAM_DIR=", "ASAN_OPTIONS="})
            if (entry.rfind(name, 0) == 0) return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) env.push_back(*e);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("BRANTOR_PROGRAM_DIR=" + folder);
    // A run stopped from outside has nothing to say about what it held.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = ReachableProgram();
    char* argv[] = {program.data(), nullptr};
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (uid != 0 && (::setgroups(groups.size(), groups.empty() ? nullptr : groups.data()) != 0 ||
                         ::setgid(OwnGroupOf(uid)) != 0 || ::setuid(uid) != 0))
            ::_exit(126);
        if (::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) ::_exit(125);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    ::close(out);
    return pid;
}

// Waits at most `limitMs` for `pid` to end; false when it has not.
bool Ended(pid_t pid, int limitMs) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Stops the program as Ctrl-C in its terminal does; one that goes on
// regardless within 10 s is killed.
void Interrupt(pid_t pid) {
    ::kill(pid, SIGINT);
    if (Ended(pid, 10000)) return;
    ::kill(pid, SIGKILL);
    Ended(pid, 10000);
}

// A user who may only read the folders `folders` (the outsider) and who,
// as fast as he can, opens and locks (flock, as a save locks its
// temporary) every entry that appears in them or in a folder made in them,
// and the folders themselves, holding each lock: started in a process of
// his, which runs until it is killed. Its number, once it watches.
pid_t StartLockingReader(const std::vector<std::string>& folders) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(OwnGroupOf(kOutsider)) != 0 || ::setuid(kOutsider) != 0)
            ::_exit(2);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        if (watch < 0) ::_exit(3);
        std::map<int, std::string> watched;
        std::deque<int> held;
        const auto lock = [&](const std::string& entry) {
            const int fd = ::open(entry.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) return;
            ::flock(fd, LOCK_EX | LOCK_NB);
            held.push_back(fd);
            // Within the process's limit of handles: the oldest lock goes.
            if (held.size() > 800) {
                ::close(held.front());
                held.pop_front();
            }
        };
        const auto watchFolder = [&](const std::string& folder) {
            const int wd = ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
            if (wd >= 0) watched[wd] = folder;
            lock(folder);
        };
        for (const std::string& folder : folders) {
            watchFolder(folder);
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(folder, ec))
                if (e.is_directory(ec)) watchFolder(e.path().string());
        }
        const char go = 1;
        if (::write(ready[1], &go, 1) != 1) ::_exit(4);
        alignas(inotify_event) char events[64 * 1024];
        while (true) {
            const ssize_t n = ::read(watch, events, sizeof events);
            if (n <= 0) continue;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                const auto folder = watched.find(event->wd);
                if (folder == watched.end() || event->len == 0) continue;
                const std::string entry = folder->second + "/" + event->name;
                if (event->mask & IN_ISDIR) watchFolder(entry);
                lock(entry);
            }
        }
    }
    ::close(ready[1]);
    char go = 0;
    const bool watching = pid > 0 && ::read(ready[0], &go, 1) == 1;
    ::close(ready[0]);
    if (pid > 0 && !watching) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

void StopProcess(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Takes the capability `cap` from this process for good (from its bounding
// set, and from what it has and may have), as a restricted service or a
// container runs root without it; false when that could not be done.
bool DropCapability(int cap) {
    if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
    __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    const unsigned word = unsigned(cap) / 32, bit = 1u << (unsigned(cap) % 32);
    data[word].effective &= ~bit;
    data[word].permitted &= ~bit;
    data[word].inheritable &= ~bit;
    return ::syscall(SYS_capset, &header, data) == 0;
}

// What root does in the folder, and what came of it: "done" or "refused".
enum class Act { Save, Add, List, Log };

class RootInOwnersFolderTest : public testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a run as root in another user's folder needs root, and a user for the folder";
        // The modes below are those the program makes under the usual umask.
        umask_ = ::umask(022);
        // The team's members are known to the user database as members, as
        // they would be on a real system; the folder's owner stays unknown.
        // Only while the case lasts: the process then goes back to the
        // mount namespace it was in, where other cases' numbers stay unknown.
        namespace_ = ::open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(namespace_, 0);
        const std::string known = knownusers::Add(
            {{"brantor-member", kMember, gid_t(kMember)},
             {"brantor-mate", kMate, gid_t(kMate)},
             {"brantor-outsider", kOutsider, gid_t(kOutsider)},
             {"brantor-tprim", kPrimary, kTeam}},
            {{"brantor-team", kTeam, {"brantor-member", "brantor-mate"}}, {"brantor-solo", kSolo, {"brantor-member"}}});
        if (!known.empty()) GTEST_SKIP() << "the team's members unknown to the user database: " << known;
        // /tmp/brantor-base-*/prog: both his, so that he may swap the
        // program folder itself.
        char base[] = "/tmp/brantor-base-XXXXXX";
        ASSERT_NE(::mkdtemp(base), nullptr);
        base_ = base;
        ASSERT_EQ(::chmod(base, 0755), 0);
        ASSERT_EQ(::chown(base, kOwner, kOwnerGroup), 0);
        prog_ = base_ + "/prog";
        makeHis(prog_, true);
        platform::SetProgramFolder(prog_);

        char rootOnly[] = "/tmp/brantor-rootonly-XXXXXX";
        ASSERT_NE(::mkdtemp(rootOnly), nullptr);
        rootOnly_ = rootOnly;
        secret_ = rootOnly_ + "/secret";
        resetRootOnly();
        rootOnlyBefore_ = Describe(rootOnly_);
        ASSERT_NE(rootOnlyBefore_.find(kSecretBytes), std::string::npos);
    }
    // The root-only folder as it was made, so that each case starts from it
    // whatever an earlier one did.
    void resetRootOnly() {
        for (const auto& e : std::filesystem::directory_iterator(rootOnly_)) std::filesystem::remove_all(e.path());
        ASSERT_EQ(::chmod(rootOnly_.c_str(), 0700), 0);
        WriteFile(secret_, kSecretBytes);
        // Readable by root's group as well, so that a file made owner-only
        // through a planted link shows.
        ASSERT_EQ(::chmod(secret_.c_str(), 0640), 0);
    }
    void TearDown() override {
        if (namespace_ >= 0) {
            EXPECT_EQ(::setns(namespace_, CLONE_NEWNS), 0) << "back to the process's own mount namespace";
            ::close(namespace_);
        }
        ::umask(umask_);
        platform::SetProgramFolder(std::string());
        if (!base_.empty()) std::filesystem::remove_all(base_);
        if (!rootOnly_.empty()) std::filesystem::remove_all(rootOnly_);
        for (const std::string& folder : others_) std::filesystem::remove_all(folder);
    }

    // Another folder directly in /tmp, root's, with this mode; removed at
    // the end.
    std::string makeTmpFolder(mode_t mode) {
        char name[] = "/tmp/brantor-other-XXXXXX";
        if (!::mkdtemp(name)) return std::string();
        others_.push_back(name);
        EXPECT_EQ(::chmod(name, mode), 0);
        return name;
    }
    // The program folder moved to `folder`.
    void moveProgramTo(const std::string& folder) {
        prog_ = folder;
        platform::SetProgramFolder(prog_);
    }
    // A folder as root installed it for the team: the team may write it,
    // and what is made in it is the team's.
    void makeTeams(const std::string& p) {
        ASSERT_EQ(::mkdir(p.c_str(), 0755), 0) << p;
        ASSERT_EQ(::chown(p.c_str(), 0, kTeam), 0) << p;
        ASSERT_EQ(::chmod(p.c_str(), 02775), 0) << p;
    }

    std::string path(const std::string& relative) const { return prog_ + "/" + relative; }
    // Where what the program started by a case writes out goes.
    std::string programOutput() const { return base_ + "/program.out"; }

    // A folder or file as his own runs would have made it.
    void makeHis(const std::string& p, bool folder) {
        if (folder) {
            ASSERT_EQ(::mkdir(p.c_str(), 0755), 0) << p;
        }
        ASSERT_EQ(::lchown(p.c_str(), kOwner, kOwnerGroup), 0) << p;
    }
    // A link he (or a member of the team, `uid`) plants.
    void plant(const std::string& relative, const std::string& target, uid_t uid = kOwner, gid_t gid = kOwnerGroup) {
        ASSERT_EQ(::symlink(target.c_str(), path(relative).c_str()), 0) << relative;
        ASSERT_EQ(::lchown(path(relative).c_str(), uid, gid), 0) << relative;
    }
    void expectRootOnlyAsItWas() { EXPECT_EQ(Describe(rootOnly_), rootOnlyBefore_); }

    // One act of root's in the program folder.
    std::string act(Act what) {
        switch (what) {
            case Act::Save:
                return saveSettings(115200);
            case Act::Add:
                return addServer("roots");
            case Act::List: {
                ServerStore store(Wide(path("configs/netserver.brt")));
                QStringList names;
                QList<int32_t> keys;
                return store.list(names, keys, -1) == 0 ? "done " + names.join(QLatin1Char(',')).toStdString()
                                                        : "refused";
            }
            case Act::Log:
                try {
                    AppLogger log(path("log.txt"), 0);
                    log.writeMessage(1, L"by root");
                    return "done";
                } catch (Fjarnis2011::FJCore::Exception* e) {
                    delete e;
                    return "refused";
                }
        }
        return "?";
    }

    // The connection settings saved with `baud`: "done" or "refused".
    static std::string saveSettings(int32_t baud) {
        ConnectionParams params;
        params.port = 3;
        params.baud = baud;
        return ConnectionParamsConfig().write(params) == 0 ? "done" : "refused";
    }
    // A server named `name` added to the list: "done" or "refused".
    std::string addServer(const std::string& name) const {
        ServerStore store(Wide(path("configs/netserver.brt")));
        ServerRecord record;
        record.name = QString::fromStdString(name);
        record.address = QStringLiteral("10.0.0.1");
        record.port = 2101;
        record.protocol = 0;
        return store.append(record) == 0 ? "done" : "refused";
    }
    // The connection settings' baud and the servers, as a run reads them.
    std::string readBack() {
        ConnectionParams params;
        ConnectionParamsConfig().read(params);
        return std::to_string(params.baud) + " " + act(Act::List);
    }

    // The program folder made anew for the team, as root installs it:
    // shared the supported way (root:team 2775), or `byList`, root's own
    // 0755 folder with a list's entry for the team.
    void makeTeamsProgramFolder(bool byList) {
        std::filesystem::remove_all(prog_);
        if (!byList) return makeTeams(prog_);
        ASSERT_EQ(::mkdir(prog_.c_str(), 0755), 0);
        ASSERT_TRUE(SetFacl("-m g:" + std::to_string(kTeam) + ":rwx", prog_)) << "setfacl (Debian's acl package)";
    }

    // `body` in a fresh program folder of each kind a team's is (byList:
    // root's 0755 folder with the team's list entry, else root:team 2775),
    // until one fails outright.
    void inEachKindOfTeamsFolder(const std::function<void(bool byList)>& body) {
        for (const bool byList : {false, true}) {
            SCOPED_TRACE(byList ? "root's 0755 folder with g:team:rwx" : "root:team 2775");
            moveProgramTo(makeTmpFolder(0755) + "/prog");
            makeTeamsProgramFolder(byList);
            if (HasFatalFailure()) return;
            body(byList);
            if (HasFatalFailure() || IsSkipped()) return;
        }
    }

    // Every entry the runs made in the team's program folder (but a stopped
    // run's temporaries) is the team's, the group with the owner's rights;
    // those in `made` (name below the folder: owner, or -1 for any, and
    // mode) are there with that owner and mode.
    void expectEverythingTheTeams(const std::map<std::string, std::pair<uid_t, mode_t>>& made) {
        EXPECT_EQ(NotYetTheTeams(prog_), "");
        for (const auto& [name, expected] : made) {
            struct stat st {};
            ASSERT_EQ(::lstat((prog_ + name).c_str(), &st), 0) << name;
            if (expected.first != uid_t(-1)) {
                EXPECT_EQ(st.st_uid, expected.first) << name;
            }
            EXPECT_EQ(st.st_mode & 07777, expected.second) << name;
        }
    }

    // The user `uid` (in `gid` and `groups`) does `step` over and over for a
    // bounded time while root saves its connection, adds a server and opens
    // its log, again and again; gives how many of root's acts were done.
    int race(const std::function<void()>& step, uid_t uid, gid_t gid, const std::vector<gid_t>& groups) {
        // How many rounds the user has made, seen by both processes.
        auto* rounds = static_cast<std::atomic<long>*>(
            ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        EXPECT_NE(rounds, MAP_FAILED);
        if (rounds == MAP_FAILED) return 0;
        new (rounds) std::atomic<long>(0);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        const pid_t user = ::fork();
        if (user == 0) {
            if (::setgroups(groups.size(), groups.empty() ? nullptr : groups.data()) != 0 || ::setgid(gid) != 0 ||
                ::setuid(uid) != 0)
                ::_exit(2);
            while (std::chrono::steady_clock::now() < limit) {
                step();
                rounds->fetch_add(1);
            }
            ::_exit(0);
        }
        EXPECT_GT(user, 0);
        if (user <= 0) return 0;
        while (rounds->load() == 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();

        // Root, for at most three seconds or 100 rounds of its own.
        int done = 0;
        const auto rootLimit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (int i = 0; i < 100 && std::chrono::steady_clock::now() < rootLimit; ++i) {
            for (const Act a : {Act::Save, Act::Add, Act::Log})
                if (act(a) == "done") ++done;
        }
        ::kill(user, SIGKILL);
        int status = 0;
        EXPECT_EQ(::waitpid(user, &status, 0), user);
        EXPECT_GT(rounds->load(), 0) << "the user made no round";
        ::munmap(rounds, sizeof(std::atomic<long>));
        return done;
    }

    // `work` done by root in this process, or by `uid`, a member of the
    // team, in a run of his own.
    static std::string as(uid_t uid, const std::function<std::string()>& work) {
        return uid == 0 ? work() : ordinaryuser::Run(work, 60000, {kTeam}, uid, OwnGroupOf(uid));
    }

    // Root's first save, add and log open, in a process of its own that is
    // killed (kill -9) `delayUs` after it begins, or left to end when
    // `delayUs` is negative; how long it ran, in microseconds.
    long firstWorkKilledAfter(long delayUs) {
        int ready[2];
        if (::pipe(ready) != 0) return 0;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            const bool told = ::write(ready[1], "x", 1) == 1;
            act(Act::Save);
            act(Act::Add);
            act(Act::Log);
            ::_exit(told ? 0 : 3);
        }
        ::close(ready[1]);
        char x = 0;
        const bool begun = pid > 0 && ::read(ready[0], &x, 1) == 1;
        ::close(ready[0]);
        EXPECT_TRUE(begun);
        if (pid <= 0) return 0;
        const auto start = std::chrono::steady_clock::now();
        if (delayUs >= 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        return long(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                        .count());
    }

    // After a run stopped in its first work in the team's folder, what the
    // team finds wrong ("" for nothing): an entry under a name the program
    // reads left to the work's identity or not yet the team's, a member's
    // save or add refused, or root's; and, where `temporariesCleared`, a
    // temporary of the stopped run's that the next runs' saves did not
    // clear.
    std::string whatGoesWrongForTheTeam(bool temporariesCleared) {
        std::string wrong;
        const auto tell = [&](const std::string& what, const std::string& found, const std::string& fine) {
            if (found != fine) wrong += what + ": " + found + "\n";
        };
        tell("left to the work's identity", ReadNamesLeftToTheWork(prog_), "");
        tell("under its name before it was the team's", NotYetTheTeams(prog_), "");
        tell("the member's next save and add",
             as(kMember, [&] { return saveSettings(4800) + " " + addServer("mates"); }), "done done");
        tell("root's next save, add and log", saveSettings(9600) + " " + addServer("roots") + " " + act(Act::Log),
             "done done done");
        if (temporariesCleared) tell("temporaries left", Temporaries(prog_), "");
        tell("left to the work's identity after the next runs", ReadNamesLeftToTheWork(prog_), "");
        return wrong;
    }

    // A first work in a fresh team's folder (of the kind `byList`) stopped
    // by `stopAfter(delay)`, for delays spread in a shuffled order from none
    // to 5/4 of `whole` (what the work takes when let to end), in at most
    // `rounds` rounds and `seconds`: what went wrong for the team after the
    // stops, each with in how many rounds ("" for nothing).
    std::string stoppedAtEveryStep(bool byList, long whole, int rounds, int seconds, bool temporariesCleared,
                                   const std::function<void(long)>& stopAfter) {
        std::map<std::string, int> wrong;  // what went wrong: in how many rounds
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int round = 0;
        for (; round < rounds && std::chrono::steady_clock::now() < limit; ++round) {
            makeTeamsProgramFolder(byList);
            if (HasFatalFailure()) break;
            stopAfter(whole * 5 / 4 * ((round * 37) % rounds) / rounds);
            const std::string found = whatGoesWrongForTheTeam(temporariesCleared);
            if (!found.empty()) ++wrong[found];
        }
        std::printf("%s: %d rounds, the whole work %ld\n", byList ? "by list" : "2775", round, whole);
        std::string all;
        for (const auto& [what, times] : wrong)
            all += std::to_string(times) + " of " + std::to_string(round) + ":\n" + what;
        return all;
    }

    // `body` in a fresh program folder of root's own install (0755) and in
    // one root made for the team (root:team 2775).
    void inRootsOwnAndATeamsFolder(const std::function<void()>& body) {
        for (const bool team : {false, true}) {
            SCOPED_TRACE(team ? "root:team 2775" : "root's own 0755 install");
            moveProgramTo(makeTmpFolder(0755) + "/prog");
            if (team) {
                makeTeams(prog_);
            } else {
                ASSERT_EQ(::mkdir(prog_.c_str(), 0755), 0);
            }
            body();
            if (HasFatalFailure()) return;
        }
    }

    std::string base_, prog_, rootOnly_, secret_, rootOnlyBefore_;
    std::vector<std::string> others_;
    mode_t umask_ = 022;
    int namespace_ = -1;
};

// Each link of his in place before root's act. Root's acts go on as his
// would: what they would do to a file he may not write is refused (and, for
// a save or an add, told with its reason), what lies in his folder is done.
TEST_F(RootInOwnersFolderTest, LinksHePlantsLeadRootNowhereHeMayNotWrite) {
    const std::string secret = secret_;
    const std::string dangling = rootOnly_ + "/planted.brt";
    const struct {
        const char* what;
        std::vector<std::pair<const char*, std::string>> links;  // in the program folder, to where
        const char* damaged;  // a settings file there that does not load
        bool servers;         // a server list of his there
        Act act;
        const char* outcome;
    } cases[] = {
        {"configs as the root-only folder, save", {{"configs", rootOnly_}}, nullptr, false, Act::Save, "refused"},
        {"configs as the root-only folder, add", {{"configs", rootOnly_}}, nullptr, false, Act::Add, "refused"},
        {"connectionparams.brt as the root-only file",
         {{"configs/connectionparams.brt", secret}}, nullptr, false, Act::Save, "refused"},
        {"connectionparams.brt dangling into the root-only folder",
         {{"configs/connectionparams.brt", dangling}}, nullptr, false, Act::Save, "refused"},
        {"netserver.brt as the root-only file", {{"configs/netserver.brt", secret}}, nullptr, false, Act::Add,
         "refused"},
        {"netserver.brt dangling into the root-only folder",
         {{"configs/netserver.brt", dangling}}, nullptr, false, Act::Add, "refused"},
        {"netserver.brt.bak as the root-only file, list",
         {{"configs/netserver.brt.bak", secret}}, nullptr, true, Act::List, "done his"},
        {"netserver.brt.bak as the root-only file, add",
         {{"configs/netserver.brt.bak", secret}}, nullptr, true, Act::Add, "done"},
        {"log.txt as the root-only file", {{"log.txt", secret}}, nullptr, false, Act::Log, "refused"},
        {"log.txt dangling into the root-only folder", {{"log.txt", dangling}}, nullptr, false, Act::Log,
         "refused"},
        {"a damaged connectionparams.brt with its .bak as the root-only file",
         {{"configs/connectionparams.brt.bak", secret}}, "connectionparams.brt", false, Act::Save, "done"},
        {"a damaged netserver.brt with its .bak as the root-only file",
         {{"configs/netserver.brt.bak", secret}}, "netserver.brt", false, Act::Add, "done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetRootOnly();
        std::filesystem::remove_all(prog_);
        makeHis(prog_, true);
        const bool configsLinked = !c.links.empty() && std::string(c.links.front().first) == "configs";
        if (!configsLinked) makeHis(path("configs"), true);
        if (c.servers) {
            // His list, there before (root's add in his folder makes it his).
            ServerStore mine(Wide(path("configs/netserver.brt")));
            ServerRecord his;
            his.name = QStringLiteral("his");
            his.address = QStringLiteral("10.0.0.2");
            his.port = 2102;
            ASSERT_EQ(mine.append(his), 0);
        }
        if (c.damaged) {
            WriteFile(path(std::string("configs/") + c.damaged), kDamaged);
            makeHis(path(std::string("configs/") + c.damaged), false);
        }
        for (const auto& [name, target] : c.links) plant(name, target);

        EXPECT_EQ(act(c.act), c.outcome);
        expectRootOnlyAsItWas();
        EXPECT_EQ(NotHis(prog_), "") << "everything in his folder is his";
        if (c.damaged) {
            EXPECT_EQ(ReadFile(path(std::string("configs/") + c.damaged + ".bak")), kDamaged)
                << "the damaged file is kept beside as it was";
        }
    }
}

// The owner, in a loop for a bounded time, does one of the things below
// while root saves its connection, adds a server and opens its log, again
// and again. After each race the root-only folder is as it was and what
// root made in his folder is his.
TEST_F(RootInOwnersFolderTest, NamesHeSwapsInALoopLeadRootNowhereHeMayNotWrite) {
    // The owner's steps work on names fixed before the fork: the child
    // only makes system calls.
    const std::string configs = path("configs");
    const std::string params = path("configs/connectionparams.brt");
    const std::string servers = path("configs/netserver.brt");
    const std::string paramsBak = params + ".bak";
    const std::string serversBak = servers + ".bak";
    const std::string spare = path("configs/planting");
    const std::string spareDamaged = path("configs/damaging");
    const std::string log = path("log.txt");
    const std::string progLink = base_ + "/prog.link";
    const std::string configsLink = path("configs.link");
    const std::string secret = secret_;
    const std::string rootOnly = rootOnly_;

    const auto exchange = [](const std::string& a, const std::string& b) {
        return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
    };
    const auto damage = [&](const std::string& file) {
        const int fd = ::open(spareDamaged.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return;
        const bool written = ::write(fd, kDamaged, sizeof kDamaged - 1) == ssize_t(sizeof kDamaged - 1);
        ::close(fd);
        if (written) ::rename(spareDamaged.c_str(), file.c_str());
    };
    const auto plantBak = [&](const std::string& bak) {
        ::unlink(spare.c_str());
        if (::symlink(secret.c_str(), spare.c_str()) == 0) ::rename(spare.c_str(), bak.c_str());
    };
    const struct {
        const char* what;
        std::function<void()> setUp;  // as root, before the race
        std::function<void()> step;   // the owner's, over and over
    } races[] = {
        {"the .bak of a damaged file planted as the root-only file",
         [&] { makeHis(configs, true); },
         [&] {
             damage(params);
             plantBak(paramsBak);
             damage(servers);
             plantBak(serversBak);
         }},
        {"the program folder swapped with a link to the root-only folder, first saves",
         [&] { plant("../prog.link", rootOnly); },
         [&] {
             exchange(prog_, progLink);
             exchange(prog_, progLink);
             // Root's next save and log open are first ones again.
             ::unlink(params.c_str());
             ::unlink(servers.c_str());
             ::unlink(log.c_str());
             ::rmdir(configs.c_str());
         }},
        {"configs swapped with a link to the root-only folder, first saves",
         [&] {
             makeHis(configs, true);
             plant("configs.link", rootOnly);
         },
         [&] {
             ::mkdir(configs.c_str(), 0755);
             exchange(configs, configsLink);
             exchange(configs, configsLink);
             ::unlink(params.c_str());
             ::unlink(servers.c_str());
         }},
    };

    for (const auto& swap : races) {
        SCOPED_TRACE(swap.what);
        resetRootOnly();
        std::filesystem::remove_all(progLink);
        std::filesystem::remove_all(prog_);
        makeHis(prog_, true);
        swap.setUp();
        if (HasFatalFailure()) return;

        const int done = race(swap.step, kOwner, kOwnerGroup, {});
        expectRootOnlyAsItWas();
        // Whichever way the names were left: his folder, and the folder
        // above it, hold nothing of root's.
        EXPECT_EQ(NotHis(base_), "");
        std::printf("%s: %d of root's acts done\n", swap.what, done);
    }
}

// His own link from configs/netserver.brt to his own file elsewhere: his
// own run and root's run in his folder read the list through it and save
// into it, and the link stays.
TEST_F(RootInOwnersFolderTest, HisOwnLinkToHisOwnFileKeepsWorking) {
    constexpr uid_t kNobody = ordinaryuser::kNobody;
    const std::string elsewhere = base_ + "/elsewhere";
    const std::string target = elsewhere + "/servers.brt";
    // The whole tree his (the user the ordinary runs are).
    for (const std::string& p : {base_, prog_}) ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(path("configs").c_str(), 0755), 0);
    for (const std::string& p : {elsewhere, path("configs")}) ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::symlink(target.c_str(), path("configs/netserver.brt").c_str()), 0);
    ASSERT_EQ(::lchown(path("configs/netserver.brt").c_str(), kNobody, kNobody), 0);

    const auto addAndList = [&](const char* name) {
        ServerStore store(Wide(path("configs/netserver.brt")));
        ServerRecord record;
        record.name = QString::fromLatin1(name);
        record.address = QStringLiteral("10.0.0.3");
        record.port = 2103;
        const int32_t added = store.append(record);
        QStringList names;
        QList<int32_t> keys;
        const int32_t listed = store.list(names, keys, -1);
        return std::to_string(added) + " " + std::to_string(listed) + " " +
               names.join(QLatin1Char(',')).toStdString();
    };
    const std::string his = ordinaryuser::Run([&] { return addAndList("his"); });
    if (ordinaryuser::CannotRun(his)) GTEST_SKIP() << his;
    EXPECT_EQ(his, "0 0 his");
    EXPECT_EQ(addAndList("roots"), "0 0 his,roots");

    struct stat st {};
    ASSERT_EQ(::lstat(path("configs/netserver.brt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kNobody) << "his file stays his";
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_NE(ReadFile(target).find("roots"), std::string::npos);
}

// His program folder unpacked directly in a root folder anyone may write,
// as /tmp is: he renames it away and back in a loop, with his links in it,
// while root opens its log and saves. A walk that meets the folder away
// must not end at root.
TEST_F(RootInOwnersFolderTest, HisFolderInAFolderAnyoneMayWriteRenamedInALoopLeadsRootNowhere) {
    const std::string open = makeTmpFolder(01777);
    ASSERT_FALSE(open.empty());
    moveProgramTo(open + "/prog");
    makeHis(prog_, true);
    makeHis(path("configs"), true);
    plant("log.txt", secret_);
    plant("configs/connectionparams.brt", secret_);
    plant("configs/netserver.brt", rootOnly_ + "/planted.brt");
    if (HasFatalFailure()) return;
    const std::string here = prog_;
    const std::string away = open + "/away";
    const int done = race(
        [&] {
            ::rename(here.c_str(), away.c_str());
            ::rename(away.c_str(), here.c_str());
        },
        kOwner, kOwnerGroup, {});
    expectRootOnlyAsItWas();
    // What was done was done as him or as anyone (into a program folder
    // made anew while his was away, which is root's once made): nothing
    // there is left to "nobody" or to the identity the work was done as.
    EXPECT_EQ(LeftToNoOne(open), "");
    std::printf("%d of root's acts done\n", done);
}

// A program folder root installed for a team (the folder and configs
// root's, the team's to write): each link a member plants before root's
// save, add or log open leads nowhere the team may not write.
TEST_F(RootInOwnersFolderTest, LinksAMemberPlantsInATeamsFolderLeadRootNowhere) {
    const std::string installed = makeTmpFolder(0755);
    ASSERT_FALSE(installed.empty());
    moveProgramTo(installed + "/prog");
    const std::string dangling = rootOnly_ + "/planted.brt";
    const struct {
        const char* name;
        std::string target;
        Act act;
    } cases[] = {
        {"configs/connectionparams.brt", secret_, Act::Save},
        {"configs/netserver.brt", secret_, Act::Add},
        {"log.txt", secret_, Act::Log},
        {"configs/connectionparams.brt", dangling, Act::Save},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " to " + c.target);
        resetRootOnly();
        std::filesystem::remove_all(prog_);
        makeTeams(prog_);
        makeTeams(path("configs"));
        plant(c.name, c.target, kMember, kTeam);
        if (HasFatalFailure()) return;
        EXPECT_EQ(act(c.act), "refused");
        expectRootOnlyAsItWas();
    }
}

// With nothing planted, root's work goes on: in his folder directly in an
// open folder, what it makes is his.
TEST_F(RootInOwnersFolderTest, WithNothingPlantedRootsWorkGoesOnInAnOpenFolder) {
    const std::string open = makeTmpFolder(01777);
    ASSERT_FALSE(open.empty());
    moveProgramTo(open + "/prog");
    makeHis(prog_, true);
    for (const Act a : {Act::Save, Act::Add, Act::Log}) EXPECT_EQ(act(a), "done");
    EXPECT_EQ(NotHis(prog_), "");
    EXPECT_TRUE(std::filesystem::is_regular_file(path("configs/connectionparams.brt")));
}

// A folder root installed for a team, shared the supported way (root:team,
// 2775) or by an access-control list on root's own folder: what root's
// save, add and log make there is root's and the team's, never "nobody"'s.
// A member reads the server list and the settings root saved; a user
// outside the team reads neither the list nor changes the settings.
TEST_F(RootInOwnersFolderTest, WhatRootMakesInATeamsFolderIsRootsAndTheTeams) {
    const struct {
        const char* what;
        bool byList;
    } cases[] = {{"root:team 2775", false}, {"root's 0755 folder with g:team:rwx", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string installed = makeTmpFolder(0755);
        ASSERT_FALSE(installed.empty());
        moveProgramTo(installed + "/prog");
        makeTeamsProgramFolder(c.byList);
        if (HasFatalFailure()) return;
        for (const Act a : {Act::Save, Act::Add, Act::Save, Act::Add, Act::Log}) EXPECT_EQ(act(a), "done");
        EXPECT_EQ(LeftToNoOne(installed), "");
        for (const char* made : {"configs", "configs/connectionparams.brt", "configs/netserver.brt", "log.txt"}) {
            struct stat st {};
            ASSERT_EQ(::lstat(path(made).c_str(), &st), 0) << made;
            EXPECT_EQ(st.st_uid, uid_t(0)) << made;
            EXPECT_EQ(st.st_gid, kTeam) << made;
            EXPECT_EQ((st.st_mode & S_IRWXG) >> 3, (st.st_mode & S_IRWXU) >> 6) << made << ": the team as the owner";
        }
        struct stat list {};
        ASSERT_EQ(::stat(path("configs/netserver.brt").c_str(), &list), 0);
        EXPECT_EQ(list.st_mode & S_IRWXO, 0u) << "the list, with its logins, is no one's outside root and the team";

        const auto readBoth = [this] {
            ConnectionParams params;
            ConnectionParamsConfig().read(params);
            return std::to_string(params.port) + " " + std::to_string(params.baud) + " " + act(Act::List);
        };
        const std::string member = ordinaryuser::Run(readBoth, 60000, {kTeam}, kMember);
        if (ordinaryuser::CannotRun(member)) GTEST_SKIP() << member;
        EXPECT_EQ(member, "3 115200 done roots,roots");
        const auto changeSettings = [] {
            ConnectionParams params;
            params.port = 7;
            params.baud = 9600;
            return ConnectionParamsConfig().write(params) == 0 ? "done" : "refused";
        };
        EXPECT_EQ(ordinaryuser::Run([&] { return act(Act::List) + " " + changeSettings(); }, 60000, {}, kOutsider),
                  "refused refused");
        EXPECT_EQ(ordinaryuser::Run(readBoth, 60000, {kTeam}, kMember), member) << "the settings as root saved them";
    }
}

// A program folder of root's that an access-control list shares with one
// user, or with a team, instead of its mode bits: the user (or a member)
// exchanges log.txt with his link to a root-only file, and moves configs/
// away for a link to the root-only folder and back, in a loop, while root
// opens its log and saves. Nothing of root's root-only folder changes, and
// nothing is left to "nobody".
TEST_F(RootInOwnersFolderTest, AFolderAListSharesLeadsRootNowhereTheSharerMayNotWrite) {
    const struct {
        const char* what;
        std::string list;
        uid_t uid;
        gid_t gid;
        std::vector<gid_t> groups;
    } cases[] = {
        {"u:user:rwx", "-m u:" + std::to_string(kOwner) + ":rwx", kOwner, kOwnerGroup, {}},
        {"g:team:rwx", "-m g:" + std::to_string(kTeam) + ":rwx", kMember, kMember, {kTeam}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetRootOnly();
        const std::string installed = makeTmpFolder(0755);
        ASSERT_FALSE(installed.empty());
        moveProgramTo(installed + "/prog");
        ASSERT_EQ(::mkdir(prog_.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(path("configs").c_str(), 0755), 0);
        ASSERT_TRUE(SetFacl(c.list, prog_)) << "setfacl (Debian's acl package)";
        plant("log.link", secret_, c.uid, c.gid);
        plant("configs.link", rootOnly_, c.uid, c.gid);
        if (HasFatalFailure()) return;

        const std::string log = path("log.txt"), logLink = path("log.link");
        const std::string configs = path("configs"), configsLink = path("configs.link"),
                          configsAway = path("configs.away");
        const int done = race(
            [&] {
                ::renameat2(AT_FDCWD, log.c_str(), AT_FDCWD, logLink.c_str(), RENAME_EXCHANGE);
                ::renameat2(AT_FDCWD, log.c_str(), AT_FDCWD, logLink.c_str(), RENAME_EXCHANGE);
                if (::rename(configs.c_str(), configsAway.c_str()) == 0) {
                    ::rename(configsLink.c_str(), configs.c_str());
                    ::rename(configs.c_str(), configsLink.c_str());
                    ::rename(configsAway.c_str(), configs.c_str());
                }
            },
            c.uid, c.gid, c.groups);
        expectRootOnlyAsItWas();
        EXPECT_EQ(LeftToNoOne(installed), "");
        std::printf("%s: %d of root's acts done\n", c.what, done);
    }
}

// A team's folder, of either kind, first started by the program itself,
// run by root or by a member (one with a group of his own, or one whose own
// group is the team), then used by root and the members in turn: each adds
// a server, saves the connection settings and opens the log, in a run of
// his own. Afterwards root and each member list every server and read the
// last settings saved, and every entry is the team's, with the group given
// the owner's rights: a member's run neither takes the team's access away
// nor gives a file his own group, whoever made the folder it is in.
TEST_F(RootInOwnersFolderTest, RootAndEveryMemberShareTheServersAndSettingsOfATeamsFolder) {
    const struct {
        const char* what;
        bool byList;
        uid_t starts;              // whose run of the program makes the folder's files (0: root)
        std::vector<uid_t> turns;  // who then adds and saves, in order
    } cases[] = {
        {"root:team 2775, root's first start", false, 0, {0, kMember, kMate, 0}},
        {"root's 0755 folder with g:team:rwx, root's first start", true, 0, {0, kMember, kMate, 0}},
        {"root:team 2775, a member's first start", false, kMember, {kMember, 0, kMate}},
        {"root's 0755 folder with g:team:rwx, a member's first start", true, kMember, {kMember, 0, kMate}},
        {"root:team 2775, the first start of a member whose own group is the team", false, kPrimary,
         {kPrimary, 0, kMember}},
        {"root's 0755 folder with g:team:rwx, the first start of a member whose own group is the team", true,
         kPrimary, {kPrimary, 0, kMember}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        moveProgramTo(makeTmpFolder(0755) + "/prog");
        makeTeamsProgramFolder(c.byList);
        if (HasFatalFailure()) return;
        const pid_t program = StartProgram(prog_, programOutput(), c.starts, {kTeam});
        ASSERT_GT(program, 0);
        const bool written = AwaitFirstStart(prog_);
        Interrupt(program);
        EXPECT_TRUE(written) << "the first start wrote every settings file; it said:\n"
                             << ReadFile(programOutput()) << "and left\n" << Describe(prog_);

        std::string servers;
        int32_t baud = 0;
        for (size_t turn = 0; turn < c.turns.size(); ++turn) {
            const std::string name = "by" + std::to_string(c.turns[turn]) + "-" + std::to_string(turn);
            baud = int32_t(2400) << turn;
            const std::string done =
                as(c.turns[turn], [&] { return addServer(name) + " " + saveSettings(baud) + " " + act(Act::Log); });
            if (ordinaryuser::CannotRun(done)) GTEST_SKIP() << done;
            EXPECT_EQ(done, "done done done")
                << "turn " << turn << " by " << c.turns[turn] << ", after\n"
                << Owned(prog_, [](const std::string&, const struct stat&) { return true; });
            servers += (servers.empty() ? "" : ",") + name;
        }
        for (const uid_t who : {uid_t(0), kMember, kMate, kPrimary})
            EXPECT_EQ(as(who, [&] { return readBack(); }), std::to_string(baud) + " done " + servers)
                << "read by " << who;
        const uid_t last = c.turns.back();
        std::map<std::string, std::pair<uid_t, mode_t>> made = {{"/configs", {c.starts, c.byList ? 0775 : 02775}},
                                                                 {"/configs/netserver.brt", {last, 0660}},
                                                                 {"/configs/netserver.brt.lock", {uid_t(-1), 0660}},
                                                                 {"/log.txt", {uid_t(-1), 0664}}};
        for (const char* name : kFirstStartFiles) made[std::string("/configs/") + name] = {c.starts, 0664};
        made["/configs/connectionparams.brt"] = {last, 0664};
        expectEverythingTheTeams(made);
    }
}

// Root's first save, add and log open in a fresh team's folder, killed
// (kill -9) at every step of it: the delay runs from none to beyond the
// whole work, over a bounded number of rounds and time. Whatever the step,
// nothing under a name the program reads is left to the work's identity,
// and the member's next save and root's go on.
TEST_F(RootInOwnersFolderTest, RootsFirstSaveKilledAtAnyStepLeavesTheTeamsFolderToTheTeam) {
    inEachKindOfTeamsFolder([&](bool byList) {
        // How long the work takes whole, so that the kills spread over it.
        const long wholeUs = firstWorkKilledAfter(-1);
        EXPECT_EQ(whatGoesWrongForTheTeam(true), "") << "after a work that ended";
        EXPECT_EQ(stoppedAtEveryStep(byList, wholeUs, 60, 10, true,
                                     [&](long delayUs) { firstWorkKilledAfter(delayUs); }),
                  "");
    });
}

// What a run stopped in its first save leaves in a team's folder, at each
// step a temporary goes through before its rename: still the work's own,
// given to root and the team but not yet with the team's rights, or given
// its rights. The server list's (owner-only), a settings file's, the log's
// and configs/'s own. The next runs, a member's save and add and then
// root's save, add and log, clear every one.
TEST_F(RootInOwnersFolderTest, StaleTemporariesAStoppedRunLeftAreClearedByTheNextRuns) {
    const uid_t noOne = platform::NoOneId();
    const struct {
        const char* name;  // below the program folder
        bool folder;
        uid_t uid;
        gid_t gid;
        mode_t mode;
    } left[] = {
        // As made; given the team's rights; given to root as well.
        {"configs/netserver.brt.1-1.tmp", false, noOne, kTeam, 0600},
        {"configs/netserver.brt.1-2.tmp", false, noOne, kTeam, 0660},
        {"configs/netserver.brt.1-3.tmp", false, 0, kTeam, 0660},
        {"configs/connectionparams.brt.1-1.tmp", false, noOne, kTeam, 0644},
        {"configs/connectionparams.brt.1-2.tmp", false, noOne, kTeam, 0664},
        {"configs/connectionparams.brt.1-3.tmp", false, 0, kTeam, 0664},
        {"log.txt.1-1.tmp", false, noOne, kTeam, 0644},
        {"log.txt.1-2.tmp", false, noOne, kTeam, 0664},
        {"log.txt.1-3.tmp", false, 0, kTeam, 0664},
        {"configs.1-1.tmp", true, noOne, kTeam, 02755},
        {"configs.1-2.tmp", true, noOne, kTeam, 02775},
        {"configs.1-3.tmp", true, 0, kTeam, 02775},
    };
    inEachKindOfTeamsFolder([&](bool) {
        ASSERT_EQ(saveSettings(9600) + " " + addServer("first"), "done done");
        for (const auto& l : left) {
            const std::string p = path(l.name);
            if (l.folder) {
                ASSERT_EQ(::mkdir(p.c_str(), 0700), 0) << l.name;
            } else {
                WriteFile(p, "left by a stopped run");
            }
            ASSERT_EQ(::chown(p.c_str(), l.uid, l.gid), 0) << l.name;
            ASSERT_EQ(::chmod(p.c_str(), l.mode), 0) << l.name;
        }
        EXPECT_EQ(whatGoesWrongForTheTeam(true), "");
    });
}

// The program itself, started as root on a fresh team's folder and stopped
// with Ctrl-C (SIGINT) at a delay that runs from none to beyond its whole
// first start, in a bounded loop: nothing under a name the program reads is
// left to the work's identity, and the member's next save and root's go on.
TEST_F(RootInOwnersFolderTest, TheProgramsFirstStartStoppedByCtrlCLeavesTheTeamsFolderToTheTeam) {
    inEachKindOfTeamsFolder([&](bool byList) {
        // How long the first start takes to write every settings file.
        const auto start = std::chrono::steady_clock::now();
        const pid_t whole = StartProgram(prog_, programOutput());
        ASSERT_GT(whole, 0);
        const bool written = AwaitFirstStart(prog_);
        const long wholeMs = long(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        Interrupt(whole);
        ASSERT_TRUE(written) << "the first start wrote every settings file in " << wholeMs << " ms; it said:\n"
                             << ReadFile(programOutput()) << "and left\n" << Describe(prog_);
        EXPECT_EQ(whatGoesWrongForTheTeam(false), "") << "after a first start that ended";

        EXPECT_EQ(stoppedAtEveryStep(byList, wholeMs, 30, 40, false,
                                     [&](long delayMs) {
                                         const pid_t program = StartProgram(prog_, programOutput());
                                         ASSERT_GT(program, 0);
                                         std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                                         Interrupt(program);
                                     }),
                  "");
    });
}

// A team's configs/ whose default list names a user outside the team: after
// root's saves and adds there he reads no server (nor its caster login) and
// changes no setting, and root reads back what it saved.
TEST_F(RootInOwnersFolderTest, AnOutsiderATeamsDefaultListNamesReadsNoServerAndChangesNoSetting) {
    inEachKindOfTeamsFolder([&](bool) {
        ASSERT_EQ(saveSettings(9600), "done");
        ASSERT_TRUE(SetFacl("-m d:u:" + std::to_string(kOutsider) + ":rw-", path("configs")))
            << "setfacl (Debian's acl package)";
        EXPECT_EQ(addServer("first"), "done");
        EXPECT_EQ(addServer("second"), "done");
        EXPECT_EQ(saveSettings(19200), "done");

        const std::string servers = path("configs/netserver.brt"), params = path("configs/connectionparams.brt");
        const auto opened = [](const std::string& file, int flags) -> std::string {
            const int fd = ::open(file.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
            if (fd >= 0) {
                ::close(fd);
                return "opened";
            }
            return errno == EACCES ? "refused" : "error " + std::to_string(errno);
        };
        const std::string outsider = ordinaryuser::Run(
            [&] {
                std::string tried = opened(servers, O_RDONLY);
                tried += " " + opened(servers, O_WRONLY);
                tried += " " + opened(params, O_WRONLY);
                tried += " " + act(Act::List);
                return tried + " " + saveSettings(1200);
            },
            60000, {}, kOutsider);
        if (ordinaryuser::CannotRun(outsider)) GTEST_SKIP() << outsider;
        EXPECT_EQ(outsider, "refused refused refused refused refused");
        EXPECT_EQ(readBack(), "19200 done first,second");
        EXPECT_EQ(as(kMember, [&] { return readBack(); }), "19200 done first,second") << "the team still reads both";
    });
}

// Root's own 0755 install whose default list alone names a user, a group or
// others: nobody but root may change the folder, so root works there as
// root. The program's first start writes every settings file, root's saves,
// adds and log go on, and the one the list names may write nothing root
// made: no file, and in no folder of root's may he make one.
TEST_F(RootInOwnersFolderTest, ADefaultListAloneOnRootsInstallLeavesRootsWorkToRoot) {
    const struct {
        const char* what;
        std::string list;
        uid_t uid;
        std::vector<gid_t> groups;
    } cases[] = {
        {"a user", "-d -m u:" + std::to_string(kOwner) + ":rwx", kOwner, {}},
        {"a group", "-d -m g:" + std::to_string(kTeam) + ":rwx", kMember, {kTeam}},
        {"others", "-d -m o::rwx", kOutsider, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        moveProgramTo(makeTmpFolder(0755) + "/prog");
        ASSERT_EQ(::mkdir(prog_.c_str(), 0755), 0);
        ASSERT_TRUE(SetFacl(c.list, prog_)) << "setfacl (Debian's acl package)";

        const pid_t program = StartProgram(prog_, programOutput());
        ASSERT_GT(program, 0);
        const bool written = AwaitFirstStart(prog_);
        Interrupt(program);
        EXPECT_TRUE(written) << "the program's first start as root wrote every settings file; it said:\n"
                             << ReadFile(programOutput()) << "and left\n" << Describe(prog_);
        EXPECT_EQ(saveSettings(19200) + " " + addServer("roots") + " " + act(Act::Log), "done done done");
        EXPECT_EQ(readBack(), "19200 done roots");
        EXPECT_EQ(
            Owned(prog_, [](const std::string&, const struct stat& st) { return st.st_uid != 0 || st.st_gid != 0; }),
            "")
            << "root's and its group's alone";

        std::vector<std::string> made;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(prog_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            made.push_back(it->path().string());
        made.push_back(prog_);
        const std::string reached = ordinaryuser::Run(
            [&] {
                std::string found;
                for (const std::string& entry : made) {
                    struct stat st {};
                    if (::lstat(entry.c_str(), &st) != 0) continue;
                    const std::string target = S_ISDIR(st.st_mode) ? entry + "/his" : entry;
                    const int flags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | (S_ISDIR(st.st_mode) ? O_CREAT | O_EXCL : 0);
                    const int fd = ::open(target.c_str(), flags, 0600);
                    if (fd >= 0) {
                        ::close(fd);
                        found += target.substr(prog_.size()) + "\n";
                    }
                }
                return found;
            },
            60000, c.groups, c.uid);
        if (ordinaryuser::CannotRun(reached)) GTEST_SKIP() << reached;
        EXPECT_EQ(reached, "") << "what " << c.what << " may write of root's";
    }
}


// A user who may only read the folder locks every entry that appears in it
// (and in configs/), as fast as he can, while root, in a bounded loop,
// makes its first configs/, its first settings files, its server list and
// a new log: each act ends (within a bound far above what it takes) and
// is kept. In root's own install and in a team's folder; then the
// program's own first start, which must come up and write its files.
TEST_F(RootInOwnersFolderTest, AReaderWhoLocksEveryNewEntryHoldsUpNoSaveFolderLogOrStartOfRoots) {
    inRootsOwnAndATeamsFolder([&] {
        const pid_t reader = StartLockingReader({prog_});
        ASSERT_GT(reader, 0);
        std::string wrong;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int round = 0;
        for (; round < 10 && std::chrono::steady_clock::now() < limit; ++round) {
            // Each round makes everything anew.
            std::filesystem::remove_all(path("configs"));
            std::filesystem::remove(path("log.txt"));
            const int32_t baud = int32_t(1200) << (round % 6);
            const std::string name = "round" + std::to_string(round);
            const std::string done = ordinaryuser::Run(
                [&] {
                    std::string acts = saveSettings(baud);
                    acts += " " + addServer(name);
                    return acts + " " + act(Act::Log);
                },
                20000, {}, 0);
            const std::string kept = readBack();
            if (done != "done done done" || kept != std::to_string(baud) + " done " + name)
                wrong += "round " + std::to_string(round) + ": " + done + " / " + kept + "\n";
        }
        EXPECT_EQ(wrong, "") << round << " rounds";

        std::filesystem::remove_all(path("configs"));
        std::filesystem::remove(path("log.txt"));
        const pid_t program = StartProgram(prog_, programOutput());
        ASSERT_GT(program, 0);
        const bool written = AwaitFirstStart(prog_);
        Interrupt(program);
        StopProcess(reader);
        EXPECT_TRUE(written) << "the first start wrote every settings file; it said:\n"
                             << ReadFile(programOutput()) << "and left\n" << Describe(prog_);
    });
}

// The same reader beside an ordinary user's saves, adds and log in his own
// folder: none waits on him.
TEST_F(RootInOwnersFolderTest, AReaderWhoLocksEveryNewEntryHoldsUpNoUsersSaveInHisOwnFolder) {
    moveProgramTo(makeTmpFolder(0755) + "/prog");
    ASSERT_EQ(::mkdir(prog_.c_str(), 0755), 0);
    ASSERT_EQ(::chown(prog_.c_str(), kMember, kMember), 0);
    const pid_t reader = StartLockingReader({prog_});
    ASSERT_GT(reader, 0);
    const std::string done = ordinaryuser::Run(
        [&] {
            std::string all;
            for (int round = 0; round < 10; ++round) {
                std::filesystem::remove_all(path("configs"));
                std::filesystem::remove(path("log.txt"));
                const std::string name = "his" + std::to_string(round);
                std::string one = saveSettings(int32_t(1200) << (round % 6));
                one += " " + addServer(name);
                one += " " + act(Act::Log);
                one += " " + readBack();
                if (one != "done done done " + std::to_string(int32_t(1200) << (round % 6)) + " done " + name)
                    all += std::to_string(round) + ": " + one + "\n";
            }
            return all;
        },
        60000, {}, kMember);
    StopProcess(reader);
    if (ordinaryuser::CannotRun(done)) GTEST_SKIP() << done;
    EXPECT_EQ(done, "");
}

// A user who may only read the folder holds configs/ itself locked (flock
// on a read-only handle) for longer than a change waits: root's server
// changes go on, for the list's lock is a file he cannot open.
TEST_F(RootInOwnersFolderTest, AReaderHoldingTheSettingsFolderLockedRefusesNoServerChange) {
    inRootsOwnAndATeamsFolder([&] {
        ASSERT_EQ(addServer("first"), "done");
        const std::string configs = path("configs"), lockFile = path("configs/netserver.brt.lock");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t reader = ::fork();
        if (reader == 0) {
            ::close(ready[0]);
            if (::setgroups(0, nullptr) != 0 || ::setgid(kOutsider) != 0 || ::setuid(kOutsider) != 0) ::_exit(2);
            const int folder = ::open(configs.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const bool held = folder >= 0 && ::flock(folder, LOCK_EX | LOCK_NB) == 0;
            const int lock = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
            const char told = held ? (lock < 0 && errno == EACCES ? 'r' : 'o') : 'n';
            if (::write(ready[1], &told, 1) != 1) ::_exit(3);
            ::sleep(600);
            ::_exit(0);
        }
        ASSERT_GT(reader, 0);
        ::close(ready[1]);
        char told = 0;
        const bool started = ::read(ready[0], &told, 1) == 1;
        ::close(ready[0]);
        const std::string added = started && told == 'r' ? addServer("second") : std::string("(not tried)");
        StopProcess(reader);
        ASSERT_TRUE(started);
        EXPECT_EQ(told, 'r') << "n: he could not lock configs/; o: he opened the list's lock file";
        EXPECT_EQ(added, "done");
        EXPECT_EQ(act(Act::List), "done first,second");
    });
}

// Root run without the right to give files away (CAP_CHOWN) or to change
// the modes of files not its own (CAP_FOWNER), as a restricted service or
// a container runs it, in a fresh team's folder: its save, add and log
// cannot be handed to the team, so each fails and says so, and nothing is
// left under a name the program reads to the work's identity, nor any
// temporary. The members' own saves then go on.
TEST_F(RootInOwnersFolderTest, AHandOverTheKernelRefusesFailsTheAct) {
    for (const auto& [cap, name] : {std::pair{CAP_CHOWN, "without CAP_CHOWN"}, std::pair{CAP_FOWNER, "without CAP_FOWNER"}}) {
        SCOPED_TRACE(name);
        inEachKindOfTeamsFolder([&](bool) {
            const std::string got = ordinaryuser::Run(
                [&] {
                    if (!DropCapability(cap)) return std::string("(cannot run without the capability)");
                    return saveSettings(9600) + " " + addServer("roots") + " " + act(Act::Log);
                },
                60000, {}, 0);
            if (ordinaryuser::CannotRun(got)) GTEST_SKIP() << got;
            EXPECT_EQ(got, "refused refused refused");
            EXPECT_EQ(ReadNamesLeftToTheWork(prog_), "");
            EXPECT_EQ(LeftToNoOne(prog_), "");
            EXPECT_EQ(Temporaries(prog_), "");
            EXPECT_EQ(as(kMember, [&] { return saveSettings(4800) + " " + addServer("mates") + " " + act(Act::Log); }),
                      "done done done");
            EXPECT_EQ(NotYetTheTeams(prog_), "");
        });
    }
}

// An install root used (configs/ root's 0755, its server list 0600) opened
// to all with chmod -R 777, the usual answer to "permission denied": root's
// run there writes nothing, for what it wrote would be left where its next
// run, with anyone's rights, could not read it; every server and setting
// it had still reads. With the right taken away again (chmod o-w), root's
// work goes on where it was.
TEST_F(RootInOwnersFolderTest, AnInstallOpenedToAllKeepsRootsServersReadable) {
    moveProgramTo(makeTmpFolder(0755) + "/prog");
    ASSERT_EQ(::mkdir(prog_.c_str(), 0755), 0);
    ASSERT_EQ(saveSettings(19200), "done");
    ASSERT_EQ(addServer("first"), "done");
    ASSERT_EQ(addServer("second"), "done");
    ASSERT_EQ(act(Act::Log), "done");
    ASSERT_EQ(std::system(("chmod -R 777 '" + prog_ + "'").c_str()), 0);
    const std::string before = Describe(prog_);
    EXPECT_EQ(addServer("third") + " " + saveSettings(4800) + " " + act(Act::Log), "refused refused refused");
    EXPECT_EQ(readBack(), "19200 done first,second");
    EXPECT_EQ(Describe(prog_), before) << "nothing written";
    EXPECT_EQ(Temporaries(prog_), "");

    ASSERT_EQ(std::system(("chmod -R o-w '" + prog_ + "'").c_str()), 0);
    EXPECT_EQ(addServer("third") + " " + saveSettings(4800), "done done");
    EXPECT_EQ(readBack(), "4800 done first,second,third");
}

// A fresh program folder anyone may write (0777), and a sticky one (1777,
// as /tmp is): root's first start, saves, adds and logs make nothing there,
// so nothing is left that root's later runs could not read, and no
// temporary. Where root itself has made configs/ and the log in the sticky
// folder, only it may change them, and its work there goes on as root's.
TEST_F(RootInOwnersFolderTest, AFreshFolderOpenToAllGetsNothingFromRootsRuns) {
    const auto nothingMade = [this] {
        return Owned(prog_, [](const std::string&, const struct stat&) { return true; });
    };
    for (const mode_t mode : {mode_t(0777), mode_t(01777)}) {
        SCOPED_TRACE(ToOctal(mode));
        moveProgramTo(makeTmpFolder(0755) + "/prog");
        ASSERT_EQ(::mkdir(prog_.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(prog_.c_str(), mode), 0);

        const pid_t program = StartProgram(prog_, programOutput());
        ASSERT_GT(program, 0);
        // Until the first start has tried its settings files and said why
        // they are not kept (at most 15 s).
        const auto refused = [this] {
            return ReadFile(programOutput()).find("anyone may change the folder") != std::string::npos;
        };
        for (int poll = 0; poll < 500 && !refused(); ++poll)
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Interrupt(program);
        EXPECT_TRUE(refused()) << "the first start said:\n" << ReadFile(programOutput());
        EXPECT_EQ(nothingMade(), "") << "the first start said:\n" << ReadFile(programOutput());
        for (int round = 0; round < 3; ++round)
            EXPECT_EQ(saveSettings(9600) + " " + addServer("roots") + " " + act(Act::Log), "refused refused refused");
        EXPECT_EQ(nothingMade(), "");
    }
    // The sticky folder with root's own configs/ and log in it.
    ASSERT_EQ(::mkdir(path("configs").c_str(), 0755), 0);
    WriteFile(path("log.txt"), "");
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(saveSettings(9600) + " " + addServer("roots") + " " + act(Act::Log), "done done done");
    EXPECT_EQ(readBack(), "9600 done roots,roots,roots");
    EXPECT_EQ(Temporaries(prog_), "");
    EXPECT_EQ(Owned(prog_, [](const std::string&, const struct stat& st) { return st.st_uid != 0; }), "");
}


// A member's folder that his own group (named after him, nobody else in it)
// may write stays his: what he saves there keeps the mode it is made with.
// One that a group may write which he alone is in, but which is not his
// own, is that group's, as a team's folder is.
TEST_F(RootInOwnersFolderTest, OnlyAUsersOwnGroupLeavesHisFolderHis) {
    for (const auto& [group, mode] : {std::pair{gid_t(kMember), 0644u}, std::pair{kSolo, 0664u}}) {
        SCOPED_TRACE(group);
        moveProgramTo(makeTmpFolder(0755) + "/prog");
        ASSERT_EQ(::mkdir(prog_.c_str(), 0775), 0);
        ASSERT_EQ(::chown(prog_.c_str(), kMember, group), 0);
        ASSERT_EQ(::chmod(prog_.c_str(), 02775), 0);
        const std::string done = ordinaryuser::Run([&] { return saveSettings(4800); }, 60000, {kSolo}, kMember);
        if (ordinaryuser::CannotRun(done)) GTEST_SKIP() << done;
        ASSERT_EQ(done, "done");
        struct stat st {};
        ASSERT_EQ(::stat(path("configs/connectionparams.brt").c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, group);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

}  // namespace
