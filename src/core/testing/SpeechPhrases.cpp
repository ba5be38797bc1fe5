/*
 * Collects every text the on-screen test can speak, under its sound name. It first adds the five
 * instruction texts, then walks each row of the question source, adding the numbered statement and
 * every answer. A local add lambda trims the name and skips empty names or blank texts. The
 * `named` set keeps only the first text for each name. SpeechVoice maps a table's language name to
 * a synthesiser voice.
 */
#include "core/testing/SpeechPhrases.h"

#include "core/base/Text.h"
#include "core/testing/Presentation.h"
#include "core/testing/QuestionBankBuilder.h"

#include <set>

namespace qvoj {

namespace {

std::size_t column(std::string_view field) {
    for (std::size_t i = 0; i < kQuestionFields.size(); ++i)
        if (kQuestionFields[i] == field)
            return i;
    return kQuestionFields.size();
}

} // namespace

std::vector<SpeechPhrase> SpeechPhrases(const QuestionSource& source) {
    std::vector<SpeechPhrase> phrases;
    std::set<std::string> named;
    auto add = [&](const std::string& soundName, const std::string& text) {
        const std::string name = trimBlanks(soundName);
        // The set insert comes last, so only a phrase that is kept claims its name; a blank text
        // leaves the name free for a later row.
        if (name.empty() || trimBlanks(text).empty() || !named.insert(name).second)
            return;
        phrases.push_back({name, text});
    };

    // The instruction texts come back as single bytes, while phrases are UTF-8, hence the
    // fromSingleByte below.
    const auto instructions = BuildInstructionTexts(source.table);
    for (int k = 0; k < 5; ++k)
        add("Inst" + std::to_string(k), fromSingleByte(instructions[std::size_t(k)]));

    const std::size_t id = column("ID");
    const std::size_t question = column("TestQuestion");
    const std::size_t questionSound = column("QuestionAudio");
    for (const auto& row : source.rows) {
        // Spoken as the screen shows it, with its number first.
        add(row[questionSound], trimBlanks(row[id]) + ". " + row[question]);
        for (int a = 1; a <= kAnswerRows; ++a) {
            const std::string n = std::to_string(a);
            add(row[column("ChoiceAudio" + n)], row[column("ANSWER" + n)]);
        }
    }
    return phrases;
}

std::string SpeechVoice(std::string_view language) {
    if (language == "English")
        return "en-us";
    if (language == "Spanish")
        return "es-419";
    return {};
}

} // namespace qvoj
