// The environment's word on accessibility, as GTK programs read it.
#include "accessibility/rules.h"

#include <gtest/gtest.h>

namespace {

using vcl::fltk::AccessibilityRequest;

// One table row: the three variables' values, nullptr standing for unset, and the request
// RequestFromEnvironment must return for them.
struct EnvironmentCase {
    const char* NoAtBridge;
    const char* GtkModules;
    const char* GnomeAccessibility;
    AccessibilityRequest Expected;
};

// Has no members; it exists so that INSTANTIATE_TEST_SUITE_P below can run
// SaysOnOffOrAskTheSession once for each EnvironmentCase.
class Environment : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(Environment, SaysOnOffOrAskTheSession)
{
    const EnvironmentCase& c = GetParam();
    EXPECT_EQ(vcl::fltk::RequestFromEnvironment(c.NoAtBridge, c.GtkModules, c.GnomeAccessibility),
              c.Expected);
}

// Short names keep each row of the table on one line.
constexpr auto Off = AccessibilityRequest::Off;
constexpr auto On = AccessibilityRequest::On;
constexpr auto Ask = AccessibilityRequest::AskSession;

// In the table, "1" in the first variable gives Off even when the others ask for On, while "0" or
// "" there count as unset. A module list gives On when one of its items, split at ':' or ',', is
// "gail" or "atk-bridge" ("atk-bridge-extra" does not count). The third variable gives On only for
// "1". Anything else leaves the choice to the session.
INSTANTIATE_TEST_SUITE_P(
    Variables, Environment,
    ::testing::Values(EnvironmentCase{nullptr, nullptr, nullptr, Ask},
                      EnvironmentCase{"1", nullptr, nullptr, Off},
                      EnvironmentCase{"1", "gail:atk-bridge", "1", Off},
                      EnvironmentCase{"0", nullptr, nullptr, Ask},
                      EnvironmentCase{"", nullptr, nullptr, Ask},
                      EnvironmentCase{nullptr, "gail:atk-bridge", nullptr, On},
                      EnvironmentCase{nullptr, "canberra-gtk-module,atk-bridge", nullptr, On},
                      EnvironmentCase{nullptr, "gail", nullptr, On},
                      EnvironmentCase{nullptr, "canberra-gtk-module", nullptr, Ask},
                      EnvironmentCase{nullptr, "atk-bridge-extra", nullptr, Ask},
                      EnvironmentCase{nullptr, "", nullptr, Ask},
                      EnvironmentCase{nullptr, nullptr, "1", On},
                      EnvironmentCase{nullptr, nullptr, "0", Ask}));

TEST(SessionBusAddress, TheVariableComesFirst)
{
    // A set address variable is returned unchanged, and the runtime folder is then not used.
    EXPECT_EQ(vcl::fltk::SessionBusAddress("unix:path=/tmp/b", "/run/user/7"), "unix:path=/tmp/b");
}

TEST(SessionBusAddress, ElseTheUsersBusInTheRuntimeFolder)
{
    EXPECT_EQ(vcl::fltk::SessionBusAddress(nullptr, "/run/user/7"), "unix:path=/run/user/7/bus");
    // An empty address variable counts as unset. The characters ',', ';', '%' and '=' in the
    // folder are percent-escaped, so "," becomes "%2C".
    EXPECT_EQ(vcl::fltk::SessionBusAddress("", "/run/a,b;c%d=e"),
              "unix:path=/run/a%2Cb%3Bc%25d%3De/bus");
}

// A runtime folder that is unset, empty or relative gives the empty string.
TEST(SessionBusAddress, NoneWithoutEither)
{
    EXPECT_EQ(vcl::fltk::SessionBusAddress(nullptr, nullptr), "");
    EXPECT_EQ(vcl::fltk::SessionBusAddress(nullptr, ""), "");
    EXPECT_EQ(vcl::fltk::SessionBusAddress(nullptr, "relative/dir"), "");
}

}  // namespace
