// The window's part in the picture libraries: the library list's folder, and the New library
// dialog that makes a library of the user's photos, opened beside the main window.
#pragma once

#include <string>

#include <QObject>
#include <QPointer>

#include "practice/libraryelements.h"
#include "window/libraries/newlibrarydialog.h"

class LibraryList;
class QWidget;

class LibraryControls : public QObject, public glancework::LibraryElements {
public:
    // The dialog opens beside window, clear of keepClear (the picture box).
    LibraryControls(LibraryList* list, QWidget* window, QWidget* keepClear);

    void setListFolder(const std::string& folder) override;
    void showNewLibrary(const std::string& photosFolder) override;
    void stopMaking() override;

    // While it is open.
    NewLibraryDialog* newLibraryDialog() const { return dialog_; }

private:
    LibraryList* list_;
    QWidget* window_;
    QWidget* keepClear_;
    QPointer<NewLibraryDialog> dialog_;
};
