/*
 * Encodes, parses and checks activity-log lines. Each line is tab-separated escaped fields
 * followed by a lowercase SHA-256 hex hash, taken over the previous line, a line feed, and this
 * line up to its hash, so every line is chained to the one before it. EncodeLogLine builds and
 * hashes a line, and ParseLogLine reverses the escaping and checks each field's shape. readLog
 * splits a log's bytes at line feeds, parses each piece, and walks the chain to judge the log
 * foreign, broken or cut short at its end. It also records the last chained line and where it
 * ends, so a writer can continue after it. ReadActivityLog keeps the parsed records as well as the
 * verdict, and CheckActivityLog keeps only the verdict.
 */
#include "core/audit/LogFormat.h"

#include <array>
#include <sodium.h>
#include <stdexcept>

namespace qvoj {

namespace {

constexpr std::size_t kHashHexLength = 2 * crypto_hash_sha256_BYTES;
// Details sit between the ID and the hash, so a line holds at least these seven fields.
constexpr std::size_t kFixedFields = 7; // time, user, version, event, slot, ID, hash
constexpr char kHexDigits[] = "0123456789abcdef";

// The length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t utf8Length(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(0);
    std::size_t n;
    char32_t cp;
    if (b < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, and lead bytes from 0xF5 up would
    // encode past U+10FFFF, so both fall to the final branch.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of `s` is rejected before any of its continuation bytes are
    // read.
    if (s.size() < n)
        return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        // Example: E2 82 AC starts with cp = 2, becomes 0x82 after the second byte and 0x20AC
        // after the third, so the length is 3.
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // Indexed by `n`, this is the smallest code point that needs n bytes; E0 80 80 decodes to 0,
    // below 0x800, and is rejected as overlong.
    static constexpr std::array<char32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

void appendHexByte(std::string& out, unsigned char b) {
    out += "\\x";
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0xF];
}

// Escaped so that a field holds no tab or line end, and a line shows nothing that could drive
// a terminal or printer: C0 and C1 control characters and bytes that are not UTF-8 are \xHH.
void appendEscaped(std::string& out, std::string_view s) {
    // The backslash is doubled so that every backslash in the output starts an escape that
    // unescape can reverse.
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        switch (b) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (b < 0x20 || b == 0x7F) {
                appendHexByte(out, b);
            } else if (b < 0x80) {
                out += static_cast<char>(b);
            } else if (const std::size_t n = utf8Length(s.substr(i)); n == 0) {
                appendHexByte(out, b);
            } else if (n == 2 && b == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
                appendHexByte(out, b); // a C1 control character, U+0080 to U+009F
                appendHexByte(out, static_cast<unsigned char>(s[i + 1]));
                i += 2;
                continue;
            } else {
                out.append(s.substr(i, n));
                i += n;
                continue;
            }
        }
        ++i;
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Returns nothing on a trailing lone backslash, an unknown escape letter, or \x without two hex
// digits. Uppercase hex is accepted, although the encoder writes only lowercase.
std::optional<std::string> unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size())
            return std::nullopt;
        switch (s[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 'x': {
            // `i` is at the 'x', so both s[i + 1] and s[i + 2] must exist.
            if (i + 2 >= s.size())
                return std::nullopt;
            const int hi = hexValue(s[i + 1]);
            const int lo = hexValue(s[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

// Exactly 64 lowercase hex digits, the form that chainHash and Sha256Hex produce.
bool isHash(std::string_view s) {
    if (s.size() != kHashHexLength)
        return false;
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// "2026-12-12T14:03:07+01:00"
bool isTimestamp(std::string_view s) {
    // Checks shape only. 'd' is any digit and '+' is either sign, so digits out of range, such as
    // month 13, still pass.
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd+dd:dd";
    if (s.size() != kShape.size())
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char want = kShape[i];
        if (want == 'd'   ? (s[i] < '0' || s[i] > '9')
            : want == '+' ? (s[i] != '+' && s[i] != '-')
                          : s[i] != want)
            return false;
    }
    return true;
}

// The first line of a log is hashed with an empty previous line, so its hash covers "\n" followed
// by the line itself.
std::string chainHash(std::string_view previousLine, std::string_view lineUpToHash) {
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    const auto feed = [&](std::string_view b) {
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(b.data()),
                                  b.size());
    };
    feed(previousLine);
    feed("\n");
    feed(lineUpToHash);
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256_final(&state, digest.data());
    std::string hex;
    for (const unsigned char b : digest) {
        hex += kHexDigits[b >> 4];
        hex += kHexDigits[b & 0xF];
    }
    return hex;
}

// Always yields at least one field. A tab at the end leaves an empty last field, so "a\tb\t" gives
// "a", "b" and "".
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

std::string lineRef(int line) {
    return "line " + std::to_string(line);
}

} // namespace

// With duplicate keys, the first one wins.
std::optional<std::string> LogEntry::detail(std::string_view key) const {
    for (const LogDetail& d : details)
        if (d.key == key)
            return d.value;
    return std::nullopt;
}

std::string Sha256Hex(std::string_view bytes) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
    std::string hex;
    for (const unsigned char b : digest) {
        hex += kHexDigits[b >> 4];
        hex += kHexDigits[b & 0xF];
    }
    return hex;
}

std::string EscapeLogField(std::string_view text) {
    std::string out;
    appendEscaped(out, text);
    return out;
}

// Throws invalid_argument on a slot outside 0 to 9999, a time not shaped like isTimestamp's
// pattern, or a detail key that is empty or holds '='. Values may hold '=', because the parser
// splits at the first one.
std::string EncodeLogLine(const LogEntry& e, std::string_view previousLine) {
    if (e.slot < 0 || e.slot > 9999)
        throw std::invalid_argument("a log line's slot must be 0 to 9999");
    if (!isTimestamp(e.time))
        throw std::invalid_argument("a log line's time must read like 2026-12-12T14:03:07+01:00");
    std::string line;
    const auto field = [&](std::string_view s) {
        appendEscaped(line, s);
        line += '\t';
    };
    field(e.time);
    field(e.user);
    field(e.version);
    field(e.event);
    // Slot 0 is written as an empty field, so ParseLogLine never sees "0".
    field(e.slot == 0 ? std::string() : std::to_string(e.slot));
    field(e.id);
    for (const LogDetail& d : e.details) {
        if (d.key.empty() || d.key.find('=') != std::string::npos)
            throw std::invalid_argument("a log detail's key must be a word without \"=\"");
        field(d.key + "=" + d.value);
    }
    // Every field, the last included, ends in a tab. The hash covers the escaped text up to and
    // including that tab, so a checker can recompute it from the bytes exactly as stored.
    return line + chainHash(previousLine, line);
}

// Checks only the shape of the fields, not the chain hash. The time field is taken without
// unescaping, since isTimestamp admits no backslash.
std::optional<LogRecord> ParseLogLine(std::string_view line) {
    const std::vector<std::string_view> f = splitTabs(line);
    if (f.size() < kFixedFields || !isHash(f.back()) || !isTimestamp(f[0]))
        return std::nullopt;
    LogRecord r;
    r.time = std::string(f[0]);
    r.hash = std::string(f.back());
    std::string* const texts[] = {&r.user, &r.version, &r.event};
    for (std::size_t i = 0; i < 3; ++i) {
        auto text = unescape(f[i + 1]);
        if (!text)
            return std::nullopt;
        *texts[i] = std::move(*text);
    }
    if (r.event.empty())
        return std::nullopt;
    if (!f[4].empty()) {
        // At most four digits with no leading zero: "0042" and "0" are rejected, matching what
        // EncodeLogLine writes.
        if (f[4].size() > 4 || f[4].front() == '0')
            return std::nullopt;
        for (const char c : f[4]) {
            if (c < '0' || c > '9')
                return std::nullopt;
            r.slot = r.slot * 10 + (c - '0');
        }
    }
    auto id = unescape(f[5]);
    if (!id)
        return std::nullopt;
    r.id = std::move(*id);
    // Fields 6 up to, but not including, the last are details; the last field is the hash.
    for (std::size_t i = 6; i + 1 < f.size(); ++i) {
        auto text = unescape(f[i]);
        if (!text)
            return std::nullopt;
        const std::size_t eq = text->find('=');
        if (eq == 0 || eq == std::string::npos)
            return std::nullopt;
        r.details.push_back({text->substr(0, eq), text->substr(eq + 1)});
    }
    return r;
}

namespace {

ActivityLogContents readLog(std::string_view bytes, bool keepRecords) {
    struct Piece {
        std::size_t start;
        std::string_view text;
        bool ended;
    };
    std::vector<Piece> pieces;
    // A final line feed adds no empty piece, while bytes after the last line feed form a piece
    // marked as not ended. Empty bytes give no pieces and a line count of 0.
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t lf = bytes.find('\n', start);
        if (lf == std::string_view::npos) {
            pieces.push_back({start, bytes.substr(start), false});
            break;
        }
        pieces.push_back({start, bytes.substr(start, lf - start), true});
        start = lf + 1;
    }

    ActivityLogContents out;
    LogCheck& c = out.check;
    c.lines = static_cast<int>(pieces.size());
    // Once a verdict is set, later lines are still parsed for the records but are no longer
    // judged.
    bool decided = false;
    const auto fail = [&](LogCheck::State state, int line, std::string problem) {
        c.state = state;
        c.badLine = line;
        c.problem = std::move(problem);
        decided = true;
    };
    const auto notOurs = [&] {
        fail(LogCheck::State::Foreign, 1,
             "line 1 is not the start of an activity log of this program");
    };

    bool haveChain = false;
    // Line numbers start at 1, so 0 means no run of unreadable lines is pending.
    int junkLine = 0; // first line of a run of incomplete lines since the chain's last line
    std::size_t junkStart = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        const int lineNo = static_cast<int>(i) + 1;
        std::optional<LogRecord> rec = ParseLogLine(p.text);
        if (!rec) {
            if (!decided && junkLine == 0) {
                junkLine = lineNo;
                junkStart = p.start;
            }
            continue;
        }
        rec->line = lineNo;
        if (keepRecords)
            out.records.push_back(*rec);
        if (decided)
            continue;

        // Dropping the 64 hash characters leaves the line up to its hash, including the tab that
        // EncodeLogLine hashed.
        const bool follows =
            rec->hash == chainHash(haveChain ? std::string_view(c.lastLine) : std::string_view(),
                                   p.text.substr(0, p.text.size() - kHashHexLength));
        if (!haveChain) {
            // The first readable line must be the file's first line and must be the start event;
            // anything earlier makes the log foreign rather than broken.
            if (junkLine != 0 || rec->event != kLogStartedEvent) {
                notOurs();
            } else if (const auto format = rec->detail("format"); format != kLogFormat) {
                fail(LogCheck::State::Foreign, 1,
                     "line 1 starts a log of format " + format.value_or("(none)") +
                         ", which this version of the program does not write");
            } else if (!follows) {
                fail(LogCheck::State::Broken, 1, "line 1 does not match its hash: it was changed");
            }
        } else if (junkLine != 0) {
            // Only the line that records the incomplete bytes may follow them, naming them
            // exactly.
            const std::string_view torn = bytes.substr(junkStart, p.start - junkStart);
            if (!(follows && rec->event == kIncompleteLineEvent &&
                  rec->detail("bytes") == std::to_string(torn.size()) &&
                  rec->detail("sha256") == Sha256Hex(torn)))
                fail(LogCheck::State::Broken, junkLine,
                     lineRef(junkLine) + " is not a whole log line: it was changed or put in");
            junkLine = 0;
        } else if (!follows) {
            fail(LogCheck::State::Broken, lineNo,
                 lineRef(lineNo) +
                     " does not follow from the line before it: a line was changed, removed or "
                     "moved here");
        } else if (rec->event == kIncompleteLineEvent) {
            fail(LogCheck::State::Broken, lineNo,
                 lineRef(lineNo) + " records an incomplete line that is no longer there");
        }
        if (decided)
            continue;
        haveChain = true;
        c.lastLine = std::string(p.text);
        // Points just past this line's line feed when it has one; bytes from here on are what a
        // writer treats as torn.
        c.chainEnd = p.start + p.text.size() + (p.ended ? 1 : 0);
        c.lastLineEnded = p.ended;
    }
    // Unreadable bytes after the chain that no line accounts for.
    if (!decided && junkLine != 0) {
        // A write cut short leaves bytes without a line end; whole lines that do not read
        // were written by something else.
        if (!haveChain)
            notOurs();
        else if (pieces.back().ended)
            fail(LogCheck::State::Broken, junkLine,
                 lineRef(junkLine) + " is not a whole log line: it was changed or put in");
        else
            fail(LogCheck::State::TornTail, junkLine,
                 lineRef(junkLine) +
                     " is incomplete: a write was cut short (a crash, a power cut or a full "
                     "disk); the lines before it hold");
    }
    return out;
}

} // namespace

ActivityLogContents ReadActivityLog(std::string_view bytes) {
    return readLog(bytes, true);
}

LogCheck CheckActivityLog(std::string_view bytes) {
    return readLog(bytes, false).check;
}

// Any state other than Intact is described by the problem text that readLog set.
std::string DescribeLogCheck(const LogCheck& check, const std::string& fileName) {
    if (check.state == LogCheck::State::Intact)
        return fileName + ": " + std::to_string(check.lines) + " lines, every one in the chain";
    return fileName + ": " + check.problem;
}

} // namespace qvoj
