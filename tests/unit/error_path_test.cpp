// What the layer does when something fails: an error box that cannot be
// shown, a title that cannot be had, and failures at start-up and in the
// message loop. None of them may end the program through std::terminate.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "headless.h"
#include "vcl/forms.h"

namespace {

using vcl::headless::ShownBox;
using vcl::headless::TheDesktop;
using Boxes = std::vector<ShownBox>;

class ErrorPath : public ::testing::Test {
protected:
    void SetUp() override { TheDesktop() = {}; }
    vcl::headless::Failures& Fails() { return TheDesktop().Fails; }
};

struct ReportCase {
    const char* Name;
    bool BoxFails, PathFails;
    Boxes ExpectedBoxes;
    std::string ExpectedStderr;
};

void PrintTo(const ReportCase& Case, std::ostream* Stream) { *Stream << Case.Name; }

class ShowException : public ErrorPath, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ShowException, ShowsTheBoxOrWritesOneLine)
{
    const ReportCase& c = GetParam();
    Fails().ShowErrorBox = c.BoxFails;
    Fails().ExecutablePath = c.PathFails;
    ::testing::internal::CaptureStderr();
    Application->ShowException(Exception("Unable to write to /opt/launcher/DivIrozovo.INI"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.ExpectedStderr);
    EXPECT_EQ(TheDesktop().ErrorBoxes, c.ExpectedBoxes);
}

const std::string Text = "Unable to write to /opt/launcher/DivIrozovo.INI.";

INSTANTIATE_TEST_SUITE_P(
    BoxAndTitle, ShowException,
    ::testing::Values(ReportCase{"BoxShown", false, false, {{"Divirozovo", Text}}, ""},
                      ReportCase{"NoTitle", false, true, {{"Error", Text}}, ""},
                      ReportCase{"NoBox", true, false, {}, "Divirozovo: " + Text + "\n"},
                      ReportCase{"NoBoxNoTitle", true, true, {}, "Error: " + Text + "\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ErrorPath, GuardGoesOnWhenTheBoxCannotBeShown)
{
    Fails().ShowErrorBox = true;
    bool after = false;
    ::testing::internal::CaptureStderr();
    Application->Guard([] { throw std::logic_error("first\r\nsecond"); });
    Application->Guard([] { throw 42; });
    after = true;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Divirozovo: first  second.\nDivirozovo: Unknown error.\n");
    EXPECT_TRUE(after);
}

class MainForm : public TForm {
public:
    MainForm()
    {
        OnCreate = [this](TObject*) { ++Created; };
        OnDestroy = [this](TObject*) { ++Destroyed; };
    }
    int Created = 0;
    int Destroyed = 0;
};

// Start-up calls made outside any event handler throw to the caller, which
// decides that the program cannot go on; the create hook does not run.
TEST_F(ErrorPath, StartUpFailuresReachTheCaller)
{
    for (bool MeasureFails : {false, true}) {
        SCOPED_TRACE(MeasureFails ? "text height" : "screen density");
        SetUp();
        Fails().PixelsPerInch = !MeasureFails;
        Fails().TextHeight = MeasureFails;
        TApplication application;
        MainForm* form = nullptr;
        EXPECT_THROW(application.CreateForm(form), Exception);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Created, 0);
        EXPECT_TRUE(TheDesktop().ErrorBoxes.empty());
    }
}

TEST_F(ErrorPath, AWindowThatCannotBeShownIsNotSaved)
{
    Fails().Show = true;
    TApplication application;
    MainForm* form = nullptr;
    application.CreateForm(form);
    EXPECT_THROW(application.Run(), Exception);
    EXPECT_EQ(form->Created, 1);
    // Its position is the one restored, never seen by the user: nothing to save.
    EXPECT_EQ(form->Destroyed, 0);
}

TEST_F(ErrorPath, AFailingLoopStillDestroysTheWindow)
{
    Fails().HandleMessage = true;
    TApplication application;
    MainForm* form = nullptr;
    application.CreateForm(form);
    int destroyed = 0;
    form->OnDestroy = [&destroyed](TObject*) { ++destroyed; };
    EXPECT_THROW(application.Run(), Exception);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(application.MainForm(), nullptr);
}

}  // namespace
