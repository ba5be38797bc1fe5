#pragma once
// The language of an on-screen test: one button per language table of the question bank, in
// the order the bank lists them, and "Cancel Presentation", which gives up the new client.
#include "app/shell/ModalScreen.h"

#include <string>
#include <vector>

namespace qvoj {

class Prompts;

class frmSelectLanguage : public ModalScreen {
    Q_OBJECT
public:
    // One button for each of `languages` (the bank's, in its order; three at most), with the
    // language as its caption.
    frmSelectLanguage(ProgramState& state, const std::vector<std::string>& languages,
                      QWidget* parent = nullptr);

    // The number of language buttons shown.
    int LanguageCount() const { return languageCount_; }

    // Reads the bank's languages and shows the screen. A bank that cannot be read, or holds
    // no language, is reported and the new client given up, as with "Cancel Presentation".
    static void open(ProgramState& state, Prompts& prompts, QWidget* parent);

protected:
    void activated() override;

private:
    void choose(int index);

    int languageCount_ = 0;
    bool firstActivation_ = true;
};

} // namespace qvoj
