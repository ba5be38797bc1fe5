#pragma once
// The devices for the screen tests: a sound player and a printer that record what they were
// asked to do, and fail when told to, so a test sees every sound and every job.
#include "app/scoring/ReportPrinter.h"
#include "app/testing/SoundPlayer.h"

#include <QFileInfo>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qvoj::test {

class ScriptedSoundPlayer : public SoundPlayer {
public:
    bool device = true;
    QStringList played; // every file play() was given while a device was there
    QString playing;    // the sound now playing; empty when none is
    int stops = 0;
    // The next play() fails with this error (the "Sound Error" box).
    std::optional<std::pair<int, QString>> failNext;

    bool hasDevice() const override { return device; }
    void play(const QString& file) override {
        if (!device)
            return;
        played << file;
        if (failNext) {
            const auto [code, text] = *failNext;
            failNext.reset();
            reportError(code, text);
            return;
        }
        playing = QFileInfo::exists(file) ? file : QString();
    }
    void stop() override {
        ++stops;
        playing.clear();
    }
};

// What the printer was sent, by kind: the raw jobs here, the rendered ones in
// ScriptedReportPrinter. `failures`: the next this many jobs of the kind fail as with no
// printer.
class ScriptedRawPrinter {
public:
    struct Job {
        std::string bytes;
        QString title;
    };
    std::vector<Job> jobs;
    int failures = 0;
};

class ScriptedReportPrinter {
public:
    struct Job {
        ReportPages pages;
        QString title;
    };
    std::vector<Job> jobs;
    int failures = 0;
};

// The printer the screens are given: every connection and job recorded (from the print
// thread; read them once the print has ended), each job handed to the recorder of its kind.
class ScriptedPrinter : public ReportPrinter {
public:
    ScriptedPrinter(ScriptedRawPrinter& raw, ScriptedReportPrinter& pages)
        : raw_(raw), pages_(pages) {}

    int connections = 0;
    int jobsTaken = 0;       // the number the last job taken was given
    int connectFailures = 0; // the next this many connections fail as with no print server
    // Runs on the print thread at each job, before it is recorded (to look while it prints).
    std::function<void(const PrintJob&)> onJob;

    std::unique_ptr<PrinterConnection> connect(std::stop_token) override {
        ++connections;
        if (connectFailures > 0) {
            --connectFailures;
            throw PrinterError("No print server answered.");
        }
        return std::make_unique<Connection>(*this);
    }

private:
    class Connection : public PrinterConnection {
    public:
        explicit Connection(ScriptedPrinter& printer) : printer_(printer) {}
        PrintedJob print(const PrintJob& job, const std::string& title) override {
            if (printer_.onJob)
                printer_.onJob(job);
            const QString t = QString::fromStdString(title);
            int& failures = job.raw ? printer_.raw_.failures : printer_.pages_.failures;
            if (failures > 0) {
                --failures;
                throw PrinterError("No printer is set up.");
            }
            if (job.raw)
                printer_.raw_.jobs.push_back({job.bytes, t});
            else
                printer_.pages_.jobs.push_back({job.pages, t});
            return {"scripted", ++printer_.jobsTaken};
        }

    private:
        ScriptedPrinter& printer_;
    };

    ScriptedRawPrinter& raw_;
    ScriptedReportPrinter& pages_;
};

} // namespace qvoj::test
