/*
 * Shows a client's court history as ten entry fields in two columns of five, with the client's
 * name above them and the two choices below. Item n lives in fields_[n - 1] and in the same slot
 * of a CourtValues array, which is how values move between the widgets, GetCourtData and
 * AcceptCourtHistory. The constructor builds the widgets and, when editing, loads the stored
 * values. Enter checks one item with CheckCourtItem and moves to the next. Information OK stores
 * all ten items or returns focus to the refused one; Cancel, the close box and the abort key end
 * the screen without storing.
 */
#include "app/clients/frmCourtHistory.h"

#include "app/shell/EntryErrors.h"
#include "app/shell/EntryField.h"
#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/TextBridge.h"
#include "core/shell/ProgramState.h"
#include "core/testing/ClientSession.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qvoj {

namespace {

// Positions of the two choices, in the order they are added below; closing the window counts as
// the second.
constexpr int kOkChoice = 0;
constexpr int kCancelChoice = 1;
constexpr int kColumnLength = 5; // items 1-5 on the left, 6-10 on the right

} // namespace

frmCourtHistory::frmCourtHistory(const ProgramServices& services, ClientSession& client,
                                 QWidget* parent)
    : ModalScreen(services.state, QStringLiteral("frmCourtHistory"),
                  QStringLiteral("Court History"), parent),
      prompts_(*services.prompts), client_(client) {
    auto* layout = new QVBoxLayout(frame());
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    // The name is filled in by activated, on every activation, from the session's record.
    lblClientName_ = new QLabel(frame());
    lblClientName_->setObjectName(QStringLiteral("lblClientName"));
    lblClientName_->setTextFormat(Qt::PlainText);
    lblClientName_->setAlignment(Qt::AlignCenter);
    setBold(lblClientName_, true);
    layout->addWidget(lblClientName_);

    // One grid for both columns, so the rows of the two columns line up.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    grid->setColumnMinimumWidth(2, 12);
    // Item 3 lands in row 2, column 0, and item 7 in row 1, column 3. The caption takes that
    // column and the field takes the next, and column 2 is left as a 12-pixel gap.
    for (const CourtItemSpec& spec : kCourtItemSpecs) {
        const int row = (spec.item - 1) % kColumnLength;
        const int column = spec.item <= kColumnLength ? 0 : 3;
        QLabel* caption = makeInfoLabel(frame(), spec.item - 1, toQString(spec.caption));
        EntryField* field = makeField(spec);
        bindEntryField(field, caption, msgPanel(), toQString(CourtHelp(spec.item)));
        grid->addWidget(caption, row, column, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(field, row, column + 1, Qt::AlignLeft | Qt::AlignVCenter);
        fields_[std::size_t(spec.item - 1)] = field;
    }
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(choices().add(QStringLiteral("Information OK"), toQString(kCourtOkHelp)));
    buttons->addSpacing(24);
    buttons->addWidget(choices().add(QStringLiteral("Cancel Input"), toQString(kCourtCancelHelp)));
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(&choices(), &MenuChoices::chosen, this, [this](int i) {
        if (i == kOkChoice)
            informationOk();
        else
            cancelInput();
    });
    setWindowCloseChoice(kCancelChoice);
    // Closes at once: nothing stored, nothing written.
    setAbortKey();

    // Tab: items 1 to 10, then the two choices.
    QWidget* previous = fields_[0];
    for (std::size_t i = 1; i < fields_.size(); ++i) {
        QWidget::setTabOrder(previous, fields_[i]);
        previous = fields_[i];
    }
    QWidget::setTabOrder(previous, choices().button(kOkChoice));
    QWidget::setTabOrder(choices().button(kOkChoice), choices().button(kCancelChoice));

    msgPanel()->reserveWidthFor({toQString(kCourtOkHelp), toQString(kCourtCancelHelp),
                                 toQString(CourtHelp(1)), toQString(CourtHelp(2))});

    // Loading.
    if (client_.editing()) {
        // Only an edited client is loaded; a new one starts with ten empty fields.
        const CourtValues stored = GetCourtData(state(), client_.slot());
        for (std::size_t i = 0; i < fields_.size(); ++i)
            fields_[i]->setText(toQString(stored[i]));
    }

    body().setFrameLift(kStandardFrameLiftTwips);
    body().fitFrame();
}

EntryField* frmCourtHistory::makeField(const CourtItemSpec& spec) {
    auto* field = new EntryField(prompts_, frame());
    field->setObjectName(toQString(spec.control));
    field->setMaxLength(kCourtFieldLength);
    field->setFixedWidth(fieldWidthFor(field, kCourtFieldLength));
    // Age items get no such filter. Only the count items are limited by CountFieldRefusesKey,
    // which is given the current length and selection each time a key comes.
    if (!spec.age) {
        // A full count field takes no more characters unless typing replaces all of it.
        field->setCharacterFilter([field](QChar) {
            return !CountFieldRefusesKey(int(field->text().size()),
                                         int(field->selectedText().size()), false);
        });
    }
    const int item = spec.item;
    bindEnterKey(field, [this, item] { enterIn(item); });
    return field;
}

CourtValues frmCourtHistory::values() const {
    CourtValues v;
    for (std::size_t i = 0; i < fields_.size(); ++i)
        v[i] = fromQString(fields_[i]->text());
    return v;
}

// The name label is set again on each activation. Focus is placed only the first time: on OK when
// editing, and on item 1 otherwise.
void frmCourtHistory::activated() {
    ModalScreen::activated();
    lblClientName_->setText(toQString(client_.record().get(Field::Name)));
    if (!firstActivation_)
        return;
    firstActivation_ = false;
    if (client_.editing())
        choices().button(kOkChoice)->setFocus(Qt::OtherFocusReason);
    else
        fields_[0]->setFocus(Qt::OtherFocusReason);
}

// The checked value is written back even when it is refused. An accepted item moves focus to the
// next item, and the last item moves it to OK.
void frmCourtHistory::enterIn(int item) {
    EntryField* field = itemField(item);
    const CourtCheck check = CheckCourtItem(item, fromQString(field->text()));
    field->setText(toQString(check.value));
    if (!check.accepted) {
        refuse(item);
        return;
    }
    if (item < kCourtItemCount)
        itemField(item + 1)->setFocus(Qt::OtherFocusReason);
    else
        choices().button(kOkChoice)->setFocus(Qt::OtherFocusReason);
}

// A refusal here uses the data entry error title and the item's own error text, then puts focus
// back on that item.
void frmCourtHistory::refuse(int item) {
    refuseEntry(prompts_, kDataEntryErrorTitle, toQString(CourtError(item)));
    itemField(item)->setFocus(Qt::OtherFocusReason);
}

void frmCourtHistory::informationOk() {
    CourtValues v = values();
    std::optional<int> refused;
    // Nothing stored: the typed values stay for another try.
    if (!saveReportingFailure(prompts_, [&] {
            // AcceptCourtHistory gets the slot, the editing flag and all ten values, and names the
            // item it refuses, if any.
            refused = AcceptCourtHistory(state(), client_.slot(), client_.editing(), v);
        }))
        return;
    // Every field is shown again from v before a refusal is reported, so the screen matches what
    // the save saw.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->setText(toQString(v[i]));
    if (refused) {
        refuse(*refused);
        return;
    }
    // Only a save with no refused item ends the screen as OK.
    finish(true);
}

void frmCourtHistory::cancelInput() {
    finish(false);
}

} // namespace qvoj
