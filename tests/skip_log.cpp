// Adds a line "Suite.Case: reason" for every skipped case to the file named
// by DIVIROZOVO_SKIP_LOG, where scripts/test.sh gathers them for its summary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class SkipLog : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& Info) override
    {
        const char* path = std::getenv("DIVIROZOVO_SKIP_LOG");
        if (path == nullptr || *path == '\0' || !Info.result()->Skipped()) return;
        std::string reason;
        for (int i = 0; i < Info.result()->total_part_count(); ++i) {
            const testing::TestPartResult& part = Info.result()->GetTestPartResult(i);
            if (part.skipped() && part.message() != nullptr) reason = part.message();
        }
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
            reason.pop_back();
        for (char& c : reason)
            if (c == '\n') c = ' ';
        std::ofstream(path, std::ios::app)
            << Info.test_suite_name() << '.' << Info.name() << ": " << reason << '\n';
    }
};

const bool Registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new SkipLog);
    return true;
}();

}  // namespace
