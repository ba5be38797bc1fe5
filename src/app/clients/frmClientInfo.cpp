/*
 * Shows the client information fields, one per entry of kInfoFields, and passes every check,
 * change count and save to a ClientInfoSession built from the client's slot and editing flag.
 * Values travel as strings: a list field gives its choice as a decimal index (empty when nothing
 * is chosen), a date field gives its masked display text, and any other field gives its text. The
 * constructor builds the widgets and loads the record's values. Enter checks one field and moves
 * on, and leaving a field counts a change; reaching the limit disables the fields after a deferred
 * message. Information OK stores everything or sends the user back to the refused field.
 */
#include "app/clients/frmClientInfo.h"

#include "app/shell/ChoiceListField.h"
#include "app/shell/EntryErrors.h"
#include "app/shell/EntryField.h"
#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/TextBridge.h"
#include "core/clients/ClientFile.h"
#include "core/testing/ClientSession.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace qvoj {

namespace {

// Positions of the two choices, in the order the constructor adds them; the close box is mapped to
// the second.
constexpr int kOkChoice = 0;
constexpr int kCancelChoice = 1;

// Month and day as two digits, the year as four; the first position also takes the "N" of a
// date not available (shown in upper case).
const QString kDateMask = QStringLiteral(">n0/00/0000;_");

// Character filter for the date field: it accepts digits, the slashes, and N in either case for a
// date not available, and returns false for anything else.
bool takenByDateField(QChar c) {
    return c.isDigit() || c == QLatin1Char('N') || c == QLatin1Char('n') || c == QLatin1Char('/');
}

} // namespace

frmClientInfo::frmClientInfo(const ProgramServices& services, ClientSession& client,
                             QWidget* parent)
    : ModalScreen(services.state, QStringLiteral("frmClientInfo"),
                  QStringLiteral("Client Information"), parent),
      prompts_(*services.prompts), session_(*services.state, client.slot(), client.editing()) {
    auto* grid = new QGridLayout(frame());
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    buildFields(grid);

    auto* right = new QVBoxLayout;
    right->addWidget(choices().add(QStringLiteral("Information OK"), toQString(session_.okHelp())));
    right->addWidget(choices().add(QStringLiteral("Cancel Input"), toQString(kInfoCancelHelp)));
    right->addStretch();
    right->setContentsMargins(24, 0, 0, 0);
    // The choices column sits in grid column 2 and spans every field row.
    grid->addLayout(right, 0, 2, kInfoFieldCount, 1);
    connect(&choices(), &MenuChoices::chosen, this, [this](int i) {
        if (i == kOkChoice)
            informationOk();
        else
            cancelInput();
    });
    setWindowCloseChoice(kCancelChoice);

    // Tab: the two choices, then the fields top to bottom.
    QWidget* previous = choices().button(kCancelChoice);
    // The chain starts at OK, goes to Cancel and then runs through fields_ in InfoField index
    // order.
    QWidget::setTabOrder(choices().button(kOkChoice), previous);
    for (QWidget* field : fields_) {
        QWidget::setTabOrder(previous, field);
        previous = field;
    }

    // The message panel is given every help text it may show on this screen, the field helps
    // included, so it can hold the widest of them.
    QStringList helpTexts = {toQString(kInfoOkHelp), toQString(kInfoCancelHelp),
                             toQString(session_.okHelp())};
    for (const InfoFieldSpec& spec : kInfoFields)
        helpTexts << toQString(spec.help);
    msgPanel()->reserveWidthFor(helpTexts);

    // Loading: the record's values, the lock-out and its message.
    for (const InfoFieldSpec& spec : kInfoFields)
        showValue(spec.field, session_.loaded()[index(spec.field)]);
    // A locked record opens with every field disabled, leaving only the two choices to act on.
    if (session_.locked())
        DisableClientFields();
    msgPanel()->setText(toQString(session_.loadMessage()));

    body().setFrameLift(kStandardFrameLiftTwips);
    body().fitFrame();
}

