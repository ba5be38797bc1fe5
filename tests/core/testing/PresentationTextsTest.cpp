/*
 * Checks the fixed texts and sound helpers. presentationTextsFor picks the Spanish texts for
 * "Spanish" in any letter case and the English ones for every other name, including empty.
 * SoundFolder builds a language's sound folder from a configured path and the program folder.
 * IsSilentSoundError sorts error codes into those that are silent and those that are not. The
 * texts are held as single bytes and are compared after fromSingleByte converts them.
 */
#include "core/testing/PresentationTexts.h"

#include "core/base/Text.h"

#include <gtest/gtest.h>

namespace qvoj {
namespace {

TEST(PresentationTexts, SpanishInAnyCaseElseEnglish) {
    const std::pair<const char*, const char*> cases[] = {
        {"Spanish", "Presentación de preguntas"},
        {"SPANISH", "Presentación de preguntas"},
        {"sPaNiSh", "Presentación de preguntas"},
        {"English", "Question Presentation"},
        {"", "Question Presentation"},
        {"French", "Question Presentation"},
    };
    // fromSingleByte converts the stored single-byte text so it can be compared with these string
    // literals.
    for (auto [language, title] : cases)
        EXPECT_EQ(fromSingleByte(presentationTextsFor(language).title), title) << language;

    // Without sound the English answer help drops the promise of hearing the question; the
    // Spanish one makes none.
    const PresentationTexts& en = presentationTextsFor("English");
    EXPECT_NE(en.answerHelp, en.answerHelpSilent);
    const PresentationTexts& es = presentationTextsFor("Spanish");
    EXPECT_EQ(es.answerHelp, es.answerHelpSilent);
    // The whole test-complete message is compared, including its blank line before the Enter
    // prompt.
    EXPECT_EQ(fromSingleByte(es.testComplete),
              "Usted ha terminado la prueba. Se le agradece su participación.\n\nOprima la tecla "
              "«Enter» para terminar.");
}

// An empty path, or a bare drive name with or without a trailing backslash, means the program
// folder. Any other path loses its surrounding spaces and trailing slash, and the fixed sub-path
// and language are appended to it. "c:/voices" is longer than a drive name, so it is kept as
// given.
TEST(SoundFolder, ADriveNameMeansTheProgramFolder) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"c:", "English", "/opt/qvoj/QVOJTest/sound/English/"},
        {"C:", "Spanish", "/opt/qvoj/QVOJTest/sound/Spanish/"},
        {"d:\\", "English", "/opt/qvoj/QVOJTest/sound/English/"},
        {"", "English", "/opt/qvoj/QVOJTest/sound/English/"},
        {"/srv/sound", "Spanish", "/srv/sound/QVOJTest/sound/Spanish/"},
        {"/srv/sound/", "English", "/srv/sound/QVOJTest/sound/English/"},
        {" /srv/sound ", "English", "/srv/sound/QVOJTest/sound/English/"},
        {"c:/voices", "English", "c:/voices/QVOJTest/sound/English/"},
    };
    for (auto [soundPath, language, folder] : cases)
        EXPECT_EQ(SoundFolder(soundPath, "/opt/qvoj", language), folder) << soundPath;
}

TEST(SoundErrors, FileAndDeviceFailuresAreSilent) {
    // Only membership is checked: the first set must count as silent and the second must not.
    for (int code : {52, 53, 57, 68, 75, 76})
        EXPECT_TRUE(IsSilentSoundError(code)) << code;
    for (int code : {0, 5, 54, 321})
        EXPECT_FALSE(IsSilentSoundError(code)) << code;
}

} // namespace
} // namespace qvoj
