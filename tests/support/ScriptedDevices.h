#pragma once
// The devices for the screen tests: a sound player and printers that record what they were
// asked to do, and fail when told to, so a test sees every sound and every job.
#include "app/scoring/ReportPrinter.h"
#include "app/testing/SoundPlayer.h"

#include <QFileInfo>
#include <QStringList>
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

class ScriptedRawPrinter : public RawPrinter {
public:
    struct Job {
        std::string bytes;
        QString title;
    };
    std::vector<Job> jobs;
    int failures = 0; // the next this many jobs fail as with no printer

    void printRaw(const std::string& bytes, const QString& title) override {
        if (failures > 0) {
            --failures;
            throw PrinterError("No printer is set up.");
        }
        jobs.push_back({bytes, title});
    }
};

class ScriptedReportPrinter : public ReportPrinter {
public:
    struct Job {
        ReportPages pages;
        QString title;
    };
    std::vector<Job> jobs;
    int failures = 0;

    void printPages(const ReportPages& pages, const QString& title) override {
        if (failures > 0) {
            --failures;
            throw PrinterError("No printer is set up.");
        }
        jobs.push_back({pages, title});
    }
};

} // namespace qvoj::test
