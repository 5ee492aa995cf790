// "New library…": asks for a folder of photos, a name and a description, and makes the library
// among the user's own while the window stays usable, with progress and a Cancel that leaves
// nothing behind.
#pragma once

#include <string>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class LibraryMakingJob;

class NewLibraryDialog : public QDialog {
    Q_OBJECT
public:
    // librariesFolder: where the library is made; empty when the user has no home folder.
    NewLibraryDialog(std::string librariesFolder, QWidget* parent);

    // A folder of photos dropped onto the window, as the bytes of its path; the name is
    // suggested from it while none is given.
    void setPhotos(const std::string& folder);
    // Before it is first shown: beside the main window, covering none of keepClear.
    void placeBeside(const QWidget* mainWindow, const QWidget* keepClear);

    QLineEdit* photosEdit() const { return photos_; }
    QLineEdit* nameEdit() const { return name_; }
    QPlainTextEdit* descriptionEdit() const { return description_; }
    QRadioButton* cropButton() const { return crop_; }
    QRadioButton* letterboxButton() const { return letterbox_; }
    QRadioButton* standardSizeButton() const { return standardSize_; }
    QRadioButton* largeSizeButton() const { return largeSize_; }
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* makeButton() const { return make_; }
    QPushButton* cancelButton() const { return cancel_; }
    QProgressBar* progressBar() const { return progress_; }
    QLabel* messageLabel() const { return message_; }
    bool making() const;
    // Adds a sentence to the message shown, after what it says.
    void addToMessage(const QString& sentence);

signals:
    void libraryMade();

public slots:
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void choosePhotos();
    void startMaking();
    void finishMaking(const QString& message, bool made);
    void setEditable(bool editable);
    // What the last step or library said is over once the user changes what to make.
    void forgetOutcome();
    void setMessage(const QString& message);
    void fitMessage();
    std::string photosFolder() const;

    std::string librariesFolder_;
    // The bytes of a dropped folder's path, kept while the text shown for it is not edited.
    std::string droppedPhotos_;
    QLineEdit* photos_;
    QPushButton* choose_;
    QLineEdit* name_;
    QPlainTextEdit* description_;
    QRadioButton* crop_;
    QRadioButton* letterbox_;
    QRadioButton* standardSize_;
    QRadioButton* largeSize_;
    QLabel* message_;
    QProgressBar* progress_;
    QPushButton* make_;
    QPushButton* cancel_;
    LibraryMakingJob* job_ = nullptr;
};
