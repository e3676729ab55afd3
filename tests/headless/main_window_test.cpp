// The launcher's window on the headless backend: where it opens from the
// settings file, what it saves when it is destroyed, the error box when that
// save fails, and what its controls ask of the desktop.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "DivIrozovoMain.h"
#include "books.h"
#include "headless.h"
#include "texts.h"

namespace {

namespace fs = std::filesystem;
using vcl::headless::FormBounds;
using vcl::headless::ShownBox;
using vcl::headless::TheDesktop;

// Reads the whole file in binary mode, so line breaks are compared byte for byte; a file that
// cannot be opened throws rather than reading as empty.
std::string ReadBytes(const fs::path& Path)
{
    std::ifstream in(Path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + Path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes exactly the given bytes, CR LF included; the flush is checked so a failed write stops the
// test instead of leaving a settings file it did not intend.
void WriteBytes(const fs::path& Path, const std::string& Bytes)
{
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out << Bytes;
    if (!out.flush()) throw std::runtime_error("cannot write " + Path.string());
}

// A fresh desktop, and the executable in a scratch folder of its own, so that
// its settings file is DivIrozovo.INI there.
class MainWindow : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX of the pattern in place, which is why the string's own buffer is
    // passed; resetting the desktop drops monitors, requests and boxes left by an earlier test.
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "headless-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
        TheDesktop() = {};
        TheDesktop().ExecutablePath = (Folder / "DivIrozovo").string();
    }
    // Gives the owner full rights on the folder before removing it, so remove_all can still delete
    // its entries whatever permissions a test left.
    void TearDown() override
    {
        fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(Folder);
    }
    fs::path Ini() const { return Folder / "DivIrozovo.INI"; }

    fs::path Folder;
};

// The design's window, 386 x 190, centred on the 1024 x 768 primary screen.
constexpr int CentredLeft = 1024 / 2 - 386 / 2;
// Each half is truncated as CentredOrigin does: left 512 - 193 = 319, top 384 - 95 = 289.
constexpr int CentredTop = 768 / 2 - 190 / 2;

// One restore scenario: the settings file to write, the monitors the desktop reports, and the
// position the window must end at.
struct RestoreCase {
    const char* Name;
    std::optional<std::string> File;  // the settings file's bytes, or none
    std::vector<TRect> Monitors;
    int Left, Top;
};

class RestorePosition : public MainWindow, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestorePosition, OpensWhereTheSettingsAndMonitorsSay)
{
    const RestoreCase& c = GetParam();
    // Writing nothing when File is empty leaves the fresh folder with no settings file at all.
    if (c.File) WriteBytes(Ini(), *c.File);
    TheDesktop().Monitors = c.Monitors;
    TfDivIrozovoMain form;
    form.Load();
    EXPECT_EQ(form.Left(), c.Left);
    EXPECT_EQ(form.Top(), c.Top);
    EXPECT_EQ(form.Width(), 386);
    EXPECT_EQ(form.Height(), 190);
    EXPECT_TRUE(TheDesktop().ErrorBoxes.empty());
}

const std::vector<TRect> OneMonitor{{0, 0, 1024, 768}};
// The second monitor starts where the first ends, so x 1500 lies on it alone. With OneMonitor,
// Left 1023 keeps one column, Left 1024 fails the strict Left < Right test, and Left -386 gives a
// right edge of 0, which never passes the monitor's left of 0.
const std::vector<TRect> TwoMonitors{{0, 0, 1024, 768}, {1024, 0, 2304, 1024}};

