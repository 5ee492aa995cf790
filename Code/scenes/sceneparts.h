// What scenes are made of: cut-out photographs of objects, each of a kind, and photographed
// backgrounds. The catalogue comes from the folders' listing; a part is decoded when a scene
// first needs it and kept for the next, within a bound. A part that cannot be read is left out
// from then on, never a reason to fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <QImage>
#include <QSize>

namespace glancework::scenes {

struct CutOutEntry {
    std::string kind; // its folder's name; empty for a file directly in the objects folder
    std::string name; // its file name as words: "apple-granny-smith.png" is "apple granny smith"
    std::string file; // relative to the parts' folder: "objects/fruit/apple-granny-smith.png"
    std::string path; // where it is read from
};

struct BackgroundEntry {
    std::string file;
    std::string path;
};

// Alpha at or below this counts as a cut-out's transparent surround, outside its box: stamps
// often carry faint haze around the object that would otherwise stretch the box.
constexpr int kSurroundAlpha = 24;

// A part that could not be used, and why, in words for a warning.
struct LeftOutPart {
    std::string path;
    std::string reason;
};

// The file name as words: the extension dropped, "-" and "_" as spaces, lower case, and a
// number at the end dropped, since it only tells copies apart ("frog-1" is "frog").
std::string nameFromFile(const std::string& fileName);

class SceneParts {
public:
    // The scene parts' folder: objects/KIND/FILE, and FILE directly in objects/ of no kind, and
    // backgrounds/FILE. Either folder missing or unreadable gives no parts of that sort.
    explicit SceneParts(const std::string& folder);
    // Two folders of any names, as the library tool is given them; files are named by their path.
    SceneParts(const std::string& objectsFolder, const std::string& backgroundsFolder);
    SceneParts(const SceneParts&) = delete;
    SceneParts& operator=(const SceneParts&) = delete;

    // In a fixed order: files directly in the objects folder, then each kind's, by name.
    const std::vector<CutOutEntry>& cutOuts() const { return cutOuts_; }
    const std::vector<BackgroundEntry>& backgrounds() const { return backgrounds_; }

    // The cut-out trimmed to what is not (almost) transparent, ARGB32 premultiplied; null when it
    // cannot be read or nothing in it is opaque, and then left out from now on. A JPEG file is
    // decoded at least as large as box.
    QImage cutOut(std::size_t index, QSize box);
    // The background as RGB32, no larger than the closest crop of a scene of box's size needs;
    // null when it cannot be read, and then left out.
    QImage background(std::size_t index, QSize box);
    bool cutOutLeftOut(std::size_t index) const;
    bool backgroundLeftOut(std::size_t index) const;
    // How many are not left out.
    std::size_t usableCutOuts() const;
    std::size_t usableBackgrounds() const;

    // Decodes every part for scenes of box's size and keeps it (within the bound); returns those
    // left out, cut-outs first.
    std::vector<LeftOutPart> loadAll(QSize box);

    // How many bytes of decoded parts are kept at most; the least recently used go first.
    void setKeptBytes(std::int64_t bytes);

private:
    struct Kept {
        bool background = false;
        std::size_t index = 0;
        QSize box;
        QImage image;
        std::uint64_t lastUse = 0;
    };

    QImage kept(bool background, std::size_t index, QSize box);
    void keep(bool background, std::size_t index, QSize box, QImage image);
    void leaveOut(std::vector<std::string>& reasons, std::size_t index, std::string reason);

    std::vector<CutOutEntry> cutOuts_;
    std::vector<BackgroundEntry> backgrounds_;
    mutable std::mutex mutex_;
    std::vector<std::string> cutOutLeftOut_; // the reason; empty while it is usable
    std::vector<std::string> backgroundLeftOut_;
    std::vector<Kept> kept_;
    std::int64_t keptBytes_ = 0;
    std::int64_t mostKeptBytes_ = 512ll << 20;
    std::uint64_t uses_ = 0;
};

} // namespace glancework::scenes
