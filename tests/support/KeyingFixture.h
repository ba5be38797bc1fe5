#pragma once
// The answer screens' surroundings for a screen test: a data location with two clients on
// file, the shipped question bank in the program folder, scripted prompts and the services a
// screen is given. A test runs a screen with its steps on the screen's own event loop.
#include "app/shell/ProgramServices.h"
#include "app/shell/Screens.h"
#include "core/clients/ClientFile.h"
#include "core/shell/Settings.h"
#include "core/testing/ClientSession.h"
#include "support/ClientsOnFile.h"
#include "support/Keyboard.h"
#include "support/ModalDriver.h"
#include "support/ScriptedPrompts.h"
#include "support/ShippedBank.h"

#include <QDialog>
#include <functional>
#include <optional>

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
    Screens screens{prompts};
    SettingsFile settings{data.dir.file("qvoj.ini")};
    ProgramServices services;
    ModalDriver driver;
    std::optional<ClientSession> client;
    ScreenOutcome outcome; // how the last screen opened ended

    // Client 2 on file holds everyCode(). With `newClient`, a new client is started in slot 3
    // as the client screens leave one; otherwise client 2 is current and edited.
    explicit KeyingFixture(bool newClient) : data(clients()) {
        installShippedBank(data.dir.path());
        services.state = &data.state;
        services.prompts = &prompts;
        services.screens = &screens;
        services.settings = &settings;
        if (newClient) {
            client.emplace(data.state, ClientSession::Kind::NewClient);
            StartNewClient(data.state, "02/02/2024");
            data.state.current().set(Field::Name, "Newcomer");
        } else {
            data.state.CurrentClient = 2;
            client.emplace(data.state, ClientSession::Kind::Edit);
        }
    }

    // The client's session ends, as its flow does: a new client not stored is given up.
    void endClient() { client.reset(); }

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
        run([this] { outcome = Screen::open(services, *client, nullptr); }, std::move(steps));
    }

private:
    static std::vector<ClientRecord> clients() {
        ClientRecord bob = sampleClient("Bob");
        bob.set(Field::Answers, everyCode());
        return {sampleClient("Ann"), bob};
    }
};

} // namespace qvoj::test
