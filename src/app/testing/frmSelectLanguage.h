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
    frmSelectLanguage(ProgramState& state, QWidget* parent = nullptr);

    // Reads the bank's languages and makes a button visible for each (at most three), with
    // the language as its caption; returns how many. Throws QuestionBankError.
    int LanguageCount();

    // Shows the screen. A bank that cannot be read, or holds no language, is reported and
    // the new client given up, as with "Cancel Presentation".
    static void open(ProgramState& state, Prompts& prompts, QWidget* parent);

protected:
    void activated() override;

private:
    void choose(int index);

    bool firstActivation_ = true;
};

} // namespace qvoj
