// Bytes as the program keeps them (names, messages, descriptions), as text for Qt to show.
#pragma once

#include <string>

#include <QString>

// UTF-8; a byte that is not valid there shows as U+FFFD.
inline QString fromBytes(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