// Each edge falls back to its centred value on its own; Hexadecimal shows section and key matched
// whatever their case, LF breaks accepted, and $20 and 0x10 read as 32 and 16; PartlyOffScreen
// stays since its right edge 86 and bottom 90 still overlap.
INSTANTIATE_TEST_SUITE_P(
    Settings, RestorePosition,
    ::testing::Values(
        RestoreCase{"NoFile", std::nullopt, OneMonitor, CentredLeft, CentredTop},
        RestoreCase{"BothStored", "[Metrics]\r\nLeft=10\r\nTop=20\r\n", OneMonitor, 10, 20},
        RestoreCase{"LeftOnly", "[Metrics]\r\nLeft=10\r\n", OneMonitor, 10, CentredTop},
        RestoreCase{"TopOnly", "[Metrics]\r\nTop=20\r\n", OneMonitor, CentredLeft, 20},
        RestoreCase{"NotNumbers", "[Metrics]\r\nLeft=abc\r\nTop=\r\n", OneMonitor, CentredLeft,
                    CentredTop},
        RestoreCase{"Hexadecimal", "[metrics]\nleft=$20\ntop=0x10\n", OneMonitor, 32, 16},
        RestoreCase{"PartlyOffScreen", "[Metrics]\r\nLeft=-300\r\nTop=-100\r\n", OneMonitor, -300,
                    -100}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Off-screen means sharing no pixel with any monitor; then both edges are centred.
INSTANTIATE_TEST_SUITE_P(
    Monitors, RestorePosition,
    ::testing::Values(RestoreCase{"OneColumnOnScreen", "[Metrics]\r\nLeft=1023\r\nTop=20\r\n",
                                  OneMonitor, 1023, 20},
                      RestoreCase{"JustRightOfTheScreen", "[Metrics]\r\nLeft=1024\r\nTop=20\r\n",
                                  OneMonitor, CentredLeft, CentredTop},
                      RestoreCase{"JustLeftOfTheScreen", "[Metrics]\r\nLeft=-386\r\nTop=20\r\n",
                                  OneMonitor, CentredLeft, CentredTop},
                      RestoreCase{"JustBelowTheScreen", "[Metrics]\r\nLeft=10\r\nTop=768\r\n",
                                  OneMonitor, CentredLeft, CentredTop},
                      RestoreCase{"OnTheSecondMonitor", "[Metrics]\r\nLeft=1500\r\nTop=500\r\n",
                                  TwoMonitors, 1500, 500},
                      RestoreCase{"SecondMonitorRemoved", "[Metrics]\r\nLeft=1500\r\nTop=500\r\n",
                                  OneMonitor, CentredLeft, CentredTop}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(MainWindow, TheTopsDefaultIsWorkedOutOnceTheLeftEdgeIsSet)
{
    TfDivIrozovoMain form;
    form.Load();
    // With no file, the left is centred while the top still holds the design's 273, and only then
    // is the top centred.
    const std::vector<FormBounds> expected{{312, 273, 386, 190},  // the design's bounds
                                           {CentredLeft, 273, 386, 190},
                                           {CentredLeft, CentredTop, 386, 190}};
    EXPECT_EQ(vcl::headless::BoundsHistory(form), expected);
}

TEST_F(MainWindow, AnOffScreenPositionIsSetFirstAndThenCentred)
{
    WriteBytes(Ini(), "[Metrics]\r\nLeft=1500\r\nTop=500\r\n");
    TfDivIrozovoMain form;
    form.Load();
    // The stored edges are applied one at a time and, once the window is found off every monitor,
    // the left and then the top are centred.
    const std::vector<FormBounds> expected{{312, 273, 386, 190},
                                           {1500, 273, 386, 190},
                                           {1500, 500, 386, 190},
                                           {CentredLeft, 500, 386, 190},
                                           {CentredLeft, CentredTop, 386, 190}};
    EXPECT_EQ(vcl::headless::BoundsHistory(form), expected);
}

TEST_F(MainWindow, NothingIsWrittenUntilTheWindowIsDestroyed)
{
    TfDivIrozovoMain form;
    form.Load();
    // Moving the window must not touch the file; only DoDestroy writes it, creating the Metrics
    // section with CR LF breaks.
    form.SetBounds(100, 200, 386, 190);
    EXPECT_FALSE(fs::exists(Ini()));
    form.DoDestroy();
    EXPECT_EQ(ReadBytes(Ini()), "[Metrics]\r\nLeft=100\r\nTop=200\r\n");
    EXPECT_TRUE(TheDesktop().ErrorBoxes.empty());
}

// A window destroyed before its position was restored (the display lost
// while the window was being made) still stands at the design's position:
// nothing is saved, so the stored position, or the absence of one, stays.
TEST_F(MainWindow, NothingIsSavedBeforeThePositionWasRestored)
{
    // Both states run in the one scratch folder, and the state with no file comes first, since the
    // second writes the file that the first must not find.
    for (const std::optional<std::string>& stored :
         {std::optional<std::string>(), std::optional<std::string>("[Metrics]\r\nLeft=10\r\n")}) {
        SCOPED_TRACE(stored ? *stored : "no settings file");
        if (stored) WriteBytes(Ini(), *stored);
        TfDivIrozovoMain form;
        form.DoDestroy();
        EXPECT_EQ(fs::exists(Ini()), stored.has_value());
        if (stored) {
            EXPECT_EQ(ReadBytes(Ini()), *stored);
        }
        EXPECT_TRUE(TheDesktop().ErrorBoxes.empty());
    }
}

TEST_F(MainWindow, TheSaveEditsOnlyTheTwoValues)
{
    // A comment, an Other section with its own Left, keys in reverse order and an extra key: the
    // restore must take Left 6 and Top 5 from Metrics only.
    WriteBytes(Ini(), "; kept\r\n[Other]\r\nLeft=1\r\n[Metrics]\r\nTop=5\r\nLeft=6\r\nMore=x\r\n");
    TfDivIrozovoMain form;
    form.Load();
    EXPECT_EQ(form.Left(), 6);
    EXPECT_EQ(form.Top(), 5);
    form.SetBounds(-20, 30, 386, 190);
    form.DoDestroy();
    // Each value is replaced on its own line; the order, the other section and More are kept.
    EXPECT_EQ(ReadBytes(Ini()),
              "; kept\r\n[Other]\r\nLeft=1\r\n[Metrics]\r\nTop=30\r\nLeft=-20\r\nMore=x\r\n");
}

TEST_F(MainWindow, TheApplicationSavesWhenItsLoopEnds)
{
    // CreateForm sets the global fDivIrozovoMain; once Run returns, the main form is gone and its
    // position has been written.
    Application->CreateForm(fDivIrozovoMain);
    ASSERT_NE(fDivIrozovoMain, nullptr);
    fDivIrozovoMain->SetBounds(40, 50, 386, 190);
    Application->Run();
    EXPECT_EQ(ReadBytes(Ini()), "[Metrics]\r\nLeft=40\r\nTop=50\r\n");
    EXPECT_EQ(Application->MainForm(), nullptr);
}

struct FailedSaveCase {
    const char* Name;
    bool FolderMissing;     // the executable's folder is gone
    bool SettingsReadOnly;  // the file exists without write permission
};

class FailedSave : public MainWindow, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSave, ShowsTheErrorBoxAndLeavesTheFile)
{
    const FailedSaveCase& c = GetParam();
    const std::string old = "[Metrics]\r\nLeft=10\r\nTop=20\r\n";
    // An executable in a folder that does not exist, so the settings file cannot be created there.
    if (c.FolderMissing) TheDesktop().ExecutablePath = (Folder / "gone" / "DivIrozovo").string();
    if (c.SettingsReadOnly) {
        WriteBytes(Ini(), old);
        // With no write permission the existing file cannot be rewritten, and its old bytes must
        // survive.
        fs::permissions(Ini(), fs::perms::owner_read | fs::perms::group_read);
    }
    const std::string ini = ChangeFileExt(TheDesktop().ExecutablePath, ".INI");
    TfDivIrozovoMain form;
    form.Load();
    form.SetBounds(100, 200, 386, 190);
    form.DoDestroy();
    const std::vector<ShownBox> expected{{"Divirozovo", "Unable to write to " + ini + "."}};
    EXPECT_EQ(TheDesktop().ErrorBoxes, expected);
    if (c.SettingsReadOnly) {
        EXPECT_EQ(ReadBytes(Ini()), old);
    }
    if (c.FolderMissing) {
        EXPECT_FALSE(fs::exists(Folder / "gone"));
    }
}

INSTANTIATE_TEST_SUITE_P(Store, FailedSave,
                         ::testing::Values(FailedSaveCase{"FolderMissing", true, false},
                                           FailedSaveCase{"SettingsReadOnly", false, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(MainWindow, TheBooksAndTheMailLinkGoToTheShell)
{
    TfDivIrozovoMain form;
    form.Load();
    form.btnOpenZorpwell->Click();
    form.btnOpenFumbleton->Click();
    form.lblemailAuthor->Click();
    // The two book buttons and the mail label each add one shell request, in click order; the
    // label's request is the author address behind mailto:.
    const std::vector<std::string> expected{BookFiles[0], BookFiles[1],
                                            std::string("mailto:") + Texts::AuthorMailAddress};
    EXPECT_EQ(TheDesktop().ShellRequests, expected);
    EXPECT_TRUE(TheDesktop().MessageBoxes.empty());
}

TEST_F(MainWindow, InfoShowsBothTextsInOneInformationDialog)
{
    TfDivIrozovoMain form;
    form.Load();
    form.btnInfo->Click();
    // DIVIROZOVO_RESOURCES names the folder holding the two texts; the dialog's message is both
    // files joined with nothing between them.
    const std::string resources = DIVIROZOVO_RESOURCES;
    const std::vector<ShownBox> expected{
        {"Information",
         ReadBytes(resources + "/SeriesText.txt") + ReadBytes(resources + "/ReadingTipsText.txt")}};
    EXPECT_EQ(TheDesktop().MessageBoxes, expected);
    EXPECT_TRUE(TheDesktop().ShellRequests.empty());
}

}  // namespace
