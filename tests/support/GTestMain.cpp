// The main of every test program. GoogleTest exits 0 when a test was skipped,
// so CTest would count the program as passed; it exits with kSkippedStatus
// instead, which zv_test tells CTest means "skipped". A failure still fails.
#include <gtest/gtest.h>

namespace {
constexpr int kSkippedStatus = 77;  // SKIP_RETURN_CODE in cmake/ZvTargets.cmake
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    if (status == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0) return kSkippedStatus;
    return status;
}
