#pragma once

// Users and groups that the user database knows, for this test process and
// the processes it starts alone. Whether a user is in a group is the user
// database's to say, and the folder guard asks it; a test that needs a
// team whose members the system knows must not add them to the machine's
// own /etc/passwd. So the process takes a mount namespace of its own, in
// which copies of /etc/passwd and /etc/group, with the extra lines, lie
// over the real files; the machine's files stay as they are.

#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <tuple>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace knownusers {

struct User {
    std::string name;
    uid_t uid;
    gid_t gid;  // his own group, made with his name, unless it is one of the groups given
};

struct Group {
    std::string name;
    gid_t gid;
    std::vector<std::string> members;
};

// "" when the users and groups are known from now on to this process (its
// calling thread) and what it starts; else why not.
inline std::string Add(const std::vector<User>& users, const std::vector<Group>& groups) {
    if (::unshare(CLONE_NEWNS) != 0) return "no mount namespace of its own (unshare)";
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "mounts not made private";
    const auto readAll = [](const char* path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        if (!s.empty() && s.back() != '\n') s += '\n';
        return s;
    };
    std::string passwd = readAll("/etc/passwd"), group = readAll("/etc/group");
    for (const User& u : users) {
        passwd += u.name + ":x:" + std::to_string(u.uid) + ":" + std::to_string(u.gid) + "::/nonexistent:/usr/sbin/nologin\n";
        // A user whose own group is a team's (a site's one group for all
        // its surveyors) has none of his own.
        bool shared = false;
        for (const Group& g : groups) shared = shared || g.gid == u.gid;
        if (!shared) group += u.name + ":x:" + std::to_string(u.gid) + ":\n";
    }
    for (const Group& g : groups) {
        group += g.name + ":x:" + std::to_string(g.gid) + ":";
        for (size_t i = 0; i < g.members.size(); ++i) group += (i ? "," : "") + g.members[i];
        group += "\n";
    }
    char folder[] = "/tmp/brantor-users-XXXXXX";
    if (!::mkdtemp(folder)) return "no folder for the copies";
    const std::string base = folder;
    for (const auto& [copy, text, real] : {std::tuple{base + "/passwd", passwd, "/etc/passwd"},
                                           std::tuple{base + "/group", group, "/etc/group"}}) {
        std::ofstream(copy) << text;
        if (::chmod(copy.c_str(), 0644) != 0 || ::mount(copy.c_str(), real, nullptr, MS_BIND, nullptr) != 0)
            return std::string("cannot lay a copy over ") + real;
    }
    // The copies stay mounted in this namespace; their names may go.
    ::unlink((base + "/passwd").c_str());
    ::unlink((base + "/group").c_str());
    ::rmdir(base.c_str());
    return "";
}

}  // namespace knownusers
