/*
 * Pins down the questionnaire's fixed layout: which of the four sections each item from 1 to 149
 * falls in, how an item's answer type follows from the text of its second answer, how many choices
 * each type offers, how the per-item answer array becomes the stored answer string, which codes
 * the non-deviant answers use, and the instruction texts of both languages down to the byte. Each
 * test calls the functions directly with literal inputs and shares no state with any other, so the
 * tests may run in any order.
 */
#include "core/testing/TestSpec.h"

#include "core/clients/ClientFile.h"

#include <gtest/gtest.h>

namespace qvoj {
namespace {

// Each pair is an item and its expected section. 97/98, 130/131 and 140/141 straddle the section
// boundaries. 0 and 150 lie outside the items, so sectionOf gives 0 for them.
TEST(Sections, BoundaryItemsFallInTheirSections) {
    const std::pair<int, int> cases[] = {{1, 1},   {97, 1},  {98, 2},  {130, 2}, {131, 3},
                                         {140, 3}, {141, 4}, {149, 4}, {0, 0},   {150, 0}};
    for (auto [item, section] : cases)
        EXPECT_EQ(sectionOf(item), section) << "item " << item;

    // Indexed by section so that first[s] and last[s] read directly. Entry 0 is only padding and
    // is never checked, because the loop starts at 1.
    const std::array<int, 5> first = {0, 1, 98, 131, 141};
    const std::array<int, 5> last = {0, 97, 130, 140, 149};
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(firstItemOf(s), first[s]);
        EXPECT_EQ(lastItemOf(s), last[s]);
    }
    // Only sections 1 to 4 exist. Section 5 must throw std::out_of_range, unlike sectionOf, which
    // returns 0 for an item outside every section.
    EXPECT_THROW(firstItemOf(5), std::out_of_range);
}

// The match is on an exact, case-sensitive prefix. "False, mostly" still gives TrueFalse. The
// four-character "Fals", lower-case "false" and the empty text all fall through to Numbered4.
TEST(AnswerType, DerivedFromTheFirstFiveCharactersOfAnswer2) {
    const std::pair<const char*, AnswerType> cases[] = {
        {"False", AnswerType::TrueFalse},
        {"False, mostly", AnswerType::TrueFalse},
        {"Sometimes", AnswerType::Frequency4},
        {"Mostly True", AnswerType::TrueFalse5},
        {"Often", AnswerType::Frequency5},
        {"No", AnswerType::YesNo},
        // Only an answer that is exactly "No" is a yes/no item.
        {"Not at all", AnswerType::Numbered4},
        {"No ", AnswerType::Numbered4},
        {"Fals", AnswerType::Numbered4},
        {"false", AnswerType::Numbered4},
        {"", AnswerType::Numbered4},
        {"2", AnswerType::Numbered4},
    };
    // The answer text is quoted in the failure message so that a trailing blank, as in "No ",
    // stays visible.
    for (auto [answer2, type] : cases)
        EXPECT_EQ(DeriveAnswerType(answer2), type) << '"' << answer2 << '"';
}

// The two-way types offer 2 choices, the four-point scales 4 and the five-point scales 5.
TEST(AnswerType, ChoiceCounts) {
    EXPECT_EQ(choiceCount(AnswerType::TrueFalse), 2);
    EXPECT_EQ(choiceCount(AnswerType::YesNo), 2);
    EXPECT_EQ(choiceCount(AnswerType::Numbered4), 4);
    EXPECT_EQ(choiceCount(AnswerType::Frequency4), 4);
    EXPECT_EQ(choiceCount(AnswerType::TrueFalse5), 5);
    EXPECT_EQ(choiceCount(AnswerType::Frequency5), 5);
}

// A value-initialised array means no item is answered. The result has one '0' per item, 149 in
// all, so '0' stands for an unanswered item.
TEST(AnswersFromItemAnswer, UnansweredTestIsAllZeros) {
    ItemAnswerArray itemAnswer{};
    EXPECT_EQ(AnswersFromItemAnswer(itemAnswer), std::string(149, '0'));
}

// Item n is written to character n-1: item 1 lands at index 0, item 98 at 97, and item 149 at 148,
// the last character.
TEST(AnswersFromItemAnswer, ItemNGivesCharacterNAndEntryZeroIsUnused) {
    ItemAnswerArray itemAnswer{};
    // A nonzero entry 0 shows the conversion skips it rather than shifting every answer by one
    // place. Its 9 must appear nowhere in the result.
    itemAnswer[0] = 9;
    itemAnswer[1] = 1;
    itemAnswer[97] = 2;
    itemAnswer[98] = 4;
    itemAnswer[149] = 5;
    std::string expected(149, '0');
    expected[0] = '1';
    expected[96] = '2';
    expected[97] = '4';
    expected[148] = '5';
    EXPECT_EQ(AnswersFromItemAnswer(itemAnswer), expected);
}

TEST(NonDeviantAnswers, UseOnlyTheCodesOfEachSection) {
    // The table holds one code per item, so its size must equal kItems before it is indexed by
    // item-1 below.
    ASSERT_EQ(kNonDeviantAnswers.size(), static_cast<std::size_t>(kItems));
    // Section 1 true/false, section 2 only the two extremes, section 3 all "No", section 4
    // all the fourth answer.
    const std::array<std::string_view, 5> allowed = {"", "12", "14", "2", "4"};
    for (int item = 1; item <= kItems; ++item) {
        const char code = kNonDeviantAnswers[static_cast<std::size_t>(item - 1)];
        const int section = sectionOf(item);
        // allowed is indexed by section. Its empty entry 0 is never reached by an item in
        // 1..kItems. find on the one-character code tests membership.
        EXPECT_NE(allowed[section].find(code), std::string_view::npos) << "item " << item;
        // code - '0' turns the digit character into its number ('4' gives 4), which must not
        // exceed the section's highest answer code.
        EXPECT_LE(code - '0', kMaxAnswerCode[section]) << "item " << item;
    }
}

// Only the word Spanish selects Spanish, in any mix of case. An added blank, another spelling or
// an empty name all fall back to English.
TEST(InstructionTexts, SpanishInAnyCaseOtherwiseEnglish) {
    const auto spanish = BuildInstructionTexts("Spanish");
    const auto english = BuildInstructionTexts("English");
    // ASSERT rather than EXPECT: unless the two reference sets are told apart, the case loops
    // below would prove nothing.
    ASSERT_TRUE(spanish[0].starts_with("Instrucciones\r\n"));
    ASSERT_TRUE(english[0].starts_with("General Instructions\r\n\r\n"));
    for (const char* name : {"SPANISH", "spanish", "sPaNiSh"})
        EXPECT_EQ(BuildInstructionTexts(name), spanish) << name;
    for (const char* name : {"English", "", "Espanol", "Spanish ", "French"})
        EXPECT_EQ(BuildInstructionTexts(name), english) << name;
}

// Substring test used by the text checks below. An empty piece always matches.
bool contains(const std::string& text, std::string_view piece) {
    return text.find(piece) != std::string::npos;
}

// Index 0 is the general instructions and 1 to 4 are the section texts. The pieces are quoted with
// their CR LF pairs and runs of blanks, so a changed line break or spacing fails the test.
TEST(InstructionTexts, EnglishPiecesByteForByte) {
    const auto t = BuildInstructionTexts("English");
    // Pieces that end in a blank run straight on into the next one.
    EXPECT_TRUE(contains(t[0], "information that will help them understand your situation and "
                               "needs.\r\n\r\nThe statements"));
    EXPECT_TRUE(contains(t[0], "carefully and choose the answer that is accurate for you.  Once "
                               "your answer"));
    EXPECT_TRUE(contains(t[0], "marijuana (pot), cocaine (coke), downers"));
    EXPECT_TRUE(t[0].ends_with("instructions, you may begin. Press the Enter key to begin."));

    // Section 1 is compared whole, so every byte is fixed, including the five blanks before the
    // closing line.
    EXPECT_EQ(t[1], "Section 1\r\n\r\nThe following statements must be answered True or False."
                    "\r\n\r\nIf a statement is TRUE highlight \"True\" then press Enter.\r\n\r\n"
                    "If a statement is FALSE highlight \"False\" then press Enter.\r\n\r\n"
                    "     Press Enter to begin.");

    // In the example each of the four frequency answers is indented by 36 blanks.
    const std::string blanks(36, ' ');
    EXPECT_TRUE(contains(t[2], "For example:\r\n\r\n" + blanks + "Rare or Never\r\n" + blanks +
                                   "Sometimes\r\n" + blanks + "Often\r\n" + blanks +
                                   "Very Often\r\n\r\nHighlight the answer you select"));
    EXPECT_TRUE(contains(t[3], "in a program. Highlight No if"));
    EXPECT_TRUE(t[4].ends_with("that is accurate for you, then press Enter. \r\n\r\n"
                               "     Press Enter to begin."));
    // Every section text opens with its numbered heading followed by a blank line.
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(t[i].starts_with("Section " + std::to_string(i) + "\r\n\r\n"));
}

// The Spanish texts are single-byte strings, so each accented letter is one escaped byte. The
// checks look for those bytes directly, and keep the double blanks and the blank-then-CR LF
// endings the texts carry.
TEST(InstructionTexts, SpanishPiecesAreSingleBytesWithTheirBlanks) {
    const auto t = BuildInstructionTexts("Spanish");
    const std::string enter = "\xAB"
                              "Enter\xBB"; // the key's name in angle quotes
    EXPECT_TRUE(t[0].starts_with("Instrucciones\r\n     Est\xE1 usted completando"));
    EXPECT_TRUE(contains(t[0], "informaci\xF3n que le va a ayudar a  entender su situaci\xF3n y "
                               "necesidades. \r\n Las frases est\xE1n numeradas.  Cada "
                               "frase"));
    EXPECT_TRUE(
        contains(t[0], "\r\n   No mienta ni d\xE9 informaci\xF3n falsa.  La  deshonestidad"));
    EXPECT_TRUE(contains(t[0], "mide qu\xE9 tanta sinceridad y cooperaci\xF3n  muestra usted."));
    // Medicine taken as prescribed is not a drug on this test.
    EXPECT_TRUE(contains(t[0],
                         "hero\xEDna y pastillas o medicinas que se usan para drogarse; una "
                         "medicina que usted toma como se la recet\xF3 el m\xE9"
                         "dico no "
                         "cuenta como droga. \r\n   Las frases aparecer\xE1n en la pantalla"));
    EXPECT_TRUE(contains(t[0], "flecha Hacia Abajo para resaltar la respuesta que escogi\xF3 y "
                               "luego oprima la tecla " +
                                   enter));
    EXPECT_TRUE(contains(t[0], "la tecla \xABTab\xBB para que se repita la pregunta.\r\n"));
    EXPECT_TRUE(t[0].ends_with("Oprima la tecla " + enter + " para empezar."));

    // Each section text has its heading and ends with the line that asks for Enter, as the
    // English ones do.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(t[i].starts_with("Secci\xF3n " + std::to_string(i) + "\r\n\r\n")) << i;
        EXPECT_TRUE(t[i].ends_with("\r\n\r\n     Oprima la tecla " + enter + " para empezar."))
            << i;
    }
    EXPECT_TRUE(contains(t[1], "resalte \xAB"
                               "Cierto\xBB y luego oprima " +
                                   enter + "."));
    // Here the numbered answers are indented by 12 blanks, not the 36 of the English example.
    const std::string blanks(12, ' ');
    EXPECT_TRUE(contains(t[2], "Use una de las siguientes como su respuesta: \r\n" + blanks +
                                   "1. Raro o Nunca\r\n" + blanks + "2. Hay veces\r\n" + blanks +
                                   "3. Frecuente\r\n" + blanks + "4. Muy frecuente\r\n\r\n"));
    EXPECT_TRUE(contains(t[3], "siguiente lista. Resalte S\xED si le interesa participar, o seguir "
                               "participando, en un programa."));
    EXPECT_TRUE(contains(t[4], "Resalte la respuesta (1, 2, 3 o 4)"));
    // Runs over every text returned: the general instructions and each section.
    for (const std::string& text : t) {
        // Every accent came through the conversion; none fell back to "?".
        EXPECT_FALSE(contains(text, "?"));
        // The client answers at the screen: nothing is marked on paper.
        EXPECT_FALSE(contains(text, "hoja de respuestas"));
        // Also absent is this spelling, which differs by one letter from the "siguiente" used in
        // the texts.
        EXPECT_FALSE(contains(text, "siquiente"));
        // Plain words a Latin-American teenager reads one way: "declaraci\xF3n" is a statement
        // to the police or a court, "ilumine" a calque, "usted mismo" masculine only, and
        // sedatives, barbiturates and amphetamines are also prescribed medicines.
        for (const char* word :
             {"declaraci", "lumin", "mismo", "sincero", "sedantes", "barbit", "anfetaminas"})
            EXPECT_FALSE(contains(text, word)) << word;
    }
}

} // namespace
} // namespace qvoj
