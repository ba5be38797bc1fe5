#pragma once
// The answer-sheet screen: the 149 answers of the session's client keyed from a paper answer
// sheet into one grid per answer format. Save stores them (a new client is committed, a
// client on file rewritten); Cancel stores nothing (a new client is then given up with its
// session). What each key does is the core's (core/testing/AnswerSheet.h); this screen paints
// and routes the keys.
#include "app/shell/ModalScreen.h"
#include "app/shell/ProgramServices.h"
#include "core/clients/AnswerSave.h"
#include "core/testing/AnswerSheet.h"

#include <vector>

class QLabel;

namespace qvoj {

class AnswerGrid;
class ClientSession;

class frmNewEntry : public ModalScreen {
    Q_OBJECT
public:
    // `formats`: the answer format of each item, as read from the bank.
    frmNewEntry(const ProgramServices& services, ClientSession& client,
                const std::vector<AnswerType>& formats, QWidget* parent = nullptr);
    ~frmNewEntry() override;

    // Shows the screen for the session's client, with the answer formats the session read
    // from the bank. A bank that cannot give the grids is reported (naming the bank) and the
    // screen is not shown: nothing is saved, and it ends as with Cancel.
    static ScreenOutcome open(const ProgramServices& services, ClientSession& client,
                              QWidget* parent);

    int gridCount() const { return int(grids_.size()); }
    AnswerGrid* grid(int g) const { return grids_.at(std::size_t(g)); }
    const AnswerSheet& sheet() const { return sheet_; }

protected:
    void activated() override;

private:
    void buildGrids();
    void paintRow(GridPosition p, bool current);
    void apply(const AnswerSheet::KeyResult& r);
    void save();
    void cancel();
    void setChoicesEnabled(bool on);

    ProgramServices services_;
    ClientSession& client_;
    AnswerSheet sheet_;
    AnswerTarget target_;
    QLabel* lblClientName_ = nullptr;
    QWidget* frEntry_ = nullptr;
    std::vector<AnswerGrid*> grids_;
    bool firstActivation_ = true;
};

} // namespace qvoj
