#pragma once
// What the on-screen test says around the questions, in the client's language: the title,
// the help lines and the two "Presentation Note" boxes; where its sounds are; which sound
// errors it passes over. Texts are Windows-1252, like every text of the core.
#include <string>
#include <string_view>

namespace qvoj {

struct PresentationTexts {
    std::string title;
    std::string instructionsHelp; // while the instructions are shown
    std::string questionHelp;     // while the question box has the focus
    std::string answerHelp;       // while an answer has the focus, with sound
    std::string answerHelpSilent; // ... without sound
    std::string noteTitle;        // the part-complete and test-complete boxes
    std::string partComplete;
    std::string testComplete;
};

// "Spanish" in any case gives the Spanish texts, any other language the English ones.
const PresentationTexts& presentationTextsFor(std::string_view language);

// The folder a language's sounds are played from: the sound root, "/QVOJTest/sound/", the
// language and "/". The sound root is SoundPath, except that a drive name such as the default
// "c:" names no folder here and means the program folder, where the build puts the speech.
std::string SoundFolder(std::string_view soundPath, std::string_view programDir,
                        std::string_view language);

// The player's failures that the test passes over in silence (a bad or missing file, a device
// that cannot be used or fails); any other failure is shown in the "Sound Error" box.
bool IsSilentSoundError(int code);

// Failure numbers of the player, in the numbering the "Sound Error" box shows.
inline constexpr int kSoundFileNotFound = 53;
inline constexpr int kSoundDeviceError = 57;
inline constexpr int kSoundDeviceUnavailable = 68;
inline constexpr int kSoundFileAccessError = 75;
inline constexpr int kSoundInvalidFormat = 321;

} // namespace qvoj
