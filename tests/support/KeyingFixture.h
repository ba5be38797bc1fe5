#pragma once
// The answer screens' surroundings for a screen test: a data location with two clients on
// file, the shipped question bank in the program folder, scripted prompts and the services a
// screen is given. A test runs a screen with its steps on the screen's own event loop.
#include "app/shell/ProgramServices.h"
#include "app/shell/Screens.h"
#include "core/clients/ClientFile.h"
#include "core/shell/Settings.h"
#include "support/ClientsOnFile.h"
#include "support/Keyboard.h"
#include "support/ModalDriver.h"
#include "support/ScriptedPrompts.h"
#include "support/ShippedBank.h"

#include <QDialog>
#include <functional>

namespace qvoj::test {

// Codes that use every answer a section allows.
inline std::string everyCode() {
    std::string a;
    for (int item = 1; item <= int(kItemCount); ++item) {
        const int max = item <= 97 || (item > 130 && item <= 140) ? 2 : 4;
        a += static_cast<char>('0' + item % (max + 1));
    }
    return a;
}

struct KeyingFixture {
    ClientsOnFile data;
    ScriptedPrompts prompts;
    Screens screens{data.state, prompts};
    SettingsFile settings{data.dir.file("qvoj.ini")};
    ProgramServices services;
    ModalDriver driver;

    // Client 2 on file holds everyCode(). With `newClient`, a new client is started in slot 3
    // as the client screens leave one; otherwise client 2 is current and edited.
    explicit KeyingFixture(bool newClient) : data(clients()) {
        installShippedBank(data.dir.path());
        services.state = &data.state;
        services.prompts = &prompts;
        services.screens = &screens;
        services.settings = &settings;
        data.state.EditMode = !newClient;
        if (newClient) {
            StartNewClient(data.state, "02/02/2024");
            data.state.current().set(Field::Name, "Newcomer");
        } else {
            data.state.CurrentClient = 2;
        }
    }

    // Queues `steps` for the next screen shown, then calls `show`.
    void run(const std::function<void()>& show, std::function<void(QWidget*)> steps) {
        driver.then([steps](QWidget* w) {
            QTRY_VERIFY(w->isActiveWindow() && focused());
            steps(w);
            if (QTest::currentTestFailed() && w->isVisible())
                static_cast<QDialog*>(w)->done(QDialog::Rejected);
        });
        show();
    }

    // Runs `steps` on `Screen`, opened as the program opens it.
    template <class Screen> void open(std::function<void(QWidget*)> steps) {
        run([this] { Screen::open(services, nullptr); }, std::move(steps));
    }

private:
    static std::vector<ClientRecord> clients() {
        ClientRecord bob = sampleClient("Bob");
        bob.set(Field::Answers, everyCode());
        return {sampleClient("Ann"), bob};
    }
};

} // namespace qvoj::test
