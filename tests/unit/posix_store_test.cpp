// The Linux settings store on real files in a fresh folder: what it writes,
// what it refuses, and that a refused or failed save changes nothing.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "child_process.h"
#include "core/ini_codec.h"
#include "core/path_rules.h"
#include "ini_assign.h"
#include "posix/safe_replace.h"
#include "tsv.h"
#include "vcl/inifiles.h"
#include "vcl/sysutils.h"

namespace {

namespace fs = std::filesystem;
using initest::IniAssign;
using vcl::posix::FolderOf;

const std::string Canonical = "[Metrics]\r\nLeft=319\r\nTop=289\r\n";

std::string ReadBytes(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + Path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& Path, const std::string& Bytes, mode_t Mode = 0644)
{
    {
        std::ofstream out(Path, std::ios::binary | std::ios::trunc);
        out << Bytes;
        if (!out.flush()) throw std::runtime_error("cannot write " + Path);
    }
    if (::chmod(Path.c_str(), Mode) != 0) throw std::runtime_error("cannot chmod " + Path);
}

mode_t ModeOf(const std::string& Path)
{
    struct stat info {};
    if (::lstat(Path.c_str(), &info) != 0) throw std::runtime_error("cannot stat " + Path);
    return info.st_mode & 07777;
}

std::string Utf16(const std::string& Ascii)
{
    std::string bytes = "\xFF\xFE";
    for (const char c : Ascii) bytes += std::string{c, '\0'};
    return bytes;
}

// The extended attributes of a path (ACLs included), links not followed, as
// one text: "name=value;" by name.
std::string AttributesOf(const std::string& Path)
{
    const ssize_t size = ::llistxattr(Path.c_str(), nullptr, 0);
    if (size < 0 && errno == ENOTSUP) return {};
    if (size < 0) throw std::runtime_error("cannot list the attributes of " + Path);
    std::string names(static_cast<std::size_t>(size), '\0');
    names.resize(static_cast<std::size_t>(::llistxattr(Path.c_str(), names.data(), names.size())));
    std::map<std::string, std::string> attributes;
    for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const std::string name = names.c_str() + at;
        std::string value(65536, '\0');
        const ssize_t got = ::lgetxattr(Path.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0) throw std::runtime_error("cannot read " + name + " of " + Path);
        value.resize(static_cast<std::size_t>(got));
        attributes[name] = value;
    }
    std::string text;
    for (const auto& [name, value] : attributes) text += name + "=" + value + ";";
    return text;
}

// Everything under a folder, links not followed: type and bits, inode, owner,
// group, link count, extended attributes and content (a link's target), so
// that any change at all shows.
struct Entry {
    mode_t Mode;
    ino_t Inode;
    uid_t Owner;
    gid_t Group;
    nlink_t Links;
    std::string Attributes;
    std::string Content;
    bool operator==(const Entry& O) const
    {
        return std::tie(Mode, Inode, Owner, Group, Links, Attributes, Content) ==
               std::tie(O.Mode, O.Inode, O.Owner, O.Group, O.Links, O.Attributes, O.Content);
    }
};

std::ostream& operator<<(std::ostream& Out, const Entry& E)
{
    return Out << "{mode " << std::oct << E.Mode << std::dec << ", inode " << E.Inode << ", "
               << E.Owner << ":" << E.Group << ", " << E.Links << " links, attributes "
               << testing::PrintToString(E.Attributes) << ", content "
               << testing::PrintToString(E.Content) << "}";
}

using Snapshot = std::map<std::string, Entry>;

Snapshot Take(const std::string& Dir)
{
    Snapshot snapshot;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Dir)) {
        const std::string path = entry.path().string();
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) throw std::runtime_error("cannot stat " + path);
        std::string content;
        if (S_ISLNK(info.st_mode)) content = fs::read_symlink(path).string();
        if (S_ISREG(info.st_mode) && ((info.st_mode & 0444) != 0 || ::geteuid() == 0))
            content = ReadBytes(path);
        snapshot[path.substr(Dir.size())] = {info.st_mode, info.st_ino,   info.st_uid,
                                             info.st_gid,  info.st_nlink, AttributesOf(path),
                                             content};
    }
    return snapshot;
}

class UmaskScope {
public:
    explicit UmaskScope(mode_t Mask) : FOld(::umask(Mask)) {}
    ~UmaskScope() { ::umask(FOld); }

private:
    mode_t FOld;
};

// Runs Body in a child process that permission bits apply to: as root the
// child becomes the unprivileged user 65534. Returns the child's exit code,
// or 77 when it could not give up root.
int RunUnprivileged(const std::function<int()>& Body)
{
    return testchild::ExitCodeOf([&] {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 ||
                                 ::setuid(65534) != 0 || ::geteuid() == 0))
            return 77;
        return Body();
    });
}

// For a case that needs root's powers over several users' files: an
// ordinary user runs the case again, alone, in this binary as root of a user
// namespace (tests/as-root.sh). Its exit code (77: no such namespace here),
// and what it printed.
struct Rerun {
    int Code;
    std::string Output;
};

Rerun RerunAsRoot()
{
    char exe[PATH_MAX] = {};
    if (::readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0) return {98, "no /proc/self/exe"};
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    const std::string command = std::string("'") + DIVIROZOVO_AS_ROOT + "' '" + exe +
                                "' --gtest_filter=" + test.test_suite_name() + "." + test.name() +
                                " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {98, "cannot start " + command};
    Rerun rerun{0, ""};
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        rerun.Output.append(chunk, got);
    const int status = ::pclose(pipe);
    rerun.Code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return rerun;
}

