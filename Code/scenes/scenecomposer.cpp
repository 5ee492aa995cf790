#include "scenes/scenecomposer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QPainter>
#include <QRadialGradient>

#include "scenes/objectcolour.h"

namespace glancework::scenes {

namespace {

// Pixels at least this opaque show the object's own colour rather than the ground's.
constexpr int kOpaqueAlpha = 128;
// Pixels of an object that its colour is measured from, at most: a grid over its box.
constexpr int kColourSamples = 20000;
// Layouts drawn again, at most, for a scene that must have every object it drew.
constexpr int kLayoutsForExactCount = 20;

// In layout units, where a scene is kLayoutHeight high.
constexpr int kMargin = 10;
constexpr int kTriesPerObject = 400;
// Small stamps blur when blown up further than this.
constexpr double kMostEnlargement = 2.6;
// Where the ground begins, as a fraction of the height, and how much smaller an object is at
// the back of the ground than at its front.
constexpr double kGroundTop = 0.58;
constexpr double kFarShrink = 0.3;
// An object smaller than this, or thinner, is hard to make out at a glance; it is left out
// instead.
constexpr int kSmallestSide = 90;
constexpr int kSmallestArea = 4000;

// The longest side of the largest object of a scene with this many objects: the more objects,
// the less room each has.
int largestSide(int objects)
{
    static constexpr int kSides[] = {0, 400, 330, 280, 245, 220, 200};
    return objects < static_cast<int>(std::size(kSides)) ? kSides[objects] : std::max(120, 1200 / objects);
}

bool overlapsTooMuch(const QRect& rect, const QRect& other)
{
    const QRect common = rect.intersected(other);
    if (common.isEmpty())
        return false;
    const long long area = static_cast<long long>(common.width()) * common.height();
    const long long smaller = std::min(static_cast<long long>(rect.width()) * rect.height(),
                                       static_cast<long long>(other.width()) * other.height());
    return area * 5 > smaller;
}

void drawContactShadow(QPainter& painter, const QRect& rect, double scale)
{
    QRadialGradient shade(QPointF(0, 0), 1.0);
    shade.setColorAt(0.0, QColor(0, 0, 0, 90));
    shade.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.save();
    painter.translate(rect.center().x() + 0.5, rect.bottom() - 1);
    painter.scale(rect.width() * 0.45, std::max(4.0 * scale, rect.height() * 0.07));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(QPointF(0, 0), 1.0, 1.0);
    painter.restore();
}

} // namespace

struct SceneComposer::Placed {
    Picked object;
    QRect rect; // in layout units
    bool mirrored;
};

SceneComposer::SceneComposer(SceneParts& parts, SceneSettings settings)
    : parts_(parts)
    , settings_(std::move(settings))
    , shape_(QSize(settings_.width, settings_.height))
    , random_(settings_.seed)
    , kindDeck_(0)
    , backgroundDeck_(0)
{
    if (settings_.width < 1 || settings_.height < 1)
        throw std::invalid_argument("a scene needs a box of at least one pixel");
    const std::vector<CutOutEntry>& cutOuts = parts_.cutOuts();
    for (std::size_t i = 0; i < cutOuts.size(); ++i) {
        const std::string& kind = cutOuts[i].kind;
        if (parts_.cutOutLeftOut(i)
            || (!settings_.kinds.empty()
                && std::find(settings_.kinds.begin(), settings_.kinds.end(), kind) == settings_.kinds.end()))
            continue;
        const auto found = std::find(kinds_.begin(), kinds_.end(), kind);
        if (found == kinds_.end()) {
            kinds_.push_back(kind);
            objectsOfKind_.push_back({i});
        } else {
            objectsOfKind_[static_cast<std::size_t>(found - kinds_.begin())].push_back(i);
        }
    }
    for (std::size_t i = 0; i < parts_.backgrounds().size(); ++i) {
        if (!parts_.backgroundLeftOut(i))
            backgrounds_.push_back(i);
    }
    if (kinds_.empty() || backgrounds_.empty())
        throw std::invalid_argument("a scene needs objects and backgrounds");
    kindDeck_ = Deck(static_cast<int>(kinds_.size()));
    for (const auto& members : objectsOfKind_)
        objectDecks_.emplace_back(static_cast<int>(members.size()));
    backgroundDeck_ = Deck(static_cast<int>(backgrounds_.size()));
}

QImage SceneComposer::background(std::string& file)
{
    const QSize box(settings_.width, settings_.height);
    QImage photo;
    // A background that turns out unreadable is left out and another drawn.
    for (std::size_t tries = 0; photo.isNull(); ++tries) {
        if (tries > backgrounds_.size())
            throw std::invalid_argument("no background of the scene parts can be read");
        const std::size_t index = backgrounds_[static_cast<std::size_t>(backgroundDeck_.draw(random_))];
        photo = parts_.background(index, box);
        file = parts_.backgrounds()[index].file;
    }
    const double zoom = kClosestCrop + (1.0 - kClosestCrop) * random_.unit();
    const double width = std::min<double>(photo.width(), shape_.widthFor(photo.height())) * zoom;
    const double height = shape_.heightFor(width);
    const QRect crop(static_cast<int>(random_.unit() * (photo.width() - width)),
                     // Mostly the lower part of a photo, where the ground is.
                     static_cast<int>((0.4 + 0.6 * random_.unit()) * (photo.height() - height)), static_cast<int>(width),
                     static_cast<int>(height));
    QImage scene = photo.copy(crop).scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (random_.chance(0.5))
        scene = scene.mirrored(true, false);
    return scene.convertToFormat(QImage::Format_RGB32);
}

std::vector<SceneComposer::Picked> SceneComposer::pickObjects(int count)
{
    const QSize box(settings_.width, settings_.height);
    std::vector<Picked> picked;
    std::vector<int> kindsInScene;
    for (int i = 0; i < count; ++i) {
        int kind = kindDeck_.draw(random_);
        // Another kind while this one is in the scene already and the scene lacks some.
        for (std::size_t tries = 0; tries < kinds_.size() && kindsInScene.size() < kinds_.size()
             && std::find(kindsInScene.begin(), kindsInScene.end(), kind) != kindsInScene.end();
             ++tries)
            kind = kindDeck_.draw(random_);
        const auto& members = objectsOfKind_[static_cast<std::size_t>(kind)];
        for (int tries = 0; tries < 8; ++tries) {
            const std::size_t index =
                members[static_cast<std::size_t>(objectDecks_[static_cast<std::size_t>(kind)].draw(random_))];
            if (std::any_of(picked.begin(), picked.end(), [&](const Picked& other) { return other.index == index; }))
                continue;
            // One that cannot be read is left out from now on, and another drawn.
            QImage image = parts_.cutOut(index, box);
            if (image.isNull())
                continue;
            picked.push_back({index, std::move(image)});
            kindsInScene.push_back(kind);
            break;
        }
    }
    return picked;
}

std::vector<SceneComposer::Placed> SceneComposer::place(const std::vector<Picked>& objects)
{
    struct Sized {
        const Picked* object;
        double scale; // at the front edge of the ground
    };
    const int frameWidth = shape_.layoutWidth();
    const int frameHeight = kLayoutHeight;
    const int largest = largestSide(static_cast<int>(objects.size()));
    std::vector<Sized> sized;
    for (const Picked& object : objects) {
        const QSize size = object.image.size();
        const int side = random_.between(std::max(100, largest * 45 / 100), largest);
        const double scale = std::min({static_cast<double>(side) / std::max(size.width(), size.height()),
                                       kMostEnlargement, 0.6 * frameWidth / size.width(),
                                       0.75 * frameHeight / size.height()});
        sized.push_back({&object, scale});
    }
    // The largest first, while there is most room.
    const auto area = [](const Sized& item) {
        return item.scale * item.scale * item.object->image.width() * item.object->image.height();
    };
    std::stable_sort(sized.begin(), sized.end(), [&](const Sized& a, const Sized& b) { return area(a) > area(b); });

    std::vector<Placed> placed;
    const int front = frameHeight - kMargin;
    for (Sized& item : sized) {
        for (int attempt = 0; attempt < kTriesPerObject; ++attempt) {
            // Shrink the object a little whenever it has found no room for a while.
            if (attempt > 0 && attempt % 100 == 0)
                item.scale *= 0.85;
            // Objects stand on the ground, the lower part of the picture, and look smaller the
            // farther back they stand; a crowded scene lets the last ones stand higher.
            const int horizon = static_cast<int>(frameHeight * (attempt < kTriesPerObject * 3 / 4 ? kGroundTop : 0.4));
            const int bottom = random_.between(horizon, front);
            const double depth = 1.0 - kFarShrink * (front - bottom) / std::max(1, front - horizon);
            const int width = std::max(1, static_cast<int>(std::lround(item.object->image.width() * item.scale * depth)));
            const int height = std::max(1, static_cast<int>(std::lround(item.object->image.height() * item.scale * depth)));
            if (bottom - height < kMargin || std::max(width, height) < kSmallestSide || width * height < kSmallestArea)
                continue;
            const QRect rect(random_.between(kMargin, frameWidth - kMargin - width), bottom - height, width, height);
            if (std::none_of(placed.begin(), placed.end(), [&](const Placed& other) { return overlapsTooMuch(rect, other.rect); })) {
                placed.push_back({*item.object, rect, random_.chance(0.5)});
                break;
            }
        }
    }
    return placed;
}

void SceneComposer::paint(QImage& scene, std::vector<Placed>& placed, SceneTruth& truth) const
{
    // Farther back, higher up: drawn first.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.rect.bottom() < b.rect.bottom(); });
    // Which object shows at each pixel, 0 for none: an object's colour is measured where it is
    // not hidden by one in front of it.
    std::vector<std::uint16_t> shownObject(static_cast<std::size_t>(scene.width()) * scene.height(), 0);
    QPainter painter(&scene);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& item = placed[i];
        const QRect rect = shape_.toDevice(item.rect);
        drawContactShadow(painter, rect, shape_.scale());
        QImage object = item.object.image.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (item.mirrored)
            object = object.mirrored(true, false);
        painter.drawImage(rect.topLeft(), object);

        const CutOutEntry& entry = parts_.cutOuts()[item.object.index];
        SceneObject said{entry.kind, entry.name, entry.file, {}, {}, {}};
        int left = scene.width(), right = -1, top = scene.height(), bottom = -1;
        for (int y = 0; y < object.height(); ++y) {
            const int sceneY = rect.top() + y;
            if (sceneY < 0 || sceneY >= scene.height())
                continue;
            const auto* line = reinterpret_cast<const QRgb*>(object.constScanLine(y));
            for (int x = 0; x < object.width(); ++x) {
                const int sceneX = rect.left() + x;
                const int alpha = qAlpha(line[x]);
                if (sceneX < 0 || sceneX >= scene.width() || alpha <= kSurroundAlpha)
                    continue;
                left = std::min(left, sceneX);
                right = std::max(right, sceneX);
                top = std::min(top, sceneY);
                bottom = std::max(bottom, sceneY);
                if (alpha >= kOpaqueAlpha)
                    shownObject[static_cast<std::size_t>(sceneY) * scene.width() + sceneX] = static_cast<std::uint16_t>(i + 1);
            }
        }
        if (right >= 0)
            said.box = {left, top, right - left + 1, bottom - top + 1};
        truth.objects.push_back(said);
    }
    painter.end();

