#pragma once
// How one screen opens another. Every screen opened from the main menu (and later from the
// other hubs) is opened here by name, modally; the opened screen tells how it ended through
// ProgramState::ProceedFlag. A screen that is not part of this version opens a plain notice
// instead, which leaves ProceedFlag false, so the flow that asked for it stops cleanly.
// The screen tests put scripted openers in place of the real screens.
#include "core/shell/DataLocation.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace qvoj {

class Prompts;
struct ProgramState;

namespace screen {
inline const QString ClientInfo = QStringLiteral("frmClientInfo");
inline const QString CourtHistory = QStringLiteral("frmCourtHistory");
inline const QString NewEntry = QStringLiteral("frmNewEntry");
inline const QString SelectEntryMethod = QStringLiteral("frmSelectEntryMethod");
inline const QString SupervisorOptions = QStringLiteral("frmSupervisorOptions");
inline const QString About = QStringLiteral("frmAbout");
} // namespace screen

class Screens {
public:
    // Shows the screen modally over `parent` and returns when it has closed.
    using Opener = std::function<void(QWidget* parent)>;
    // The data-location dialogue's screens (drive dialog and its messages) over `parent`.
    using DataLocationUiFactory = std::function<std::unique_ptr<DataLocationUi>(QWidget* parent)>;

    // The about box and the drive dialog are there from the start; every other screen is
    // registered by the part of the program that brings it.
    Screens(ProgramState& state, Prompts& prompts);

    void registerScreen(const QString& name, Opener opener);
    bool has(const QString& name) const { return openers_.contains(name); }

    // Opens a registered screen, or the notice for one that is not in this version.
    void open(const QString& name, QWidget* parent);

    void setDataLocationUi(DataLocationUiFactory factory) { dataLocationUi_ = std::move(factory); }
    std::unique_ptr<DataLocationUi> dataLocationUi(QWidget* parent) const;

    // The notice's texts.
    static QString notAvailableTitle();
    static QString notAvailableText();

private:
    ProgramState& state_;
    Prompts& prompts_;
    QHash<QString, Opener> openers_;
    DataLocationUiFactory dataLocationUi_;
};

} // namespace qvoj
