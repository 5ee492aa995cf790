// A folder of scene parts made by the test: flat-coloured cut-outs with hard edges, so that every
// pixel of a scene says whose it is, on a plain grey background.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "glancetest/colours.h"

namespace glancework::testing {

inline constexpr QRgb kSceneGrey = 0xFF808080;

struct FlatCutOut {
    const char* file; // relative to the folder: "objects/fruit/apple.png"
    const char* colour; // a basic colour's name: the cut-out is painted in its swatch
    int width;
    int height;
};

// Cut-outs of three kinds in six basic colours, of sizes the composer places easily.
inline const std::vector<FlatCutOut>& flatCutOuts()
{
    static const std::vector<FlatCutOut> cutOuts = {
        {"objects/fruit/apple.png", "red", 200, 180},       {"objects/fruit/lemon.png", "yellow", 160, 120},
        {"objects/balls/ball.png", "blue", 150, 150},        {"objects/balls/puck.png", "orange", 170, 90},
        {"objects/plants/fern.png", "green", 120, 220},     {"objects/plants/tulip.png", "purple", 130, 200},
    };
    return cutOuts;
}

inline QColor swatchOf(const char* name)
{
    const Rgb swatch = basicColour(name)->swatch;
    return QColor(swatch.red, swatch.green, swatch.blue);
}

// A rectangle in the swatch's colour inside a transparent margin, which the parts trim away.
inline QImage flatCutOut(const FlatCutOut& cutOut)
{
    QImage image(cutOut.width + 20, cutOut.height + 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(10, 10, cutOut.width, cutOut.height, swatchOf(cutOut.colour));
    return image;
}

// Writes the cut-outs and one grey background (a PNG, read as it is) into folder.
inline void makeSceneFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    for (const FlatCutOut& cutOut : flatCutOuts()) {
        const std::string path = folder + "/" + cutOut.file;
        fs::create_directories(fs::path(path).parent_path());
        flatCutOut(cutOut).save(QString::fromStdString(path), "PNG");
    }
    fs::create_directories(folder + "/backgrounds");
    QImage ground(1600, 1200, QImage::Format_RGB32);
    ground.fill(kSceneGrey);
    ground.save(QString::fromStdString(folder + "/backgrounds/grey.png"), "PNG");
}

} // namespace glancework::testing
