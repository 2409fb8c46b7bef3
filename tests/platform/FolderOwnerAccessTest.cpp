// The guard that does a root run's file work in another user's folder as
// that user: whom it finds, what it changes on the calling thread, and that
// it changes nothing on any other thread or after it ends.

#include "platform/FolderOwnerAccess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
        unsigned id;  // the user or group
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
        {"his/open/x", Kind::Anyone, 0},
        // The sticky bit: an entry there is its owner's; one missing,
        // anyone's to make.
        {"sticky/his/x", Kind::User, kHis},
        {"sticky/roots/x", Kind::RootAlone, 0},
        {"sticky/gone/x", Kind::Anyone, 0},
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
        }
        EXPECT_EQ(control.reason.empty(), c.kind == Kind::RootAlone) << c.entry << ": " << control.reason;
    }
}

// Code is loaded as root only from where root alone could change it: the
// file itself counts too.
TEST_F(FolderOwnerAccessTest, RootLoadsCodeOnlyFromWhatRootAloneMayChange) {
    makeDir("shared", 02775, 0, kSharedGroup);
    const struct {
        const char* file;
        uid_t owner;
        mode_t mode;
        bool trusted;
    } cases[] = {
        {"rootonly/lib.so", 0, 0755, true},
        {"base.so", 0, 0755, true},
        {"his/lib.so", 0, 0755, false},       // in his folder, though root's
        {"rootonly/his.so", kHis, 0755, false},  // his file in root's folder
        {"rootonly/open.so", 0, 0757, false},    // anyone may write it
        {"shared/lib.so", 0, 0755, false},       // a folder a group may write
        {"hislink/lib.so", 0, 0755, false},      // reached through his link
    };
    for (const auto& c : cases) {
        const std::string file = path(c.file);
        ::unlink(file.c_str());
        ASSERT_EQ(::close(::open(file.c_str(), O_WRONLY | O_CREAT, 0600)), 0) << c.file;
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        ASSERT_EQ(::chown(file.c_str(), c.owner, 0), 0);
        std::string why;
        EXPECT_EQ(platform::RootMayLoadCodeFrom(file, &why), c.trusted) << c.file;
        EXPECT_EQ(why.empty(), c.trusted) << c.file << ": " << why;
    }
}

// As a group or as anyone, the work has no rights of its own beyond
// theirs: a user that owns nothing, in that group alone or in none.
TEST_F(FolderOwnerAccessTest, ActsAsAGroupAloneOrAsAnyone) {
    makeDir("shared", 02775, 0, kSharedGroup);
    makeDir("sticky", 01777, 0, 0);
    const struct {
        const char* entry;
        gid_t gid;
        std::vector<gid_t> groups;
    } cases[] = {
        {"shared/x", kSharedGroup, {kSharedGroup}},
        {"sticky/gone/x", platform::kNoOneGid, {}},
    };
    for (const auto& c : cases) {
        const FolderOwnerAccess access(path(c.entry));
        ASSERT_EQ(access.error(), 0) << c.entry;
        EXPECT_TRUE(access.actsAsOwner()) << c.entry;
        EXPECT_EQ(FsUid(), platform::kNoOneUid) << c.entry;
        EXPECT_EQ(FsGid(), c.gid) << c.entry;
        EXPECT_EQ(Groups(), c.groups) << c.entry;
        errno = 0;
        EXPECT_LT(::open(path("rootonly/y").c_str(), O_WRONLY | O_CREAT, 0644), 0) << c.entry;
        EXPECT_EQ(errno, EACCES) << c.entry;
    }
    EXPECT_EQ(FsUid(), uid_t(0));
    // What it makes in the group's folder, the group may use.
    {
        const FolderOwnerAccess access(path("shared/x"));
        const int fd = ::open(path("shared/made").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0664);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const Owner made = OwnerOf(path("shared/made"));
    EXPECT_EQ(made.uid, platform::kNoOneUid);
    EXPECT_EQ(made.gid, kSharedGroup);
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

}  // namespace
