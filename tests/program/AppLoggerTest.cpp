/*
 * Tests AppLogger against a fixed UTC clock, with the fixture closing the shared logger before and
 * after each case and clearing the clock afterwards. The cases check the time stamp, which is UTC
 * moved on eight hours with the date carried, and the filtering of lines by level. They also check
 * the 1023-character cut, the exception an unopenable file throws, and that a failed write ends
 * the shared instance. A root-only case checks who owns a log made in another user's folder.
 */
#include <cstdio>

#include "fjcomm/FJCore/Exception.h"
#include "program/AppLogger.h"
#include "platform/Time.h"
#include "tests/program/OrdinaryUser.h"
#include "tests/program/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class AppLoggerTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // Closing the shared instance first keeps a logger opened by an earlier case from
        // receiving this case's lines.
        AppLogger::instance(std::string(), 0)->close();
    }
    void TearDown() override {
        AppLogger::instance(std::string(), 0)->close();
        // Clears the fixed clock so no later case sees it.
        platform::SetUtcClock({});
        ProgramFolderTest::TearDown();
    }
    static void fixClock(int year, int month, int day, int hour, int minute, int second) {
        // The fields are captured by value, so every read of the clock returns the same instant
        // until it is reset.
        platform::SetUtcClock([=] {
            platform::UtcTime t;
            t.year = year;
            t.month = month;
            t.day = day;
            t.hour = hour;
            t.minute = minute;
            t.second = second;
            return t;
        });
    }
};

TEST_F(AppLoggerTest, TimeTextIsUtcPlusEightWithTheDateCarried) {
    struct Case {
        int y, mo, d, h, mi, s;
        const char* text;
    };
    // Example: 2026-3-5 20:15:07 plus eight hours is 4:15:07 on the 6th; fields are not
    // zero-padded, and a one-digit hour is padded with a space. 2024 is a leap year, so Feb 28
    // 16:00 becomes Feb 29, while in 2023 it becomes Mar 1.
    const Case cases[] = {
        {2026, 3, 5, 20, 15, 7, "2026-3-6  4:15:7"},
        {2026, 3, 5, 2, 0, 0, "2026-3-5 10:0:0"},
        {2025, 12, 31, 23, 59, 59, "2026-1-1  7:59:59"},
        {2024, 2, 28, 16, 0, 0, "2024-2-29  0:0:0"},
        {2023, 2, 28, 16, 0, 0, "2023-3-1  0:0:0"},
    };
    for (const Case& c : cases) {
        fixClock(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(AppLogger::timeText(), c.text);
    }
}

TEST_F(AppLoggerTest, WritesFormattedLinesAtOrAboveTheThreshold) {
    fixClock(2026, 3, 5, 20, 15, 7);
    const std::string file = path("app.log");
    {
        // With threshold 2, level 1 is dropped; after setLevel(5), level 4 is dropped too.
        AppLogger log(file, 2);
        log.write(1, L"dropped %d", 1);
        log.write(2, L"%ls has %d items, %ls", L"list", 3, L"gr\u00fc\u00df");
        // writeMessage takes the text as it is, so "%d" is not expanded.
        log.writeMessage(3, L"50% %d as it is");
        log.setLevel(5);
        log.write(4, L"dropped too");
        EXPECT_EQ(log.path(), file);
    }
    // Each line is the stamp, the message and the level in brackets; wide text comes out as UTF-8.
    EXPECT_EQ(readFile(file),
              "2026-3-6  4:15:7 list has 3 items, gr\xC3\xBC\xC3\x9F [2]\n"
              "2026-3-6  4:15:7 50% %d as it is [3]\n");
    {
        AppLogger log(file, 0);  // appends
        log.write(0, L"third");
    }
    EXPECT_NE(readFile(file).find("\n2026-3-6  4:15:7 third [0]\n"), std::string::npos);
}

TEST_F(AppLoggerTest, ALongFormattedMessageIsCutAt1023Characters) {
    // The stamp pads single-digit hours with a space, so the clock is fixed
    // at both widths and the whole line compared.
    struct Case {
        int hour;
        const char* stamp;
    };
    const Case cases[] = {{20, "2026-3-6  4:15:7"}, {2, "2026-3-5 10:15:7"}};
    for (const Case& c : cases) {
        fixClock(2026, 3, 5, c.hour, 15, 7);
        const std::string file = path("app.log");
        // Removed because a new logger appends to an existing file.
        std::remove(file.c_str());
        {
            AppLogger log(file, 0);
            log.write(1, L"%ls", std::wstring(5000, L'x').c_str());
        }
        EXPECT_EQ(readFile(file), std::string(c.stamp) + " " + std::string(1023, 'x') + " [1]\n");
    }
}

TEST_F(AppLoggerTest, AFileThatCannotBeOpenedThrowsAnException) {
    try {
        AppLogger log(path("missing/app.log"), 0);
        FAIL() << "no exception";
    } catch (Fjarnis2011::FJCore::Exception* e) {
        EXPECT_EQ(e->textCount(), 1u);
        EXPECT_EQ(e->text(0), "fail to open log file");
        EXPECT_EQ(e->firstNumber(), 0);
        EXPECT_EQ(e->secondNumber(), 0);
        delete e;
    }
    // An empty path opens nothing and throws nothing.
    AppLogger quiet(std::string(), 0);
    quiet.write(9, L"nowhere");
}

TEST_F(AppLoggerTest, AFailedWriteClosesAndTheNextInstanceIsNew) {
    // Every write to /dev/full fails when it is flushed.
    AppLogger* full = AppLogger::instance("/dev/full", 0);
    EXPECT_EQ(AppLogger::instance("ignored", 5), full);
    full->writeMessage(1, L"lost");  // closes and deletes the process-wide logger
    // Because the failed write ended the old instance, this call builds a new one on the new path.
    AppLogger* next = AppLogger::instance(path("next.log"), 0);
    EXPECT_EQ(next->path(), path("next.log"));
    next->writeMessage(1, L"kept");
    EXPECT_NE(readFile(path("next.log")).find(" kept [1]\n"), std::string::npos);
}

}  // namespace

