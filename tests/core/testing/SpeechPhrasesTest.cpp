#include "core/testing/SpeechPhrases.h"

#include "core/testing/Presentation.h"
#include "core/testing/QuestionBankBuilder.h"

#include <gtest/gtest.h>
#include <map>

namespace qvoj {
namespace {

const std::string kSources = QVOJ_SOURCE_DIR "/data/questions/";

// Every sound the presentation can ask for has a spoken text: the instruction sounds and
// every sound name of the source, each once.
TEST(SpeechPhrases, EverySoundOfTheShippedSourcesIsSpokenOnce) {
    for (const char* language : {"English", "Spanish"}) {
        const QuestionSource source = ReadQuestionSource(kSources + language + ".tsv");
        std::map<std::string, std::string> spoken;
        for (const SpeechPhrase& p : SpeechPhrases(source)) {
            EXPECT_TRUE(spoken.emplace(p.name, p.text).second) << p.name << " twice";
            EXPECT_FALSE(p.text.empty()) << p.name;
        }
        for (int k = 0; k < 5; ++k) {
            const std::string sound = InstructionSound(k);
            EXPECT_TRUE(spoken.count(sound.substr(0, sound.size() - 4))) << language << sound;
        }
        for (const auto& row : source.rows) {
            EXPECT_EQ(spoken.at(row[2]), row[0] + ". " + row[1]) << language;
            for (std::size_t a = 0; a < 5; ++a) {
                if (!row[3 + a].empty()) {
                    EXPECT_TRUE(spoken.count(row[8 + a])) << language << " " << row[8 + a];
                }
            }
        }
        // Section 1's answers share their sounds: one file each.
        EXPECT_EQ(spoken.at("TRUE"), source.rows[0][3]);
    }
}

TEST(SpeechPhrases, EachLanguageHasItsVoice) {
    EXPECT_EQ(SpeechVoice("English"), "en-us");
    EXPECT_EQ(SpeechVoice("Spanish"), "es-419"); // Latin American, not Spain's
    EXPECT_EQ(SpeechVoice("French"), "");
}

} // namespace
} // namespace qvoj
