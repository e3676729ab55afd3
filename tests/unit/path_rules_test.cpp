// The title and the settings file name, from executable paths of both desktops.
#include "core/path_rules.h"

#include "core/backend.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string Windows = "\\:";
const std::string Linux = "/";

struct PathCase {
    std::string Delimiters;
    std::string Path;
    std::string Expected;
};

TEST(PathRules, ChangeFileExtToIni)
{
    const PathCase cases[] = {
        {Windows, "C:\\Books\\DivIrozovo.exe", "C:\\Books\\DivIrozovo.INI"},
        {Windows, "C:\\Books\\DivIrozovo", "C:\\Books\\DivIrozovo.INI"},
        {Windows, "C:\\a.b\\DivIrozovo", "C:\\a.b\\DivIrozovo.INI"},
        {Windows, "C:\\Books\\Div.Irozovo.exe", "C:\\Books\\Div.Irozovo.INI"},
        {Windows, "C:\\Books\\DivIrozovo.", "C:\\Books\\DivIrozovo.INI"},
        {Windows, "C:\\Books\\.exe", "C:\\Books\\.INI"},
        {Windows, "C:DivIrozovo.exe", "C:DivIrozovo.INI"},
        {Windows, "D.:x", "D.:x.INI"},  // a '.' before the drive colon is no extension
        {Windows, "\\\\server\\share.d\\prog", "\\\\server\\share.d\\prog.INI"},
        {Windows, "C:\\x/y.exe", "C:\\x/y.INI"},  // '/' is no delimiter in this set
        {Linux, "/opt/x/DivIrozovo", "/opt/x/DivIrozovo.INI"},
        {Linux, "/a.b/prog", "/a.b/prog.INI"},
        {Linux, "/opt/x/DivIrozovo.bin", "/opt/x/DivIrozovo.INI"},
        {Linux, "/opt/x\\y.z/prog", "/opt/x\\y.z/prog.INI"},
        {Linux, "/opt/a\\b.c", "/opt/a\\b.INI"},  // a backslash is part of a Linux name
        {Linux, "prog", "prog.INI"},
        {Linux, "", ".INI"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(vcl::core::ChangeFileExt(c.Path, ".INI", c.Delimiters), c.Expected);
    }
}

TEST(PathRules, ExtractFileName)
{
    const PathCase cases[] = {
        {Windows, "C:\\Books\\DivIrozovo.exe", "DivIrozovo.exe"},
        {Windows, "C:DivIrozovo.exe", "DivIrozovo.exe"},
        {Windows, "DivIrozovo.exe", "DivIrozovo.exe"},
        {Windows, "C:\\Books\\", ""},
        {Linux, "/opt/x/DivIrozovo", "DivIrozovo"},
        {Linux, "/opt/x\\DivIrozovo", "x\\DivIrozovo"},
        {Linux, "DivIrozovo", "DivIrozovo"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(vcl::core::ExtractFileName(c.Path, c.Delimiters), c.Expected);
    }
}

TEST(PathRules, ApplicationTitle)
{
    const PathCase cases[] = {
        {Windows, "C:\\Books\\DivIrozovo.exe", "Divirozovo"},
        {Windows, "C:\\Books.d\\DivIrozovo.exe", "Divirozovo"},
        {Windows, "C:\\Books\\DIV.IROZOVO.EXE", "Div"},        // cut at the first '.'
        {Windows, "C:\\Books\\divIrozovo.exe", "divirozovo"},  // the first stays as it is
        {Windows, "C:\\Books\\Div-Iro_ZOVO 2.exe", "Div-iro_zovo 2"},
        // Paths in UTF-8, as both backends give them: every letter after the
        // first lower-cased, the first a whole character of one to four bytes.
        {Windows, "C:\\Books\\BÜCHER.exe", "Bücher"},
        {Windows, "C:\\Books\\ÉTÉ.exe", "Été"},
        {Windows, "C:\\Books\\ÜBER.exe", "Über"},
        {Windows, "C:\\Книги\\КНИГИ.exe", "Книги"},
        {Windows, "C:\\ソフト\\表ＡＢ.exe", "表ａｂ"},  // full-width letters
        {Windows, "C:\\Books\\.exe", ""},
        {Linux, "/opt/x/DivIrozovo", "Divirozovo"},
        {Linux, "/opt/x.y/DivIrozovo", "Divirozovo"},
        {Linux, "/opt/x/DivIrozovo.bin", "Divirozovo"},
        {Linux, "/opt/x/BÜCHER", "Bücher"},
        {Linux, "/opt/x/ÉTÉ", "Été"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(vcl::core::ApplicationTitle(c.Path, c.Delimiters, vcl::backend::LowerCase),
                  c.Expected);
    }
}

}  // namespace