    for (std::size_t i = 0; i < truth.objects.size(); ++i) {
        SceneObject& said = truth.objects[i];
        const long long area = static_cast<long long>(said.box.width) * said.box.height;
        const int step = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(area) / kColourSamples)));
        std::vector<Rgb> pixels;
        for (int y = said.box.top; y < said.box.top + said.box.height; y += step) {
            const auto* line = reinterpret_cast<const QRgb*>(scene.constScanLine(y));
            for (int x = said.box.left; x < said.box.left + said.box.width; x += step) {
                if (shownObject[static_cast<std::size_t>(y) * scene.width() + x] == i + 1)
                    pixels.push_back({static_cast<std::uint8_t>(qRed(line[x])), static_cast<std::uint8_t>(qGreen(line[x])),
                                      static_cast<std::uint8_t>(qBlue(line[x]))});
            }
        }
        const ObjectColour colour = measureColour(pixels);
        said.colour = colour.colour;
        said.colourName = colour.name;
    }
}

ComposedScene SceneComposer::next()
{
    ComposedScene result;
    SceneTruth& truth = result.truth;
    truth.composerVersion = kComposerVersion;
    truth.seed = settings_.seed;
    truth.width = settings_.width;
    truth.height = settings_.height;
    result.picture = background(truth.background);
    const int count = random_.between(settings_.minObjects, settings_.maxObjects);
    std::vector<Placed> placed = place(pickObjects(count));
    for (int layout = 1; settings_.exactCount && static_cast<int>(placed.size()) < count && layout < kLayoutsForExactCount;
         ++layout)
        placed = place(pickObjects(count));
    paint(result.picture, placed, truth);
    return result;
}

ComposedScene composeScene(SceneParts& parts, const SceneSettings& settings)
{
    return SceneComposer(parts, settings).next();
}

} // namespace glancework::scenes
