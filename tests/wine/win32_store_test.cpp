// The settings store of the Windows build (the system's profile functions
// behind TIniFile), over the same file cases as the Linux store. Rows whose
// read is not Wine's observed behaviour, and writes that Wine performs by
// rewriting the whole file, are skipped: Wine differs from Windows there.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tsv.h"
#include "vcl/inifiles.h"
#include "vcl/sysutils.h"

namespace {

// One row of the file cases, by column name. A test of a row is named by
// the row's "name", and that name is all a report prints of it.
struct Row {
    std::map<std::string, std::string> Cells;
    const std::string& at(const std::string& Column) const { return Cells.at(Column); }
};

void PrintTo(const Row& Case, std::ostream* Out) { *Out << Case.at("name"); }

std::string ReadBytes(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& Path, const std::string& Bytes)
{
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out << Bytes;
    // ASSERT_TRUE inside this void helper returns only from the helper; the calling test goes on
    // and fails later on the file's contents.
    ASSERT_TRUE(out.flush()) << Path;
}

// A fresh file path in the temporary folder, removed again afterwards.
class TempFile {
public:
    explicit TempFile(const std::string& Name)
    {
        char folder[MAX_PATH];
        // GetTempPathA returns the path's length without its terminating null, and the path ends
        // in a backslash, so the file name is appended directly; 0 means the call failed.
        const DWORD length = GetTempPathA(MAX_PATH, folder);
        EXPECT_GT(length, 0u);
        FPath = std::string(folder, length) + "divirozovo-" + Name + ".INI";
        // Any file of the same name left from an earlier run is removed, so each test starts
        // without its file.
        std::remove(FPath.c_str());
    }
    ~TempFile()
    {
        // The read-only attribute is cleared first: the read-only test leaves it set, and
        // std::remove would not delete the file while it is set.
        SetFileAttributesA(FPath.c_str(), FILE_ATTRIBUTE_NORMAL);
        std::remove(FPath.c_str());
    }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

std::vector<Row> Cases()
{
    std::vector<Row> rows;
    for (auto& cells : testdata::ReadTable("ini_cases.tsv")) rows.push_back({std::move(cells)});
    return rows;
}

// The row's name becomes the test's name suffix, so googletest needs each name to be unique and
// made only of letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<Row>& Info) { return Info.param.at("name"); }

class ProfileFile : public testing::TestWithParam<Row> {};

TEST_P(ProfileFile, ReadsAsTheTableSays)
{
    const Row& row = GetParam();
    const std::string& read = row.at("read");
    // Only the class "observed" is checked; "windows" and "chosen" are skipped, and any other
    // value fails through the ASSERT below.
    if (read == "windows" || read == "chosen")
        GTEST_SKIP() << "Wine reads this file otherwise than Windows, or Windows is not known";
    ASSERT_EQ(read, "observed") << "unknown read class";
    // The "-read" and "-write" suffixes give the two tests of one row separate files.
    TempFile file(row.at("name") + "-read");
    WriteBytes(file.Path(), testdata::Unescape(row.at("input")));
    const TIniFile ini(file.Path());
    // "<DEF>" comes back when the key is absent, so a row for a file without the key expects that
    // text in its column.
    EXPECT_EQ(testdata::Unescape(row.at("left")), ini.ReadString("Metrics", "Left", "<DEF>"));
    EXPECT_EQ(testdata::Unescape(row.at("top")), ini.ReadString("Metrics", "Top", "<DEF>"));
}

TEST_P(ProfileFile, WritesAsTheTableSays)
{
    const Row& row = GetParam();
    const std::string& write = row.at("write");
    if (write == "edit" || write == "windows")
        GTEST_SKIP() << "Wine rewrites the whole file where Windows edits it";
    ASSERT_TRUE(write == "exact" || write == "likely") << "unknown write class " << write;
    TempFile file(row.at("name") + "-write");
    WriteBytes(file.Path(), testdata::Unescape(row.at("input")));
    TIniFile ini(file.Path());
    // The "after" column holds the file's bytes after both writes, Left first and then Top.
    ini.WriteInteger("Metrics", "Left", -5);
    ini.WriteInteger("Metrics", "Top", 7);
    EXPECT_EQ(testdata::Unescape(row.at("after")), ReadBytes(file.Path()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileFile, testing::ValuesIn(Cases()), CaseName);

TEST(ProfileStore, MissingFileIsCreatedWithBothKeys)
{
    TempFile file("missing");
    TIniFile ini(file.Path());
    EXPECT_EQ(319, ini.ReadInteger("Metrics", "Left", 319));
    ini.WriteInteger("Metrics", "Left", 319);
    // The first write creates the file with its section; the second adds Top after Left, each line
    // ending in CRLF.
    EXPECT_EQ("[Metrics]\r\nLeft=319\r\n", ReadBytes(file.Path()));
    ini.WriteInteger("Metrics", "Top", 289);
    EXPECT_EQ("[Metrics]\r\nLeft=319\r\nTop=289\r\n", ReadBytes(file.Path()));
}

TEST(ProfileStore, ReadIntegerAppliesTheNumberRule)
{
    TempFile file("numbers");
    struct Case {
        const char* Text;
        int Expected;
    };
    // Worked cases: "$10", "x10" and "0x10" read as hex 16. "-$10", "abc", "" and "2147483648"
    // (one past the int range) give the default 99. "$FFFFFFFF" wraps to -1, and the spaces around
    // "12" do not stop it from being read.
    const Case cases[] = {{"$10", 16},  {"x10", 16},        {"0x10", 16},      {"-$10", 99},
                          {"-5", -5},   {"+7", 7},          {"abc", 99},       {"", 99},
                          {"  12", 12}, {"2147483648", 99}, {"$FFFFFFFF", -1}, {"12 ", 12}};
    for (const Case& c : cases) {
        // Each case rewrites the file and reads it through a new TIniFile, so no value carries
        // over from the case before.
        WriteBytes(file.Path(), std::string("[Metrics]\r\nLeft=") + c.Text + "\r\n");
        EXPECT_EQ(c.Expected, TIniFile(file.Path()).ReadInteger("Metrics", "Left", 99))
            << "value [" << c.Text << "]";
    }
}

TEST(ProfileStore, ReadOnlyFileRefusesTheWriteAndKeepsItsBytes)
{
    TempFile file("read-only");
    const std::string bytes = "[Metrics]\r\nLeft=100\r\nTop=60\r\n";
    WriteBytes(file.Path(), bytes);
    ASSERT_TRUE(SetFileAttributesA(file.Path().c_str(), FILE_ATTRIBUTE_READONLY));
    // Wine keeps the attribute in the permission bits, which root ignores.
    const HANDLE handle = CreateFileA(file.Path().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // When the file still opens for writing, the attribute does not bind this user, so the test is
    // skipped rather than failed.
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        GTEST_SKIP() << "this user may write read-only files (root under Wine)";
    }
    TIniFile ini(file.Path());
    try {
        ini.WriteInteger("Metrics", "Left", 5);
        ADD_FAILURE() << "the write did not fail";
    } catch (const EIniFileException& e) {
        EXPECT_EQ("Unable to write to " + file.Path(), e.what());
    }
    // The file's bytes must be unchanged whether or not the write threw.
    EXPECT_EQ(bytes, ReadBytes(file.Path()));
}

TEST(ProfileStore, MissingFolderRefusesTheWrite)
{
    TempFile folder("no-such-folder");
    // The TempFile's path is used as a folder name, and the constructor removed anything of that
    // name, so the .INI file has no folder to go into.
    const std::string path = folder.Path() + "\\DivIrozovo.INI";
    TIniFile ini(path);
    EXPECT_THROW(ini.WriteInteger("Metrics", "Left", 5), EIniFileException);
    // The failed write stored nothing, so the read still gives the default.
    EXPECT_EQ(7, ini.ReadInteger("Metrics", "Left", 7));
}

}  // namespace
