// qvoj-mkbank OUTPUT SOURCE...
// Builds the question bank OUTPUT with one table per SOURCE (a tab-separated UTF-8 file named
// after its table, e.g. English.tsv), the tables created in the order given.
#include "core/testing/QuestionBankBuilder.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: qvoj-mkbank OUTPUT SOURCE...\n";
        return 2;
    }
    try {
        qvoj::BuildQuestionBank(std::vector<std::string>(argv + 2, argv + argc), argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "qvoj-mkbank: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
