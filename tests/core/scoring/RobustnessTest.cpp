// Bad input never crashes a run: tables and texts cut short at any byte or garbled, client
// records of garbage. Each either gives a report or a ScoringError; under the sanitizer build
// these are also the memory-safety checks of the reader, the engine and the writer.
#include "core/clients/ClientFile.h"
#include "core/scoring/ScoreAndReport.h"
#include "core/scoring/ScoringError.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace qvoj {
namespace {

// The report-case folder supplies the full tables and texts read directly from disk. The
// scoring-cases folder is the small program that the paragraph tests copy into a temporary folder
// so they can rewrite its files.
const std::string kProgram = std::string(QVOJ_FIXTURE_DIR) + "/report-case/program";
const std::string kSmallProgram = std::string(QVOJ_FIXTURE_DIR) + "/scoring-cases/program";

using test::readFile;

// Whatever a record holds, the report's only control bytes are its CR LF line ends and its
// form-feed lines: no stray page break, line break or printer escape.
void expectOnlyLineAndPageBreaks(const std::string& report) {
    // Each byte is checked on its own. A CR must begin a CR LF pair, and an LF must close one. A
    // form feed must stand alone as the line "\f\r\n". Any other byte below 0x20, or 0x7f, fails.
    for (std::size_t i = 0; i < report.size(); ++i) {
        const auto b = static_cast<unsigned char>(report[i]);
        if (b == '\r') {
            ASSERT_EQ(report.substr(i, 2), "\r\n") << "a lone CR at byte " << i;
        } else if (b == '\n') {
            ASSERT_TRUE(i > 0 && report[i - 1] == '\r') << "a lone LF at byte " << i;
        } else if (b == '\f') {
            // A form feed passes only at the report's first byte or straight after a line end, and
            // only when CR LF follows it. So "\f\r\n" is a whole line of its own.
            ASSERT_TRUE((i == 0 || report[i - 1] == '\n') && report.substr(i, 3) == "\f\r\n")
                << "a form feed inside a line at byte " << i;
        } else {
            ASSERT_FALSE(b < 0x20 || b == 0x7f) << "control byte " << int(b) << " at byte " << i;
        }
    }
}

TEST(Robustness, TablesCutShortAtAnyByteFailWithAMessage) {
    const std::string tables = readFile(kProgram + "/QVOJB.TXT");
    const std::string texts = readFile(kProgram + "/QVORPT2.TXT");
    int accepted = 0;
    for (std::size_t n = 0; n < tables.size(); ++n) {
        try {
            ParseScoringTables(tables.substr(0, n));
            ++accepted;
        } catch (const ScoringError& e) {
            // rfind with position 0 matches only at the start, so this is a starts-with test on
            // the file name.
            EXPECT_EQ(std::string(e.what()).rfind("QVOJB.TXT", 0), 0u) << e.what();
        }
    }
    // Only a cut inside the last number or the line end after it can still be read whole.
    EXPECT_LE(accepted, 6);
    // Here no count of accepted prefixes is kept. A cut text file may be read or refused, and only
    // the name at the head of the message is checked.
    for (std::size_t n = 0; n < texts.size(); ++n) {
        try {
            ParseReportTexts(texts.substr(0, n));
        } catch (const ScoringError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("QVORPT2.TXT", 0), 0u) << e.what();
        }
    }
    EXPECT_NO_THROW(ParseScoringTables(tables));
    EXPECT_NO_THROW(ParseReportTexts(texts));
}

TEST(Robustness, GarbledTablesGiveAReportOrAnError) {
    const std::string tables = readFile(kProgram + "/QVOJB.TXT");
    ProgramState state(ProgramPaths(kProgram, "/nonexistent"));
    state.ClientFilePath = std::string(QVOJ_FIXTURE_DIR) + "/report-case/data/DATA401.QVJ";
    LoadClientFile(state);
    // The data is loaded once. Each round replaces only data.tables, so the report texts stay as
    // they were loaded.
    ScoringData data = LoadScoringTables(state.paths, *state.files);

    // With a fixed seed, the 300 rounds draw the same garbles on every run.
    std::mt19937 random(20261212);
    const std::string alphabet = "0123456789,\"\r\n -x.";
    int reports = 0;
    for (int round = 0; round < 300; ++round) {
        // Each round starts again from the intact table and overwrites three random bytes with
        // characters the table itself uses.
        std::string garbled = tables;
        for (int k = 0; k < 3; ++k)
            garbled[random() % garbled.size()] = alphabet[random() % alphabet.size()];
        try {
            // A garble the parser refuses ends its round, so only tables that parse go on to
            // scoring and the report.
            data.tables = ParseScoringTables(garbled);
        } catch (const ScoringError&) {
            continue;
        }
        // round % 6 steps through slots 1 to 6 of the loaded client file.
        const ScoredClient c = ScoreSlot(state, 1 + static_cast<int>(round % 6), data.tables);
        const std::string report = ComposeReport(data, c.input, c.result, {}, *state.files);
        EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
        ++reports;
    }
    // At least one garbled table must parse, or the scoring and writing path would never have run.
    EXPECT_GT(reports, 0);
}

