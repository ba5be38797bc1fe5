#pragma once
// The screens' side of the one text conversion: the core keeps Windows-1252 bytes, Qt keeps
// Unicode. Every screen converts through these two, never with QString::fromLatin1 or
// toLocal8Bit, so a name with an accent reads and writes the same everywhere.
#include "core/base/Text.h"

#include <QString>
#include <string>

namespace qvoj {

inline QString toQString(const std::string& singleByte) {
    return QString::fromUtf8(fromSingleByte(singleByte));
}

inline QString toQString(const char* singleByte) {
    return toQString(std::string(singleByte));
}

inline std::string fromQString(const QString& text) {
    return toSingleByte(text.toUtf8().toStdString());
}

} // namespace qvoj
