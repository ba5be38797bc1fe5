#pragma once
// What the on-screen test's screen tests share: a program folder with the shipped question
// bank and a (silent) file for every sound the test plays, the answers the tests choose, and
// the keys a client presses to give them.
#include "app/shell/Module1.h"
#include "app/testing/frmPresentQA.h"
#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"
#include "core/testing/ClientSession.h"
#include "core/testing/Presentation.h"
#include "core/testing/QuestionBank.h"
#include "support/ClientsOnFile.h"
#include "support/FakeFileSystem.h"
#include "support/ModalDriver.h"
#include "support/ScreenSteps.h"
#include "support/ScriptedDevices.h"
#include "support/ScriptedPrompts.h"
#include "support/ShippedBank.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace qvoj::test {

// The row the tests choose for an item: over the test every answer of every format comes up.
inline int chosenRow(int item) {
    return item % kMaxAnswerCode[std::size_t(sectionOf(item))];
}

// The answers of items 1..149 as chosen above, as the presentation stores them.
inline ItemAnswerArray chosenAnswers(int upTo = kItems) {
    ItemAnswerArray answers{};
    for (int i = 1; i <= upTo; ++i)
        answers[std::size_t(i)] = chosenRow(i) + 1;
    return answers;
}

// Copies the shipped bank into `programDir` and gives every sound of both languages a file
// there: the player only needs them to exist.
inline void preparePresentationFolder(const std::string& programDir) {
    namespace fs = std::filesystem;
    const std::string bank = installShippedBank(programDir);
    for (const char* language : {"English", "Spanish"}) {
        const std::string folder = programDir + "/QVOJTest/sound/" + language + "/";
        fs::create_directories(folder);
        auto touch = [&](const std::string& name) {
            if (!name.empty())
                std::ofstream(folder + name);
        };
        for (int k = 0; k < 5; ++k)
            touch(InstructionSound(k));
        for (const PresentedItem& item :
             ReadPresentedItems(QuestionBank(bank).readTable(language))) {
            touch(item.questionSound);
            for (const std::string& s : item.answerSounds)
                touch(s);
        }
    }
}

// A key pressed where the focus is, as the client presses it.
inline void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        focus = QApplication::activeModalWidget();
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

// Answers items `from`..`to` from the keyboard, starting on the question box of `from`: Down
// to the chosen answer, Enter, and Enter on the section instructions that follow an item that
// ends a section. The last item of the test ends it.
inline void answerItems(int from, int to) {
    for (int item = from; item <= to; ++item) {
        for (int down = 0; down <= chosenRow(item); ++down)
            press(Qt::Key_Down);
        press(Qt::Key_Return);
        if (item != kItems && item == lastItemOf(sectionOf(item)))
            press(Qt::Key_Return);
    }
}

// The object name of the control that has the focus.
inline QString focusedName() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// One client at the screen: a program folder with the bank and the sounds, a data folder
// with an empty client file, and the new client entered.
struct PresentationSession {
    TempDir programDir, dataDir;
    FakeFileSystem files;
    ProgramState state;
    ScriptedPrompts prompts;
    ScriptedSoundPlayer scripted;
    SoundPlayer* sound = &scripted; // the device the screen plays to
    std::string language;
    std::optional<ClientSession> client;
    ScreenOutcome outcome; // how the presentation ended

    explicit PresentationSession(const std::string& language = "English")
        : state(ProgramPaths(programDir.path()), files), language(language) {
        preparePresentationFolder(programDir.path());
        state.SoundPath = "c:";
        state.DataPath = dataDir.path();
        state.ClientFilePath = dataDir.file(kClientFileName);
        CreateClientFile(files, state.ClientFilePath);
        LoadClientFile(state);
    }

    // Runs the presentation with `atKeyboard` at the keyboard, for the new client "Ana Test",
    // or the interrupted test `resumed` taken up again from recoveryFile(); the client's session
    // ends with it. A test that leaves the screen open (a failed check) closes it, so nothing
    // waits for ever. True when the presentation went on (the last item answered).
    bool present(std::function<void(frmPresentQA&)> atKeyboard,
                 const InterruptedTest* resumed = nullptr) {
        if (resumed) {
            client.emplace(state, *resumed, recoveryFile());
        } else {
            client.emplace(state, ClientSession::Kind::NewClient);
            StartNewClient(state, "12/12/2026");
            enterNewClient(state, "Ana Test");
            client->setLanguage(language);
        }
        ModalDriver driver;
        driver.then([&](QWidget* w) {
            auto* screen = qobject_cast<frmPresentQA*>(w);
            QVERIFY(screen);
            [&] {
                QTRY_COMPARE(focusedName(), QStringLiteral("txtInstructions"));
                atKeyboard(*screen);
            }();
            if (screen->isVisible())
                screen->finish(false);
        });
        outcome = PresentTest(services(), *client, nullptr);
        client.reset();
        [&] { QCOMPARE(driver.pending(), 0); }();
        return outcome.proceeded();
    }

    ProgramServices services() {
        ProgramServices out;
        out.state = &state;
        out.prompts = &prompts;
        out.sound = sound;
        return out;
    }

    std::string recoveryFile() const { return dataDir.file("DATA401.R01"); }
    // What the recovery file holds once the saves handed over so far have ended.
    InterruptedTest kept() {
        if (client)
            client->settleTest();
        return LoadInterruptedTest(state, recoveryFile(), ReadRecoverySeal(state));
    }
    bool recoveryFileExists() const { return std::filesystem::exists(recoveryFile()); }
    std::string clientFile() const { return readFile(state.ClientFilePath); }

    QStringList instructionSoundsPlayed() const {
        QStringList out;
        for (const QString& f : scripted.played)
            if (QFileInfo(f).fileName().startsWith(QLatin1String("Inst")))
                out << QFileInfo(f).fileName();
        return out;
    }
    QString lastPlayed() const {
        return scripted.played.isEmpty() ? QString() : QFileInfo(scripted.played.last()).fileName();
    }
};

} // namespace qvoj::test
