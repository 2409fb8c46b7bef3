// The guard that does a root run's file work in another user's folder as
// that user: whom it finds, what it changes on the calling thread, and that
// it changes nothing on any other thread or after it ends.

#include "platform/FolderOwnerAccess.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::FolderOwnerAccess;
using platform::WhoMayChange;

// Spare numbers no user database entry has.
constexpr uid_t kHis = 42471;
constexpr gid_t kHisGroup = 42472;
constexpr uid_t kOther = 42473;
constexpr gid_t kSharedGroup = 42474;  // a group the database does not know: who is in it, nobody can say

uid_t FsUid() { return uid_t(::syscall(SYS_setfsuid, uid_t(-1))); }
gid_t FsGid() { return gid_t(::syscall(SYS_setfsgid, gid_t(-1))); }

std::vector<gid_t> Groups() {
    std::vector<gid_t> groups(size_t(std::max(::getgroups(0, nullptr), 0)));
    if (!groups.empty()) groups.resize(size_t(std::max(::getgroups(int(groups.size()), groups.data()), 0)));
    std::sort(groups.begin(), groups.end());
    return groups;
}

struct Owner {
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
};

Owner OwnerOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? Owner{st.st_uid, st.st_gid} : Owner{};
}

// Gives `path` an access-control list entry as an admin would, with
// setfacl (from Debian's acl package): "-m u:42471:rwx", "-d -m ...".
bool SetFacl(const std::string& args, const std::string& path) {
    const std::string command = "setfacl " + args + " '" + path + "'";
    return std::system(command.c_str()) == 0;
}

// Whether the user `uid`, in group `gid` alone, may open `path` with
// `flags`: the kernel's own answer, asked in a process of his.
bool MayOpen(const std::string& path, int flags, uid_t uid, gid_t gid) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(1, &gid) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(2);
        const int fd = ::open(path.c_str(), flags);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A tree under /tmp: "his" folder (with a root-owned folder and another
// user's folder in it), a root-only folder, a link of his to the root-only
// folder and a link of root's to his folder; cases add folders of their own.
class FolderOwnerAccessTest : public testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "only root acts for another user and can make his folders";
        char base[] = "/tmp/brantor-owner-XXXXXX";
        ASSERT_NE(::mkdtemp(base), nullptr);
        base_ = base;
        ASSERT_EQ(::chmod(base, 0755), 0);
        makeDir("his", 0755, kHis, kHisGroup);
        makeDir("his/roots", 0755, 0, 0);
        makeDir("his/others", 0755, kOther, kOther);
        makeDir("rootonly", 0700, 0, 0);
        ASSERT_EQ(::symlink(path("rootonly").c_str(), path("hislink").c_str()), 0);
        ASSERT_EQ(::lchown(path("hislink").c_str(), kHis, kHisGroup), 0);
        ASSERT_EQ(::symlink(path("his").c_str(), path("rootslink").c_str()), 0);
    }
    void TearDown() override {
        if (!base_.empty()) std::filesystem::remove_all(base_);
    }
    std::string path(const std::string& relative) const { return base_ + "/" + relative; }
    void makeDir(const std::string& relative, mode_t mode, uid_t uid, gid_t gid) {
        ASSERT_EQ(::mkdir(path(relative).c_str(), mode), 0) << relative;
        ASSERT_EQ(::chmod(path(relative).c_str(), mode), 0) << relative;
        ASSERT_EQ(::chown(path(relative).c_str(), uid, gid), 0) << relative;
    }

    std::string base_;
};

