// The text of a failed Windows call, as the error box shows it: the call's
// name with the system's own words, never a bare "error 0".
#include <gtest/gtest.h>

#include <string>

#include "vcl/sysutils.h"
#include "win32_backend.h"

namespace {

using vcl::win32::FailureText;

TEST(Win32ErrorText, ACallThatSetNoErrorIsNamedAlone)
{
    EXPECT_EQ(FailureText("SelectObject", ERROR_SUCCESS), "SelectObject failed");
    try {
        vcl::win32::ThrowFailed("FillRect");
        FAIL() << "nothing thrown";
    } catch (const Exception& E) {
        EXPECT_STREQ(E.what(), "FillRect failed");
    }
}

class Win32ErrorTextOfCode : public testing::TestWithParam<DWORD> {};

TEST_P(Win32ErrorTextOfCode, IsTheSystemsTextOnOneLine)
{
    SetLastError(GetParam());
    try {
        vcl::win32::ThrowLastError("OpenClipboard");
        FAIL() << "nothing thrown";
    } catch (const Exception& E) {
        const std::string text = E.what();
        const std::string head = "OpenClipboard failed: ";
        ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
        EXPECT_GT(text.size(), head.size()) << text;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_NE(text.back(), ' ') << text;
        EXPECT_EQ(text.find("error " + std::to_string(GetParam())), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, Win32ErrorTextOfCode,
                         testing::Values(ERROR_ACCESS_DENIED, ERROR_FILE_NOT_FOUND,
                                         ERROR_INVALID_WINDOW_HANDLE, ERROR_NOT_ENOUGH_MEMORY));

TEST(Win32ErrorText, ACodeWithoutSystemTextKeepsItsNumber)
{
    // Bit 29 marks a code of an application's own: the system has no text.
    const DWORD code = 0x20001234;
    EXPECT_EQ(FailureText("CoInitializeEx", code),
              "CoInitializeEx failed with Windows error " + std::to_string(code));
}

}  // namespace
