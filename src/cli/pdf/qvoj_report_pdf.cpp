// qvoj-report-pdf: qvoj-report's helper for --pdf. Reads a report (REPORT.PRN's bytes) on
// standard input and writes its pages, laid out as the program prints them, as a PDF on
// standard output. It writes no file and needs no display (Qt's offscreen platform).
//
//   qvoj-report-pdf TITLE < REPORT.PRN > report.pdf
#include "core/scoring/ReportPages.h"
#include "render/ReportPageRenderer.h"

#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>

namespace {

bool readAll(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        out.append(buffer, std::size_t(n));
    }
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Qt's notes about the session it runs in (no runtime folder, no display) are no concern of
// a PDF filter's user; only what stops it is said.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "qvoj-report-pdf: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: qvoj-report-pdf TITLE < REPORT.PRN > report.pdf\n", stderr);
        return 2;
    }
    std::string report;
    if (!readAll(STDIN_FILENO, report)) {
        std::perror("qvoj-report-pdf: cannot read the report");
        return 1;
    }
    // Fonts need a GUI application; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    const QGuiApplication app(qtArgc, qtArgv);
    try {
        const QByteArray pdf = qvoj::ReportPageRenderer().pdf(qvoj::SplitReportPages(report),
                                                              QString::fromUtf8(argv[1]));
        if (!writeAll(STDOUT_FILENO, pdf.constData(), std::size_t(pdf.size()))) {
            std::perror("qvoj-report-pdf: cannot write the document");
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qvoj-report-pdf: %s\n", e.what());
        return 1;
    }
    return 0;
}
