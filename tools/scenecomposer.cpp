#include "scenecomposer.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include <QPainter>
#include <QRadialGradient>

#include "librarymaking/pictureio.h"

namespace glancework::librarytool {

using namespace librarymaking;

namespace {

// Alpha at or below this counts as the transparent surround: stamps often carry faint haze
// around the object that would otherwise stretch its box.
constexpr int kSurroundAlpha = 24;
constexpr int kMargin = 10;
// A background is kept no larger than needed for the closest crop, which is this fraction of
// the largest 4:3 crop.
constexpr double kClosestCrop = 0.65;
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

// The longest side, in pixels, of the largest object of a scene with this many objects: the
// more objects, the less room each has.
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

void drawContactShadow(QPainter& painter, const QRect& rect)
{
    QRadialGradient shade(QPointF(0, 0), 1.0);
    shade.setColorAt(0.0, QColor(0, 0, 0, 90));
    shade.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.save();
    painter.translate(rect.center().x() + 0.5, rect.bottom() - 1);
    painter.scale(rect.width() * 0.45, std::max(4.0, rect.height() * 0.07));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(QPointF(0, 0), 1.0, 1.0);
    painter.restore();
}

} // namespace

int SeededRandom::between(int low, int high)
{
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low + 1);
    return low + static_cast<int>((span * generator_()) >> 32);
}

double SeededRandom::unit()
{
    return generator_() / 4294967296.0;
}

int Deck::draw(SeededRandom& random)
{
    if (order_.empty()) {
        order_.resize(static_cast<std::size_t>(size_));
        std::iota(order_.begin(), order_.end(), 0);
        for (int i = size_ - 1; i > 0; --i)
            std::swap(order_[static_cast<std::size_t>(i)], order_[static_cast<std::size_t>(random.between(0, i))]);
    }
    const int item = order_.back();
    order_.pop_back();
    return item;
}

struct SceneComposer::Placed {
    const CutOut* object;
    QRect rect;
    bool mirrored;
};

