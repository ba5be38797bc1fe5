#pragma once
// Checking keyed answers by keying them again (the screen frmVerify). The first pass keys all
// 149 items; the second keying is compared with the stored answers character by character;
// the items that differ are keyed once more in a correction pass, and that pass's digits are
// what is stored for them. Everything here is what a key does; the screen shows the result.
#include "core/shell/Presses.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvoj {

struct VerificationBox {
    const char* title;
    const char* text;
};
// "Data Verification complete. No corrections needed." after a first pass without a
// difference; the correction request; "Data Verification complete." after the corrections.
extern const VerificationBox kNoCorrectionsBox;
extern const VerificationBox kCorrectionsNeededBox;
extern const VerificationBox kCorrectedBox;

extern const char* const kVerifyEntryHelp;  // the entry box's help text
extern const char* const kVerifyCancelHelp; // the Cancel button's help text

class Verification {
public:
    // `stored` is the client's answer field; leading and trailing blanks are not compared.
    explicit Verification(std::string_view stored);

    enum class Pass { First, Correction, Done };
    Pass pass() const { return pass_; }

    // The items of the current pass, in order, and the position (1-based) being keyed.
    const std::vector<int>& items() const { return items_; }
    int position() const { return position_; }
    int currentItem() const;
    // The item before the current one in this pass, and the digit keyed for it; nothing at
    // the first position.
    std::optional<int> previousItem() const;
    std::optional<char> previousDigit() const;

    // What a key did. A pass that ended says how: the box to show, and whether the answers
    // are then stored (answers()) and the screen closes.
    enum class End { None, NoCorrections, CorrectionsNeeded, Corrected };
    struct KeyResult {
        bool beep = false;
        End end = End::None;
    };
    // A typed character ('\b' is Backspace). A digit the current item takes ("0" to "2" in
    // sections 1 and 3, "0" to "4" in sections 2 and 4) is kept and the next item comes up;
    // any other character beeps. Backspace goes back one item, and beeps at the first.
    KeyResult typeCharacter(char c);
    // A key as the screen received it. A held key's repeat keys nothing and says nothing (a
    // held digit keys the item it went down on, not the items after it); a held Backspace
    // goes on going back.
    KeyResult typeCharacter(const Keystroke& key);

    // The second keying, with the corrections once they are made: the answers to store when
    // the verification is done (after a first pass without a difference, the stored ones).
    const std::string& keyed() const { return keyed_; }

    // The digits the item takes.
    static bool takesDigit(int item, char c);

private:
    End finishPass();

    std::string stored_;
    std::string keyed_;
    std::vector<int> items_;
    int position_ = 1;
    Pass pass_ = Pass::First;
};

} // namespace qvoj
