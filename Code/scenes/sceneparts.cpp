/*
 * Lists the cut-outs and backgrounds when constructed, then reads each picture when it is first
 * asked for, prepares it for the box and keeps it in memory up to a byte limit. An index into
 * either list also picks that picture's entry in the left-out reasons, where an empty string means
 * usable. A picture that cannot be read gets a reason there and is not tried again. The mutex
 * guards the reasons and the kept pictures, and is not held while a picture is read.
 */
#include "scenes/sceneparts.h"

#include <algorithm>
#include <cctype>

#include "base/paths.h"
#include "librarymaking/librarymaker.h"
#include "librarymaking/pictureio.h"
#include "scenes/sceneshape.h"

namespace glancework::scenes {

using namespace librarymaking;

namespace {

// A folder that cannot be read, or whose listing throws MakingError, counts as empty rather than
// stopping the construction.
std::vector<std::string> filesIn(const std::string& folder, Entry wanted)
{
    if (!canReadFolder(folder))
        return {};
    try {
        return listFolder(folder, wanted);
    } catch (const MakingError&) {
        return {};
    }
}

std::string fileName(const std::string& path)
{
    // Without a slash, rfind gives npos and npos + 1 wraps round to 0, so the whole path comes
    // back.
    return path.substr(path.rfind('/') + 1);
}

// Files directly in the folder get an empty kind; those in a subfolder take its name as their
// kind. With the prefix "objects/", dog/rex_2.png is recorded as objects/dog/rex_2.png with the
// name "rex"; with no prefix the full path is recorded.
void listCutOuts(const std::string& folder, const std::string& prefix, std::vector<CutOutEntry>& entries)
{
    const auto add = [&](const std::string& path, const std::string& kind) {
        const std::string name = fileName(path);
        entries.push_back({kind, nameFromFile(name), prefix.empty() ? path : prefix + (kind.empty() ? "" : kind + "/") + name,
                           path});
    };
    for (const std::string& path : filesIn(folder, Entry::File))
        add(path, "");
    for (const std::string& kindFolder : filesIn(folder, Entry::Folder)) {
        for (const std::string& path : filesIn(kindFolder, Entry::File))
            add(path, fileName(kindFolder));
    }
}

void listBackgrounds(const std::string& folder, const std::string& prefix, std::vector<BackgroundEntry>& entries)
{
    for (const std::string& path : filesIn(folder, Entry::File))
        entries.push_back({prefix.empty() ? path : prefix + fileName(path), path});
}

// Cuts the image down to the smallest box round its pixels above kSurroundAlpha, since the
// composer sizes and stands an object by its image's edges. Null when no pixel is above it: right
// is then still -1.
QImage trimTransparentSurround(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int left = argb.width(), right = -1, top = argb.height(), bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) <= kSurroundAlpha)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    return argb.copy(left, top, right - left + 1, bottom - top + 1);
}

// Both sides must be large enough: a cut-out read for 1280 x 960 serves a 640 x 480 box, but one
// read for 1280 x 400 does not.
bool covers(QSize kept, QSize wanted)
{
    return kept.width() >= wanted.width() && kept.height() >= wanted.height();
}

} // namespace

// Turns a file name into lower-case words without the extension or a number at the end:
// "Red_Fox-02.png" becomes "red fox 02", then "red fox".
std::string nameFromFile(const std::string& fileName)
{
    std::string stem = fileName.substr(0, fileName.rfind('.'));
    // A name such as ".png" has nothing before its last dot, so all of it is used.
    if (stem.empty())
        stem = fileName;
    std::string words;
    for (const char c : stem)
        words += c == '-' || c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t end = words.find_last_not_of("0123456789 ");
    // A name that is only a number stays one.
    if (end != std::string::npos)
        words.erase(end + 1);
    // Leading separators have become spaces and go here: "_7.png" gives "7".
    const auto first = words.find_first_not_of(' ');
    return first == std::string::npos ? words : words.substr(first);
}

SceneParts::SceneParts(const std::string& folder)
{
    listCutOuts(folder + "/objects", "objects/", cutOuts_);
    listBackgrounds(folder + "/backgrounds", "backgrounds/", backgrounds_);
    cutOutLeftOut_.resize(cutOuts_.size());
    backgroundLeftOut_.resize(backgrounds_.size());
}

// With two separate folders, entries are recorded by their full paths, as the empty prefixes ask.
SceneParts::SceneParts(const std::string& objectsFolder, const std::string& backgroundsFolder)
{
    listCutOuts(objectsFolder, "", cutOuts_);
    listBackgrounds(backgroundsFolder, "", backgrounds_);
    cutOutLeftOut_.resize(cutOuts_.size());
    backgroundLeftOut_.resize(backgrounds_.size());
}

bool SceneParts::cutOutLeftOut(std::size_t index) const
{
    const std::lock_guard lock(mutex_);
    return !cutOutLeftOut_.at(index).empty();
}

bool SceneParts::backgroundLeftOut(std::size_t index) const
{
    const std::lock_guard lock(mutex_);
    return !backgroundLeftOut_.at(index).empty();
}

// Counts the empty reasons, so the number can fall as pictures are read and found unusable.
std::size_t SceneParts::usableCutOuts() const
{
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count(cutOutLeftOut_.begin(), cutOutLeftOut_.end(), std::string()));
}