TEST_F(FolderOwnerAccessTest, FindsTheWeakestWhoMayChangeThePath) {
    using Kind = platform::PathControl::Kind;
    makeDir("sticky", 01777, 0, 0);
    makeDir("sticky/his", 0755, kHis, kHisGroup);
    makeDir("sticky/roots", 0755, 0, 0);
    makeDir("shared", 02775, 0, kSharedGroup);
    makeDir("shared/roots", 0755, 0, 0);
    makeDir("his/open", 0777, kHis, kHisGroup);
    makeDir("his/teams", 0775, kHis, kSharedGroup);
    makeDir("rootonly/theirs", 0750, 0, kSharedGroup);
    ASSERT_EQ(::symlink("loop", path("loop").c_str()), 0);
    ASSERT_EQ(::symlink("loop", path("his/loop").c_str()), 0);
    ASSERT_EQ(::symlink(path("shared/roots").c_str(), path("rootonly/toshared").c_str()), 0);
    const struct {
        const char* entry;
        Kind kind;
        unsigned id;  // the user or group; for anyone, 1 where any user at all could, 0 where several could
    } cases[] = {
        {"his/x", Kind::User, kHis},
        {"his/roots/x", Kind::User, kHis},  // a root folder of his: still his
        {"his/missing/deeper/x", Kind::User, kHis},
        {"hislink/x", Kind::User, kHis},  // his link, though it leads to root's folder
        {"rootslink/x", Kind::User, kHis},  // root's link to his folder: the folder's
        {"rootonly/x", Kind::RootAlone, 0},
        {"rootonly/missing/x", Kind::RootAlone, 0},  // only root may make it
        {"x", Kind::RootAlone, 0},
        // Every level counts, not the innermost owner alone.
        {"his/others/x", Kind::Anyone, 0},
        {"his/open/x", Kind::Anyone, 1},
        // The sticky bit: an entry there is its owner's; one missing,
        // anyone's to make.
        {"sticky/his/x", Kind::User, kHis},
        {"sticky/roots/x", Kind::RootAlone, 0},
        {"sticky/gone/x", Kind::Anyone, 1},
        // A root folder a group may write is the group's.
        {"shared/x", Kind::Group, kSharedGroup},
        {"shared/roots/x", Kind::Group, kSharedGroup},
        {"rootonly/toshared/x", Kind::Group, kSharedGroup},  // where root's own link leads counts
        {"his/teams/x", Kind::Anyone, 0},                     // he is not in the group
        // The folder's group may not write it: reading is no changing.
        {"rootonly/theirs/x", Kind::RootAlone, 0},
        // Links that loop, or a file on the way, in root's own tree: the
        // work fails there as it would; elsewhere they count as the rest.
        {"loop/x", Kind::RootAlone, 0},
        {"rootonly/file/x", Kind::RootAlone, 0},
        {"his/loop/x", Kind::User, kHis},
    };
    ASSERT_EQ(::close(::open(path("rootonly/file").c_str(), O_WRONLY | O_CREAT, 0600)), 0);
    for (const auto& c : cases) {
        const platform::PathControl control = WhoMayChange(path(c.entry));
        EXPECT_EQ(int(control.kind), int(c.kind)) << c.entry << ": " << control.reason;
        if (c.kind == Kind::User) {
            EXPECT_EQ(control.uid, c.id) << c.entry;
        } else if (c.kind == Kind::Group) {
            EXPECT_EQ(control.gid, c.id) << c.entry;
        } else if (c.kind == Kind::Anyone) {
            EXPECT_EQ(control.openToAll, c.id == 1) << c.entry;
            EXPECT_EQ(platform::RootMayKeepFilesAt(path(c.entry)), c.id == 1 ? platform::kOpenToAnyone : 0) << c.entry;
        }
        EXPECT_EQ(control.reason.empty(), c.kind == Kind::RootAlone) << c.entry << ": " << control.reason;
    }
}

