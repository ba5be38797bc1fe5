#pragma once
// The language of an on-screen test: one button per language table of the question bank, in
// the order the bank lists them, and "Cancel Presentation", which gives up the new client.
#include "app/shell/ModalScreen.h"
#include "app/shell/ProgramServices.h"

#include <string>
#include <vector>

namespace qvoj {

class ClientSession;

class frmSelectLanguage : public ModalScreen {
    Q_OBJECT
public:
    // One button for each of `languages` (the bank's, in its order; three at most), with the
    // language as its caption; the one chosen becomes the client's test language.
    frmSelectLanguage(const ProgramServices& services, ClientSession& client,
                      const std::vector<std::string>& languages, QWidget* parent = nullptr);

    // The number of language buttons shown.
    int LanguageCount() const { return languageCount_; }

    // Shows the screen with the languages the client's session read from the bank. A bank that
    // cannot be read, or holds no language, is reported and the screen ends cancelled, as with
    // "Cancel Presentation".
    static ScreenOutcome open(const ProgramServices& services, ClientSession& client,
                              QWidget* parent);

protected:
    void activated() override;

private:
    void choose(int index);

    ClientSession& client_;
    int languageCount_ = 0;
    bool firstActivation_ = true;
};

} // namespace qvoj
