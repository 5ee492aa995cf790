// The two cards of the default library: the blank cover shown before a flash and the describe
// card shown when it ends.
#pragma once

#include <QImage>
#include <QSize>

namespace glancework::librarytool {

// A calm, plain card that tells nothing about the picture under it, of the library's size.
QImage drawBlankCover(QSize size);

// A large prompt to describe and sketch what was just seen, drawn afresh at the library's size.
// Needs a QGuiApplication for its fonts; throws MakingError when neither the Liberation nor the
// DejaVu fonts are installed.
QImage drawDescribeCard(QSize size);

} // namespace glancework::librarytool
