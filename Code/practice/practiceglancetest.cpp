/*
 * Carries one glance trial at a time through its stages: ready field, scene, mask, question, then
 * the ready field again. The run asks for scenes, flashes and questions through the private
 * overrides, and hears back the scene's truth, the time it was on screen and the answer. A single
 * countdown moves the stages on, so its expiry means whatever `stage_` says. Pictures, the flash
 * request and the end of the ready time may come in differing order, and the scene waits for all
 * three. Calls into the run may call straight back into this class, so state is set before they
 * are made.
 */
#include "practice/practiceglancetest.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/glanceerror.h"
#include "practice/glancefields.h"
#include "practice/practice.h"

namespace glancework {
namespace {

double milliseconds(std::chrono::nanoseconds duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

} // namespace

// Rounds to whole frames first, and to milliseconds only at the end. At 144 Hz a frame is about
// 6.94 ms: 200 / 6.94 gives 29 frames, which is 201 ms. The minimum of one frame keeps a mask on
// even a very slow display.
int PracticeGlanceTest::maskMs(const Display& display)
{
    const int frames = std::max(1, static_cast<int>(std::lround(kMaskAboutMs / display.frameMs())));
    return static_cast<int>(std::lround(frames * display.frameMs()));
}

PracticeGlanceTest::PracticeGlanceTest(Practice& practice, GlanceTestElements& window, GlanceRunSettings settings)
    : practice_(practice), window_(window), display_(settings.display), startBox_(practice.pictureBox()),
      draw_(settings.seed ^ 0x5851F42Du), field_(kFirstFieldGrey)
{
    // Made in the body, once the initialisers have read `settings`. `run_` is declared before
    // `draw_`, so moving the settings in the initialiser list would come before the seed is read.
    run_ = std::make_unique<GlanceRun>(std::move(settings), static_cast<GlanceElements&>(*this), practice_.journal_);
}

PracticeGlanceTest::~PracticeGlanceTest() = default;

DecodeBox PracticeGlanceTest::box() const
{
    return practice_.pictureBox();
}

void PracticeGlanceTest::begin()
{
    window_.glanceRunStarted();
    // Goes before the run starts, because it clears the job: a scene asked for from within start
    // would otherwise be lost.
    getReady();
    run_->start();
}

void PracticeGlanceTest::getReady()
{
    stage_ = Stage::Ready;
    readyOver_ = false;
    job_.reset();
    pictures_.reset();
    truthGiven_ = false;
    flash_.reset();
    shownMs_.reset();
    presentedTiming_.reset();
    awaitingPresentation_ = false;
    PictureBoxElements& box = practice_.window_.pictureBox;
    // `field_` is not reset here, so after the first trial the ready field keeps the grey of the
    // scene just shown.
    practice_.setPicture(Element::BlankImage, std::make_shared<const Picture>(readyField(this->box(), field_)));
    box.setVisible(Element::BlankImage, true);
    practice_.repaintNow(Element::BlankImage);
    box.setVisible(Element::NowDescribeImage, false);
    box.setVisible(Element::MainImage, false);
    practice_.startCountdown(kReadyMs);
}

void PracticeGlanceTest::composeScene(const SceneRequest& request, int objects, std::uint32_t seed)
{
    job_ = Job{true, request, objects, seed};
    truthGiven_ = false;
    pictures_.reset();
    flash_.reset();
    askForPictures();
}

void PracticeGlanceTest::flash(const Flash& flash)
{
    flash_ = flash;
    if (!flash.picture.empty()) {
        // A flash that names a picture replaces the job, with a seed drawn here. One without a
        // name uses the composed scene already asked for.
        job_ = Job{false, {}, 0, draw_.next(), flash.picture};
        pictures_.reset();
        askForPictures();
        return;
    }
    flashWhenReady();
}

void PracticeGlanceTest::askForPictures()
{
    if (job_->composed)
        window_.composeScene(job_->request, job_->objects, job_->seed, box());
    else
        window_.prepareLibraryPicture(job_->picture, job_->seed, box());
}

void PracticeGlanceTest::prepared(const TrialPictures& pictures)
{
    // Only the pictures a job still waits for.
    if (stage_ != Stage::Ready || !job_ || pictures_)
        return;
    if (!pictures.failure.empty()) {
        const std::string why = pictures.failure;
        // Quiet, since the failure is reported by the exception instead of by results.
        end(true);
        throw GlanceError("The glance test ended: " + why);
    }
    // Made for a box the picture box has left: made again for the one it has now.
    if (pictures.box != box()) {
        // `pictures_` stays empty here, so the next delivery is still accepted.
        askForPictures();
        return;
    }
    // Stored before the run hears of the scene: if it asks for the flash from within composed,
    // flashWhenReady must find them.
    pictures_ = pictures;
    // Made now, so that making it never lengthens the mask it follows.
    plainField_ = std::make_shared<const Picture>(plainField(box(), pictures.field));
    // Under the ready field, which covers them until the flash.
    practice_.setPicture(Element::MainImage, pictures.scene);
    practice_.setPicture(Element::NowDescribeImage, pictures.mask);
    if (job_->composed && !truthGiven_ && pictures.truth) {
        // Set before the call, not after: the run may ask for another scene inside it, and
        // composeScene then clears the flag for that new scene.
        truthGiven_ = true;
        // The run makes its question of the scene and asks for the flash, or for another scene
        // where this one allows no question.
        run_->composed(*pictures.truth);
        // The job may have been replaced during the call, so nothing more is done with these
        // pictures.
        return;
    }
    flashWhenReady();
}

// Called whenever one of the conditions may have become true; the last one to be met starts the
// scene. Once the stage has left Ready, further calls do nothing.
void PracticeGlanceTest::flashWhenReady()
{
    if (stage_ == Stage::Ready && readyOver_ && flash_ && pictures_)
        showScene();
}

void PracticeGlanceTest::countdownExpired()
{
    switch (stage_) {
    case Stage::Ready:
        readyOver_ = true;
        flashWhenReady();
        break;
    case Stage::Scene:
        showMask();
        break;
    case Stage::Mask:
        showField();
        break;
    // An expiry that arrives in these stages has nothing left to end.
    case Stage::Asking:
    case Stage::Over:
        break;
    }
}

void PracticeGlanceTest::showScene()
{
    stage_ = Stage::Scene;
    practice_.beginEvent();
    PictureBoxElements& box = practice_.window_.pictureBox;
    // Read before the layers change, so the count given to the stopwatch is the one from before
    // the scene's repaint.
    const std::uint64_t paints = practice_.stopwatch_.paints();
    // Nothing is decoded ahead while the scene is on screen.
    practice_.ahead_.hold(true);
    box.setVisible(Element::BlankImage, false);
    box.setVisible(Element::MainImage, true);
    practice_.repaintNow(Element::MainImage);
    // The stopwatch times the scene as it times a flash's picture; the duration is no span of
    // the list, and only its time on screen is read.
    practice_.stopwatch_.started(paints, Span::atStart(), practice_.now_());
    // The countdown takes whole milliseconds: a flash of 33.3 ms counts down 33.
    practice_.startCountdown(static_cast<int>(std::lround(flash_->ms)));
}

void PracticeGlanceTest::showMask()
{
    PictureBoxElements& box = practice_.window_.pictureBox;
    const std::uint64_t paints = practice_.stopwatch_.paints();
    box.setVisible(Element::MainImage, false);
    box.setVisible(Element::NowDescribeImage, true);
    practice_.repaintNow(Element::NowDescribeImage);
    const std::optional<FlashStopwatch::Ended> ended = practice_.stopwatch_.end(paints);
    // Stays empty when the stopwatch has no measure, and then no display report is awaited either.
    shownMs_ = ended ? ended->shownMs : std::nullopt;
    // Where the display will report the frames the scene got, its report is the better measure.
    awaitingPresentation_ = shownMs_ && practice_.presentationFollows_;
    stage_ = Stage::Mask;
    // From here the trial's own grey is in use, for the field under the question and for the next
    // ready field.
    field_ = pictures_->field;
    // The plain field waits under the mask for its end.
    practice_.setPicture(Element::BlankImage, std::exchange(plainField_, nullptr));
    practice_.startCountdown(maskMs(display_));
}

void PracticeGlanceTest::showField()
{
    PictureBoxElements& box = practice_.window_.pictureBox;
    box.setVisible(Element::BlankImage, true);
    practice_.repaintNow(Element::BlankImage);
    box.setVisible(Element::NowDescribeImage, false);
    stage_ = Stage::Asking;
    std::optional<double> shownMs = shownMs_;
    std::optional<int> frames;
    if (presentedTiming_) {
        // Keeps two decimals: 33.3367 ms becomes 3333.67, rounds to 3334 and is passed on as
        // 33.34.
        shownMs = std::round(milliseconds(presentedTiming_->shown) * 100) / 100;
        frames = presentedTiming_->frames;
    }
    // The measure is about to be handed over, so a report that comes later is dropped by
    // presented.
    awaitingPresentation_ = false;
    run_->flashed(shownMs, frames);
}

void PracticeGlanceTest::presented(const FlashTiming& timing)
{
    // The exchange lets one report through per scene; a second finds the flag already cleared.
    if (std::exchange(awaitingPresentation_, false))
        presentedTiming_ = timing;
}

void PracticeGlanceTest::ask(const Question& question)
{
    window_.showQuestion(question, field_);
    // Read once the question has been shown, so the time taken to show it is not counted as
    // response time.
    askedAt_ = practice_.now_();
}

void PracticeGlanceTest::answered(int option)
{
    if (stage_ != Stage::Asking || option < 1 || option > 4)
        return;
    // Measured before any other work, so hiding the question and painting the ready field add
    // nothing to it.
    const double responseMs = milliseconds(practice_.now_() - askedAt_);
    window_.hideQuestion();
    // Before the run gets the answer, because the run may ask for the next scene at once and
    // getReady would clear that job.
    getReady();
    run_->answered(option, responseMs);
}

void PracticeGlanceTest::end(bool quietly)
{
    if (stage_ == Stage::Over)
        return;
    quiet_ = quietly;
    // True from the scene onward, which tells the run whether the current trial was seen. It must
    // be read before the stage becomes Over.
    const bool shown = stage_ != Stage::Ready;
    practice_.window_.pictureBox.stopCountdown();
    practice_.stopwatch_.forget();
    window_.hideQuestion();
    run_->end(shown);
    stage_ = Stage::Over;
}

// The results themselves are not used here. Setting Over makes over() true, and a later end then
// returns at once, leaving `quiet_` as it was.
void PracticeGlanceTest::showResults(const std::vector<KindResult>&)
{
    stage_ = Stage::Over;
    practice_.window_.pictureBox.stopCountdown();
    window_.hideQuestion();
}

void PracticeGlanceTest::showNotice(const std::string&)
{
    practice_.showJournalState();
}

// While the scene or mask is up nothing is remade. In the ready stage the job is asked for again
// with the same seed, and `truthGiven_` and `flash_` are kept, so the question stands. Under the
// question only the plain field is needed.
void PracticeGlanceTest::boxChanged()
{
    if (stage_ == Stage::Ready) {
        practice_.setPicture(Element::BlankImage, std::make_shared<const Picture>(readyField(box(), field_)));
        practice_.repaintNow(Element::BlankImage);
        if (job_) {
            pictures_.reset();
            askForPictures();
        }
    } else if (stage_ == Stage::Asking) {
        practice_.setPicture(Element::BlankImage, std::make_shared<const Picture>(plainField(box(), field_)));
        practice_.repaintNow(Element::BlankImage);
    }
}

} // namespace glancework