// A write right given by an access-control list counts as the mode bits
// do: each user and group the list names, and the owning group's entry, as
// far as the list's mask lets them write. A folder's default list gives no
// one a right on the folder, but on what is made in it.
TEST_F(FolderOwnerAccessTest, AWriteRightAListGivesCountsAsTheModeBitsDo) {
    using Kind = platform::PathControl::Kind;
    const std::string his = std::to_string(kHis), team = std::to_string(kSharedGroup);
    const struct {
        const char* folder;  // root's, 0755, in the root-only folder's stead
        std::string list;    // setfacl's arguments
        const char* entry;   // looked at
        Kind kind;
        unsigned id;
    } cases[] = {
        {"byuser", "-m u:" + his + ":rwx", "byuser/x", Kind::User, kHis},
        {"bygroup", "-m g:" + team + ":rwx", "bygroup/x", Kind::Group, kSharedGroup},
        // The mask takes the write right away from every named entry.
        {"masked", "-m u:" + his + ":rwx,g:" + team + ":rwx,m::r-x", "masked/x", Kind::RootAlone, 0},
        // The owning group's entry, under a mask that lets it write.
        {"owninggroup", "-m g::rwx,u:" + his + ":r-x,m::rwx", "owninggroup/x", Kind::Group, kSharedGroup},
        // A right to read is no right to change.
        {"readonly", "-m u:" + his + ":r-x", "readonly/x", Kind::RootAlone, 0},
        // A default list alone: the folder and what is there already are
        // root's alone, and so is what is made there, which the program
        // makes with no write for anyone the list names.
        {"default", "-d -m u:" + his + ":rwx", "default/there/x", Kind::RootAlone, 0},
        {"default", "", "default/made", Kind::RootAlone, 0},
        // On a level deeper down, the list counts all the same.
        {"deeper", "", "deeper/sub/x", Kind::User, kHis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.list);
        if (!std::filesystem::exists(path(c.folder))) {
            // Root's group, which nobody but root is in, but where the
            // owning group's entry is what is looked at.
            makeDir(c.folder, 0755, 0, std::string(c.folder) == "owninggroup" ? kSharedGroup : 0);
            makeDir(std::string(c.folder) + "/there", 0755, 0, 0);
            makeDir(std::string(c.folder) + "/sub", 0755, 0, 0);
        }
        if (std::string(c.folder) == "deeper") {
            ASSERT_TRUE(SetFacl("-m u:" + his + ":rwx", path("deeper/sub")));
        }
        if (!c.list.empty()) {
            ASSERT_TRUE(SetFacl(c.list, path(c.folder))) << "setfacl (Debian's acl package)";
        }
        const platform::PathControl control = WhoMayChange(path(c.entry));
        EXPECT_EQ(int(control.kind), int(c.kind)) << c.entry << ": " << control.reason;
        if (c.kind == Kind::User) {
            EXPECT_EQ(control.uid, c.id);
        } else if (c.kind == Kind::Group) {
            EXPECT_EQ(control.gid, c.id);
        }
        EXPECT_EQ(control.reason.empty(), c.kind == Kind::RootAlone) << control.reason;
    }
    // The user a list names works in his own group, never in the group of
    // the level that names him (root's here); one the database does not
    // know has none.
    const FolderOwnerAccess access(path("byuser/x"));
    ASSERT_EQ(access.error(), 0);
    EXPECT_EQ(FsUid(), kHis);
    EXPECT_EQ(FsGid(), gid_t(platform::NoOneId()));
    EXPECT_EQ(Groups(), std::vector<gid_t>{gid_t(platform::NoOneId())});
}

// Code is loaded as root only from where root alone could change it: the
// file itself counts too.
TEST_F(FolderOwnerAccessTest, RootLoadsCodeOnlyFromWhatRootAloneMayChange) {
    makeDir("shared", 02775, 0, kSharedGroup);
    const std::string his = std::to_string(kHis);
    const struct {
        const char* file;
        uid_t owner;
        mode_t mode;
        std::string list;  // the file's own access-control list, if any
        bool trusted;
    } cases[] = {
        {"rootonly/lib.so", 0, 0755, "", true},
        {"base.so", 0, 0755, "", true},
        {"his/lib.so", 0, 0755, "", false},       // in his folder, though root's
        {"rootonly/his.so", kHis, 0755, "", false},  // his file in root's folder
        {"rootonly/open.so", 0, 0757, "", false},    // anyone may write it
        {"shared/lib.so", 0, 0755, "", false},       // a folder a group may write
        {"hislink/lib.so", 0, 0755, "", false},      // reached through his link
        // Root's file that a list lets him write, or lets him read only.
        {"rootonly/listed.so", 0, 0755, "-m u:" + his + ":rw-", false},
        {"rootonly/read.so", 0, 0755, "-m u:" + his + ":r--", true},
    };
    for (const auto& c : cases) {
        const std::string file = path(c.file);
        ::unlink(file.c_str());
        ASSERT_EQ(::close(::open(file.c_str(), O_WRONLY | O_CREAT, 0600)), 0) << c.file;
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        ASSERT_EQ(::chown(file.c_str(), c.owner, 0), 0);
        if (!c.list.empty()) {
            ASSERT_TRUE(SetFacl(c.list, file)) << c.file;
        }
        std::string why;
        EXPECT_EQ(platform::RootMayLoadCodeFrom(file, &why), c.trusted) << c.file;
        EXPECT_EQ(why.empty(), c.trusted) << c.file << ": " << why;
    }
}

