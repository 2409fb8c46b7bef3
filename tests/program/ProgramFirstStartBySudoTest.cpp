// The program started once through sudo on a program folder its user owns,
// fresh from the build (no "configs" yet), and closed again: every folder and
// file that run made is his, so that his own runs read, add and keep
// settings as before.

#include "tests/program/OrdinaryUser.h"
#include "tests/program/ProgramGuiSupport.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace guitest;

constexpr uid_t kOwner = ordinaryuser::kNobody;
constexpr gid_t kGroup = 100;  // not the owner's number, so that the two are not mixed up

// Every folder and file under `folder` (links not followed) whose owner (and
// group, when `group` is set) is not the user's, one per line with what it
// has.
std::string NotHis(const std::string& folder, bool group) {
    std::string found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        struct stat st {};
        const std::string p = it->path().string();
        if (::lstat(p.c_str(), &st) != 0 || st.st_uid != kOwner || (group && st.st_gid != kGroup))
            found += p.substr(folder.size()) + " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + "\n";
    }
    if (ec) found += "(walk failed: " + ec.message() + ")\n";
    return found;
}

class ProgramFirstStartBySudoTest : public ProgramGuiTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a start through sudo needs root: only root may make files for another owner";
        ProgramGuiTest::SetUp();
    }
    // The user's program folder as his build left it: the program's
    // resources, no "configs".
    void prepareFolder() override {
        const std::string folder = folder_.path().toStdString();
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        ASSERT_EQ(::chown(folder.c_str(), kOwner, kGroup), 0);
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            ASSERT_EQ(::lchown(e.path().c_str(), kOwner, kGroup), 0) << e.path();
        ASSERT_FALSE(QFileInfo::exists(path(QStringLiteral("configs"))));
    }
};

TEST_F(ProgramFirstStartBySudoTest, LeavesTheOwnerEveryFolderAndFileItMakes) {
    // The start (SetUp: the program's settings objects and Application::init)
    // and its window with every page, as root; then root's first server.
    startWindow();
    ServerRecord roots;
    roots.name = QStringLiteral("roots");
    roots.address = QStringLiteral("10.0.0.1");
    roots.port = 2101;
    roots.protocol = 0;
    ASSERT_EQ(ServerStore::instance()->append(roots), 0);
    // Closed without doing anything.
    delete window_;
    window_ = nullptr;

    for (const char* name : {"config.brt", "connectionparams.brt", "connectbauds.brt", "connectmethods.brt",
                             "satelbaudrate.brt", "radiochannels.brt", "antennatype.brt", "validcheck.brt",
                             "netserver.brt"})
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("configs/") + QLatin1String(name))).isFile())
            << name << " is one of the files the start writes";
    const std::string folder = folder_.path().toStdString();
    EXPECT_EQ(NotHis(folder, true), "");

    // His own run: the server root saved is there, his own is added, and
    // his connection settings are kept.
    const std::string seen = ordinaryuser::Run([] {
        ServerStore mine(CommonHelper::netServerPath());
        QStringList before, after;
        QList<int32_t> keys;
        mine.list(before, keys, -1);
        ServerRecord his;
        his.name = QStringLiteral("his");
        his.address = QStringLiteral("10.0.0.2");
        his.port = 2102;
        his.protocol = 0;
        const int32_t added = mine.append(his);
        mine.list(after, keys, -1);
        ConnectionParams params;
        params.port = 3;
        params.baud = 115200;
        const ConnectionParamsConfig config;
        const int32_t kept = config.write(params);
        ConnectionParams back;
        config.read(back);
        return before.join(QLatin1Char(',')).toStdString() + " | " + std::to_string(added) + " | " +
               after.join(QLatin1Char(',')).toStdString() + " | " + std::to_string(kept) + " " +
               std::to_string(back.port) + " " + std::to_string(back.baud);
    });
    if (ordinaryuser::CannotRun(seen)) GTEST_SKIP() << seen;
    EXPECT_EQ(seen, "roots | 0 | roots,his | 0 3 115200");
    // A file he replaced is his, in the group the system gives him: this
    // user is in no group but his own.
    EXPECT_EQ(NotHis(folder, false), "") << "after his own run";
}

}  // namespace
