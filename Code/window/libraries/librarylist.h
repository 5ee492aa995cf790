// The list of picture libraries: the description files in the libraries folder, read again when
// an entry comes or goes there (a library made by the library tool while the window is open).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QListWidget>

#include "base/folderwatch.h"

class QSocketNotifier;

// Ordinary files directly in a folder (symbolic links followed), without folders and hidden
// files, as the bytes of their names; unsorted. A folder that cannot be read gives none.
std::vector<std::string> ordinaryFilesIn(const std::string& folder);

class LibraryList : public QListWidget {
    Q_OBJECT
public:
    explicit LibraryList(QWidget* parent);
    ~LibraryList() override;

    // Lists the folder's ordinary files sorted by name without regard to case; nothing selected.
    // The list follows the folder from then on: each time an entry comes, goes or is renamed there,
    // it is refreshed.
    void setFolder(const std::string& folder);
    // Lists the folder again, keeping the selected entry and the one reported last: an entry
    // added since then shows, and nothing counts as a new choice.
    void refresh();
    // The folder listed, as given to setFolder.
    const std::string& folder() const { return folder_; }
    // The entry names in list order, as the bytes the file system gave.
    std::vector<std::string> entries() const;

signals:
    // The selected entry differs from the one reported last. Raised after a selection change,
    // a mouse click or a key release; the entry counts as reported before the signal goes out,
    // so a failing handler is not called again for the same entry.
    void fileChanged(const std::string& entry);
    // A folder was dropped onto the list: the bytes of its path.
    void folderDropped(const std::string& folder);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void reportIfChanged();
    // The folder's files, sorted, in place of the list's entries; nothing selected.
    void fill();

    std::string folder_;
    std::optional<std::string> reported_;
    std::unique_ptr<glancework::FolderWatch> watch_;
    QSocketNotifier* changes_ = nullptr;
};
