// Run as root, the outside RTK engine is loaded only from where nobody but
// root could change it: a library in another user's folder, or in a root
// folder a group may write, is not loaded (and the board goes on as with no
// engine there), and the program says once why, naming the file.

#include "platform/Paths.h"
#include "platform/RtkEngine.h"
#include "protocol/boards/Em_RepParser_Q70R.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr uid_t kHis = 42471;
constexpr gid_t kTeam = 42474;

class RtkEngineAsRootTest : public testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "only a run as root refuses libraries another user could change";
        char base[] = "/tmp/brantor-engine-XXXXXX";
        ASSERT_NE(::mkdtemp(base), nullptr);
        base_ = base;
        ASSERT_EQ(::chmod(base, 0755), 0);
    }
    void TearDown() override {
        platform::SetProgramFolder(std::string());
        if (!base_.empty()) std::filesystem::remove_all(base_);
    }
    // A program folder under the base, made with this owner, group and
    // mode at each of its levels; the engine library put where the loader
    // looks, root's own file.
    std::string installIn(const std::string& name, uid_t uid, gid_t gid, mode_t mode) {
        const std::string folder = base_ + "/" + name;
        for (const std::string& level : {folder, folder + "/Program Files", folder + "/Program Files/FjTest"}) {
            EXPECT_EQ(::mkdir(level.c_str(), 0755), 0) << level;
            EXPECT_EQ(::chown(level.c_str(), uid, gid), 0) << level;
            EXPECT_EQ(::chmod(level.c_str(), mode), 0) << level;
        }
        platform::SetProgramFolder(folder);
        const std::string library = platform::RtkEngineLibraryPath();
        std::filesystem::copy_file(BRANTOR_FAKE_RTK_ENGINE, library);
        return library;
    }
    // What creating the engine as the board does gives, and whether its
    // library is loaded.
    static platform::HRESULT create() {
        using namespace Fjarnis2011::FJParse;
        void* engine = nullptr;
        const platform::HRESULT hr = platform::CoCreateInstance(kCLSID_VirtRcv, nullptr,
                                                                platform::kCLSCTX_INPROC_SERVER, kIID_VirtRcv, &engine);
        if (engine) static_cast<platform::IRtkEngine*>(engine)->Release();
        return hr;
    }
    static bool Loaded(const std::string& library) {
        void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) ::dlclose(handle);
        return handle != nullptr;
    }

    std::string base_;
};

TEST_F(RtkEngineAsRootTest, NotLoadedFromWhereAnotherUserCouldChangeItAndToldOnce) {
    const std::string his = std::to_string(kHis);
    const struct {
        const char* what;
        uid_t uid;
        gid_t gid;
        mode_t mode;
        std::string fileList, folderList;  // setfacl's arguments for root's library and its folder
    } cases[] = {
        {"his program folder, named as the program folder", kHis, kHis, 0755, "", ""},
        {"a root folder a group may write", 0, kTeam, 02775, "", ""},
        // Root's own tree, shared by an access-control list instead.
        {"root's library that a list lets him write", 0, 0, 0755, "-m u:" + his + ":rw-", ""},
        {"root's folder that a list lets him write", 0, 0, 0755, "", "-m u:" + his + ":rwx"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string library = installIn("case" + std::to_string(++n), c.uid, c.gid, c.mode);
        const std::string folder = library.substr(0, library.rfind('/'));
        if (!c.fileList.empty()) {
            ASSERT_EQ(std::system(("setfacl " + c.fileList + " '" + library + "'").c_str()), 0);
        }
        if (!c.folderList.empty()) {
            ASSERT_EQ(std::system(("setfacl " + c.folderList + " '" + folder + "'").c_str()), 0);
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(create(), platform::kREGDB_E_CLASSNOTREG) << "as with no engine there";
        EXPECT_EQ(create(), platform::kREGDB_E_CLASSNOTREG);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(Loaded(library));
        const std::string line = "Brantor: the RTK engine " + library + " is not loaded";
        const size_t first = told.find(line);
        EXPECT_NE(first, std::string::npos) << told;
        EXPECT_EQ(told.find(line, first + 1), std::string::npos) << "said once: " << told;
    }
}

TEST_F(RtkEngineAsRootTest, LoadedFromRootsOwnTree) {
    const std::string library = installIn("roots", 0, 0, 0755);
    EXPECT_EQ(create(), platform::kS_OK);
    EXPECT_TRUE(Loaded(library));
}

}  // namespace
