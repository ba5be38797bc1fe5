/*
 * Describes the test's layout and texts. The section lookups read the cumulative kSectionEnd
 * table. choiceCount and DeriveAnswerType tie an item's answer format to its answer count and to
 * the wording of its second answer. AnswersFromItemAnswer turns the presentation's per-item codes
 * into the answer string. BuildInstructionTexts picks one of two private tables of five texts and
 * converts it to single bytes; no state is shared, and each function reads only its argument and
 * the constants of TestSpec.h.
 */
#include "core/testing/TestSpec.h"

#include "core/base/Text.h"

#include <initializer_list>
#include <stdexcept>

namespace qvoj {

// Finds the section s whose range (kSectionEnd[s-1], kSectionEnd[s]] holds the item: 98 fails s =
// 1 (98 > 97) and lands in s = 2 since 97 < 98 ≤ 130. Item 0, negatives and anything above 149
// match no range and give 0.
int sectionOf(int item) {
    for (int s = 1; s <= 4; ++s)
        if (item > kSectionEnd[s - 1] && item <= kSectionEnd[s])
            return s;
    return 0;
}

// Throws std::out_of_range for a section outside 1..4 instead of reading past the table; section 3
// starts at kSectionEnd[2] + 1 = 131.
int firstItemOf(int section) {
    if (section < 1 || section > 4)
        throw std::out_of_range("no section " + std::to_string(section));
    return kSectionEnd[section - 1] + 1;
}

// Same check; the last item is the table entry itself, so section 3 ends at 140 and section 4 at
// 149.
int lastItemOf(int section) {
    if (section < 1 || section > 4)
        throw std::out_of_range("no section " + std::to_string(section));
    return kSectionEnd[section];
}

int choiceCount(AnswerType type) {
    switch (type) {
    case AnswerType::TrueFalse:
    case AnswerType::YesNo:
        return 2;
    case AnswerType::Numbered4:
    case AnswerType::Frequency4:
        return 4;
    case AnswerType::TrueFalse5:
    case AnswerType::Frequency5:
        return 5;
    }
    // Reached only for a value outside the six enumerators, such as one made by a cast, which
    // counts as offering no answers.
    return 0;
}

AnswerType DeriveAnswerType(std::string_view answer2) {
    // The first five characters are compared whole, so "No" matches only an answer that is
    // exactly "No": "Not at all" is a numbered answer.
    struct Rule {
        std::string_view start;
        AnswerType type;
    };
    static constexpr std::array<Rule, 5> kRules = {{{"False", AnswerType::TrueFalse},
                                                    {"Somet", AnswerType::Frequency4},
                                                    {"Mostl", AnswerType::TrueFalse5},
                                                    {"Often", AnswerType::Frequency5},
                                                    {"No", AnswerType::YesNo}}};
    // substr at position 0 never throws and gives the whole text when it is shorter than five
    // characters. "Sometimes" gives "Somet", Frequency4; "No" gives "No", YesNo; "Not at all"
    // gives "Not a", no rule, Numbered4; an empty text is Numbered4 too. The comparison is
    // case-sensitive, and the five starts all differ, so the order of the rules does not change
    // the result.
    const std::string_view head = answer2.substr(0, 5);
    for (const Rule& rule : kRules)
        if (head == rule.start)
            return rule.type;
    return AnswerType::Numbered4;
}

std::string AnswersFromItemAnswer(const ItemAnswerArray& itemAnswer) {
    std::string answers;
    answers.reserve(kItems);
    for (int i = 1; i <= kItems; ++i)
        answers += std::to_string(itemAnswer[static_cast<std::size_t>(i)]).back();
    return answers;
}

namespace {

// Line ends inside the instruction texts are CR LF pairs.
constexpr std::string_view CRLF = "\r\n";

// Concatenates the pieces in order; a std::string piece such as the blank indents converts to
// string_view without being copied first.
std::string join(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (std::string_view piece : pieces)
        text += piece;
    return text;
}

// The pieces are kept as the test's authors wrote them, line ends and trailing blanks
// included, because the screen shows them as they stand.
std::array<std::string, 5> englishTexts() {
    // Five leading blanks indent the last line that each of the four section texts ends with.
    constexpr std::string_view kClosing = "     Press Enter to begin.";
    // 36 blanks set before each sample answer of Section 2 indent the four-line example. Literals
    // written next to each other without a comma, as in the general text, are joined by the
    // compiler into one piece.
    const std::string example(36, ' ');
    // Index 0 is the general text and 1..4 the sections, the order in which SpeechPhrases names
    // them Inst0 to Inst4.
    return {
        join({"General Instructions",
              CRLF,
              CRLF,
              "You are completing this inventory to give the staff information that will help ",
              "them understand your situation and needs.",
              CRLF,
              CRLF,
              "The statements are numbered. Each statement must be answered. Read each "
              "statement ",
              "carefully and choose the answer that is accurate for you.",
              CRLF,
              CRLF,
              "Do not lie or give false information. Dishonesty can be detected. This inventory ",
              "measures how truthful and cooperative you are. In addition, your court related ",
              "records may be used to check the information you provide.",
              CRLF,
              CRLF,
              "A series of questions will be presented.  Read each statement carefully and ",
              "choose the answer that is accurate for you.  Once your answer is selected you ",
              "should depress the Down Arrow key to highlight the answer you selected and then ",
              "press the Enter key.  An answer is highlighted when it has light blue around it.",
              CRLF,
              CRLF,
              "You may use the Up and Down Arrow keys to change your answers, but be sure the "
              "answer you ",
              "selected is highlighted before you press the Enter key. You may also use the Tab "
              "key to ",
              "have the question repeated.",
              CRLF,
              CRLF,
              "Alcohol or drinking refers to beer, wine, or other liquors.  Drugs refer to ",
              "marijuana (pot), cocaine ",
              "(coke), downers, crack, ice, heroin, etc.",
              CRLF,
              CRLF,
              "If you have any questions, ask the testing supervisor for help.  When you "
              "understand these ",
              "instructions, you may begin. Press the Enter key to begin."}),
        join({"Section 1", CRLF, CRLF, "The following statements must be answered True or False.",
              CRLF, CRLF, "If a statement is TRUE highlight \"True\" then press Enter.", CRLF, CRLF,
              "If a statement is FALSE highlight \"False\" then press Enter.", CRLF, CRLF,
              kClosing}),
        join({"Section 2",
              CRLF,
              CRLF,
              "The next series of statements contain items you should rate to ",
              "describe yourself.  Rate each statement by selecting the answer that ",
              "is accurate for you.  For example:",
              CRLF,
              CRLF,
              example,
              "Rare or Never",
              CRLF,
              example,
              "Sometimes",
              CRLF,
              example,
              "Often",
              CRLF,
              example,
              "Very Often",
              CRLF,
              CRLF,
              "Highlight the answer you select, then press Enter.",
              CRLF,
              CRLF,
              kClosing}),
        join({"Section 3", CRLF, CRLF,
              "Several available community resources and programs are listed. Highlight ",
              "Yes if you want to participate, or continue to participate, in a program. ",
              "Highlight No if you do not want to participate. Highlight the answer you ",
              "select, then press Enter.", CRLF, CRLF, kClosing}),
        join({"Section 4", CRLF, CRLF,
              "The statements in this section describe you or your situation. Highlight ",
              "the answer (1, 2, 3 or 4) that is accurate for you, then press Enter. ", CRLF, CRLF,
              kClosing}),
    };
}

// The Spanish texts say what the English ones say: the client takes the test at the screen,
// highlights an answer with the arrow keys and confirms it with Enter. They keep the layout of
// the older Spanish texts (paragraphs that start with blanks, no empty line between them),
// with the same words for the keys as the screen's Spanish help line.
std::array<std::string, 5> spanishTexts() {
    // Guillemets and accented letters are written here as UTF-8; BuildInstructionTexts turns them
    // into single bytes afterwards.
    constexpr std::string_view kClosing = "     Oprima la tecla «Enter» para empezar.";
    // Twelve blanks indent each numbered answer of the Sección 2 list, where the English text uses
    // 36 blanks and no numbers.
    const std::string numbered(12, ' ');
    // Same index order as the English array, so a section's text sits at the same position in
    // either language.
    return {
        join({"Instrucciones",
              CRLF,
              "     Está usted completando este inventario para darle ",
              "al personal información que le va a ayudar a  ",
              "entender su situación y necesidades. ",
              CRLF,
              " Las frases están numeradas.  Cada ",
              "frase debe ser contestada.  Lea usted  ",
              "cuidadosamente y escoja la respuesta que sea  ",
              "acertada para usted.  No salte ninguna  ",
              "frase.",
              CRLF,
              "   No mienta ni dé información falsa.  La  ",
              "deshonestidad puede ser detectada.  Este  ",
              "inventario mide qué tanta sinceridad y cooperación  ",
              "muestra usted.  Además, su expediente relacionado con el  ",
              "tribunal puede ser usado para verificar la  ",
              "información que usted provee.",
              CRLF,
              "   El alcohol o beber se refieren a cerveza, vino u otros licores. ",
              "Drogas se refiere a mariguana (mota), cocaína (coca), crac, cristal, heroína ",
              "y pastillas o medicinas que se usan para drogarse; una medicina que usted toma ",
              "como se la recetó el médico no cuenta como droga. ",
              CRLF,
              "   Las frases aparecerán en la pantalla una por una.  Cuando haya ",
              "escogido su respuesta, oprima la tecla de flecha Hacia Abajo para resaltar ",
              "la respuesta que escogió y luego oprima la tecla «Enter».  Una respuesta ",
              "está resaltada cuando tiene color azul claro alrededor.",
              CRLF,
              "   Puede usar las teclas de flecha Hacia Arriba y Hacia Abajo para cambiar su ",
              "respuesta, pero asegúrese de que la respuesta que escogió esté resaltada antes ",
              "de oprimir la tecla «Enter».  También puede usar la tecla «Tab» para ",
              "que se repita la pregunta.",
              CRLF,
              "   Si tiene alguna pregunta, pídale ayuda a la persona encargada de la prueba.  ",
              "Cuando entienda estas instrucciones, puede empezar.  Oprima la tecla «Enter» ",
              "para empezar."}),
        join({"Sección 1", CRLF, CRLF,
              "Las siguientes frases deben ser contestadas Cierto o Falso. ", CRLF, CRLF,
              "Si la frase es CIERTA, resalte «Cierto» y luego oprima «Enter».", CRLF, CRLF,
              "Si la frase es FALSA, resalte «Falso» y luego oprima «Enter».", CRLF, CRLF,
              kClosing}),
        join({"Sección 2",
              CRLF,
              CRLF,
              "Califique cada frase según lo que pasa en su vida, seleccionando la ",
              "respuesta que sea acertada para usted.  ",
              "Use una de las siguientes como su respuesta: ",
              CRLF,
              numbered,
              "1. Raro o Nunca",
              CRLF,
              numbered,
              "2. Hay veces",
              CRLF,
              numbered,
              "3. Frecuente",
              CRLF,
              numbered,
              "4. Muy frecuente",
              CRLF,
              CRLF,
              "Resalte la respuesta que escoja y luego oprima «Enter».",
              CRLF,
              CRLF,
              kClosing}),
        join({"Sección 3", CRLF, CRLF,
              "Algunos recursos y programas disponibles en la comunidad aparecen en la ",
              "siguiente lista. Resalte Sí si le interesa participar, o seguir participando, ",
              "en un programa. Resalte No si no quiere participar. Resalte la respuesta que ",
              "escoja y luego oprima «Enter».", CRLF, CRLF, kClosing}),
        join({"Sección 4", CRLF, CRLF, "Las siguientes frases describen a usted o su situación.  ",
              "Resalte la respuesta (1, 2, 3 o 4) que sea acertada para usted y luego oprima ",
              "«Enter». ", CRLF, CRLF, kClosing}),
    };
}

} // namespace

std::array<std::string, 5> BuildInstructionTexts(std::string_view language) {
    // upperAscii makes the name case-blind: "spanish" and "SPANISH" both choose the Spanish array,
    // and any other name, empty included, falls to English.
    std::array<std::string, 5> texts =
        upperAscii(language) == "SPANISH" ? spanishTexts() : englishTexts();
    // Each text is converted in place after the choice, so both tables end as single-byte text;
    // SpeechPhrases turns them back into UTF-8 with fromSingleByte.
    for (std::string& text : texts)
        text = toSingleByte(text);
    return texts;
}

} // namespace qvoj
