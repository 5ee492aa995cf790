// The scene parts: found where the program runs from, listed with their names, and a part that
// is missing or damaged left out of every scene without a failure.
#include "scenes/sceneparts.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "jpegwriter.h"
#include "scenefolder.h"
#include "scenes/scenecomposer.h"
#include "scenes/sceneryfolder.h"

using namespace glancework;
using namespace glancework::scenes;
using namespace glancework::testing;
namespace fs = std::filesystem;

namespace {

const std::string kRepositoryScenery = std::string(GLANCEWORK_SOURCE_DIR) + "/Scenery";

void appendBigEndian(std::vector<unsigned char>& bytes, std::uint32_t value)
{
    for (const int shift : {24, 16, 8, 0})
        bytes.push_back(static_cast<unsigned char>(value >> shift));
}

// A PNG whose header says width x height and whose data is a few bytes: a reader that trusts the
// header asks for gigabytes.
std::vector<unsigned char> pngClaiming(std::uint32_t width, std::uint32_t height)
{
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto chunk = [&](const char* type, const std::vector<unsigned char>& data) {
        appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
        std::vector<unsigned char> typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        png.insert(png.end(), typed.begin(), typed.end());
        appendBigEndian(png, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    };
    std::vector<unsigned char> header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    chunk("IHDR", header);
    chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk("IEND", {});
    return png;
}

std::vector<unsigned char> firstHalf(const std::string& path)
{
    std::vector<unsigned char> bytes = readBytes(path);
    bytes.resize(bytes.size() / 2);
    return bytes;
}

struct NameCase {
    const char* file;
    const char* name;
};

TEST(SceneParts, NamesAnObjectByItsFileNameAsWords)
{
    const NameCase cases[] = {
        {"apple.png", "apple"},       {"pipe-wrench.png", "pipe wrench"}, {"Cherry_Stella.png", "cherry stella"},
        {"frog-1.png", "frog"},       {"flower10.png", "flower"},         {"camera_35mm.png", "camera 35mm"},
        {"2024.png", "2024"},         {"no-extension", "no extension"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(nameFromFile(c.file), c.name) << c.file;
}

TEST(SceneParts, AMissingOrDamagedPartIsLeftOutOfEveryScene)
{
    TempFolder folder;
    makeSceneFolder(folder.path());
    const std::string objects = folder.path() + "/objects/fruit/";
    const std::string backgrounds = folder.path() + "/backgrounds/";
    writeFile(objects + "empty.png", std::string());
    writeFile(objects + "cut-short.png", firstHalf(objects + "apple.png"));
    writeFile(objects + "huge.png", pngClaiming(100000, 100000));
    writeFile(objects + "notes.png", std::string("not a picture\n"));
    QImage clear(50, 50, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    clear.save(QString::fromStdString(objects + "clear.png"), "PNG");
    writeFile(backgrounds + "empty.jpg", std::string());
    writeFile(backgrounds + "cut-short.jpg", firstHalf(backgrounds + "grey.png"));
    writeFile(backgrounds + "huge.jpg", withDeclaredSize(makeJpeg({}), 65000, 65000));
    const std::set<std::string> damaged = {"empty", "cut short", "huge", "notes", "clear", "gone"};

    for (const bool readFirst : {true, false}) {
        SCOPED_TRACE(readFirst ? "every part read first" : "parts read as scenes need them");
        // Listed, then gone before it is read.
        writeFile(objects + "gone.png", readBytes(objects + "apple.png"));
        SceneParts parts(folder.path());
        fs::remove(objects + "gone.png");
        EXPECT_EQ(parts.cutOuts().size(), flatCutOuts().size() + 6);
        EXPECT_EQ(parts.backgrounds().size(), 4u);
        if (readFirst) {
            const std::vector<LeftOutPart> leftOut = parts.loadAll({640, 480});
            EXPECT_EQ(leftOut.size(), 9u);
            for (const LeftOutPart& part : leftOut)
                EXPECT_FALSE(part.reason.empty()) << part.path;
            EXPECT_EQ(parts.usableCutOuts(), flatCutOuts().size());
            EXPECT_EQ(parts.usableBackgrounds(), 1u);
        }
        for (std::uint32_t seed = 1; seed <= 30; ++seed) {
            SceneSettings settings;
            settings.seed = seed;
            settings.minObjects = settings.maxObjects = 4;
            settings.exactCount = true;
            const ComposedScene scene = composeScene(parts, settings);
            EXPECT_EQ(scene.truth.background, "backgrounds/grey.png");
            EXPECT_EQ(scene.truth.objects.size(), 4u);
            for (const SceneObject& object : scene.truth.objects)
                EXPECT_EQ(damaged.count(object.name), 0u) << object.cutOut << " in the scene of seed " << seed;
        }
        EXPECT_EQ(parts.usableCutOuts(), flatCutOuts().size());
    }
}

TEST(SceneParts, NoFolderGivesNoPartsAndNoScene)
{
    TempFolder folder;
    SceneParts parts(folder.path() + "/missing");
    EXPECT_TRUE(parts.cutOuts().empty());
    EXPECT_TRUE(parts.backgrounds().empty());
    EXPECT_THROW(composeScene(parts, {}), std::invalid_argument);
}

TEST(SceneryFolder, IsTheInstalledDataFirstThenTheWorkingFolder)
{
    TempFolder root;
    const std::string installed = root.path() + "/prefix/share/glancework";
    const std::string repository = root.path() + "/repository";
    const std::string elsewhere = root.path() + "/elsewhere";
    fs::create_directories(installed + "/Scenery/objects");
    fs::create_directories(repository + "/Scenery/objects");
    fs::create_directories(elsewhere);
    EXPECT_EQ(sceneryFolder(installed, repository), installed + "/Scenery");
    EXPECT_EQ(sceneryFolder(root.path() + "/no/such/prefix", repository), repository + "/Scenery");
    EXPECT_EQ(sceneryFolder("", repository), repository + "/Scenery");
    EXPECT_EQ(sceneryFolder(elsewhere, elsewhere), "");
}

TEST(SceneryFolder, ThisProcessFindsTheRepositorysPartsFromItsRoot)
{
    const fs::path before = fs::current_path();
    fs::current_path(GLANCEWORK_SOURCE_DIR);
    const std::string found = sceneryFolder();
    fs::current_path(before);
    EXPECT_TRUE(fs::equivalent(found, kRepositoryScenery)) << found;
}

TEST(SceneParts, TheShippedPartsAllReadAndComposeScenesOfEveryKind)
{
    SceneParts parts(kRepositoryScenery);
    EXPECT_EQ(parts.loadAll({640, 480}).size(), 0u);
    std::set<std::string> kinds;
    for (const CutOutEntry& entry : parts.cutOuts()) {
        kinds.insert(entry.kind);
        EXPECT_FALSE(entry.name.empty()) << entry.file;
        EXPECT_TRUE(fs::exists(kRepositoryScenery + "/" + entry.file)) << entry.file;
    }
    EXPECT_EQ(kinds.size(), 11u);
    EXPECT_GE(parts.backgrounds().size(), 10u);
    for (int count = 1; count <= 4; ++count) {
        SceneSettings settings;
        settings.minObjects = settings.maxObjects = count;
        settings.exactCount = true;
        settings.seed = static_cast<std::uint32_t>(100 + count);
        const ComposedScene scene = composeScene(parts, settings);
        EXPECT_EQ(scene.truth.objects.size(), static_cast<std::size_t>(count));
        EXPECT_TRUE(fs::exists(kRepositoryScenery + "/" + scene.truth.background)) << scene.truth.background;
    }
}

} // namespace