SceneComposer::SceneComposer(std::vector<CutOut> objects, std::vector<QImage> backgrounds, SceneSettings settings)
    : objects_(std::move(objects))
    , settings_(settings)
    , random_(settings.seed)
    , kindDeck_(0)
    , backgroundDeck_(static_cast<int>(backgrounds.size()))
{
    if (objects_.empty() || backgrounds.empty())
        throw std::invalid_argument("a scene needs objects and backgrounds");
    for (int i = 0; i < static_cast<int>(objects_.size()); ++i) {
        const auto found = std::find(kinds_.begin(), kinds_.end(), objects_[i].kind);
        if (found == kinds_.end()) {
            kinds_.push_back(objects_[i].kind);
            objectsOfKind_.push_back({i});
        } else {
            objectsOfKind_[static_cast<std::size_t>(found - kinds_.begin())].push_back(i);
        }
    }
    kindDeck_ = Deck(static_cast<int>(kinds_.size()));
    for (const auto& members : objectsOfKind_)
        objectDecks_.emplace_back(static_cast<int>(members.size()));

    const double keepWidth = kFrameWidth / kClosestCrop;
    for (QImage& photo : backgrounds) {
        const double cropWidth = std::min<double>(photo.width(), photo.height() * 4.0 / 3.0);
        if (cropWidth > keepWidth)
            photo = photo.scaled(photo.size() * (keepWidth / cropWidth), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        backgrounds_.push_back(photo.convertToFormat(QImage::Format_RGB32));
    }
}

QImage SceneComposer::background()
{
    const QImage& photo = backgrounds_[static_cast<std::size_t>(backgroundDeck_.draw(random_))];
    const double zoom = kClosestCrop + (1.0 - kClosestCrop) * random_.unit();
    const double width = std::min<double>(photo.width(), photo.height() * 4.0 / 3.0) * zoom;
    const double height = width * 3.0 / 4.0;
    const QRect crop(static_cast<int>(random_.unit() * (photo.width() - width)),
                     // Mostly the lower part of a photo, where the ground is.
                     static_cast<int>((0.4 + 0.6 * random_.unit()) * (photo.height() - height)), static_cast<int>(width),
                     static_cast<int>(height));
    QImage scene = photo.copy(crop).scaled(kFrameWidth, kFrameHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (random_.chance(0.5))
        scene = scene.mirrored(true, false);
    return scene.convertToFormat(QImage::Format_RGB32);
}

std::vector<const CutOut*> SceneComposer::pickObjects(int count)
{
    std::vector<const CutOut*> picked;
    std::vector<int> kindsInScene;
    for (int i = 0; i < count; ++i) {
        int kind = kindDeck_.draw(random_);
        // Another kind while this one is in the scene already and the scene lacks some.
        for (std::size_t tries = 0; tries < kinds_.size() && kindsInScene.size() < kinds_.size()
             && std::find(kindsInScene.begin(), kindsInScene.end(), kind) != kindsInScene.end();
             ++tries)
            kind = kindDeck_.draw(random_);
        const auto& members = objectsOfKind_[static_cast<std::size_t>(kind)];
        const CutOut* object = nullptr;
        for (int tries = 0; tries < 8; ++tries) {
            object = &objects_[static_cast<std::size_t>(
                members[static_cast<std::size_t>(objectDecks_[static_cast<std::size_t>(kind)].draw(random_))])];
            if (std::find(picked.begin(), picked.end(), object) == picked.end())
                break;
            object = nullptr;
        }
        if (object) {
            picked.push_back(object);
            kindsInScene.push_back(kind);
        }
    }
    return picked;
}

std::vector<SceneComposer::Placed> SceneComposer::place(const std::vector<const CutOut*>& objects)
{
    struct Sized {
        const CutOut* object;
        double scale; // at the front edge of the ground
    };
    const int largest = largestSide(static_cast<int>(objects.size()));
    std::vector<Sized> sized;
    for (const CutOut* object : objects) {
        const QSize size = object->image.size();
        const int side = random_.between(std::max(100, largest * 45 / 100), largest);
        const double scale = std::min({static_cast<double>(side) / std::max(size.width(), size.height()),
                                       kMostEnlargement, 0.6 * kFrameWidth / size.width(),
                                       0.75 * kFrameHeight / size.height()});
        sized.push_back({object, scale});
    }
    // The largest first, while there is most room.
    const auto area = [](const Sized& item) {
        return item.scale * item.scale * item.object->image.width() * item.object->image.height();
    };
    std::stable_sort(sized.begin(), sized.end(), [&](const Sized& a, const Sized& b) { return area(a) > area(b); });

    std::vector<Placed> placed;
    const int front = kFrameHeight - kMargin;
    for (Sized& item : sized) {
        for (int attempt = 0; attempt < kTriesPerObject; ++attempt) {
            // Shrink the object a little whenever it has found no room for a while.
            if (attempt > 0 && attempt % 100 == 0)
                item.scale *= 0.85;
            // Objects stand on the ground, the lower part of the picture, and look smaller the
            // farther back they stand; a crowded scene lets the last ones stand higher.
            const int horizon = static_cast<int>(kFrameHeight * (attempt < kTriesPerObject * 3 / 4 ? kGroundTop : 0.4));
            const int bottom = random_.between(horizon, front);
            const double depth = 1.0 - kFarShrink * (front - bottom) / std::max(1, front - horizon);
            const int width = std::max(1, static_cast<int>(std::lround(item.object->image.width() * item.scale * depth)));
            const int height = std::max(1, static_cast<int>(std::lround(item.object->image.height() * item.scale * depth)));
            if (bottom - height < kMargin || std::max(width, height) < kSmallestSide
                || width * height < kSmallestArea)
                continue;
            const QRect rect(random_.between(kMargin, kFrameWidth - kMargin - width), bottom - height, width, height);
            if (std::none_of(placed.begin(), placed.end(), [&](const Placed& other) { return overlapsTooMuch(rect, other.rect); })) {
                placed.push_back({item.object, rect, random_.chance(0.5)});
                break;
            }
        }
    }
    return placed;
}

QImage SceneComposer::next()
{
    QImage scene = background();
    std::vector<Placed> placed = place(pickObjects(random_.between(settings_.minObjects, settings_.maxObjects)));
    // Farther back, higher up: drawn first.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.rect.bottom() < b.rect.bottom(); });

    QPainter painter(&scene);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Placed& item : placed) {
        drawContactShadow(painter, item.rect);
        QImage object = item.object->image.scaled(item.rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (item.mirrored)
            object = object.mirrored(true, false);
        painter.drawImage(item.rect.topLeft(), object);
    }
    return scene;
}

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

} // namespace glancework::librarytool
