#include "app/scoring/CupsPrinter.h"

#include "app/scoring/ReportPageRenderer.h"

#include <cups/cups.h>
#include <memory>

namespace qvoj {

namespace {

struct DestFree {
    void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;

std::string lastError() {
    const char* why = cupsLastErrorString();
    return why && *why ? std::string(why) : std::string("unknown reason");
}

// The user's default printer (their own choice, then the server's).
Dest defaultDest() {
    Dest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
    if (!dest)
        throw PrinterError("No printer is set up (" + lastError() + ").");
    return dest;
}

// One job of one document; the queue's answer to each step is checked, and a job that
// cannot be completed is cancelled rather than left half sent.
void submit(const char* data, std::size_t size, const char* format, bool raw,
            const QString& title) {
    const Dest dest = defaultDest();
    const QByteArray name = title.toUtf8();
    cups_option_t* options = nullptr;
    int count = 0;
    if (raw)
        count = cupsAddOption("raw", "true", count, &options);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest->name, name.constData(), count, options);
    cupsFreeOptions(count, options);
    if (job == 0)
        throw PrinterError("The printer " + std::string(dest->name) + " did not take the job (" +
                           lastError() + ").");
    const auto fail = [&](const std::string& step) {
        const std::string why = lastError();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, dest->name, job, 0);
        return PrinterError("The job for the printer " + std::string(dest->name) +
                            " failed while " + step + " (" + why + ").");
    };
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, dest->name, job, name.constData(), format, 1) !=
        HTTP_STATUS_CONTINUE)
        throw fail("starting");
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, data, size) != HTTP_STATUS_CONTINUE)
        throw fail("sending");
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, dest->name) > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw fail("finishing");
}

} // namespace

void CupsPrinter::printRaw(const std::string& bytes, const QString& jobTitle) {
    submit(bytes.data(), bytes.size(), CUPS_FORMAT_RAW, true, jobTitle);
}

void CupsPrinter::printPages(const ReportPages& pages, const QString& jobTitle) {
    const QByteArray pdf = ReportPageRenderer(defaultPrinterPaper()).pdf(pages, jobTitle);
    submit(pdf.constData(), std::size_t(pdf.size()), CUPS_FORMAT_PDF, false, jobTitle);
}

QPageSize CupsPrinter::defaultPrinterPaper() {
    Dest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
    const char* media = dest ? cupsGetOption("media", dest->num_options, dest->options) : nullptr;
    const QString m = QString::fromUtf8(media ? media : "").toLower();
    if (m.contains(QLatin1String("a4")))
        return QPageSize(QPageSize::A4);
    if (m.contains(QLatin1String("letter")))
        return QPageSize(QPageSize::Letter);
    return ReportPageRenderer::defaultPaper();
}

} // namespace qvoj
