#pragma once
// The court history screen: the ten court counts of the session's client, in two columns,
// with the client's name above them. For a new client the counts go into its slot in memory;
// while editing, accepting writes the record at once. The rules are the core's
// (core/clients/CourtHistory.h); this screen reads the keys and shows the result.
#include "app/shell/ModalScreen.h"
#include "app/shell/ProgramServices.h"
#include "core/clients/CourtHistory.h"

#include <array>

class QLabel;

namespace qvoj {

class ClientSession;
class EntryField;
class Prompts;

class frmCourtHistory : public ModalScreen {
    Q_OBJECT
public:
    frmCourtHistory(const ProgramServices& services, ClientSession& client,
                    QWidget* parent = nullptr);

    // The field of court item 1 to 10.
    EntryField* itemField(int item) const { return fields_.at(std::size_t(item - 1)); }

protected:
    void activated() override;

private:
    EntryField* makeField(const CourtItemSpec& spec);
    CourtValues values() const;
    void enterIn(int item);
    void refuse(int item);
    void informationOk();
    void cancelInput();

    Prompts& prompts_;
    ClientSession& client_;
    QLabel* lblClientName_ = nullptr;
    std::array<EntryField*, kCourtItemCount> fields_{};
    bool firstActivation_ = true;
};

} // namespace qvoj
