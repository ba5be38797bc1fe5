#pragma once
// Builds the question bank from readable sources, so the questions live in the repository as
// text a reviewer can diff: one tab-separated UTF-8 file per language table.
//
// Source format: lines starting with "#" are comments and blank lines are skipped; the first
// other line is the header naming the columns, exactly kQuestionFields in that order, tab
// separated; every further line is one item with one cell per column and no tab inside a
// cell. The rows carry ID 1, 2, 3 ... in order. The table is named after the file's base name
// (English.tsv gives the table "English").
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qvoj {

inline constexpr std::array<std::string_view, 13> kQuestionFields = {
    "ID",           "TestQuestion", "QuestionAudio", "ANSWER1",      "ANSWER2",
    "ANSWER3",      "ANSWER4",      "ANSWER5",       "ChoiceAudio1", "ChoiceAudio2",
    "ChoiceAudio3", "ChoiceAudio4", "ChoiceAudio5"};

// A source that cannot be built; the message names the file and, where there is one, the line.
class QuestionSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct QuestionSource {
    std::string table;
    // Cells as written (UTF-8), in the order of kQuestionFields.
    std::vector<std::array<std::string, kQuestionFields.size()>> rows;
};

// Reads and checks one source file. Throws QuestionSourceError.
QuestionSource ReadQuestionSource(const std::string& path);

// Writes a new bank at `bankPath` with one table per source, created in the order given.
// The bank is written to a temporary file next to it and renamed into place, so a failed
// build leaves the old bank as it was. Throws QuestionSourceError.
void BuildQuestionBank(const std::vector<std::string>& sourcePaths, const std::string& bankPath);

} // namespace qvoj
