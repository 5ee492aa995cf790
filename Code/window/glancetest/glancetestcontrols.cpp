/*
 * Gives a glance test its windows and question view, and gets each trial's pictures ready in the
 * background. openScenery sets up the scene parts and the worker that composes from them;
 * composeScene then asks that worker for a scene, while prepareLibraryPicture runs a task of its
 * own. Finished pictures come back to this object's thread and go out through the prepared signal.
 * wanted_ and requests_ tell which request is current, so that a result overtaken by a later
 * request is dropped. glanceRunStarted and glanceRunEnded work as a pair round a run, resting the
 * training's controls and restoring them.
 */
#include "window/glancetest/glancetestcontrols.h"

#include <algorithm>

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

#include "jpeg/jpegdecoder.h"
#include "scenes/sceneahead.h"
#include "scenes/sceneparts.h"
#include "scenes/sceneryfolder.h"
#include "window/glancetest/glancequestionview.h"
#include "window/glancetest/glanceresultswindow.h"
#include "window/glancetest/glancetestwindow.h"
#include "window/glancetest/trialpictures.h"
#include "window/shared/bytetext.h"
#include "window/shared/windowplacement.h"

using glancework::QuestionKind;

namespace {

// Thumbnails are read this large: sharp on the largest tile of a full-screen question.
constexpr QSize kThumbnail(360, 360);

// A refresh rate outside these is none a screen has: the platform stated nothing real.
constexpr double kSlowestRate = 20, kFastestRate = 1000;

} // namespace

GlanceTestControls::GlanceTestControls(const Places& places, QWidget* window)
    : QObject(window), window_(window), training_(places.training)
{
    GlanceTestButton = new QPushButton(QStringLiteral("Glance test…"), places.client);
    GlanceTestButton->setObjectName(QStringLiteral("GlanceTestButton"));
    GlanceTestButton->setGeometry(places.button);
    GlanceTestButton->setToolTip(QStringLiteral("Measure how briefly you need to see a scene (key G)"));

    // The button rests with the training's controls while a run lasts.
    training_.push_back(GlanceTestButton);

    // Laid exactly over the picture box within the same frame; it stays hidden until showQuestion.
    Question = new GlanceQuestionView(places.pictureFrame);
    Question->setGeometry(places.pictureBox);
    connect(Question, &GlanceQuestionView::optionChosen, this, &GlanceTestControls::optionChosen);
}

GlanceTestControls::~GlanceTestControls()
{
    // The worker composes from the parts: it goes first.
    ahead_.reset();
    parts_.reset();
}

void GlanceTestControls::showGlanceTestWindow(const std::string& libraryName, const std::vector<QuestionKind>& kinds)
{
    // Made on first use and kept, so its signal is connected just once.
    if (Chooser == nullptr) {
        Chooser = new GlanceTestWindow(window_);
        connect(Chooser, &GlanceTestWindow::startRequested, this, &GlanceTestControls::startRequested);
    }
    Chooser->showChoice(libraryName, kinds);
    // Shown at the size its words wrap to, clear of where the question lies: the picture box.
    presentBeside(Chooser, window_, Question, BesideSize::FittedToContents);
}

void GlanceTestControls::glanceRunStarted()
{
    if (Chooser != nullptr)
        Chooser->hide();
    if (Results != nullptr)
        Results->hide();
    // Each control's state is recorded before it is disabled, so the end of the run does not
    // enable one that was already resting. A second start without an end between would record them
    // all as disabled.
    trainingEnabled_.clear();
    for (QWidget* control : training_) {
        trainingEnabled_.push_back(control->isEnabled());
        control->setEnabled(false);
    }
    // The chooser may have had the keyboard; the main window needs it back for the keys that
    // answer.
    window_->activateWindow();
    window_->raise();
}

void GlanceTestControls::glanceRunEnded()
{
    Question->withdraw();
    // Bounded by both lists: with no start before it, the recorded list is empty and no control is
    // changed.
    for (std::size_t i = 0; i < training_.size() && i < trainingEnabled_.size(); ++i)
        training_[i]->setEnabled(trainingEnabled_[i]);
    trainingEnabled_.clear();
}

