/*
 * Holds the screen tests in a name-to-runner map, which registrations made during static
 * initialization fill before main runs. main picks one test by its name and runs only that one. A
 * missing or unknown name lists every registered name and exits with status 2.
 */
#include "support/ScreenTestMain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace qvoj::test {
namespace {

// A function-local static, so it is built on first use by whichever registration runs first.
std::map<std::string, ScreenTestRunner>& registry() {
    static std::map<std::string, ScreenTestRunner> tests;
    return tests;
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s TEST [QtTest options]\nthe tests here:\n", program);
    for (const auto& [name, run] : registry())
        std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}

} // namespace

bool registerScreenTest(const char* name, ScreenTestRunner run) {
    if (!registry().emplace(name, run).second) {
        std::fprintf(stderr, "two screen tests are named %s\n", name);
        std::abort();
    }
    return true;
}

} // namespace qvoj::test

// The test's name comes first; QtTest sees the program's name and the options after it.
int main(int argc, char** argv) {
    using namespace qvoj::test;
    if (argc < 2 || argv[1][0] == '-')
        return usage(argv[0]);
    const auto found = registry().find(argv[1]);
    if (found == registry().end()) {
        std::fprintf(stderr, "no screen test is named %s\n", argv[1]);
        return usage(argv[0]);
    }
    // For "tests MainMenuTest -v2", argv becomes "tests -v2" with argc 2, and argv[2] stays null.
    for (int i = 1; i + 1 < argc; ++i)
        argv[i] = argv[i + 1];
    argv[--argc] = nullptr;
    return found->second(argc, argv);
}
