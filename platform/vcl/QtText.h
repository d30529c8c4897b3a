// Texts across the Qt boundary: the library's API speaks UTF-16 rtl::UnicodeString, Qt speaks
// QString; only the library's own sources convert.
#pragma once

#include "rtl/System.h"

#include <QString>

namespace vcl {

inline QString ToQString(const rtl::UnicodeString& s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

inline rtl::UnicodeString FromQString(const QString& s) {
    return rtl::UnicodeString(reinterpret_cast<const char16_t*>(s.utf16()),
                              static_cast<std::size_t>(s.size()));
}

} // namespace vcl
