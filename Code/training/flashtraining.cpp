/*
 * Runs the training cycle as a set of event handlers: a picture is loaded under a cover, flashed
 * for the chosen span, replaced by the describe card and finally shown again for judging. The
 * handlers change the window through small helpers that record visibility, caption, pictures and
 * countdown in view_ as they pass them on, so the record and the window move together. FormCreate
 * comes first, since it sets the folders, seeds the draw and loads the cover and the card. The
 * countdown links a flash to its end: FlashPicButtonClick starts it and countdownExpired leads to
 * Timer1Timer.
 */
#include "training/flashtraining.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/glanceerror.h"
#include "base/workingfolder.h"
#include "jpeg/jpegdecoder.h"

namespace glancework {

Platform systemPlatform()
{
    // The picture loader is not named here and so keeps its default, loadJpegFile.
    return Platform{workingFolder, tickCount};
}

FlashTraining::FlashTraining(ElementOperations& elements, Platform platform)
    : elements_(elements), platform_(std::move(platform))
{
}

void FlashTraining::FormCreate()
{
    // Two folders are set at once: the returned one, which holds the categories, goes to the list,
    // while the library itself starts in its default category.
    view_.listFolder = library_.setDefaults(platform_.workingFolder());
    elements_.setListFolder(view_.listFolder);
    library_.seed(platform_.tickCount());

    firstTimeThrough_ = true;
    library_.NumberOfPix = PictureLibrary::kDefaultCount;

    for (Element element : {Element::InstructionsGroupBox, Element::Timespan, Element::SelectTimeLabel,
                            Element::FlashPicButton, Element::JudgeResultsButton})
        hide(element);
    for (Element element : {Element::LogoText, Element::LogoPic, Element::HideInstructionsButton,
                            Element::InstructionsMemo, Element::PictureGroupBox, Element::ExitButton,
                            Element::ShowInstructionsButton, Element::NewPicButton, Element::YouWontSeeItLabel})
        show(element);
    setTimerEnabled(false);

    show(Element::BlankImage);
    showPictureFile(Element::BlankImage, library_.coverPath());
    hide(Element::NowDescribeImage);
    showPictureFile(Element::NowDescribeImage, library_.cardPath());
    hide(Element::MainImage);
}

void FlashTraining::FileListBox1Change(const std::string& entry)
{
    // The callback runs between reading the description and reading the count. If the count then
    // fails, the new instructions are already on show.
    library_.choose(platform_.workingFolder(), entry, [this](std::vector<std::string> lines) {
        view_.instructions = std::move(lines);
        elements_.setInstructionsText(view_.instructions);
    });
}

void FlashTraining::NewPicButtonClick()
{
    setTimerEnabled(false);
    const std::int32_t number = library_.drawNumber();
    // The cover lies above the main layer, so raising it before the load keeps the new picture
    // from being seen ahead of its flash.
    show(Element::BlankImage);
    library_.setPictureFile(number);
    loadNewPicture();
}

void FlashTraining::NewPicButtonClick(const std::string& pictureFile)
{
    setTimerEnabled(false);
    show(Element::BlankImage);
    library_.PictureFile = pictureFile;
    loadNewPicture();
}

void FlashTraining::loadNewPicture()
{
    // This comes first because it can throw: on a file that does not decode, the controls and
    // firstTimeThrough_ stay as they were.
    showPictureFile(Element::MainImage, library_.PictureFile);
    show(Element::SelectTimeLabel);
    hide(Element::NowDescribeImage);
    show(Element::Timespan);
    setFlashCaption(kFlashCaptionNew);
    hide(Element::JudgeResultsButton);
    // The first picture comes before a span has been chosen, so the flash button waits for
    // TimespanChange to show it. Later pictures bring it back at once, since judging hides it.
    if (!firstTimeThrough_)
        show(Element::FlashPicButton);
    firstTimeThrough_ = false;
}

// Full time uncovers the picture for open study and takes the flash and judge buttons away. A
// flashing span covers it again and sets the countdown's length. With nothing chosen, the layers
// and the countdown are left alone.
void FlashTraining::TimespanChange(std::optional<Span> chosen)
{
    view_.chosenSpan = chosen;
    const std::optional<Span>& span = chosen;
    if (span && span->isFullTime()) {
        hide(Element::FlashPicButton);
        hide(Element::JudgeResultsButton);
        hide(Element::BlankImage);
        hide(Element::NowDescribeImage);
        show(Element::MainImage);
    } else if (span) {
        show(Element::FlashPicButton);
        setTimerInterval(*span);
        show(Element::BlankImage);
        hide(Element::NowDescribeImage);
        hide(Element::MainImage);
    }
    show(Element::SelectTimeLabel);
    show(Element::Timespan);
}

void FlashTraining::FlashPicButtonClick()
{
    hide(Element::NowDescribeImage);
    hide(Element::BlankImage);
    show(Element::MainImage);
    // The picture is painted before the countdown starts, so that the time spent painting is not
    // taken from the span.
    elements_.repaintNow(Element::MainImage);
    setTimerEnabled(true);
    setFlashCaption(kFlashCaptionRunning);
    show(Element::NewPicButton);
    show(Element::JudgeResultsButton);
}

void FlashTraining::Timer1Timer()
{
    show(Element::MainImage);
    hide(Element::NowDescribeImage);
    hide(Element::BlankImage);
    elements_.repaintNow(Element::MainImage);
    setTimerEnabled(false);
    hide(Element::MainImage);
    show(Element::NowDescribeImage);
    // Painted at once, because the flash lasts until the card has replaced the picture on screen,
    // not merely until the layer's flag changes.
    elements_.repaintNow(Element::NowDescribeImage);
    show(Element::NewPicButton);
    setFlashCaption(kFlashCaptionAfter);
    show(Element::FlashPicButton);
    show(Element::JudgeResultsButton);
}

void FlashTraining::JudgeResultsButtonClick()
{
    // Without this, a flash still running would end later and put the describe card over the
    // picture being judged.
    setTimerEnabled(false);
    hide(Element::NowDescribeImage);
    hide(Element::BlankImage);
    show(Element::MainImage);
    elements_.repaintNow(Element::MainImage);
    show(Element::NewPicButton);
    // These stay away until another picture is loaded; the judge button returns only with the next
    // flash.
    for (Element element : {Element::FlashPicButton, Element::JudgeResultsButton, Element::Timespan,
                            Element::SelectTimeLabel})
        hide(element);
}

void FlashTraining::ShowInstructionsButtonClick()
{
    hide(Element::PictureGroupBox);
    show(Element::InstructionsGroupBox);
}

void FlashTraining::HideInstructionsButtonClick()
{
    hide(Element::InstructionsGroupBox);
    show(Element::PictureGroupBox);
}

void FlashTraining::countdownExpired()
{
    if (!view_.timerEnabled)
        return;
    Timer1Timer();
    // A countdown repeats until it is disabled; Timer1Timer always disables it, so this only
    // keeps the repeating timer's contract.
    if (view_.timerEnabled)
        elements_.startCountdown(view_.countdownSpan.milliseconds());
}

void FlashTraining::decodeLayersAgain()
{
    for (Element layer : {Element::MainImage, Element::NowDescribeImage, Element::BlankImage}) {
        const LayerState& state = view_.layer(layer);
        // No file has been loaded into this layer yet, so there is nothing to decode.
        if (state.file.empty())
            continue;
        try {
            showPictureFile(layer, state.file);
        } catch (const GlanceError&) {
            // showPictureFile decodes before it touches the layer's state, so after a failure the
            // state still holds the old picture, which is handed over again for the new box.
            elements_.setPicture(layer, state.picture);
            elements_.repaintNow(layer);
        }
    }
}

void FlashTraining::setVisible(Element element, bool visible)
{
    view_.visible[static_cast<std::size_t>(element)] = visible;
    elements_.setVisible(element, visible);
}

void FlashTraining::setFlashCaption(const char* caption)
{
    view_.flashCaption = caption;
    elements_.setCaption(Element::FlashPicButton, view_.flashCaption);
}

void FlashTraining::showPictureFile(Element layer, const std::string& path)
{
    // Decoding comes before any change: if it throws, the layer keeps both its old picture and its
    // old path. The state and the window then share one picture that neither can alter.
    auto picture = std::make_shared<const Picture>(platform_.loadPicture(path, elements_.pictureBox()));
    LayerState& state = view_.layer(layer);
    state.picture = picture;
    state.file = path;
    elements_.setPicture(layer, std::move(picture));
    elements_.repaintNow(layer);
}

// Enabling a running countdown does not restart it; disabling stops it.
void FlashTraining::setTimerEnabled(bool enabled)
{
    // A second click on the flash button during a flash ends here, so it does not lengthen the
    // flash.
    if (view_.timerEnabled == enabled)
        return;
    view_.timerEnabled = enabled;
    if (enabled)
        elements_.startCountdown(view_.countdownSpan.milliseconds());
    else
        elements_.stopCountdown();
}

// A new interval restarts a running countdown and is only stored in a stopped one.
void FlashTraining::setTimerInterval(Span span)
{
    // Choosing the same span again leaves a running countdown to finish at its original time.
    if (view_.countdownSpan == span)
        return;
    view_.countdownSpan = span;
    if (view_.timerEnabled)
        elements_.startCountdown(span.milliseconds());
}

} // namespace glancework
