#pragma once
// A scoring run that cannot finish: a table or text file is missing, ends early or holds a
// value the run cannot use. The message names the file and what is wrong with it, and is
// meant to be shown to the user as it stands.
#include <stdexcept>
#include <string>

namespace qvoj {

class ScoringError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace qvoj
