/*
 * Prints report jobs through the CUPS server, loading libcups at run time on the first print
 * instead of linking to it. cups() opens the library once and fills the Cups table, and it throws
 * PrinterError on every call if loading failed. CupsPrinter::connect builds a CupsConnection,
 * which connects to the server, picks the user's default destination and its paper, and installs a
 * timeout callback that gives up on silence or on a stop request. print() then sends either raw
 * bytes or pages rendered to PDF as one job through submit().
 */
#include "app/scoring/CupsPrinter.h"

#include "render/ReportPageRenderer.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <mutex>

namespace qvoj {

namespace {

// The functions of libcups the printer uses, found when the program first prints.
struct Cups {
    // Each member has the exact type of the libcups function it points to, so calls through it are
    // checked against the cups.h declarations.
    decltype(&::cupsServer) server;
    decltype(&::ippPort) port;
    decltype(&::cupsEncryption) encryption;
    decltype(&::httpConnect2) connect;
    decltype(&::httpSetTimeout) setTimeout;
    decltype(&::httpClose) close;
    decltype(&::cupsGetNamedDest) getNamedDest;
    decltype(&::cupsFreeDests) freeDests;
    decltype(&::cupsGetOption) getOption;
    decltype(&::cupsAddOption) addOption;
    decltype(&::cupsFreeOptions) freeOptions;
    decltype(&::cupsCreateJob) createJob;
    decltype(&::cupsStartDocument) startDocument;
    decltype(&::cupsWriteRequestData) writeRequestData;
    decltype(&::cupsFinishDocument) finishDocument;
    decltype(&::cupsCancelJob2) cancelJob;
    decltype(&::cupsLastErrorString) lastErrorString;
};

template <typename F>
void find(void* library, const char* name, F& function, std::string& missing) {
    // dlsym gives null for a name the library lacks; such names are collected with commas between
    // them, for example "cupsCreateJob, cupsCancelJob2".
    function = reinterpret_cast<F>(::dlsym(library, name));
    if (!function)
        missing += std::string(missing.empty() ? "" : ", ") + name;
}

// Loaded once and kept: a library that is missing or too old is reported at each print.
const Cups& cups() {
    // call_once with these statics makes the load happen once, even when calls come from several
    // threads; the library handle is never closed, so the pointers stay valid.
    static std::once_flag once;
    static Cups functions{};
    static std::string failure;
    std::call_once(once, [] {
        // RTLD_NOW resolves the library's symbols at load time, so a broken installation fails
        // here rather than in the middle of a print.
        void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = ::dlerror();
            failure = "The printing system's library cannot be loaded (" +
                      std::string(why ? why : "libcups.so.2") + ").";
            return;
        }
        std::string missing;
        find(library, "cupsServer", functions.server, missing);
        find(library, "ippPort", functions.port, missing);
        find(library, "cupsEncryption", functions.encryption, missing);
        find(library, "httpConnect2", functions.connect, missing);
        find(library, "httpSetTimeout", functions.setTimeout, missing);
        find(library, "httpClose", functions.close, missing);
        find(library, "cupsGetNamedDest", functions.getNamedDest, missing);
        find(library, "cupsFreeDests", functions.freeDests, missing);
        find(library, "cupsGetOption", functions.getOption, missing);
        find(library, "cupsAddOption", functions.addOption, missing);
        find(library, "cupsFreeOptions", functions.freeOptions, missing);
        find(library, "cupsCreateJob", functions.createJob, missing);
        find(library, "cupsStartDocument", functions.startDocument, missing);
        find(library, "cupsWriteRequestData", functions.writeRequestData, missing);
        find(library, "cupsFinishDocument", functions.finishDocument, missing);
        find(library, "cupsCancelJob2", functions.cancelJob, missing);
        find(library, "cupsLastErrorString", functions.lastErrorString, missing);
        if (!missing.empty())
            failure = "The printing system's library lacks " + missing + ".";
    });
    // The failure text is kept, so every later print throws the same PrinterError without trying
    // the load again.
    if (!failure.empty())
        throw PrinterError(failure);
    return functions;
}

// libcups asks after every second of silence whether to go on waiting.
constexpr double kWaitStepSeconds = 1.0;

struct Waiting {
    std::stop_token stop;
    int silentSteps = 0;
};

int goOnWaiting(http_t*, void* data) {
    auto* waiting = static_cast<Waiting*>(data);
    // libcups calls this after each silent step; returning 0 abandons the request. It gives up at
    // the first step where the silent seconds reach CupsPrinter::kSilentSeconds, or sooner when a
    // stop is requested.
    ++waiting->silentSteps;
    return !waiting->stop.stop_requested() &&
           waiting->silentSteps * kWaitStepSeconds < CupsPrinter::kSilentSeconds;
}

class CupsConnection : public PrinterConnection {
public:
    explicit CupsConnection(std::stop_token stop) : api_(cups()) {
        waiting_.stop = std::move(stop);
        const char* server = api_.server();
        // Connects in blocking mode (the 1), with the silence limit in milliseconds as the connect
        // timeout; AF_UNSPEC lets the connection use either IPv4 or IPv6.
        http_ = api_.connect(server, api_.port(), nullptr, AF_UNSPEC, api_.encryption(), 1,
                             CupsPrinter::kSilentSeconds * 1000, nullptr);
        if (!http_)
            throw PrinterError("The print server " + std::string(server ? server : "") +
                               " cannot be reached (" + lastError() + ").");
        // The callback is installed before any request, so every call below, including the
        // destination lookup, is bound by the silence limit and the stop token.
        api_.setTimeout(http_, kWaitStepSeconds, goOnWaiting, &waiting_);
        // The user's default printer (their own choice, then the server's).
        startRequest();
        // A null name and instance ask for the default destination.
        dest_ = api_.getNamedDest(http_, nullptr, nullptr);
        if (!dest_) {
            const std::string why = lastError();
            // A constructor that throws does not run the destructor, so the connection is closed
            // here before the throw.
            api_.close(http_);
            throw PrinterError("No printer is set up (" + why + ").");
        }
        name_ = dest_->name;
        const char* media = api_.getOption("media", dest_->num_options, dest_->options);
        // The destination's media option chooses the paper for rendered reports; a missing option
        // becomes "", which paperFor maps to the renderer's default paper.
        paper_ = CupsPrinter::paperFor(media ? media : "");
    }

