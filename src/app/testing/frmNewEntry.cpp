/*
 * The screen where the supervisor keys or edits a client's answers. It builds one AnswerGrid per
 * section of the AnswerSheet, preloaded from the client record's stored answers. The grids only
 * report keys, clicks and focus changes. Each report goes to sheet_, and apply() turns the
 * KeyResult that comes back into repainting the row left and the row reached, or moving focus to
 * another grid. Save closes the screen only when saveKeyedAnswers reports the answers stored;
 * Cancel and closing the window store nothing. open() loads the answer formats under a wait
 * cursor, then runs the screen modally.
 */
#include "app/testing/frmNewEntry.h"

#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/TextBridge.h"
#include "app/testing/AnswerGrid.h"
#include "app/testing/KeyedAnswersSave.h"
#include "core/shell/ProgramState.h"
#include "core/testing/ClientSession.h"
#include "core/testing/QuestionBank.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace qvoj {

namespace {

// These are the indices of the choices in the order the constructor adds them.
constexpr int kSaveChoice = 0;
constexpr int kCancelChoice = 1;

const char* const kSaveHelp = "SAVE data, close this window and return to Main Menu";
const char* const kCancelHelp = "DISCARD data, close this window and return to Main Menu";

// Grid g + 1 stands 200 twips to the right of grid g.
constexpr int kGridGapTwips = 200;

// The rows a grid shows before it scrolls: as many as the screen leaves room for beside the
// client's name, the section labels, the buttons, the help line and the window's frame.
int visibleRows(const QWidget* w) {
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    // 600 pixels is assumed when no screen is known.
    const int available = screen ? screen->availableGeometry().height() : 600;
    const int rowHeight = QFontMetrics(w->font()).height() + 6;
    constexpr int kAroundGrids = 290;
    // With 900 pixels available and 20-pixel rows, (900-290)/20 gives 30. With 500 pixels it gives
    // 10. A very small screen still gets 6 rows, and a tall one at most 30.
    return std::clamp((available - kAroundGrids) / rowHeight, 6, 30);
}

} // namespace

frmNewEntry::frmNewEntry(const ProgramServices& services, ClientSession& client,
                         const std::vector<AnswerType>& formats, QWidget* parent)
    : ModalScreen(services.state, QStringLiteral("frmNewEntry"),
                  QStringLiteral("Edit Client Responses"), parent),
      services_(services), client_(client), sheet_(formats), target_(client.answerTarget()) {
    auto* layout = new QVBoxLayout(frame());
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);

    lblClientName_ = new QLabel(frame());
    lblClientName_->setObjectName(QStringLiteral("lblClientName"));
    lblClientName_->setTextFormat(Qt::PlainText);
    lblClientName_->setAlignment(Qt::AlignCenter);
    setBold(lblClientName_, true);
    lblClientName_->setText(toQString(target_.record().get(Field::Name)));
    layout->addWidget(lblClientName_);

    frEntry_ = new QWidget(frame());
    frEntry_->setObjectName(QStringLiteral("frEntry"));
    layout->addWidget(frEntry_, 0, Qt::AlignHCenter);
    // frEntry_ must exist first, because buildGrids lays the grids out inside it.
    buildGrids();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(choices().add(QStringLiteral("Save"), toQString(kSaveHelp)));
    buttons->addSpacing(24);
    buttons->addWidget(choices().add(QStringLiteral("Cancel"), toQString(kCancelHelp)));
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(&choices(), &MenuChoices::chosen, this, [this](int i) {
        if (i == kSaveChoice)
            save();
        else
            cancel();
    });
    // Closing the window stores nothing, as Cancel does; Esc is a key the grids refuse.
    setWindowCloseChoice(kCancelChoice);

    // Tab: the grids in order, then Save and Cancel.
    QWidget* previous = grids_.front();
    // This needs at least one grid: grids_.front() here and in activated() assume the sheet has
    // one.
    for (std::size_t g = 1; g < grids_.size(); ++g) {
        QWidget::setTabOrder(previous, grids_[g]);
        previous = grids_[g];
    }
    QWidget::setTabOrder(previous, choices().button(kSaveChoice));
    QWidget::setTabOrder(choices().button(kSaveChoice), choices().button(kCancelChoice));

    QStringList helpTexts = {toQString(kSaveHelp), toQString(kCancelHelp)};
    for (const AnswerSheet::Grid& g : sheet_.grids())
        helpTexts << toQString(formatText(g.type).legend);
    // Reserving width for the longest help text keeps the panel from resizing as focus moves
    // between grids and buttons.
    msgPanel()->reserveWidthFor(helpTexts);

    body().setFrameLift(kStandardFrameLiftTwips);
    body().fitFrame();
}

// The grid signals are handled by lambdas that use this screen's members. The grids are destroyed
// later with the frame and may still emit focusLeft, so they are disconnected first.
frmNewEntry::~frmNewEntry() {
    // The grids outlive this screen's members while the window is taken down.
    for (AnswerGrid* grid : grids_)
        disconnect(grid, nullptr, this, nullptr);
}