// Returns the cut-outs questions can be made from, and keeps the loaded parts while the folder
// stays the same. An empty result means that no scenes can be made.
std::vector<glancework::CutOut> GlanceTestControls::openScenery(const std::string& workingFolder)
{
    const std::string folder = glancework::scenes::sceneryFolderFor(workingFolder);
    if (folder != sceneryFolder_ || !parts_) {
        // The worker holds a plain pointer to the parts, so it has to go before them. Clearing
        // wanted_ makes sceneComposed ignore an announcement still queued from the old folder.
        ahead_.reset();
        parts_.reset();
        wanted_.reset();
        sceneryFolder_ = folder;
        if (!folder.empty()) {
            parts_ = std::make_unique<glancework::scenes::SceneParts>(folder);
            ahead_ = std::make_unique<glancework::scenes::SceneAhead>(
                [parts = parts_.get()](const glancework::scenes::SceneSettings& settings) {
                    return glancework::scenes::prepareScene(*parts, settings);
                },
                [this](const glancework::scenes::SceneSettings& settings) {
                    // Queued, so that sceneComposed runs on this object's thread and not on the
                    // one that composed the scene.
                    QMetaObject::invokeMethod(this, [this, settings] { sceneComposed(settings); }, Qt::QueuedConnection);
                });
        }
    }
    std::vector<glancework::CutOut> catalogue;
    if (parts_) {
        for (const glancework::scenes::CutOutEntry& entry : parts_->cutOuts())
            catalogue.push_back({entry.kind, entry.name, entry.file});
        // Cut-outs alone make no scene: without a usable background the catalogue is reported as
        // empty.
        if (parts_->usableBackgrounds() == 0)
            catalogue.clear();
    }
    return catalogue;
}

std::optional<double> GlanceTestControls::refreshRate() const
{
    // Only a display's own platform states its rate; others (offscreen, say) make one up.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && platform != QLatin1String("wayland"))
        return std::nullopt;
    const QScreen* screen = window_->screen();
    const double rate = screen != nullptr ? screen->refreshRate() : 0.0;
    // This also catches the 0 that stands for no screen. 60 passes; 0 or 5000 gives no rate.
    if (rate < kSlowestRate || rate > kFastestRate)
        return std::nullopt;
    return rate;
}

void GlanceTestControls::composeScene(const glancework::SceneRequest&, int objects, std::uint32_t seed,
                                      glancework::DecodeBox box)
{
    // Makes a library picture still being prepared out of date, so its result is not sent in place
    // of this scene.
    ++requests_;
    if (!ahead_) {
        glancework::TrialPictures failed;
        failed.box = box;
        failed.failure = "there are no scene parts to make its scenes of";
        // Queued, so the failure arrives after this call has returned, just as a finished scene
        // does.
        QMetaObject::invokeMethod(this, [this, failed] { emit prepared(failed); }, Qt::QueuedConnection);
        return;
    }
    // Exactly the number drawn: the count question's answers are each as likely. What else the
    // question needs of the scene (an object of a basic colour, one inside a quarter), the run
    // checks in its truth, and asks for another scene where it is missing.
    glancework::scenes::SceneSettings settings;
    settings.width = box.width;
    settings.height = box.height;
    // At least one object is asked for: a request for 0 becomes 1.
    settings.minObjects = settings.maxObjects = std::max(1, objects);
    settings.exactCount = true;
    settings.seed = seed;
    // sceneComposed compares each finished scene with this. A later request replaces it, and the
    // earlier scene is then passed over.
    wanted_ = settings;
    ahead_->prepare(settings);
}

void GlanceTestControls::sceneComposed(const glancework::scenes::SceneSettings& settings)
{
    if (!wanted_ || !(*wanted_ == settings) || !ahead_)
        return;
    glancework::TrialPictures pictures;
    // Set before the try so that a failure still says which box it was for.
    pictures.box = {settings.width, settings.height};
    try {
        std::optional<glancework::scenes::PreparedScene> scene = ahead_->take(settings);
        // Nothing to take yet: wanted_ stays set, so a later announcement of the same settings can
        // still be answered.
        if (!scene)
            return;
        pictures = trialPictures(*scene);
    } catch (const std::exception& error) {
        // An exception from taking the scene or making its pictures becomes the failure text, and
        // prepared is emitted all the same, so the run is not left waiting.
        pictures.failure = error.what();
    }
    // Cleared before the signal: a slot may ask for the next scene at once, and clearing
    // afterwards would wipe out that new request.
    wanted_.reset();
    emit prepared(pictures);
}

