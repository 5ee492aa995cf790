#include "window/libraries/librarylist.h"

#include <algorithm>

#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSocketNotifier>

#include "base/paths.h"

namespace {

constexpr int kNameRole = Qt::UserRole;

QString displayName(const std::string& name)
{
    // Names are shown as UTF-8 where they are; control characters such as a newline in a name
    // would break the list's rows, so they show as the replacement character.
    QString text = QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar::ReplacementCharacter;
    }
    return text;
}

// The local folder a drag carries, as the bytes of its path: a file manager's URI is percent-
// encoded bytes, decoded here without passing through text. Empty when it carries no folder.
std::string draggedFolder(const QMimeData* data)
{
    const QString uriList = QStringLiteral("text/uri-list");
    if (data == nullptr || !data->hasFormat(uriList))
        return {};
    for (const QByteArray& line : data->data(uriList).split('\n')) {
        QByteArray uri = line.trimmed();
        if (uri.isEmpty() || uri.startsWith('#'))
            continue;
        if (uri.startsWith("file://localhost/"))
            uri = uri.mid(16);
        else if (uri.startsWith("file:///"))
            uri = uri.mid(7);
        else
            return {};
        std::string path = QByteArray::fromPercentEncoding(uri).toStdString();
        if (!glancework::isFolder(path))
            return {};
        return path;
    }
    return {};
}

} // namespace

std::vector<std::string> ordinaryFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (std::string& name : glancework::visibleNames(folder)) {
        if (glancework::isRegularFile(folder + "/" + name))
            names.push_back(std::move(name));
    }
    return names;
}

LibraryList::LibraryList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A name wider than the list ends in an ellipsis rather than growing a scroll bar.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    connect(this, &QListWidget::itemSelectionChanged, this, &LibraryList::reportIfChanged);
    setAcceptDrops(true);
}

LibraryList::~LibraryList()
{
    // Before the watch it waits on closes.
    delete changes_;
}

void LibraryList::setFolder(const std::string& folder)
{
    folder_ = folder;
    delete changes_;
    changes_ = nullptr;
    watch_ = std::make_unique<glancework::FolderWatch>(folder);
    if (watch_->descriptor() >= 0) {
        changes_ = new QSocketNotifier(watch_->descriptor(), QSocketNotifier::Read, this);
        connect(changes_, &QSocketNotifier::activated, this, [this] {
            if (watch_->takeChanges())
                refresh();
        });
    }
    // What was reported is of the folder before; a refresh of the same folder keeps it.
    reported_.reset();
    fill();
}

void LibraryList::fill()
{
    std::vector<std::pair<QString, std::string>> named;
    for (std::string& name : ordinaryFilesIn(folder_))
        named.emplace_back(displayName(name), std::move(name));
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        const int order = QString::compare(a.first, b.first, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.second < b.second;
    });

    const QSignalBlocker quiet(this);
    clear();
    for (const auto& [text, name] : named) {
        auto* item = new QListWidgetItem(text, this);
        item->setData(kNameRole, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
    }
    setCurrentRow(-1);
}

void LibraryList::refresh()
{
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) {
        fill();
        return;
    }
    const QByteArray selectedName = selected.front()->data(kNameRole).toByteArray();
    fill();
    const QSignalBlocker quiet(this);
    for (int row = 0; row < count(); ++row) {
        if (item(row)->data(kNameRole).toByteArray() == selectedName)
            setCurrentRow(row);
    }
}

std::vector<std::string> LibraryList::entries() const
{
    std::vector<std::string> names;
    for (int row = 0; row < count(); ++row)
        names.push_back(item(row)->data(kNameRole).toByteArray().toStdString());
    return names;
}

void LibraryList::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    reportIfChanged();
}

void LibraryList::keyReleaseEvent(QKeyEvent* event)
{
    QListWidget::keyReleaseEvent(event);
    reportIfChanged();
}

void LibraryList::reportIfChanged()
{
    const QList<QListWidgetItem*> selected = selectedItems();
    // With nothing selected there is no file to report.
    if (selected.isEmpty())
        return;
    const std::string entry = selected.front()->data(kNameRole).toByteArray().toStdString();
    if (reported_ == entry)
        return;
    reported_ = entry;
    emit fileChanged(entry);
}

void LibraryList::dragEnterEvent(QDragEnterEvent* event)
{
    if (draggedFolder(event->mimeData()).empty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void LibraryList::dragMoveEvent(QDragMoveEvent* event)
{
    if (draggedFolder(event->mimeData()).empty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void LibraryList::dropEvent(QDropEvent* event)
{
    const std::string folder = draggedFolder(event->mimeData());
    if (folder.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit folderDropped(folder);
}