std::size_t SceneParts::usableBackgrounds() const
{
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count(backgroundLeftOut_.begin(), backgroundLeftOut_.end(), std::string()));
}

// Null means the cut-out is left out, now or earlier. NotAPicture is what leaves it out for good;
// another exception goes on to the caller, and the cut-out may be tried again.
QImage SceneParts::cutOut(std::size_t index, QSize box)
{
    if (cutOutLeftOut(index))
        return {};
    if (QImage image = kept(false, index, box); !image.isNull())
        return image;
    QImage image;
    try {
        image = trimTransparentSurround(readPicture(cutOuts_.at(index).path, box));
        if (image.isNull())
            throw NotAPicture("nothing in it is opaque");
    } catch (const NotAPicture& error) {
        const std::lock_guard lock(mutex_);
        leaveOut(cutOutLeftOut_, index, error.what());
        return {};
    }
    keep(false, index, box, image);
    return image;
}

QImage SceneParts::background(std::size_t index, QSize box)
{
    if (backgroundLeftOut(index))
        return {};
    if (QImage image = kept(true, index, box); !image.isNull())
        return image;
    QImage photo;
    try {
        // A scene shows just a crop of the photo, so more pixels than the box holds are asked for.
        photo = readPicture(backgrounds_.at(index).path, box * 2);
    } catch (const NotAPicture& error) {
        const std::lock_guard lock(mutex_);
        leaveOut(backgroundLeftOut_, index, error.what());
        return {};
    }
    // Kept no larger than the closest crop needs.
    const SceneShape shape(box);
    const double keepWidth = box.width() / kClosestCrop;
    // The widest crop of the box's shape that the photo allows. The closest one is kClosestCrop
    // times that, so at keepWidth it still has the box's full width in pixels. If this is 3000 and
    // keepWidth 2000, the photo shrinks to two thirds; a smaller photo is never enlarged.
    const double cropWidth = std::min<double>(photo.width(), shape.widthFor(photo.height()));
    if (cropWidth > keepWidth)
        photo = photo.scaled(photo.size() * (keepWidth / cropWidth), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    photo = photo.convertToFormat(QImage::Format_RGB32);
    keep(true, index, box, photo);
    return photo;
}

// Reads every part for the sake of the reasons, dropping the images returned; they stay in memory
// as far as the byte limit allows.
std::vector<LeftOutPart> SceneParts::loadAll(QSize box)
{
    for (std::size_t i = 0; i < cutOuts_.size(); ++i)
        cutOut(i, box);
    for (std::size_t i = 0; i < backgrounds_.size(); ++i)
        background(i, box);
    std::vector<LeftOutPart> leftOut;
    // Locked after the loops above, because cutOut() and background() take the same mutex
    // themselves.
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < cutOuts_.size(); ++i) {
        if (!cutOutLeftOut_[i].empty())
            leftOut.push_back({cutOuts_[i].path, cutOutLeftOut_[i]});
    }
    for (std::size_t i = 0; i < backgrounds_.size(); ++i) {
        if (!backgroundLeftOut_[i].empty())
            leftOut.push_back({backgrounds_[i].path, backgroundLeftOut_[i]});
    }
    return leftOut;
}

// Drops nothing itself: a lower limit is applied when keep() next makes room for a picture.
void SceneParts::setKeptBytes(std::int64_t bytes)
{
    const std::lock_guard lock(mutex_);
    mostKeptBytes_ = bytes;
}

QImage SceneParts::kept(bool background, std::size_t index, QSize box)
{
    const std::lock_guard lock(mutex_);
    for (Kept& entry : kept_) {
        // A cut-out is the same for every box unless it is a JPEG decoded smaller; a background
        // is fitted to its box.
        if (entry.background == background && entry.index == index
            && (background ? entry.box == box : covers(entry.box, box))) {
            // The counter serves as a clock: the entry with the lowest lastUse is the first that
            // keep() drops.
            entry.lastUse = ++uses_;
            return entry.image;
        }
    }
    return {};
}

// Drops the pictures used longest ago until the new one fits. With a limit of 100, 40 and 50 kept
// and 30 to add, the 40 goes if it is the older, leaving 80 in all.
void SceneParts::keep(bool background, std::size_t index, QSize box, QImage image)
{
    const std::lock_guard lock(mutex_);
    const std::int64_t bytes = image.sizeInBytes();
    // A picture larger than the whole limit would empty the store and still not fit, so it is
    // turned away first.
    if (bytes > mostKeptBytes_)
        return;
    while (keptBytes_ + bytes > mostKeptBytes_ && !kept_.empty()) {
        const auto oldest = std::min_element(kept_.begin(), kept_.end(),
                                             [](const Kept& a, const Kept& b) { return a.lastUse < b.lastUse; });
        keptBytes_ -= oldest->image.sizeInBytes();
        kept_.erase(oldest);
    }
    keptBytes_ += bytes;
    kept_.push_back({background, index, box, std::move(image), ++uses_});
}

// The caller must hold the mutex. An empty reason is replaced, as it would mark the part as
// usable.
void SceneParts::leaveOut(std::vector<std::string>& reasons, std::size_t index, std::string reason)
{
    reasons.at(index) = reason.empty() ? "cannot be read" : std::move(reason);
}

} // namespace glancework::scenes
