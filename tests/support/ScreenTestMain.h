// The screen tests of one subsystem folder share one executable; each test class registers
// itself here and runs alone, in a process of its own, when the executable is started with its
// name (`app_shell_tests MainMenuTest [QtTest options]`). ctest starts one process per class,
// so a failing class is named and `ctest -R` still picks a single one.
//
// In place of QtTest's own macros:
//   QVOJ_SCREEN_TEST(Class)          a QApplication, as QTEST_MAIN
//   QVOJ_GUILESS_SCREEN_TEST(Class)  a QCoreApplication, as QTEST_GUILESS_MAIN
//   QVOJ_SCREEN_TEST_RUNNER(Class, run)  the test's own `int run(int, char**)` does it all
#pragma once

#include <QtTest>

namespace qvoj::test {

using ScreenTestRunner = int (*)(int argc, char** argv);

// Registers a class under its name; a second class of the same name stops the program at start.
bool registerScreenTest(const char* name, ScreenTestRunner run);

} // namespace qvoj::test

#define QVOJ_SCREEN_TEST_WITH(TestObject, ...)                                                     \
    namespace {                                                                                    \
    int qvojRunScreenTest_##TestObject(int argc, char* argv[]) {                                   \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    [[maybe_unused]] const bool qvojScreenTestRegistered_##TestObject =                            \
        ::qvoj::test::registerScreenTest(#TestObject, &qvojRunScreenTest_##TestObject);            \
    }

#define QVOJ_SCREEN_TEST(TestObject) QVOJ_SCREEN_TEST_WITH(TestObject, QTEST_MAIN_SETUP())
#define QVOJ_GUILESS_SCREEN_TEST(TestObject)                                                       \
    QVOJ_SCREEN_TEST_WITH(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define QVOJ_SCREEN_TEST_RUNNER(TestObject, run)                                                   \
    namespace {                                                                                    \
    [[maybe_unused]] const bool qvojScreenTestRegistered_##TestObject =                            \
        ::qvoj::test::registerScreenTest(#TestObject, &run);                                       \
    }
#define QVOJ_APPLESS_SCREEN_TEST(TestObject) QVOJ_SCREEN_TEST_WITH(TestObject)
