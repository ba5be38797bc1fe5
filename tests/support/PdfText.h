#pragma once
// What a PDF of report pages shows, read back with poppler's pdftotext: every word is put
// back at the line and column its position on the sheet gives, so a test compares the text
// and where each piece of it stands, not only the words.
#include "app/shell/TextBridge.h"
#include "core/scoring/PrintLayout.h"
#include "core/scoring/ReportPages.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QXmlStreamReader>
#include <cmath>
#include <vector>

namespace qvoj::test {

using PageLines = std::vector<QStringList>;

inline bool havePdfTools() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The pages' lines as they should read: trailing blanks and trailing empty lines dropped.
inline PageLines expectedLines(const ReportPages& pages) {
    PageLines out;
    for (const auto& page : pages.pages) {
        QStringList lines;
        for (const std::string& line : page) {
            QString l = toQString(line);
            while (l.endsWith(QLatin1Char(' ')))
                l.chop(1);
            lines << l;
        }
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        out.push_back(lines);
    }
    return out;
}

// The PDF's pages, laid out as `plan` placed them on sheets `sheetWidth` points wide.
inline PageLines pdfLines(const QString& pdf, const ReportSheetLayout& plan, double sheetWidth) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    tool.waitForFinished(30000);
    QXmlStreamReader xml(tool.readAllStandardOutput());
    const double pitch = (sheetWidth - 2 * plan.left) / plan.columns;
    PageLines out;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("page")) {
            out.emplace_back();
        } else if (xml.name() == QLatin1String("word") && !out.empty()) {
            const double x = xml.attributes().value(QLatin1String("xMin")).toDouble();
            const double y = xml.attributes().value(QLatin1String("yMin")).toDouble();
            const QString word = xml.readElementText();
            const int line = int(std::lround((y - plan.top) / plan.lineStep));
            const int column = int(std::lround((x - plan.left) / pitch));
            QStringList& lines = out.back();
            while (lines.size() <= line)
                lines << QString();
            QString& l = lines[line];
            if (l.size() < column)
                l += QString(column - l.size(), QLatin1Char(' '));
            l.replace(column, word.size(), word);
        }
    }
    return out;
}

inline int pdfPageCount(const QString& pdf) {
    QProcess tool;
    tool.start(QStringLiteral("pdfinfo"), {pdf});
    tool.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace qvoj::test
