#include "commands.h"

#include <vector>

#include "cards.h"
#include "librarymaking/librarymaker.h"
#include "librarymaking/librarywriter.h"
#include "scenecomposer.h"

namespace glancework::librarytool {

using namespace librarymaking;

namespace {

void warnSkipped(std::ostream& warnings, const std::string& path, const std::string& reason)
{
    warnings << "glancework-library: warning: skipping \"" << path << "\": " << reason << "\n";
}

void addCards(LibraryWriter& writer, const CommonOptions& options, PictureSize size = PictureSize::Standard)
{
    if (options.cards) {
        writer.addNamed("00.jpg", drawBlankCover(frameSize(size)));
        writer.addNamed("0.jpg", drawDescribeCard(frameSize(size)));
    }
}

void reportMade(const LibraryWriter& writer, std::ostream& out)
{
    const std::string entry = writer.descriptionFile().substr(writer.descriptionFile().rfind('/') + 1);
    out << "Made \"" << writer.folder() << "\" with " << writer.count() << " pictures; the program lists it as \""
        << entry << "\".\n";
}

std::vector<CutOut> loadObjects(const std::string& folder, std::ostream& warnings)
{
    // Files directly in the folder are of no kind in particular; each subfolder is a kind.
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& path : listFolder(folder, Entry::File))
        files.emplace_back(path, "");
    for (const std::string& kindFolder : listFolder(folder, Entry::Folder)) {
        const std::string kind = kindFolder.substr(kindFolder.rfind('/') + 1);
        for (const std::string& path : listFolder(kindFolder, Entry::File))
            files.emplace_back(path, kind);
    }
    std::vector<CutOut> objects;
    for (const auto& [path, kind] : files) {
        try {
            QImage image = trimTransparentSurround(readPicture(path, QSize(kFrameWidth, kFrameHeight)));
            if (image.isNull())
                throw NotAPicture("nothing in it is opaque");
            objects.push_back({path, kind, std::move(image)});
        } catch (const NotAPicture& error) {
            warnSkipped(warnings, path, error.what());
        }
    }
    if (objects.empty())
        throw MakingError("no object pictures in \"" + folder + "\"");
    return objects;
}

std::vector<QImage> loadBackgrounds(const std::string& folder, std::ostream& warnings)
{
    std::vector<QImage> backgrounds;
    for (const std::string& path : listFolder(folder, Entry::File)) {
        try {
            backgrounds.push_back(readPicture(path, QSize(2 * kFrameWidth, 2 * kFrameHeight)));
        } catch (const NotAPicture& error) {
            warnSkipped(warnings, path, error.what());
        }
    }
    if (backgrounds.empty())
        throw MakingError("no background pictures in \"" + folder + "\"");
    return backgrounds;
}

} // namespace

void makeLibrary(const MakeOptions& options, std::ostream& out, std::ostream& warnings)
{
    LibraryMaker maker({options.photos, options.common.library, options.fit, options.common.overwrite, options.size});
    for (std::size_t warned = 0; maker.makeNext();) {
        for (; warned < maker.skipped().size(); ++warned)
            warnSkipped(warnings, maker.skipped()[warned].path, maker.skipped()[warned].reason);
    }
    if (maker.writer().count() > 0)
        addCards(maker.writer(), options.common, options.size);
    maker.commit(options.common.description);
    reportMade(maker.writer(), out);
}

void makeScenes(const SceneOptions& options, std::ostream& out, std::ostream& warnings)
{
    requireFolder(options.objects);
    requireFolder(options.backgrounds);
    LibraryWriter writer(options.common.library, options.common.overwrite);
    std::vector<CutOut> objects = loadObjects(options.objects, warnings);
    std::vector<QImage> backgrounds = loadBackgrounds(options.backgrounds, warnings);
    SceneComposer composer(std::move(objects), std::move(backgrounds),
                           {options.minObjects, options.maxObjects, options.seed});
    for (int i = 0; i < options.count; ++i)
        writer.add(composer.next());
    addCards(writer, options.common);
    writer.commit(options.common.description);
    reportMade(writer, out);
}

} // namespace glancework::librarytool
