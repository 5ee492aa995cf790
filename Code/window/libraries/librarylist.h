// The list of picture libraries: the description files in the libraries folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QListWidget>

// Ordinary files directly in a folder (symbolic links followed), without folders and hidden
// files, as the bytes of their names; unsorted. A folder that cannot be read gives none.
std::vector<std::string> ordinaryFilesIn(const std::string& folder);

class LibraryList : public QListWidget {
    Q_OBJECT
public:
    explicit LibraryList(QWidget* parent);

    // Lists the folder's ordinary files sorted by name without regard to case; nothing selected.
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

    std::string folder_;
    std::optional<std::string> reported_;
};
