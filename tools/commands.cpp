/*
 * Carries out the two library-making commands, which share one course: pictures go into a
 * LibraryWriter, then the cards if asked for, then commit writes under the description, and a
 * report closes the run. One command draws its pictures from a LibraryMaker and reaches the writer
 * through it; the other composes scenes and holds the writer itself. Cards must be added before
 * commit, and the report comes last so that a run that throws never claims success.
 */
#include "commands.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "cards.h"
#include "librarymaking/librarymaker.h"
#include "librarymaking/librarywriter.h"
#include "scenes/scenecomposer.h"
#include "scenes/sceneparts.h"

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
    // "Categories/07-Holiday.txt" is listed as "07-Holiday.txt". Without a slash rfind gives npos,
    // and npos + 1 wraps to 0, which keeps the whole name.
    const std::string entry = writer.descriptionFile().substr(writer.descriptionFile().rfind('/') + 1);
    out << "Made \"" << writer.folder() << "\" with " << writer.count() << " pictures; the program lists it as \""
        << entry << "\".\n";
}

} // namespace

void makeLibrary(const MakeOptions& options, std::ostream& out, std::ostream& warnings)
{
    LibraryMaker maker({options.photos, options.common.library, options.fit, options.common.overwrite, options.size});
    // The index outlives each turn, so no skipped file is told twice: if one makeNext adds two
    // entries, 0 and 1 are printed and the next turn starts at 2.
    for (std::size_t warned = 0; maker.makeNext();) {
        for (; warned < maker.skipped().size(); ++warned)
            warnSkipped(warnings, maker.skipped()[warned].path, maker.skipped()[warned].reason);
    }
    // Cards alone are no library: when no picture was made they stay out, and commit meets a
    // writer without them.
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
    scenes::SceneParts parts(options.objects, options.backgrounds);
    // Every part is read first, so that a run of scenes uses the same ones from its start.
    parts.setKeptBytes(std::numeric_limits<std::int64_t>::max());
    for (const scenes::LeftOutPart& part : parts.loadAll(QSize(kFrameWidth, kFrameHeight)))
        warnSkipped(warnings, part.path, part.reason);
    // Counted only after loading, since a folder can exist and still have all its pictures left
    // out.
    if (parts.usableCutOuts() == 0)
        throw MakingError("no object pictures in \"" + options.objects + "\"");
    if (parts.usableBackgrounds() == 0)
        throw MakingError("no background pictures in \"" + options.backgrounds + "\"");
    scenes::SceneSettings settings;
    settings.minObjects = options.minObjects;
    settings.maxObjects = options.maxObjects;
    settings.seed = options.seed;
    // One composer serves the whole run, so the scenes follow on from a single seed; a new one for
    // each picture would start from that seed again.
    scenes::SceneComposer composer(parts, settings);
    for (int i = 0; i < options.count; ++i)
        writer.add(composer.next().picture);
    // The default standard size matches the kFrameWidth by kFrameHeight the parts were loaded for.
    addCards(writer, options.common);
    writer.commit(options.common.description);
    reportMade(writer, out);
}

} // namespace glancework::librarytool
