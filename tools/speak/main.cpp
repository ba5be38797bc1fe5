// qvoj-speak ESPEAK SOURCE SOUNDDIR STATEDIR
// Speaks every text the on-screen test can play for the language table of SOURCE (a question
// source such as English.tsv) into SOUNDDIR as <name>.wav, with the language's voice. STATEDIR
// keeps the text each file was made from: a file is made again only when its text (or voice)
// changed, and the files of names that are gone are removed again.
#include "core/testing/QuestionBankBuilder.h"
#include "core/testing/SpeechPhrases.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

// Runs the synthesiser without a shell: the texts never reach a command line.
void speak(const std::string& espeak, const std::string& voice, const fs::path& textFile,
           const fs::path& wavFile) {
    std::vector<std::string> args = {espeak,           "-v", voice, "-w", wavFile.string(), "-f",
                                     textFile.string()};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (const int rc = posix_spawn(&pid, espeak.c_str(), nullptr, nullptr, argv.data(), environ))
        throw std::runtime_error("cannot run " + espeak + ": " + std::strerror(rc));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("cannot wait for " + espeak);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(espeak + " failed on " + textFile.string());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: qvoj-speak ESPEAK SOURCE SOUNDDIR STATEDIR\n";
        return 2;
    }
    const std::string espeak = argv[1];
    const fs::path soundDir = argv[3];
    const fs::path stateDir = argv[4];
    try {
        const qvoj::QuestionSource source = qvoj::ReadQuestionSource(argv[2]);
        const std::string voice = qvoj::SpeechVoice(source.table);
        if (voice.empty()) {
            std::cerr << "qvoj-speak: no voice for the table \"" << source.table
                      << "\"; nothing spoken\n";
            return 0;
        }
        fs::create_directories(soundDir);
        fs::create_directories(stateDir);

        int made = 0;
        std::set<std::string> names;
        for (const qvoj::SpeechPhrase& p : qvoj::SpeechPhrases(source)) {
            names.insert(p.name);
            const fs::path wav = soundDir / (p.name + ".wav");
            const fs::path text = stateDir / (p.name + ".txt");
            const fs::path spoken = stateDir / (p.name + ".voice");
            if (fs::exists(wav) && fs::exists(text) && readFile(text) == p.text &&
                readFile(spoken) == voice)
                continue;
            // The text is recorded only once its file is complete, so an interrupted build
            // speaks it again next time.
            const fs::path pending = stateDir / (p.name + ".pending");
            const fs::path partial = soundDir / (p.name + ".wav.part");
            writeFile(pending, p.text);
            speak(espeak, voice, pending, partial);
            fs::rename(partial, wav);
            writeFile(spoken, voice);
            fs::rename(pending, text);
            ++made;
        }
        std::vector<std::string> gone;
        for (const auto& entry : fs::directory_iterator(stateDir))
            if (entry.path().extension() == ".txt" && !names.count(entry.path().stem().string()))
                gone.push_back(entry.path().stem().string());
        for (const std::string& name : gone) {
            fs::remove(soundDir / (name + ".wav"));
            fs::remove(stateDir / (name + ".voice"));
            fs::remove(stateDir / (name + ".txt"));
        }
        const std::size_t removed = gone.size();
        std::cout << "qvoj-speak: " << source.table << ": " << made << " spoken, "
                  << names.size() - std::size_t(made) << " unchanged";
        if (removed)
            std::cout << ", " << removed << " removed";
        std::cout << "\n";
    } catch (const std::exception& e) {
        std::cerr << "qvoj-speak: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