TEST(Robustness, ParagraphFileCutShortAtAnyByteFailsWithAMessage) {
    test::TempDir dir;
    for (const auto& f : std::filesystem::directory_iterator(kSmallProgram))
        std::filesystem::copy_file(f.path(), dir.file(f.path().filename().string()));
    ProgramState state(ProgramPaths(dir.path()));
    state.ClientFilePath = std::string(QVOJ_FIXTURE_DIR) + "/scoring-cases/data/DATA401.QVJ";
    LoadClientFile(state);
    const ScoringData data = LoadScoringTables(state.paths, *state.files);
    // The client is scored once, before the loop. Only QVOAL.TXT changes between rounds, and
    // ComposeReport reads it again through state.files on each call.
    const ScoredClient c = ScoreSlot(state, 1, data.tables);
    const std::string paragraphs = dir.read("QVOAL.TXT");
    // n runs from 0, so the empty file is tried too. Each prefix must give either a report or an
    // error naming QVOAL.TXT.
    for (std::size_t n = 0; n < paragraphs.size(); ++n) {
        dir.write("QVOAL.TXT", paragraphs.substr(0, n));
        try {
            ComposeReport(data, c.input, c.result, {}, *state.files);
        } catch (const ScoringError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("QVOAL.TXT", 0), 0u) << e.what();
        }
    }
}

TEST(Robustness, ControlBytesInTextFilesAreShownAsQuestionMarks) {
    test::TempDir dir;
    for (const auto& f : std::filesystem::directory_iterator(kSmallProgram))
        std::filesystem::copy_file(f.path(), dir.file(f.path().filename().string()));
    std::string paragraphs = dir.read("QVOAL.TXT");
    const std::string line = "ALCOHOL problem paragraph, first line.";
    // The line gains a form feed, an escape sequence and a tab. These are all control bytes the
    // report must not pass through.
    paragraphs.replace(paragraphs.find(line), line.size(), "ALCOHOL\fproblem\x1b[0m\t line.");
    dir.write("QVOAL.TXT", paragraphs);
    ProgramState state(ProgramPaths(dir.path()));
    state.ClientFilePath = std::string(QVOJ_FIXTURE_DIR) + "/scoring-cases/data/DATA401.QVJ";
    LoadClientFile(state);
    const ScoringData data = LoadScoringTables(state.paths, *state.files);
    const ScoredClient c = ScoreSlot(state, 1, data.tables); // ALCOHOL in the problem range
    const std::string report = ComposeReport(data, c.input, c.result, {}, *state.files);
    // The form feed, the escape byte and the tab each became '?', while the printable "[0m" stays
    // as it was. The line keeps the eight-space indent of the paragraph text.
    EXPECT_NE(report.find("        ALCOHOL?problem?[0m? line.\r\n"), std::string::npos);
    expectOnlyLineAndPageBreaks(report);
}

TEST(Robustness, GarbageClientRecordsAreScoredAndReported) {
    ProgramState state(ProgramPaths(kProgram, "/nonexistent"));
    const ScoringData data = LoadScoringTables(state.paths, *state.files);
    std::mt19937 random(7);
    // These are court values a record can hold: negative numbers, letters, blanks, large numbers
    // and bytes outside ASCII.
    const std::vector<std::string> courtValues = {"-1", "N ", "  ", "99", "7 ",
                                                  "ab", "-9", "0 ", "4 ", "\xff\x01"};
    for (int round = 0; round < 400; ++round) {
        // The string is created full of spaces, then every byte is overwritten with a random value
        // from 0 to 255.
        std::string bytes(kRecordLength, ' ');
        for (char& b : bytes)
            b = static_cast<char>(random() % 256);
        ClientRecord& rec = state.ClientRecords[1];
        rec = ClientRecord::fromBytes(bytes);
        // Even rounds put readable answer digits and court values over the random bytes. Odd
        // rounds score the raw random record as it is.
        if (round % 2 == 0) {
            // Readable fields, answer codes anywhere from 0 to 9.
            for (int item = 1; item <= kItems; ++item)
                rec.setAnswer(item, static_cast<char>('0' + random() % 10));
            for (Field f : kCourtFields)
                rec.set(f, courtValues[random() % courtValues.size()]);
        }
        const ScoredClient c = ScoreSlot(state, 1, data.tables);
        // Whatever the record holds, every scale from 1 to kScaleCount must come out with a
        // percentile from 0 to 99.
        for (int s = 1; s <= kScaleCount; ++s) {
            EXPECT_GE(c.result.Percentile[s], 0);
            EXPECT_LE(c.result.Percentile[s], 99);
        }
        const std::string report =
            ComposeReport(data, c.input, c.result, {.summaryPage = true}, *state.files);
        EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
        expectOnlyLineAndPageBreaks(report);
    }
}

} // namespace
} // namespace qvoj
