#include "window/libraries/librarycontrols.h"

#include "base/paths.h"
#include "userlibraries/shippedlibraries.h"
#include "window/libraries/librarylist.h"
#include "window/libraries/newlibrarydialog.h"
#include "window/shared/bytetext.h"

LibraryControls::LibraryControls(LibraryList* list, QWidget* window, QWidget* keepClear)
    : QObject(window), list_(list), window_(window), keepClear_(keepClear)
{
}

void LibraryControls::setListFolder(const std::string& folder)
{
    list_->setFolder(folder);
}

void LibraryControls::showNewLibrary(const std::string& photosFolder)
{
    if (!dialog_) {
        dialog_ = new NewLibraryDialog(glancework::userLibrariesFolder(), window_);
        dialog_->setAttribute(Qt::WA_DeleteOnClose);
        dialog_->placeBeside(window_, keepClear_);
        // Started as glancework, the list shows the user's libraries: the new one appears. Started
        // as Blinkframe in another folder, the list keeps to that folder's libraries, so say where
        // the new one can be seen rather than leave the user looking for it.
        connect(dialog_, &NewLibraryDialog::libraryMade, this, [this] {
            list_->refresh();
            if (!glancework::sameFolder(list_->folder(), glancework::userLibrariesFolder()))
                dialog_->addToMessage(
                    QStringLiteral("This window lists only the libraries in \"%1\"; glancework, the installed "
                                   "program, lists yours beside the shipped ones.")
                        .arg(fromBytes(list_->folder())));
        });
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
    if (!photosFolder.empty())
        dialog_->setPhotos(photosFolder);
}

void LibraryControls::stopMaking()
{
    // The dialog's making job cancels and waits for its thread, at most one photo's time.
    delete dialog_.data();
}