void GlanceTestControls::prepareLibraryPicture(const std::string& path, std::uint32_t maskSeed,
                                               glancework::DecodeBox box)
{
    // A scene still being composed is no longer wanted once a library picture is asked for.
    wanted_.reset();
    // The number is kept with the task. If this is request 5 and another call makes requests_ 6
    // before it ends, the result of 5 is dropped.
    const std::uint64_t request = ++requests_;
    auto* watcher = new QFutureWatcher<glancework::TrialPictures>(this);
    // Connected before setFuture, so that a task which ends quickly is not missed. The watcher is
    // in the middle of its own signal here, so it is deleted later and not directly.
    connect(watcher, &QFutureWatcher<glancework::TrialPictures>::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        if (request == requests_)
            emit prepared(watcher->result());
    });
    // The values are captured by copy because the task may outlive this call and its arguments.
    watcher->setFuture(QtConcurrent::run([path, maskSeed, box] { return libraryTrialPictures(path, maskSeed, box); }));
}

// Fills in one way of showing each option, by the kind of question. Whatever yields no picture,
// swatch or quarter falls through to the option's text, as counts always do.
void GlanceTestControls::showQuestion(const glancework::Question& question, glancework::Rgb field)
{
    std::array<GlanceQuestionView::Option, 4> options;
    for (std::size_t i = 0; i < 4; ++i) {
        const glancework::QuestionOption& option = question.options[i];
        GlanceQuestionView::Option& shown = options[i];
        switch (question.kind) {
        case QuestionKind::Objects:
            if (parts_) {
                const auto& cutOuts = parts_->cutOuts();
                // The option names its file, while the parts are asked by index, so the index
                // comes from the match's position. No match leaves the picture null.
                const auto entry = std::find_if(cutOuts.begin(), cutOuts.end(),
                                                [&](const auto& cutOut) { return cutOut.file == option.file; });
                if (entry != cutOuts.end())
                    shown.picture = parts_->cutOut(static_cast<std::size_t>(entry - cutOuts.begin()), kThumbnail);
            }
            break;
        case QuestionKind::Colour:
            if (option.swatch)
                shown.swatch = QColor(option.swatch->red, option.swatch->green, option.swatch->blue);
            break;
        case QuestionKind::Place:
            // Options are in the view's own order of quarters, from 0 at the top left to 3 at the
            // bottom right.
            shown.quarter = static_cast<int>(i);
            break;
        case QuestionKind::Picture:
            // A file that cannot be loaded leaves the picture null, and the option is then named
            // in words instead of ending the question.
            try {
                const glancework::Picture picture = glancework::loadJpegFile(option.file, {kThumbnail.width(), kThumbnail.width() * 3 / 4});
                // This QImage only refers to the decoder's pixels, four bytes each. copy() gives
                // the option pixels of its own before picture goes out of scope.
                shown.picture = QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                                       picture.height, picture.width * 4, QImage::Format_RGB32)
                                    .copy();
            } catch (const std::exception&) {
            }
            break;
        case QuestionKind::Count:
            break;
        }
        // What cannot be shown as a picture is named.
        if (shown.picture.isNull() && !shown.swatch && shown.quarter < 0)
            shown.text = fromBytes(option.text);
    }
    Question->showQuestion(fromBytes(question.prompt), options, QColor(field.red, field.green, field.blue));
}

void GlanceTestControls::hideQuestion()
{
    Question->withdraw();
}

void GlanceTestControls::showGlanceResults(const std::vector<glancework::KindResult>& results,
                                           const glancework::Display& display)
{
    if (Results == nullptr) {
        Results = new GlanceResultsWindow(window_);
        // Closed, the results give the keyboard back to the main window.
        connect(Results, &QDialog::finished, window_, [this] { window_->activateWindow(); });
    }
    // Filled before it is placed, since its size is fitted to the contents.
    Results->showResults(results, display);
    presentBeside(Results, window_, Question, BesideSize::FittedToContents);
}