namespace {

// A log that a run through sudo starts in the user's program folder is his,
// so that his own runs go on appending to it; a log that is there already
// keeps its owner.
TEST_F(AppLoggerTest, ALogMadeByRootInAnotherUsersFolderIsHis) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may make a file for another owner";
    constexpr uid_t kHis = ordinaryuser::kNobody;
    constexpr gid_t kGroup = 100;
    ASSERT_EQ(::chown(folder_.c_str(), kHis, kGroup), 0);
    ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    writeFile(path("other.txt"), "");
    // other.txt already exists with a foreign owner, so it tests that an existing log keeps its
    // owner.
    ASSERT_EQ(::chown(path("other.txt").c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(path("other.txt").c_str(), 0666), 0);  // one he may append to
    for (const char* name : {"log.txt", "other.txt"}) {
        AppLogger log(path(name), 0);
        log.writeMessage(1, L"by root");
    }
    struct stat st {};
    ASSERT_EQ(::stat(path("log.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kHis);
    EXPECT_EQ(st.st_gid, kGroup);
    ASSERT_EQ(::stat(path("other.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, uid_t(4321));
    EXPECT_EQ(st.st_gid, gid_t(4322));

    // Appends as the ordinary user; "not opened" means the file root made was not writable by him.
    const std::string appended = ordinaryuser::Run([&] {
        try {
            AppLogger log(path("log.txt"), 0);
            log.writeMessage(1, L"by him");
        } catch (Fjarnis2011::FJCore::Exception* e) {
            delete e;
            return std::string("not opened");
        }
        return std::string("appended");
    });
    // The run reports when no ordinary user could be run, and the case is then skipped.
    if (ordinaryuser::CannotRun(appended)) GTEST_SKIP() << appended;
    EXPECT_EQ(appended, "appended");
    const std::string text = readFile(path("log.txt"));
    EXPECT_NE(text.find("by root [1]"), std::string::npos) << text;
    EXPECT_NE(text.find("by him [1]"), std::string::npos) << text;
}

}  // namespace