// As a group, the work has no rights of its own beyond the group's: an
// identity that owns nothing and no other program runs as, in that group
// alone. What it makes and hands over is root's and the group's (the group
// with the owner's rights); nothing is left to that identity or to
// "nobody". Where anyone could change the path, root's work writes nothing
// (what it made would be root's, which its next run there, again with
// anyone's rights, could not use): it reads with anyone's rights alone.
TEST_F(FolderOwnerAccessTest, ActsAsAGroupAloneAndHandsWhatItMakesToRootAndTheGroup) {
    makeDir("shared", 02775, 0, kSharedGroup);
    makeDir("sticky", 01777, 0, 0);
    const uid_t noOne = platform::NoOneId();
    EXPECT_NE(noOne, uid_t(65534)) << "not the identity daemons share";
    EXPECT_EQ(::getpwuid(noOne), nullptr);
    EXPECT_EQ(::getgrgid(gid_t(noOne)), nullptr);
    const std::string file = path("shared/made"), folder = path("shared/made.d");
    {
        const FolderOwnerAccess access(path("shared/x"));
        ASSERT_EQ(access.error(), 0);
        EXPECT_TRUE(access.actsAsOwner());
        EXPECT_EQ(FsUid(), noOne);
        EXPECT_EQ(FsGid(), kSharedGroup);
        EXPECT_EQ(Groups(), std::vector<gid_t>{kSharedGroup});
        errno = 0;
        EXPECT_LT(::open(path("rootonly/y").c_str(), O_WRONLY | O_CREAT, 0644), 0);
        EXPECT_EQ(errno, EACCES);

        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(OwnerOf(file).uid, noOne) << "the work's own until it is handed over";
        bool asked = false;
        EXPECT_EQ(platform::HandOver(fd, &asked), 0);
        EXPECT_TRUE(asked);
        EXPECT_EQ(platform::HandOver(fd), 0) << "handed in twice, taken once";
        ::close(fd);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(dir, 0);
        EXPECT_EQ(platform::HandOver(dir), 0);
        ::close(dir);
        // Given away at once, and the work goes on as it was done.
        EXPECT_EQ(OwnerOf(file).uid, uid_t(0));
        EXPECT_EQ(FsUid(), noOne);
        EXPECT_EQ(FsGid(), kSharedGroup);
        EXPECT_EQ(Groups(), std::vector<gid_t>{kSharedGroup});
    }
    EXPECT_EQ(FsUid(), uid_t(0));
    for (const auto& [made, mode] : {std::pair{file, 0660u}, std::pair{folder, 02775u}}) {
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_uid, uid_t(0)) << made;
        EXPECT_EQ(st.st_gid, kSharedGroup) << made;
        EXPECT_EQ(st.st_mode & 07777, mode) << made;
    }

    // Anyone's folder: no write at all, and reading as anyone.
    {
        const FolderOwnerAccess access(path("sticky/gone/x"));
        EXPECT_EQ(access.error(), platform::kOpenToAnyone);
        EXPECT_FALSE(access.actsAsOwner());
        EXPECT_EQ(FsUid(), uid_t(0));
        std::string why;
        EXPECT_EQ(platform::RootMayKeepFilesAt(path("sticky/gone/x"), &why), platform::kOpenToAnyone);
        EXPECT_NE(why.find(path("sticky")), std::string::npos) << why;
        EXPECT_EQ(platform::FileWorkErrorText(platform::kOpenToAnyone), "anyone may change the folder");
    }
    {
        const FolderOwnerAccess access(path("sticky/gone/x"), FolderOwnerAccess::Work::Read);
        ASSERT_EQ(access.error(), 0);
        EXPECT_TRUE(access.actsAsOwner());
        EXPECT_EQ(FsUid(), noOne);
        EXPECT_EQ(FsGid(), gid_t(noOne));
        EXPECT_EQ(Groups(), std::vector<gid_t>{});
    }
    EXPECT_EQ(platform::RootMayKeepFilesAt(path("shared/x")), 0);

    // Root's own work, and work done as a user, keep what they make: there
    // is nothing to hand over.
    {
        const FolderOwnerAccess access(path("his/x"));
        const int fd = ::open(path("his/made").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        bool asked = true;
        EXPECT_EQ(platform::HandOver(fd, &asked), 0);
        EXPECT_FALSE(asked);
        ::close(fd);
    }
    EXPECT_EQ(OwnerOf(path("his/made")).uid, kHis);
    bool asked = true;
    EXPECT_EQ(platform::HandOver(0, &asked), 0);
    EXPECT_FALSE(asked);
}

