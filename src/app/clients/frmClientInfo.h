#pragma once
// The client information screen: name, age, sex, ethnicity, education, ID number and date of
// birth of a new client or of a client on file (changes counted against the allowance of
// three). The rules are the core's ClientInfoSession; this screen reads the keys, shows the
// fields and messages, and goes on with "Information OK" or ends with "Cancel Input".
#include "app/shell/ModalScreen.h"
#include "app/shell/ProgramServices.h"
#include "core/clients/ClientInfo.h"

#include <array>

class QGridLayout;
class QLabel;

namespace qvoj {

class ChoiceListField;
class ClientSession;
class EntryField;
class Prompts;

class frmClientInfo : public ModalScreen {
    Q_OBJECT
public:
    // Loads the screen for the session's client: a new one, or one on file to edit.
    frmClientInfo(const ProgramServices& services, ClientSession& client,
                  QWidget* parent = nullptr);

    // The control of a field (txtName ... mskDOB).
    QWidget* fieldWidget(InfoField f) const { return fields_[index(f)]; }

protected:
    void activated() override;

private:
    static std::size_t index(InfoField f) { return static_cast<std::size_t>(f); }

    void buildFields(QGridLayout* grid);
    QWidget* makeField(const InfoFieldSpec& spec);

    std::string valueOf(InfoField f) const;
    void showValue(InfoField f, const std::string& value);
    InfoValues values() const;

    void enterIn(InfoField f);
    void keyInList(InfoField f, QChar typed);
    void leftField(InfoField f);
    void refuse(InfoField f);

    void informationOk();
    void cancelInput();

    void DisableClientFields();
    void ShowEditLimitMessage();

    Prompts& prompts_;
    ClientInfoSession session_;
    std::array<QWidget*, kInfoFieldCount> fields_{};
    std::array<QLabel*, kInfoFieldCount> captions_{};
    bool firstActivation_ = true;
};

} // namespace qvoj
