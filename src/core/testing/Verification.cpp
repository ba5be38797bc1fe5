/*
 * Drives the verification screen's keying and holds its box and help texts. typeCharacter stores
 * an accepted digit in keyed_ at the item's place and advances position_ through items_. When
 * position_ passes the end, finishPass either ends the work or narrows items_ to the items whose
 * digit differs from stored_, for a correction pass.
 */
#include "core/testing/Verification.h"

#include "core/base/Text.h"
#include "core/testing/TestSpec.h"

namespace qvoj {

const VerificationBox kNoCorrectionsBox = {"Data Verification.",
                                           "Data Verification complete. No corrections needed."};
const VerificationBox kCorrectionsNeededBox = {
    "Data Corrections", "Data Correction needed. Please correct the following questions."};
const VerificationBox kCorrectedBox = {"Data Verification", "Data Verification complete."};

const char* const kVerifyEntryHelp =
    "Enter response data from answer sheet. Press Backspace for previous question.";
const char* const kVerifyCancelHelp =
    "Press Enter to Cancel Data Verification and return to Main Menu";

// keyed_ starts as 149 zeros, one per item, and the first pass walks all items 1..149.
Verification::Verification(std::string_view stored)
    : stored_(trimBlanks(stored)), keyed_(kItems, '0') {
    for (int item = 1; item <= kItems; ++item)
        items_.push_back(item);
}

int Verification::currentItem() const {
    return items_.at(static_cast<std::size_t>(position_ - 1));
}

std::optional<int> Verification::previousItem() const {
    if (position_ <= 1)
        return std::nullopt;
    return items_.at(static_cast<std::size_t>(position_ - 2));
}

std::optional<char> Verification::previousDigit() const {
    const std::optional<int> item = previousItem();
    if (!item)
        return std::nullopt;
    return keyed_[static_cast<std::size_t>(*item - 1)];
}

bool Verification::takesDigit(int item, char c) {
    const int section = sectionOf(item);
    return section != 0 && c >= '0' && c <= '0' + kMaxAnswerCode[static_cast<std::size_t>(section)];
}

Verification::KeyResult Verification::typeCharacter(const Keystroke& key) {
    if (key.repeat && key.character != '\b')
        return {};
    return typeCharacter(key.character);
}

Verification::KeyResult Verification::typeCharacter(char c) {
    KeyResult r;
    // Checked before currentItem: after a pass without differences items_ is empty and at() would
    // throw.
    if (pass_ == Pass::Done) {
        r.beep = true;
        return r;
    }
    if (c == '\b') {
        if (position_ == 1)
            r.beep = true;
        else
            --position_;
        return r;
    }
    const int item = currentItem();
    if (!takesDigit(item, c)) {
        r.beep = true;
        return r;
    }
    keyed_[static_cast<std::size_t>(item - 1)] = c;
    ++position_;
    if (position_ > static_cast<int>(items_.size()))
        r.end = finishPass();
    return r;
}

Verification::End Verification::finishPass() {
    position_ = 1;
    // The correction pass ends without a second comparison: its digits stand as keyed.
    if (pass_ == Pass::Correction) {
        pass_ = Pass::Done;
        return End::Corrected;
    }
    // A stored field shorter than 149 characters after trimming differs where it ends.
    items_.clear();
    for (int item = 1; item <= kItems; ++item) {
        const std::size_t i = static_cast<std::size_t>(item - 1);
        // A stored field that trims to "0121" puts items 5 to 149 on the list, plus any of 1 to 4
        // keyed differently.
        if (i >= stored_.size() || stored_[i] != keyed_[i])
            items_.push_back(item);
    }
    if (items_.empty()) {
        pass_ = Pass::Done;
        return End::NoCorrections;
    }
    pass_ = Pass::Correction;
    return End::CorrectionsNeeded;
}

} // namespace qvoj