// Rows follow the order of kInfoFields, while captions_ and fields_ are filled by InfoField index,
// so later lookups by field do not depend on that order. Each field calls leftField when the user
// leaves it.
void frmClientInfo::buildFields(QGridLayout* grid) {
    int row = 0;
    for (const InfoFieldSpec& spec : kInfoFields) {
        QLabel* caption = makeInfoLabel(frame(), row, toQString(spec.caption));
        QWidget* field = makeField(spec);
        const InfoField f = spec.field;
        bindEntryField(field, caption, msgPanel(), toQString(spec.help),
                       [this, f] { leftField(f); });
        grid->addWidget(caption, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(field, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        captions_[index(f)] = caption;
        fields_[index(f)] = field;
        ++row;
    }
}

QWidget* frmClientInfo::makeField(const InfoFieldSpec& spec) {
    const InfoField f = spec.field;
    QWidget* field = nullptr;
    if (spec.kind == InfoFieldKind::List) {
        auto* list = new ChoiceListField(frame());
        // The list gets the code table's labels for this field and starts with no choice, so it
        // stays blank until showValue sets one.
        for (std::string_view label : ListLabels(state().codeTables, f))
            list->addItem(toQString(std::string(label)));
        list->clearChoice();
        bindEnterKey(list, [this, f] { enterIn(f); });
        connect(list, &ChoiceListField::keyTyped, this, [this, f](QChar c) { keyInList(f, c); });
        field = list;
    } else {
        auto* text = new EntryField(prompts_, frame());
        if (spec.kind == InfoFieldKind::Date) {
            text->setInputMask(kDateMask);
            text->setCharacterFilter(takenByDateField);
        } else {
            text->setMaxLength(spec.maxLength);
        }
        text->setFixedWidth(fieldWidthFor(text, spec.maxLength));
        bindEnterKey(text, [this, f] { enterIn(f); });
        field = text;
    }
    field->setObjectName(toQString(spec.control));
    return field;
}

// A date is read with displayText, which keeps the mask's blank characters. The check therefore
// sees a fixed-width value such as 0_/__/____, not the shorter text() that drops the blanks.
std::string frmClientInfo::valueOf(InfoField f) const {
    QWidget* w = fields_[index(f)];
    if (auto* list = qobject_cast<ChoiceListField*>(w))
        return list->currentIndex() < 0 ? std::string() : std::to_string(list->currentIndex());
    auto* text = static_cast<EntryField*>(w);
    return fromQString(infoField(f).kind == InfoFieldKind::Date ? text->displayText()
                                                                : text->text());
}

// A list value is read as one digit: "3" selects index 3, and an empty value clears the choice.
// This is the inverse of valueOf for indices 0 to 9.
void frmClientInfo::showValue(InfoField f, const std::string& value) {
    QWidget* w = fields_[index(f)];
    if (auto* list = qobject_cast<ChoiceListField*>(w))
        list->setCurrentIndex(value.empty() ? -1 : value[0] - '0');
    else
        static_cast<EntryField*>(w)->setText(toQString(value));
}

InfoValues frmClientInfo::values() const {
    InfoValues v;
    for (const InfoFieldSpec& spec : kInfoFields)
        v[index(spec.field)] = valueOf(spec.field);
    return v;
}

// Runs on every activation, but focus and the session's opening box come only the first time.
// Focus goes to OK when editing and to the name for a new client.
void frmClientInfo::activated() {
    ModalScreen::activated();
    if (!firstActivation_)
        return;
    firstActivation_ = false;
    if (session_.editing()) {
        ClearInfoLabels(this, kInfoFieldCount - 1);
        choices().button(kOkChoice)->setFocus(Qt::OtherFocusReason);
    } else {
        fields_[index(InfoField::Name)]->setFocus(Qt::OtherFocusReason);
    }
    if (const std::optional<InfoBox> box = session_.activationBox())
        prompts_.message(Prompts::Icon::Information, toQString(box->title), toQString(box->text),
                         QMessageBox::Ok);
}

// The checked value is written back even when it is refused, so the field shows what the check
// made of the entry. An accepted entry moves focus to NextOnEnter's field or, when there is none,
// to OK.
void frmClientInfo::enterIn(InfoField f) {
    const EntryCheck check = CheckInfoField(f, valueOf(f));
    showValue(f, check.value);
    if (!check.accepted) {
        refuse(f);
        return;
    }
    if (const std::optional<InfoField> next = NextOnEnter(f))
        fields_[index(*next)]->setFocus(Qt::OtherFocusReason);
    else
        choices().button(kOkChoice)->setFocus(Qt::OtherFocusReason);
}

void frmClientInfo::refuse(InfoField f) {
    refuseEntry(prompts_, kProgramTitle, toQString(infoField(f).error));
    fields_[index(f)]->setFocus(Qt::OtherFocusReason);
}

void frmClientInfo::keyInList(InfoField f, QChar typed) {
    auto* list = static_cast<ChoiceListField*>(fields_[index(f)]);
    // A non-ASCII key reaches ListFieldKey as '\0'. A key it does not take clears the choice and
    // beeps.
    const char c = typed.unicode() < 0x80 ? char(typed.unicode()) : '\0';
    const ListKey key = ListFieldKey(f, c);
    if (!key.taken) {
        list->clearChoice();
        prompts_.beep();
        return;
    }
    list->setCurrentIndex(key.select);
    if (key.openList)
        list->showPopup();
}

void frmClientInfo::leftField(InfoField f) {
    // The change is counted at once; the message waits until the focus has finished moving, so
    // the box's own display cannot leave the focus on a field that is then locked.
    if (session_.countEdit(f, valueOf(f)) == ClientInfoSession::Count::LimitReached)
        QTimer::singleShot(0, this, &frmClientInfo::ShowEditLimitMessage);
}

// Focus moves to OK before the fields are disabled, so it does not stay on a disabled field. The
// OK help is read again from the session once the limit is reached.
void frmClientInfo::ShowEditLimitMessage() {
    const InfoBox box = ClientInfoSession::EditLimitBox();
    prompts_.message(Prompts::Icon::Information, toQString(box.title), toQString(box.text),
                     QMessageBox::Ok);
    // The third change stays on the screen, to be saved with "Information OK".
    choices().setHelpText(kOkChoice, toQString(session_.okHelp()));
    choices().button(kOkChoice)->setFocus(Qt::OtherFocusReason);
    DisableClientFields();
}

// Only the fields are disabled; both choices stay usable.
void frmClientInfo::DisableClientFields() {
    for (QWidget* field : fields_)
        field->setEnabled(false);
}

void frmClientInfo::informationOk() {
    InfoValues v = values();
    std::optional<InfoField> refused;
    // Nothing stored: the typed values stay for another try.
    if (!saveReportingFailure(prompts_, [&] { refused = session_.accept(v, todayMmDdYyyy()); }))
        return;
    // Every field is shown again from v after accept has had it, before any refusal is reported.
    for (const InfoFieldSpec& spec : kInfoFields)
        showValue(spec.field, v[index(spec.field)]);
    if (refused) {
        // The third change may be the refused value: that field opens again to be corrected
        // (the allowance is used up, so correcting it counts nothing more).
        fields_[index(*refused)]->setEnabled(true);
        refuse(*refused);
        return;
    }
    // Only a save with no refused field ends the screen as OK; cancelInput ends it with
    // finish(false), and this screen stores nothing.
    finish(true);
}

void frmClientInfo::cancelInput() {
    finish(false);
}

} // namespace qvoj