    ~CupsConnection() override {
        // Frees the single destination getNamedDest returned and closes the connection; both are
        // non-null once construction has succeeded.
        api_.freeDests(1, dest_);
        api_.close(http_);
    }

    PrintedJob print(const PrintJob& job, const std::string& title) override {
        // Raw jobs go to the queue byte for byte with the raw option set. Other jobs are rendered
        // to PDF on the destination's paper; both kinds return the printer's name with the job
        // number.
        if (job.raw)
            return {name_,
                    submit(job.bytes.data(), job.bytes.size(), CUPS_FORMAT_RAW, true, title)};
        const QByteArray pdf =
            ReportPageRenderer(paper_).pdf(job.pages, QString::fromStdString(title));
        return {name_,
                submit(pdf.constData(), std::size_t(pdf.size()), CUPS_FORMAT_PDF, false, title)};
    }

private:
    std::string lastError() const {
        const char* why = api_.lastErrorString();
        return why && *why ? std::string(why) : std::string("unknown reason");
    }

    // Each request starts a fresh silence count, so the limit applies to each step, not to the
    // whole job.
    void startRequest() { waiting_.silentSteps = 0; }

    // One job of one document; the queue's answer to each step is checked, and a job that
    // cannot be completed is cancelled rather than left half sent. Returns the job's number.
    int submit(const char* data, std::size_t size, const char* format, bool raw,
               const std::string& title) {
        cups_option_t* options = nullptr;
        int count = 0;
        if (raw)
            count = api_.addOption("raw", "true", count, &options);
        startRequest();
        const int job = api_.createJob(http_, name_.c_str(), title.c_str(), count, options);
        // The options are freed as soon as the job is created, whatever the result; for a non-raw
        // job count is 0 and options is null.
        api_.freeOptions(count, options);
        // createJob gives 0 when the queue refuses; no job exists then, so there is nothing to
        // cancel.
        if (job == 0)
            throw PrinterError("The printer " + name_ + " did not take the job (" + lastError() +
                               ").");
        const auto fail = [&](const std::string& step) {
            // The reason is read before cancelling, because the cancel request replaces the last
            // error; the caller throws the returned error.
            const std::string why = lastError();
            startRequest();
            api_.cancelJob(http_, name_.c_str(), job, 0);
            return PrinterError("The job for the printer " + name_ + " failed while " + step +
                                " (" + why + ").");
        };
        startRequest();
        if (api_.startDocument(http_, name_.c_str(), job, title.c_str(), format, 1) !=
            HTTP_STATUS_CONTINUE)
            throw fail("starting");
        startRequest();
        if (api_.writeRequestData(http_, data, size) != HTTP_STATUS_CONTINUE)
            throw fail("sending");
        startRequest();
        // finishDocument returns an IPP status; any status above IPP_STATUS_OK_EVENTS_COMPLETE,
        // the end of the successful range, counts as a failure.
        if (api_.finishDocument(http_, name_.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
            throw fail("finishing");
        return job;
    }

    const Cups& api_;
    Waiting waiting_;
    http_t* http_ = nullptr;
    cups_dest_t* dest_ = nullptr;
    std::string name_;
    QPageSize paper_;
};

} // namespace

std::unique_ptr<PrinterConnection> CupsPrinter::connect(std::stop_token stop) {
    return std::make_unique<CupsConnection>(std::move(stop));
}

QPageSize CupsPrinter::paperFor(const std::string& media) {
    // A case-insensitive substring test, with "a4" checked first: "iso_a4_210x297mm" gives A4,
    // "na_letter_8.5x11in" gives Letter, and anything else, "" included, gives the renderer's
    // default paper.
    const QString m = QString::fromStdString(media).toLower();
    if (m.contains(QLatin1String("a4")))
        return QPageSize(QPageSize::A4);
    if (m.contains(QLatin1String("letter")))
        return QPageSize(QPageSize::Letter);
    return ReportPageRenderer::defaultPaper();
}

} // namespace qvoj
