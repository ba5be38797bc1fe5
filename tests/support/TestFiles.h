#pragma once
// Whole files as bytes, for tests that compare what the program wrote. A file that cannot be
// opened fails the test instead of reading as empty.
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace qvoj::test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace qvoj::test
