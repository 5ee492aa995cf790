// The two cards of the default library: the blank cover shown before a flash and the describe
// card shown when it ends.
#pragma once

#include <QImage>

namespace glancework::librarytool {

// A calm, plain card that tells nothing about the picture under it.
QImage drawBlankCover();

// A large prompt to describe and sketch what was just seen. Needs a QGuiApplication for its
// fonts; throws MakingError when neither the Liberation nor the DejaVu fonts are installed.
QImage drawDescribeCard();

} // namespace glancework::librarytool
