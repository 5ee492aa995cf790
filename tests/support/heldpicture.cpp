/*
 * Adds a picture format to Qt whose decoding waits until a test lets it go, so that a picture can
 * be kept loading for as long as needed. The plugin knows such data by its opening text and hands
 * it to a handler, whose read sleeps while the shared flag is set. A PictureHold sets that flag
 * and clears it on release or destruction. It has to exist before the read begins, or the picture
 * loads at once.
 */
#include "heldpicture.h"

#include <condition_variable>
#include <mutex>

#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QtPlugin>

namespace glancework::testing {
namespace {

constexpr char kMagic[] = "GLANCEWORK-HELD\n";
// Leaves out the closing zero of the literal: 17 bytes less one are the 16 that stand in the data.
constexpr qint64 kMagicSize = sizeof kMagic - 1;

std::mutex holding;
std::condition_variable letGo;
// One flag for the whole process, guarded by the mutex: releasing one hold also ends any other.
bool held = false;

class HeldPictureHandler : public QImageIOHandler {
public:
    // Peeking leaves the bytes in place for read, which takes them from the device.
    bool canRead() const override { return device() != nullptr && device()->peek(kMagicSize) == kMagic; }

    bool read(QImage* image) override
    {
        {
            std::unique_lock lock(holding);
            // The condition is checked before sleeping and after each waking, so a release that
            // came earlier or a chance wake-up does no harm. Waiting gives up the mutex, which
            // lets release get in.
            letGo.wait(lock, [] { return !held; });
        }
        if (device()->read(kMagicSize) != kMagic)
            return false;
        *image = QImage(64, 48, QImage::Format_RGB32);
        image->fill(0x20B040);
        return true;
    }
};

} // namespace

PictureHold::PictureHold()
{
    const std::lock_guard lock(holding);
    held = true;
}

PictureHold::~PictureHold()
{
    // A test that ends early still lets a waiting reader go on, and releasing twice is harmless.
    release();
}

std::string PictureHold::fileContents()
{
    return kMagic;
}

void PictureHold::release()
{
    {
        // Changed under the mutex, so that a reader cannot check the old value and then miss the
        // notification.
        const std::lock_guard lock(holding);
        held = false;
    }
    letGo.notify_all();
}

} // namespace glancework::testing

// Stands outside the namespace because the import macro at the end takes the plain class name.
class HeldPicturePlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "heldpicture.json")
public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override;
};

QImageIOPlugin::Capabilities HeldPicturePlugin::capabilities(QIODevice* device, const QByteArray& format) const
{
    // Asked for by name, the format is offered without a look at the data.
    if (format == "glanceworkheld")
        return CanRead;
    // Another named format is left to its own plugin, and without a readable device there is
    // nothing to recognise.
    if (!format.isEmpty() || device == nullptr || !device->isReadable())
        return {};
    return device->peek(glancework::testing::kMagicSize) == glancework::testing::kMagic ? CanRead : Capabilities{};
}

QImageIOHandler* HeldPicturePlugin::create(QIODevice* device, const QByteArray& format) const
{
    // The caller takes ownership of the handler, as Qt's plugin interface has it.
    auto* handler = new glancework::testing::HeldPictureHandler;
    handler->setDevice(device);
    handler->setFormat(format);
    return handler;
}

// Registered with Qt as the program starts, as a plugin linked in.
Q_IMPORT_PLUGIN(HeldPicturePlugin)

#include "heldpicture.moc"