void frmNewEntry::buildGrids() {
    // The answers are loaded before any grid is built, so the first paint shows what is on file.
    sheet_.loadAnswers(target_.record().view(Field::Answers));
    auto* row = new QHBoxLayout(frEntry_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(twipsToPixels(kGridGapTwips));
    const int rows = visibleRows(this);
    for (int g = 0; g < int(sheet_.grids().size()); ++g) {
        const AnswerSheet::Grid& spec = sheet_.grids()[std::size_t(g)];
        auto* grid = new AnswerGrid(spec.items, spec.choices, rows, frEntry_);
        grid->setObjectName(QStringLiteral("grdResponses%1").arg(g));
        const QString name = QStringLiteral("Section %1").arg(g + 1);
        grid->setAccessibleName(name);
        grid->setAccessibleDescription(toQString(formatText(spec.type).legend));

        auto* label = new QLabel(name, frEntry_);
        label->setObjectName(QStringLiteral("lblSection%1").arg(g));
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(grid->width());

        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(label);
        column->addWidget(grid);
        column->addStretch();
        row->addLayout(column);
        grids_.push_back(grid);

        // Every row is painted once without the cursor; the cursor row is lit when a grid gets the
        // focus.
        for (int r = 1; r <= sheet_.rowCount(g); ++r)
            paintRow({g, r}, false);

        connect(grid, &AnswerGrid::characterTyped, this, [this](QChar c, bool repeat) {
            // A non-ASCII character reaches the sheet as '\0'.
            apply(sheet_.typeCharacter(
                Keystroke{c.unicode() < 0x80 ? char(c.unicode()) : '\0', repeat}));
        });
        connect(grid, &AnswerGrid::arrowPressed, this,
                [this](bool down) { apply(down ? sheet_.down() : sheet_.up()); });
        // The old cursor row is unpainted before the move and the new one painted after, so only
        // one row is ever lit.
        connect(grid, &AnswerGrid::rowClicked, this, [this, g](int r) {
            paintRow(sheet_.cursor(), false);
            sheet_.moveTo({g, r});
            paintRow(sheet_.cursor(), true);
        });
        // The message panel shows the grid's legend, and the sheet places the cursor in this grid
        // before its row is lit.
        connect(grid, &AnswerGrid::focusEntered, this, [this, g] {
            msgPanel()->setText(grids_[std::size_t(g)]->accessibleDescription());
            sheet_.enterGrid(g);
            paintRow(sheet_.cursor(), true);
        });
        // The remembered row is repainted without the cursor colour once the grid loses focus.
        connect(grid, &AnswerGrid::focusLeft, this, [this, g] {
            sheet_.leaveGrid(g);
            paintRow({g, sheet_.rememberedRow(g)}, false);
        });
    }
}

void frmNewEntry::paintRow(GridPosition p, bool current) {
    const int item = sheet_.itemAt(p);
    AnswerGrid* grid = grids_[std::size_t(p.grid)];
    grid->paintRow(p.row, sheet_.chosenColumn(item), current, toQString(sheet_.describeItem(item)));
    if (current)
        grid->showCursor(p.row);
}

void frmNewEntry::apply(const AnswerSheet::KeyResult& r) {
    if (r.beep)
        services_.prompts->beep();
    // When nothing moved and nothing was stored, the keystroke at most beeps.
    if (r.from == r.to && !r.stored)
        return;
    paintRow(r.from, false);
    // On a change of grid, the focus handlers of the two grids do the painting.
    if (r.gridChanged()) {
        // The grid that gets the focus lights its row (its remembered row is now the target).
        grids_[std::size_t(r.to.grid)]->setFocus(Qt::OtherFocusReason);
        return;
    }
    paintRow(r.to, true);
}

void frmNewEntry::activated() {
    ModalScreen::activated();
    // Only the first activation puts focus on the first grid; later ones leave the focus where it
    // was.
    if (!firstActivation_)
        return;
    firstActivation_ = false;
    grids_.front()->setFocus(Qt::OtherFocusReason);
}

void frmNewEntry::setChoicesEnabled(bool on) {
    choices().button(kSaveChoice)->setEnabled(on);
    choices().button(kCancelChoice)->setEnabled(on);
}

void frmNewEntry::save() {
    // Both choices stay disabled while saving, so a second press cannot start another save while a
    // message box is up.
    setChoicesEnabled(false);
    // This is true also when the disk did not confirm the save; the screen still closes as stored.
    if (saveKeyedAnswers(services_, this, client_, target_, sheet_.answers())) {
        setStored();
        finish(true);
        return;
    }
    // Nothing was stored: the keyed answers stay on the screen for another try.
    setChoicesEnabled(true);
    choices().button(kSaveChoice)->setFocus(Qt::OtherFocusReason);
}

void frmNewEntry::cancel() {
    setChoicesEnabled(false);
    finish(false);
}

ScreenOutcome frmNewEntry::open(const ProgramServices& services, ClientSession& client,
                                QWidget* parent) {
    std::vector<AnswerType> formats;
    // The wait cursor is restored on both the failure path and the normal path.
    WaitCursor();
    try {
        formats = client.answerFormats();
    } catch (const QuestionBankError& e) {
        NormalCursor();
        reportFailure(*services.prompts, e);
        // A default outcome is returned when the formats cannot be read, and the screen is never
        // shown.
        return {};
    }
    frmNewEntry screen(services, client, formats, parent);
    NormalCursor();
    return screen.run();
}

} // namespace qvoj
