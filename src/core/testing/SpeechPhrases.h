#pragma once
// The texts the on-screen test can play, under the sound names it plays them by, so the build
// can speak every one of them: the five instruction texts, every statement and every answer
// of a language's question source.
#include <string>
#include <string_view>
#include <vector>

namespace qvoj {

struct QuestionSource;

struct SpeechPhrase {
    std::string name; // the sound file's base name ("Inst0", "Q001", "TRUE")
    std::string text; // UTF-8, as the screen shows it
};

// In the order: Inst0..Inst4, then item by item the statement and its answers. A sound name
// used by several answers (TRUE, FREQ1) is spoken once, from its first text. Rows without a
// sound name are left out.
std::vector<SpeechPhrase> SpeechPhrases(const QuestionSource& source);

// The speech synthesiser's voice for a language table: an American English voice, and a
// Latin American Spanish one (the clients are mostly US Spanish speakers). Empty for a table
// of another language.
std::string SpeechVoice(std::string_view language);

} // namespace qvoj
