// The window tests' main: one application object for the whole run, headless, so
// every dialog takes a queued answer and a missing one fails the test at once.
#include <gtest/gtest.h>

#include "gui/vcl/answers.h"
#include "gui/vcl/application.h"

namespace {
// Each test starts with no queued answers and an empty record of windows shown.
class ResetAnswers : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { vcl::testing::reset(); }
};
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    testing::InitGoogleTest(&argc, argv);
    vcl::TApplication app(argc, argv);
    vcl::testing::setHeadless(true);
    vcl::testing::setFailureReporter([](const std::string& what) { ADD_FAILURE() << "headless: " << what; });
    testing::UnitTest::GetInstance()->listeners().Append(new ResetAnswers);
    return RUN_ALL_TESTS();
}