// The body of a case that needs root: an ordinary user's run of it passes or
// fails as its run as root of a user namespace does, or is skipped saying
// why there is no such namespace.
#define RUN_AS_ROOT_WHEN_NOT_ROOT()                                                   \
    if (::geteuid() != 0) {                                                           \
        const Rerun rerun = RerunAsRoot();                                            \
        if (rerun.Code == 77) GTEST_SKIP() << rerun.Output;                           \
        EXPECT_EQ(rerun.Code, 0) << "as root of a user namespace:\n" << rerun.Output; \
        return;                                                                       \
    }

// Left, then Top, on one object, then released: one save of the program.
void SavePosition(const std::string& Path, int Left, int Top)
{
    TIniFile ini(Path);
    ini.WriteInteger("Metrics", "Left", Left);
    ini.WriteInteger("Metrics", "Top", Top);
}

// 0 when writing Left=-5 fails with the message the user must see.
int ExpectRefusal(const std::string& Path)
{
    try {
        TIniFile(Path).WriteInteger("Metrics", "Left", -5);
    } catch (const EIniFileException& e) {
        return std::string(e.what()) == "Unable to write to " + Path ? 0 : 2;
    }
    return 3;
}

class Store : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "divirozovo-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        FDir = pattern;
    }
    void TearDown() override
    {
        // Folders made read-only by a test must open again to be removed.
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(FDir, ignored))
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
                ::chmod(entry.path().c_str(), 0755);
        fs::remove_all(FDir, ignored);
    }
    std::string At(const std::string& Name) const { return FDir + "/" + Name; }

    std::string FDir;
};

TEST_F(Store, FreshFile)
{
    const struct {
        mode_t Umask, Mode;
    } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}, {0, 0666}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.Umask);
        const UmaskScope umask(c.Umask);
        const std::string path = At("DivIrozovo.INI");
        {
            TIniFile ini(path);
            ini.WriteInteger("Metrics", "Left", 319);
            ini.WriteInteger("Metrics", "Top", 289);
            // Held back until the release, and read back from the object.
            EXPECT_FALSE(fs::exists(path));
            EXPECT_EQ(ini.ReadInteger("Metrics", "Left", -1), 319);
            EXPECT_EQ(ini.ReadInteger("Metrics", "Top", -1), 289);
        }
        EXPECT_EQ(ReadBytes(path), Canonical);
        EXPECT_EQ(ModeOf(path), c.Mode);
        EXPECT_EQ(Take(FDir).size(), 1u);  // no temporary file left
        fs::remove(path);
    }
}

TEST_F(Store, Reads)
{
    const std::string zeros3000 = std::string(2997, '0') + "319";
    const std::string zeros2047 = std::string(2044, '0') + "319";
    const struct {
        std::string Name, Content;
        std::string String;
        int Integer;
    } cases[] = {
        {"canonical", Canonical, "319", 319},
        {"hexadecimal", "[Metrics]\r\nLeft=$FF\r\n", "$FF", 255},
        {"empty value", "[Metrics]\r\nLeft=\r\n", "", -1},
        {"missing key", "[Metrics]\r\nTop=1\r\n", "<DEF>", -1},
        {"garbage", "[Metrics]\r\nLeft=319px\r\n", "319px", -1},
        // The Windows program reads 2047 characters: the number never reaches 319.
        {"value cut", "[Metrics]\r\nLeft=" + zeros3000 + "\r\n", std::string(2047, '0'), 0},
        {"value just fits", "[Metrics]\r\nLeft=" + zeros2047 + "\r\n", zeros2047, 319},
        {"UTF-16LE", Utf16(Canonical), "319", 319},
        {"UTF-16LE, the key in another section", Utf16("[Other]\r\nLeft=1\r\n"), "<DEF>", -1},
        {"UTF-16BE is bytes", "\xFE\xFF" + Utf16(Canonical).substr(2), "<DEF>", -1},
    };
    const std::string path = At("DivIrozovo.INI");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(path, c.Content);
        const TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("Metrics", "Left", "<DEF>"), c.String);
        EXPECT_EQ(ini.ReadInteger("Metrics", "Left", -1), c.Integer);
    }
}