// What the work hands over is given away only while it is still what the
// work made: an entry of someone else's, handed in through a name he
// swapped, stays his.
TEST_F(FolderOwnerAccessTest, HandsOverOnlyWhatTheWorkItselfMade) {
    makeDir("shared", 02775, 0, kSharedGroup);
    makeDir("shared/members", 0700, kOther, kSharedGroup);
    {
        const FolderOwnerAccess access(path("shared/x"));
        ASSERT_TRUE(access.actsAsOwner());
        const int dir = ::open(path("shared/members").c_str(), O_RDONLY | O_DIRECTORY | O_PATH);
        ASSERT_GE(dir, 0);
        EXPECT_EQ(platform::HandOver(dir), EPERM) << "refused, not taken for nothing to hand over";
        ::close(dir);
    }
    struct stat st {};
    ASSERT_EQ(::stat(path("shared/members").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOther);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(FolderOwnerAccessTest, ActsAsTheOwnerOnTheCallingThreadAloneAndOnlyWhileItLasts) {
    const int secret = ::open(path("rootonly/secret").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(secret, 0);
    ::close(secret);
    const std::vector<gid_t> groups = Groups();
    // A thread that is there before the guard (one started under it would
    // start with the identity the guard gave this one).
    std::promise<void> go;
    std::promise<void> done;
    std::thread other([&] {
        go.get_future().wait();
        const int fd = ::open(path("his/roots/byroot").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) ::close(fd);
        done.set_value();
    });
    {
        const FolderOwnerAccess access(path("his/x"));
        ASSERT_EQ(access.error(), 0);
        EXPECT_TRUE(access.actsAsOwner());
        EXPECT_EQ(FsUid(), kHis);
        EXPECT_EQ(FsGid(), kHisGroup);
        EXPECT_EQ(Groups(), std::vector<gid_t>{kHisGroup}) << "a user the system does not know: his folder's group";

        // What the kernel refuses him, it refuses here: a root-only file
        // through his link, and a file made in another's folder.
        errno = 0;
        EXPECT_LT(::open(path("hislink/secret").c_str(), O_WRONLY), 0);
        EXPECT_EQ(errno, EACCES);
        EXPECT_LT(::open(path("his/others/x").c_str(), O_WRONLY | O_CREAT, 0644), 0);
        {
            const FolderOwnerAccess inner(path("his/others/y"));
            EXPECT_EQ(inner.error(), 0);
            EXPECT_FALSE(inner.actsAsOwner()) << "inside another guard, nothing more changes";
        }
        const int made = ::open(path("his/made").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        EXPECT_GE(made, 0) << "still as him after the inner guard";
        if (made >= 0) ::close(made);

        // Another thread meanwhile is root, as it was.
        go.set_value();
        done.get_future().wait();
    }
    other.join();
    EXPECT_EQ(FsUid(), uid_t(0));
    EXPECT_EQ(FsGid(), gid_t(0));
    EXPECT_EQ(Groups(), groups);
    const Owner made = OwnerOf(path("his/made"));
    EXPECT_EQ(made.uid, kHis);
    EXPECT_EQ(made.gid, kHisGroup);
    EXPECT_EQ(OwnerOf(path("his/roots/byroot")).uid, uid_t(0));
    const int after = ::open(path("rootonly/secret").c_str(), O_WRONLY);
    EXPECT_GE(after, 0) << "root again after the guard";
    if (after >= 0) ::close(after);
}

// A user works in his folder's group only where he is in it: in a folder
// of his whose group he is not in, he has none of that group's rights, and
// what is made there is given the folder's group afterwards, as a first
// start through sudo leaves it.
TEST_F(FolderOwnerAccessTest, AUserWorksInHisFoldersGroupOnlyWhereHeIsInIt) {
    constexpr uid_t kNobody = 65534;  // a user the database knows, not in the shared group
    const passwd* known = ::getpwuid(kNobody);
    if (!known) GTEST_SKIP() << "no user 65534 in the user database";
    const gid_t primary = known->pw_gid;
    makeDir("nobodys", 0755, kNobody, kSharedGroup);
    makeDir("teamonly", 0770, 0, kSharedGroup);
    {
        const FolderOwnerAccess access(path("nobodys/x"));
        ASSERT_EQ(access.error(), 0);
        ASSERT_TRUE(access.actsAsOwner());
        EXPECT_EQ(FsUid(), kNobody);
        EXPECT_EQ(FsGid(), primary);
        const std::vector<gid_t> groups = Groups();
        EXPECT_EQ(std::find(groups.begin(), groups.end(), kSharedGroup), groups.end());
        errno = 0;
        EXPECT_LT(::open(path("teamonly/y").c_str(), O_WRONLY | O_CREAT, 0644), 0) << "none of the group's rights";
        EXPECT_EQ(errno, EACCES);
        const int fd = ::open(path("nobodys/made").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(platform::HandOver(fd), 0);
        ::close(fd);
    }
    const Owner made = OwnerOf(path("nobodys/made"));
    EXPECT_EQ(made.uid, kNobody);
    EXPECT_EQ(made.gid, kSharedGroup);
}

// Root in a tree only root controls, and an ordinary user's run, are left
// as they are.
TEST_F(FolderOwnerAccessTest, ChangesNothingForRootsOwnTreeOrAnOrdinaryUser) {
    {
        const FolderOwnerAccess access(path("rootonly/x"));
        EXPECT_EQ(access.error(), 0);
        EXPECT_FALSE(access.actsAsOwner());
        EXPECT_EQ(FsUid(), uid_t(0));
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kHisGroup) != 0 || ::setuid(kHis) != 0) ::_exit(2);
        const FolderOwnerAccess access(path("his/others/x"));
        ::_exit(access.error() == 0 && !access.actsAsOwner() && FsUid() == kHis ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A folder whose default list names a user and a group: what the program
// makes there, whatever mode it asks for, lets neither write it, and giving
// the owning group the owner's rights gives them nothing more.
TEST_F(FolderOwnerAccessTest, WhatIsMadeGivesNoOneADefaultListNamesARightToWrite) {
    makeDir("listed", 0755, 0, 0);
    ASSERT_TRUE(SetFacl("-d -m u:" + std::to_string(kHis) + ":rwx,g:" + std::to_string(kSharedGroup) + ":rwx",
                        path("listed")))
        << "setfacl (Debian's acl package)";
    const struct {
        const char* name;
        int flags;      // O_DIRECTORY: a folder
        mode_t mode;    // asked for
        mode_t widened; // then given by SetMode (0: not)
        bool read;      // what the named user and group may then do
    } cases[] = {
        {"shared", O_WRONLY, 0664, 0, true},
        {"logins", O_WRONLY, 0600, 0, false},
        {"logins.team", O_WRONLY, 0600, 0660, false},
        {"settings.team", O_WRONLY, 0644, 0664, true},
        {"configs", O_DIRECTORY, 0775, 02775, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string made;
        const int fd = platform::MakeTemporary(path("listed/") + c.name, c.mode, c.flags, made);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        if (c.widened != 0) {
            ASSERT_EQ(::fchown(fd, 0, kSharedGroup + 1), 0);
            EXPECT_EQ(platform::SetMode(fd, c.widened), 0);
        }
        struct stat st {};
        ASSERT_EQ(::fstat(fd, &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.widened != 0 ? c.widened : c.mode) << "the mode asked for";
        ::close(fd);
        const bool folder = (c.flags & O_DIRECTORY) != 0;
        const int write = folder ? O_RDONLY | O_DIRECTORY | O_PATH : O_WRONLY;
        for (const auto& [uid, gid] : {std::pair{kHis, kHisGroup}, std::pair{kOther, kSharedGroup}}) {
            EXPECT_EQ(MayOpen(made, folder ? O_RDONLY | O_DIRECTORY : O_RDONLY, uid, gid), c.read) << uid;
            if (folder) {
                EXPECT_FALSE(MayOpen(made + "/x", O_WRONLY | O_CREAT, uid, gid)) << uid << " makes nothing in it";
            } else {
                EXPECT_FALSE(MayOpen(made, write, uid, gid)) << uid;
            }
        }
        if (c.widened != 0) {
            EXPECT_EQ(MayOpen(made, folder ? O_RDONLY | O_DIRECTORY : O_RDWR, kOther + 1, kSharedGroup + 1), true)
                << "the owning group as the owner";
        }
    }
}

}  // namespace
