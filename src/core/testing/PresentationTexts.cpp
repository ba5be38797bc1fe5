/*
 * Provides the fixed screen texts for a test language, the folder the test's sound files are read
 * from, and a test for the sound error codes that are passed over without a message. Each
 * language's eight texts are built once, on first use, and kept for the program's run.
 */
#include "core/testing/PresentationTexts.h"

#include "core/base/Text.h"

#include <algorithm>
#include <array>

namespace qvoj {

namespace {

// Each of the eight strings is passed through toSingleByte, since the literals hold characters
// such as «, » and ó.
PresentationTexts singleByte(PresentationTexts t) {
    for (std::string* s : {&t.title, &t.instructionsHelp, &t.questionHelp, &t.answerHelp,
                           &t.answerHelpSilent, &t.noteTitle, &t.partComplete, &t.testComplete})
        *s = toSingleByte(*s);
    return t;
}

// A function-local static is built on the first call only; later calls return the same texts.
const PresentationTexts& english() {
    static const PresentationTexts texts = singleByte({
        "Question Presentation",
        "When ready press Enter to continue.",
        "Use Up or Down arrow keys to highlight answer, then press Enter. Press F10 to go back to "
        "previous question.",
        "Press Enter to select this answer. Press Tab to hear question again.",
        "Press Enter to select this answer.",
        "Presentation Note",
        "You have completed this part of the test. Press Enter to continue.",
        "You have completed the test. Thank you for your participation.\n\nPress Enter to "
        "continue.",
    });
    return texts;
}

// Spanish has one answer help line, with or without sound.
const PresentationTexts& spanish() {
    static const PresentationTexts texts = singleByte({
        "Presentación de preguntas",
        "Oprima la tecla «Enter» para seguir.",
        "Oprima las teclas de flechas Hacia Arriba o Hacia Abajo para resaltar su respuesta. "
        "Luego oprima la tecla «Enter». Oprima la tecla «F10» para ver la pregunta anterior.",
        "Resalte la respuesta que usted escoja y luego oprima la tecla «Enter».",
        "Resalte la respuesta que usted escoja y luego oprima la tecla «Enter».",
        "Nota de Presentación",
        "Usted ha terminado esta parte de la prueba. Oprima la tecla «Enter» para seguir.",
        "Usted ha terminado la prueba. Se le agradece su participación.\n\nOprima la tecla "
        "«Enter» para terminar.",
    });
    return texts;
}

// "c:", "C:" or "d:\": a drive of the system the settings file was made for.
bool namesADrive(std::string_view path) {
    // Only a bare drive such as "c:" or "D:/" counts; "c:\sounds" names a folder and is kept.
    const bool letter = path.size() >= 2 &&
                        ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
    return letter && path[1] == ':' &&
           (path.size() == 2 || (path.size() == 3 && (path[2] == '\\' || path[2] == '/')));
}

} // namespace

const PresentationTexts& presentationTextsFor(std::string_view language) {
    // The name is upper-cased first, so "spanish" and "Spanish" both give Spanish; any other name,
    // empty included, gives English.
    return upperAscii(language) == "SPANISH" ? spanish() : english();
}

std::string SoundFolder(std::string_view soundPath, std::string_view programDir,
                        std::string_view language) {
    std::string root = trimBlanks(soundPath);
    // A blank setting, or one naming only a drive, falls back to the program's folder.
    if (root.empty() || namesADrive(root))
        root = std::string(programDir);
    // Trailing slashes are dropped before the fixed part is appended, so "/snd//" with "Spanish"
    // gives "/snd/QVOJTest/sound/Spanish/"; "/" alone is kept, and backslashes are not dropped.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root + "/QVOJTest/sound/" + std::string(language) + "/";
}

bool IsSilentSoundError(int code) {
    // A code counts as silent only when it is one of these six.
    static constexpr std::array<int, 6> kSilent = {52, 53, 57, 68, 75, 76};
    return std::find(kSilent.begin(), kSilent.end(), code) != kSilent.end();
}

} // namespace qvoj
