/*
 * Shows a failure in a modal box and lets the button pressed decide whether the process goes on.
 */
#include "window/shared/errorreport.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

QString errorDialogText(const std::string& message)
{
    QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    // The empty test comes first because back() on an empty string is undefined. "Disk full" gains
    // a full stop, "Disk full." stays as it is.
    if (!message.empty() && message.back() != '.')
        text += QLatin1Char('.');
    return text + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
}

QString errorDialogTitle()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void showErrorDialog(QWidget* parent, const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, errorDialogTitle(), errorDialogText(message),
                    QMessageBox::Ok | QMessageBox::Abort, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // _Exit skips destructors, atexit handlers and the flushing of stdio buffers.
    if (box.exec() == QMessageBox::Abort)
        std::_Exit(0);
}