TEST_F(Store, ReadsDefaultsWithoutAFile)
{
    WriteBytes(At("divirozovo.ini"), Canonical);  // names are exact on Linux
    ASSERT_EQ(::mkdir(At("folder.INI").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(At("fifo.INI").c_str(), 0644), 0);  // must not hang the reader
    for (const char* name : {"DivIrozovo.INI", "folder.INI", "fifo.INI", "none/x.INI", ""}) {
        SCOPED_TRACE(name);
        const TIniFile ini(*name ? At(name) : "");
        EXPECT_EQ(ini.ReadString("Metrics", "Left", "<DEF>"), "<DEF>");
        EXPECT_EQ(ini.ReadInteger("Metrics", "Left", -7), -7);
    }
}

TEST_F(Store, KeepsTheRestOfTheFile)
{
    const std::string path = At("DivIrozovo.INI");
    WriteBytes(path,
               "; settings\r\n[Other]\r\nA=1\r\n\r\n[Metrics]\nLeft=1\nWidth=5\n[Last]\r\nB=2");
    SavePosition(path, -5, 7);
    EXPECT_EQ(
        ReadBytes(path),
        "; settings\r\n[Other]\r\nA=1\r\n\r\n[Metrics]\nLeft=-5\nWidth=5\nTop=7\r\n[Last]\r\nB=2");
    TIniFile(path).WriteString("New", "Key", "a value");
    EXPECT_EQ(ReadBytes(path),
              "; settings\r\n[Other]\r\nA=1\r\n\r\n[Metrics]\nLeft=-5\nWidth=5\nTop=7\r\n[Last]\r\n"
              "B=2\r\n[New]\r\nKey=a value\r\n");
}

// Each case prepares the folder and names the settings file; the write must
// fail with the user's message and leave every byte, bit and inode as it was.
TEST_F(Store, RefusedWritesChangeNothing)
{
    const struct {
        std::string Name;
        std::function<std::string()> Prepare;
    } cases[] = {
        {"read-only file",
         [&] {
             WriteBytes(At("a.INI"), Canonical, 0444);
             return At("a.INI");
         }},
        {"read-only file, value unchanged",
         [&] {
             WriteBytes(At("a.INI"), "[Metrics]\r\nLeft=-5\r\n", 0444);
             return At("a.INI");
         }},
        {"owner-read-only file",
         [&] {
             WriteBytes(At("a.INI"), Canonical, 0400);
             return At("a.INI");
         }},
        {"file without any bits",
         [&] {
             WriteBytes(At("a.INI"), Canonical, 0);
             return At("a.INI");
         }},
        {"read-only empty file",
         [&] {
             WriteBytes(At("a.INI"), "", 0444);
             return At("a.INI");
         }},
        {"link to a read-only file",
         [&] {
             WriteBytes(At("a.INI"), Canonical, 0444);
             fs::create_symlink("a.INI", At("link.INI"));
             return At("link.INI");
         }},
        {"path is a folder",
         [&] {
             fs::create_directory(At("a.INI"));
             return At("a.INI");
         }},
        {"path ends in a slash", [&] { return FDir + "/"; }},
        {"missing folder", [&] { return At("missing/a.INI"); }},
        {"folder is a file",
         [&] {
             WriteBytes(At("plain"), "x");
             return At("plain/a.INI");
         }},
        {"FIFO",
         [&] {
             ::mkfifo(At("a.INI").c_str(), 0666);
             return At("a.INI");
         }},
        {"link loop",
         [&] {
             fs::create_symlink("a.INI", At("a.INI"));
             return At("a.INI");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(FDir);
        fs::create_directory(FDir);
        const std::string path = c.Prepare();
        const Snapshot before = Take(FDir);
        EXPECT_EQ(ExpectRefusal(path), 0);
        EXPECT_EQ(Take(FDir), before);
    }
}

// A UTF-16LE file is written in UTF-16LE: its BOM and every character other
// than the values written stay.
TEST_F(Store, Utf16FileStaysUtf16)
{
    const std::string path = At("DivIrozovo.INI");
    const struct {
        std::string Name, Before, After;
    } cases[] = {
        {"the BOM alone", "\xFF\xFE", Utf16("[Metrics]\r\nLeft=-5\r\nTop=7\r\n")},
        {"the position", Utf16(Canonical), Utf16("[Metrics]\r\nLeft=-5\r\nTop=7\r\n")},
        {"other characters",
         Utf16("[Other]\r\nName=") + std::string("\xAC\x20\xE9\0", 4) +
             Utf16("\r\n[Metrics]\r\nLeft=1\r\n").substr(2),
         Utf16("[Other]\r\nName=") + std::string("\xAC\x20\xE9\0", 4) +
             Utf16("\r\n[Metrics]\r\nLeft=-5\r\nTop=7\r\n").substr(2)},
        {"text that starts with FF FE", Utf16("\xFF\xFE"),
         Utf16("\xFF\xFE\r\n[Metrics]\r\nLeft=-5\r\nTop=7\r\n")},
        {"an odd last byte", Utf16(Canonical) + "\n",
         Utf16("[Metrics]\r\nLeft=-5\r\nTop=7\r\n") + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(path, c.Before, 0640);
        SavePosition(path, -5, 7);
        EXPECT_EQ(ReadBytes(path), c.After);
        EXPECT_EQ(ModeOf(path), 0640u);
        EXPECT_EQ(TIniFile(path).ReadInteger("Metrics", "Left", 0), -5);
        EXPECT_EQ(TIniFile(path).ReadInteger("Metrics", "Top", 0), 7);
    }
}

// The file cases the Windows build's store runs on the system's profile
// functions, here on this store: each reads as the table says, and the
// position written (Left, then Top, as the program saves it) gives the
// table's file where Windows' is known, and the codec's edit in every case.
TEST_F(Store, FileCasesAsTheWindowsTableSays)
{
    const std::string path = At("DivIrozovo.INI");
    for (const auto& row : testdata::ReadTable("ini_cases.tsv")) {
        SCOPED_TRACE(row.at("name"));
        const std::string before = testdata::Unescape(row.at("input"));
        WriteBytes(path, before);
        EXPECT_EQ(TIniFile(path).ReadString("Metrics", "Left", "<DEF>"),
                  testdata::Unescape(row.at("left")));
        EXPECT_EQ(TIniFile(path).ReadString("Metrics", "Top", "<DEF>"),
                  testdata::Unescape(row.at("top")));
        SavePosition(path, -5, 7);
        const std::string after = ReadBytes(path);
        EXPECT_EQ(after,
                  IniAssign(IniAssign(before, "Metrics", "Left", "-5"), "Metrics", "Top", "7"));
        const std::string& write = row.at("write");
        if (write == "exact" || write == "likely" || write == "windows") {
            EXPECT_EQ(after, testdata::Unescape(row.at("after")));
        }
    }
}

TEST_F(Store, UnchangedValueLeavesTheFileAlone)
{
    const std::string path = At("DivIrozovo.INI");
    for (const std::string& content :
         {Canonical, std::string("[Metrics]\nLeft = \"319\" \nTop=289")}) {
        SCOPED_TRACE(content);
        WriteBytes(path, content);
        // An old time, so that any rewrite would show whatever the clock's grain.
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);

        TIniFile ini(path);
        ini.WriteInteger("Metrics", "Left", 319);
        ini.WriteString("Metrics", "Top", "289");

        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
        EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
        EXPECT_EQ(ReadBytes(path), content);
    }
}

TEST_F(Store, LinkStaysALink)
{
    using Link = std::pair<std::string, std::string>;  // name, target as written ("<abs>" = folder)
    const struct {
        std::string Name;
        std::string Target;  // where the data lives
        std::vector<Link> Links;
        bool TargetExists;
    } cases[] = {
        {"relative link", "real/a.INI", {{"a.INI", "real/a.INI"}}, true},
        {"absolute link", "real/a.INI", {{"a.INI", "<abs>/real/a.INI"}}, true},
        // A link's target is relative to the link's own folder.
        {"chain of links",
         "real/a.INI",
         {{"a.INI", "b.INI"}, {"b.INI", "real/c.INI"}, {"real/c.INI", "a.INI"}},
         true},
        {"link to a file not yet made", "real/a.INI", {{"a.INI", "real/a.INI"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(FDir);
        fs::create_directories(At("real"));
        if (c.TargetExists) WriteBytes(At(c.Target), "[Other]\r\nA=1\r\n", 0640);
        for (const auto& [link, written] : c.Links) {
            const std::string to =
                written.rfind("<abs>", 0) == 0 ? FDir + written.substr(5) : written;
            fs::create_symlink(to, At(link));
        }
        std::map<std::string, std::string> linksBefore;
        for (const auto& link : c.Links)
            linksBefore[link.first] = fs::read_symlink(At(link.first)).string();

        {
            TIniFile ini(At(c.Links.front().first));
            ini.WriteInteger("Metrics", "Left", -5);
            EXPECT_EQ(ini.ReadInteger("Metrics", "Left", 0), -5);
        }

        for (const auto& [link, to] : linksBefore) {
            EXPECT_TRUE(fs::is_symlink(At(link))) << link;
            EXPECT_EQ(fs::read_symlink(At(link)).string(), to) << link;
        }
        const std::string expected = c.TargetExists ? "[Other]\r\nA=1\r\n[Metrics]\r\nLeft=-5\r\n"
                                                    : "[Metrics]\r\nLeft=-5\r\n";
        EXPECT_EQ(ReadBytes(At(c.Target)), expected);
        if (c.TargetExists) {
            EXPECT_EQ(ModeOf(At(c.Target)), 0640u);
        }
        // Nothing else was made: the links, the folder "real" and the one file.
        EXPECT_EQ(Take(FDir).size(), linksBefore.size() + 2);
    }
}

TEST_F(Store, KeepsPermissionBits)
{
    const std::string path = At("DivIrozovo.INI");
    for (const mode_t mode : {0600, 0640, 0604, 0620, 0666, 0644, 0660}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        WriteBytes(path, Canonical, mode);
        TIniFile(path).WriteInteger("Metrics", "Left", -5);
        EXPECT_EQ(ReadBytes(path), "[Metrics]\r\nLeft=-5\r\nTop=289\r\n");
        EXPECT_EQ(ModeOf(path), mode);
    }
}

TEST_F(Store, KeepsTheOwner)
{
    RUN_AS_ROOT_WHEN_NOT_ROOT();
    const std::string path = At("DivIrozovo.INI");
    WriteBytes(path, Canonical, 0644);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0) << std::strerror(errno);
    TIniFile(path).WriteInteger("Metrics", "Left", -5);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
}

// One object's two writes reach the file together: a second writer of the
// same folder waits until the first object is released.
TEST_F(Store, WritesOfOneObjectStayTogether)
{
    const std::string path = At("DivIrozovo.INI");
    WriteBytes(path, Canonical);
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char go;
        // Started only once the parent holds its first write.
        if (::read(toChild[0], &go, 1) != 1) ::_exit(2);
        try {
            TIniFile ini(path);
            ini.WriteInteger("Metrics", "Left", 2);
            ini.WriteInteger("Metrics", "Top", 2);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(::write(fromChild[1], "d", 1) == 1 ? 0 : 4);
    }
    {
        TIniFile ini(path);
        ini.WriteInteger("Metrics", "Left", 1);
        ASSERT_EQ(::write(toChild[1], "g", 1), 1);
        // The child cannot finish while this object holds the folder.
        pollfd done{fromChild[0], POLLIN, 0};
        EXPECT_EQ(::poll(&done, 1, 300), 0);
        ini.WriteInteger("Metrics", "Top", 1);
        // Both are held back until the release.
        EXPECT_EQ(ReadBytes(path), Canonical);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(path), "[Metrics]\r\nLeft=2\r\nTop=2\r\n");
}

// Every name and path the system takes for the settings file can be saved:
// the temporary beside it is no longer than the system allows, whatever the
// file's own name and path, and none is left.
TEST_F(Store, NamesNearTheLimits)
{
    // A folder chain that makes the file's path exactly Length characters.
    const auto deepPath = [&](std::size_t Length) {
        std::string folder = FDir;
        const std::string name = "DivIrozovo.INI";
        while (folder.size() + 1 + name.size() < Length) {
            const std::size_t room = Length - folder.size() - 1 - name.size() - 1;
            const std::size_t part = std::min<std::size_t>(200, room);
            if (part == 0) break;
            folder += "/" + std::string(part, 'd');
            fs::create_directory(folder);
        }
        // The last folder's name takes up what is left.
        const std::size_t short_by = Length - (folder.size() + 1 + name.size());
        return folder + "/" + std::string(short_by, 'n') + name;
    };
    const struct {
        std::string Name;
        std::function<std::string()> Path;
    } cases[] = {
        {"name of 245 characters", [&] { return At(std::string(241, 'a') + ".INI"); }},
        {"name of 251 characters", [&] { return At(std::string(247, 'a') + ".INI"); }},
        {"name of 255 characters", [&] { return At(std::string(251, 'a') + ".INI"); }},
        {"path of 4082 characters", [&] { return deepPath(4082); }},
        {"path of 4095 characters", [&] { return deepPath(4095); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = c.Path();
        ASSERT_LE(vcl::core::ExtractFileName(path, "/").size(), 255u);
        WriteBytes(path, Canonical);
        SavePosition(path, -5, 7);
        EXPECT_EQ(ReadBytes(path), "[Metrics]\r\nLeft=-5\r\nTop=7\r\n");
        std::size_t files = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(FolderOf(path)))
            files += entry.is_regular_file();
        EXPECT_EQ(files, 1u) << "a temporary file is left";
        // A temporary of a long name left by a killed save is found and removed too.
        const std::string name = vcl::core::ExtractFileName(path, "/");
        const std::string stale = FolderOf(path) + "/" +
                                  name.substr(0, std::min<std::size_t>(name.size(), 245)) +
                                  ".tmpAb3xYz";
        if (stale.size() < PATH_MAX) {
            WriteBytes(stale, "[Metrics]\r\nLeft=1", 0600);
            SavePosition(path, 1, 2);
            EXPECT_FALSE(fs::exists(stale));
        }
        fs::remove_all(FDir);
        fs::create_directory(FDir);
    }
}

TEST_F(Store, RelativeFileName)
{
    const fs::path here = fs::current_path();
    fs::current_path(FDir);
    SavePosition("DivIrozovo.INI", 319, 289);
    fs::current_path(here);
    EXPECT_EQ(ReadBytes(At("DivIrozovo.INI")), Canonical);
    EXPECT_EQ(Take(FDir).size(), 1u);
}

// Only a process that permission bits bind sees the folder refuse: as root
// the child runs as an unprivileged user.
TEST_F(Store, ReadOnlyFolderRefused)
{
    const bool root = ::geteuid() == 0;
    const std::string folder = At("books");
    const std::string path = folder + "/DivIrozovo.INI";
    ASSERT_EQ(::chmod(FDir.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteBytes(path, Canonical, 0666);  // the file itself may be written
    if (!root) {
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    }
    const Snapshot before = Take(FDir);

    const int code = RunUnprivileged([&] {
        const TIniFile ini(path);
        if (ini.ReadInteger("Metrics", "Left", 0) != 319) return 10;
        return ExpectRefusal(path);
    });
    if (code == 77) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Take(FDir), before);
}

// A file the user may write but not read is not rewritten blind.
TEST_F(Store, UnreadableFile)
{
    const bool root = ::geteuid() == 0;
    const std::string path = At("DivIrozovo.INI");
    // The folder is open to the user, so only the store's own check can refuse.
    ASSERT_EQ(::chmod(FDir.c_str(), root ? 0777 : 0755), 0);
    WriteBytes(path, Canonical, root ? 0602 : 0200);
    const Snapshot before = Take(FDir);

    const int code = RunUnprivileged([&] {
        if (TIniFile(path).ReadInteger("Metrics", "Left", -1) != -1) return 10;
        return ExpectRefusal(path);
    });
    if (code == 77) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Take(FDir), before);
}

// With a file size limit (and SIGXFSZ ignored, as a shell may leave it) the
// temporary file cannot be written: short writes, then EFBIG. The settings
// file must keep its old content and no temporary file may remain.
TEST_F(Store, FailedWriteLeavesTheOldFile)
{
    const std::string path = At("DivIrozovo.INI");
    WriteBytes(path, Canonical);
    const Snapshot before = Take(FDir);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(20);
        try {
            TIniFile(path).WriteString("Metrics", "Left", std::string(100, '7'));
        } catch (const EIniFileException& e) {
            ::_exit(std::string(e.what()) == "Unable to write to " + path ? 0 : 2);
        } catch (...) {
            ::_exit(4);
        }
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Take(FDir), before);
}

// The binary form of a POSIX ACL, as the system keeps it in the attributes
// system.posix_acl_access and system.posix_acl_default: a version, then
// (tag, permissions, id) entries sorted by tag and id.
std::string AclValue(
    const std::vector<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>>& Entries)
{
    std::string value;
    const auto put = [&value](std::uint32_t V, int Bytes) {
        for (int i = 0; i < Bytes; ++i) value += static_cast<char>((V >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    for (const auto& [tag, permissions, id] : Entries) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return value;
}

constexpr std::uint16_t AclUserObj = 0x01, AclUser = 0x02, AclGroupObj = 0x04, AclMask = 0x10,
                        AclOther = 0x20;
constexpr std::uint32_t AclNoId = 0xFFFFFFFF;

// rw for the owner and for user 1000, r for the rest: a user's own grant.
const std::string FileAcl = AclValue({{AclUserObj, 6, AclNoId},
                                      {AclUser, 6, 1000},
                                      {AclGroupObj, 4, AclNoId},
                                      {AclMask, 6, AclNoId},
                                      {AclOther, 4, AclNoId}});
// What a folder gives every new file in it.
const std::string FolderDefaultAcl = AclValue({{AclUserObj, 7, AclNoId},
                                               {AclUser, 7, 1000},
                                               {AclGroupObj, 5, AclNoId},
                                               {AclMask, 7, AclNoId},
                                               {AclOther, 5, AclNoId}});

bool SetAttribute(const std::string& Path, const std::string& Name, const std::string& Value)
{
    return ::setxattr(Path.c_str(), Name.c_str(), Value.data(), Value.size(), 0) == 0;
}

void Own(const std::string& Path, uid_t Owner, gid_t Group)
{
    if (::lchown(Path.c_str(), Owner, Group) != 0)
        throw std::runtime_error("cannot chown " + Path + ": " + std::strerror(errno));
}

void MakeFolder(const std::string& Path, mode_t Mode)
{
    if (::mkdir(Path.c_str(), 0700) != 0 || ::chmod(Path.c_str(), Mode) != 0)
        throw std::runtime_error("cannot make the folder " + Path);
}

// The snapshot a save that succeeded must leave: Before with the bytes of the
// file at Path (under every name it has) replaced by Bytes, and nothing else
// but its inode when it has one name: such a file is replaced by a new one
// renamed over it, so that a crash never leaves a part; a file of several
// names is written in place and keeps its inode.
Snapshot AfterSave(Snapshot Before, const Snapshot& After, const std::string& Dir,
                   const std::string& Path, const std::string& Bytes)
{
    const ino_t inode = Before.at(Path.substr(Dir.size())).Inode;
    for (auto& [name, entry] : Before) {
        if (entry.Inode != inode || !S_ISREG(entry.Mode)) continue;
        entry.Content = Bytes;
        const auto now = After.find(name);
        if (entry.Links == 1 && now != After.end()) entry.Inode = now->second.Inode;
    }
    return Before;
}

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

// The settings file as another user meets it, each row prepared by root and
// saved by the unprivileged user 65534 (both keys, on one object, as the
// program saves). A refused save shows the user's message and changes
// nothing at all; a save that succeeds changes the file's bytes and nothing
// else: not its owner, group, mode, link count or attributes (its inode only
// as AfterSave says).
TEST_F(Store, AsAnotherUser)
{
    RUN_AS_ROOT_WHEN_NOT_ROOT();
    const std::string saved = "[Metrics]\r\nLeft=-5\r\nTop=7\r\n";
    const struct {
        std::string Name;
        bool Saved;
        // Makes the case in the folder given; returns the settings file's
        // path, or "" when this file system cannot hold the case.
        std::function<std::string(const std::string&)> Prepare;
    } cases[] = {
        {"own file", true,
         [&](const std::string& Dir) {
             WriteBytes(Dir + "/a.INI", Canonical, 0644);
             Own(Dir + "/a.INI", Nobody, NoGroup);
             return Dir + "/a.INI";
         }},
        {"another user's file, 0644", false,
         [&](const std::string& Dir) {
             WriteBytes(Dir + "/a.INI", Canonical, 0644);
             return Dir + "/a.INI";
         }},
        {"another user's file anyone may write, 0666", false,
         [&](const std::string& Dir) {
             WriteBytes(Dir + "/a.INI", Canonical, 0666);  // the owner could not be kept
             return Dir + "/a.INI";
         }},
        {"group-shared file of another user, 0660", false,
         [&](const std::string& Dir) {
             WriteBytes(Dir + "/a.INI", Canonical, 0660);
             Own(Dir + "/a.INI", 0, NoGroup);
             return Dir + "/a.INI";
         }},
        {"own file of a group the user is not in, 0664", false,
         [&](const std::string& Dir) {
             WriteBytes(Dir + "/a.INI", Canonical, 0664);
             Own(Dir + "/a.INI", Nobody, 0);
             return Dir + "/a.INI";
         }},
        {"own read-only file", false,
         [&](const std::string& Dir) {
             WriteBytes(Dir + "/a.INI", Canonical, 0444);
             Own(Dir + "/a.INI", Nobody, NoGroup);
             return Dir + "/a.INI";
         }},
        {"own file in a folder that cannot be listed, 0333", true,
         [&](const std::string& Dir) {
             const std::string folder = Dir + "/hidden";
             MakeFolder(folder, 0333);
             WriteBytes(folder + "/a.INI", Canonical, 0644);
             Own(folder + "/a.INI", Nobody, NoGroup);
             return folder + "/a.INI";
         }},
        {"own file in a sticky folder, 1777", true,
         [&](const std::string& Dir) {
             const std::string folder = Dir + "/sticky";
             MakeFolder(folder, 01777);
             WriteBytes(folder + "/a.INI", Canonical, 0640);
             Own(folder + "/a.INI", Nobody, NoGroup);
             return folder + "/a.INI";
         }},
        {"own file in a set-group-ID folder of another group", true,
         [&](const std::string& Dir) {
             const std::string folder = Dir + "/shared";
             MakeFolder(folder, 02777);  // a new file there would take group 0
             WriteBytes(folder + "/a.INI", Canonical, 0644);
             Own(folder + "/a.INI", Nobody, NoGroup);
             return folder + "/a.INI";
         }},
        {"own file with extended attributes and an ACL", true,
         [&](const std::string& Dir) -> std::string {
             WriteBytes(Dir + "/a.INI", Canonical, 0644);
             Own(Dir + "/a.INI", Nobody, NoGroup);
             if (!SetAttribute(Dir + "/a.INI", "user.origin", "from the installer") ||
                 !SetAttribute(Dir + "/a.INI", "user.empty", "") ||
                 !SetAttribute(Dir + "/a.INI", "system.posix_acl_access", FileAcl))
                 return "";
             return Dir + "/a.INI";
         }},
        {"own file without an ACL, in a folder with a default ACL", true,
         [&](const std::string& Dir) -> std::string {
             if (!SetAttribute(Dir, "system.posix_acl_default", FolderDefaultAcl)) return "";
             WriteBytes(Dir + "/a.INI", Canonical, 0644);
             Own(Dir + "/a.INI", Nobody, NoGroup);
             // A file made there takes an ACL: this one has had it taken away.
             if (::removexattr((Dir + "/a.INI").c_str(), "system.posix_acl_access") != 0 &&
                 errno != ENODATA)
                 return "";
             return Dir + "/a.INI";
         }},
        {"own file with two names", true,
         [&](const std::string& Dir) {
             WriteBytes(Dir + "/a.INI", Canonical, 0644);
             Own(Dir + "/a.INI", Nobody, NoGroup);
             fs::create_hard_link(Dir + "/a.INI", Dir + "/backup.INI");
             return Dir + "/a.INI";
         }},
        {"own file with two names, one in a folder the user cannot write", true,
         [&](const std::string& Dir) {
             const std::string folder = Dir + "/closed";
             MakeFolder(folder, 0755);
             WriteBytes(folder + "/a.INI", Canonical, 0644);
             Own(folder + "/a.INI", Nobody, NoGroup);
             fs::create_hard_link(folder + "/a.INI", Dir + "/other.INI");
             return folder + "/a.INI";
         }},
        {"another user's file with two names, 0644", false,
         [&](const std::string& Dir) {
             WriteBytes(Dir + "/a.INI", Canonical, 0644);
             fs::create_hard_link(Dir + "/a.INI", Dir + "/backup.INI");
             return Dir + "/a.INI";
         }},
        {"link to an own file in another folder", true,
         [&](const std::string& Dir) {
             const std::string folder = Dir + "/real";
             MakeFolder(folder, 0777);
             WriteBytes(folder + "/a.INI", Canonical, 0600);
             Own(folder + "/a.INI", Nobody, NoGroup);
             fs::create_symlink("real/a.INI", Dir + "/a.INI");
             return Dir + "/a.INI";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(FDir);
        MakeFolder(FDir, 0777);
        const std::string path = c.Prepare(FDir);
        if (path.empty()) {
            std::cout << "[ SKIPPED  ] " << c.Name
                      << ": this file system keeps no such attributes\n";
            continue;
        }
        const Snapshot before = Take(FDir);
        const int code = RunUnprivileged([&] {
            try {
                SavePosition(path, -5, 7);
            } catch (const EIniFileException& e) {
                return std::string(e.what()) == "Unable to write to " + path ? 1 : 2;
            }
            return 0;
        });
        ASSERT_NE(code, 77) << "cannot give up root";
        if (c.Saved) {
            EXPECT_EQ(code, 0) << "the save was refused";
            EXPECT_EQ(ReadBytes(path), saved);
            const Snapshot after = Take(FDir);
            EXPECT_EQ(after, AfterSave(before, after, FDir, fs::canonical(path).string(), saved));
        } else {
            EXPECT_EQ(code, 1) << "the save was not refused with the user's message";
            EXPECT_EQ(Take(FDir), before);
        }
    }
}

// Root saving a user's file keeps what the user set on it too.
TEST_F(Store, RootKeepsTheUsersAttributes)
{
    RUN_AS_ROOT_WHEN_NOT_ROOT();
    const std::string path = At("DivIrozovo.INI");
    WriteBytes(path, Canonical, 0640);
    Own(path, Nobody, NoGroup);
    if (!SetAttribute(path, "user.origin", "typed by hand") ||
        !SetAttribute(path, "system.posix_acl_access", FileAcl))
        GTEST_SKIP() << "this file system keeps no such attributes";
    // Only root outside any user namespace may set trusted.* attributes.
    if (!SetAttribute(path, "trusted.mark", "1"))
        GTEST_SKIP() << "trusted.mark cannot be set here: " << std::strerror(errno);
    const Snapshot before = Take(FDir);
    SavePosition(path, -5, 7);
    const Snapshot after = Take(FDir);
    EXPECT_EQ(after, AfterSave(before, after, FDir, path, "[Metrics]\r\nLeft=-5\r\nTop=7\r\n"));
}

// A file with more than one name is changed in place: both names keep
// reading the same bytes, whether the file grows or shrinks.
TEST_F(Store, HardLinksStayOneFile)
{
    const std::string path = At("DivIrozovo.INI");
    const std::string other = At("backup.INI");
    WriteBytes(path, "[Metrics]\r\nLeft=100000\r\nTop=289\r\n[Other]\r\nA=1\r\n");
    fs::create_hard_link(path, other);
    const struct {
        std::string Key, Value, After;
    } steps[] = {
        {"Left", "-5", "[Metrics]\r\nLeft=-5\r\nTop=289\r\n[Other]\r\nA=1\r\n"},
        {"Top", "123456789", "[Metrics]\r\nLeft=-5\r\nTop=123456789\r\n[Other]\r\nA=1\r\n"},
        {"Width", "1", "[Metrics]\r\nLeft=-5\r\nTop=123456789\r\nWidth=1\r\n[Other]\r\nA=1\r\n"},
    };
    const Snapshot before = Take(FDir);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Key);
        TIniFile(path).WriteString("Metrics", step.Key, step.Value);
        EXPECT_EQ(ReadBytes(path), step.After);
        const Snapshot after = Take(FDir);
        EXPECT_EQ(after, AfterSave(before, after, FDir, path, step.After));
    }
}

// A file many times the store's read window and copy chunk: the keys are
// read across window edges, and a save of two keys, one line growing and the
// other shrinking, moves the runs between them both ways, in a new file and
// in place (two names), as the same writes on the whole bytes would.
TEST_F(Store, BigFilesAreReadAndSavedInRuns)
{
    // 64-byte lines, then the Left line across the 64 KiB mark.
    std::string padding = "[Padding]\r\n";
    for (int i = 0; padding.size() < 65536 - 4; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "Line%08d=%049d\r\n", i, i);
        padding += line;
    }
    padding.resize(65536 - 4);
    padding += "\r\n";
    std::string between;
    for (int i = 0; between.size() < 300000; ++i)
        between += "Filler" + std::to_string(i) + "=x\r\n";
    const std::string bytes =
        padding + "[Metrics]\r\nLeft=1234567\r\n" + between + "Top=5\r\n[Other]\r\nA=1\r\n";
    const struct {
        int Left, Top;
        bool Widen;  // a third key, inserted at the end of the section
    } cases[] = {{5, 1234567, false}, {-1234567890, 0, false}, {1, 2, true}};
    for (const bool linked : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (linked ? "two names, " : "") << c.Left << " "
                                            << c.Top << (c.Widen ? " and a new key" : ""));
            const std::string path = At("DivIrozovo.INI");
            WriteBytes(path, bytes);
            if (linked) fs::create_hard_link(path, At("other.INI"));
            EXPECT_EQ(TIniFile(path).ReadInteger("Metrics", "Left", 0), 1234567);
            std::string expected =
                initest::IniAssign(bytes, "Metrics", "Left", std::to_string(c.Left));
            expected = initest::IniAssign(expected, "Metrics", "Top", std::to_string(c.Top));
            if (c.Widen) expected = initest::IniAssign(expected, "Metrics", "Width", "386");
            {
                TIniFile ini(path);
                ini.WriteInteger("Metrics", "Left", c.Left);
                ini.WriteInteger("Metrics", "Top", c.Top);
                if (c.Widen) ini.WriteInteger("Metrics", "Width", 386);
                EXPECT_EQ(ini.ReadInteger("Metrics", "Top", 0), c.Top);
            }
            EXPECT_TRUE(ReadBytes(path) == expected) << "the saved file differs";
            if (linked) {
                EXPECT_TRUE(ReadBytes(At("other.INI")) == expected);
            }
            TIniFile ini(path);
            EXPECT_EQ(ini.ReadInteger("Metrics", "Left", 0), c.Left);
            EXPECT_EQ(ini.ReadInteger("Metrics", "Top", 0), c.Top);
            fs::remove(At("other.INI"));
        }
    }
}

// A save killed between making its temporary and renaming it leaves the
// temporary behind; the next save removes every such file nobody is writing,
// and nothing else.
TEST_F(Store, RemovesStaleTemporaries)
{
    const std::string path = At("DivIrozovo.INI");
    WriteBytes(path, Canonical);
    for (const char* stale : {"DivIrozovo.INI.tmpAb3xYz", "DivIrozovo.INI.tmp000000"})
        WriteBytes(At(stale), "[Metrics]\r\nLeft=1", 0600);
    const std::vector<std::string> kept = {
        "DivIrozovo.INI.tmpInUse1",  // a save under way holds it locked
        "DivIrozovo.INI.tmp12345",   // not six characters
        "DivIrozovo.INI.tmp1234567", "DivIrozovo.INI.tmpAb3.yz",
        "divirozovo.INI.tmpAb3xYz",  // another file's
        "Other.INI.tmpAb3xYz",
        "DivIrozovo.INI.tmpFolder",  // not regular files
        "DivIrozovo.INI.tmpFifo00",  "DivIrozovo.INI.tmpLink00",
    };
    for (const std::string& name : kept) WriteBytes(At(name), "x", 0600);
    fs::remove(At("DivIrozovo.INI.tmpFolder"));
    fs::create_directory(At("DivIrozovo.INI.tmpFolder"));
    fs::remove(At("DivIrozovo.INI.tmpFifo00"));
    ASSERT_EQ(::mkfifo(At("DivIrozovo.INI.tmpFifo00").c_str(), 0600), 0);
    fs::remove(At("DivIrozovo.INI.tmpLink00"));
    fs::create_symlink("DivIrozovo.INI.tmpAb3xYz", At("DivIrozovo.INI.tmpLink00"));
    const int inUse = ::open(At("DivIrozovo.INI.tmpInUse1").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(inUse, 0);
    ASSERT_EQ(::flock(inUse, LOCK_EX), 0);

    SavePosition(path, -5, 7);
    ::close(inUse);

    EXPECT_EQ(ReadBytes(path), "[Metrics]\r\nLeft=-5\r\nTop=7\r\n");
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(FDir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = kept;
    expected.push_back("DivIrozovo.INI");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// Whatever holds the folder locked (another copy saving, or any process that
// may open the folder), the save ends: after a bounded wait it saves without
// the lock.
TEST_F(Store, SavesWhenTheFolderStaysLocked)
{
    const std::string path = At("DivIrozovo.INI");
    WriteBytes(path, Canonical);
    const int holder = ::open(FDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    SavePosition(path, -5, 7);
    ::close(holder);
    EXPECT_EQ(ReadBytes(path), "[Metrics]\r\nLeft=-5\r\nTop=7\r\n");
    EXPECT_EQ(Take(FDir).size(), 1u);
}

// The wait for the lock ends at once when its interrupt is readable, however
// long it might have waited: a signal that ends the program ends it.
TEST_F(Store, LockWaitEndsOnInterrupt)
{
    const int holder = ::open(FDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    int interrupt[2];
    ASSERT_EQ(::pipe(interrupt), 0);
    ASSERT_EQ(::write(interrupt[1], "x", 1), 1);
    const vcl::posix::FolderLock lock =
        vcl::posix::FolderLock::Acquire(FDir, std::chrono::hours(24), interrupt[0]);
    EXPECT_FALSE(lock.Held());
    ::close(holder);
    const vcl::posix::FolderLock free =
        vcl::posix::FolderLock::Acquire(FDir, std::chrono::hours(24), interrupt[0]);
    EXPECT_TRUE(free.Held());  // a free folder is locked whatever the interrupt says
    ::close(interrupt[0]);
    ::close(interrupt[1]);
}

}  // namespace
