/*
 * Follows one attempt at recalling a picture, from an empty pad to a journal record that may still
 * change after the score. Pad events change description_ and sketch_ in memory; scoring() hands
 * them to the journal before the score is stored and scored() fetches the record's number
 * afterwards, so they must be called in that order. From then on a non-zero record_ lets settle()
 * pass later changes on. The window writes the sketch files and reports through sketchWritten(),
 * perhaps after another attempt has begun.
 */
#include "practice/recall.h"

#include <optional>
#include <utility>

#include "practice/sketchfiles.h"

namespace glancework {
namespace {

// 10000 as "10 000", as the pad shows counts.
std::string grouped(std::size_t number)
{
    std::string digits = std::to_string(number);
    // Works from the right, so that positions still to come are not shifted: 1234567 gets a space
    // at 4, then at 1, giving "1 234 567". The index is signed because a short number starts it at
    // 0 or below.
    for (auto at = static_cast<long>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), " ");
    return digits;
}

} // namespace

std::size_t characterCount(const std::string& text)
{
    std::size_t count = 0;
    for (char byte : text)
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

Recall::Recall(RecallElements& window, PracticeJournal& journal, std::string sketchesFolder)
    : window_(window), journal_(journal), sketchesFolder_(std::move(sketchesFolder))
{
}

void Recall::pictureDrawn()
{
    // Must come first: newAttempt() clears record_ and the description, after which unsaved
    // changes could no longer be written.
    settle();
    newAttempt();
}

void Recall::flashStarted()
{
    // Without a stored record the flash belongs to the same attempt, and what was described or
    // sketched so far stays.
    if (record_ != 0) {
        settle();
        newAttempt();
    } else if (stage_ == RecallStage::Comparing) {
        // The pad must not show the picture beside its own flash.
        setStage(RecallStage::Waiting);
    }
}

void Recall::cardUp(bool up)
{
    if (up && stage_ == RecallStage::Waiting)
        setStage(RecallStage::Recalling);
    if (up != offered_) {
        offered_ = up;
        window_.offerDescribe(up);
    }
}

void Recall::judged(std::shared_ptr<const Picture> picture)
{
    // With something recalled the comparison comes up by itself; an empty pad stays as it is.
    const bool recalled = !description_.empty() || !sketch_.isBlank();
    setStage(RecallStage::Comparing, recalled ? RecallShow::Beside : RecallShow::AsItIs, std::move(picture));
}

void Recall::open()
{
    if (offered_)
        window_.showRecall({stage_, RecallShow::Focused, nullptr});
}

void Recall::describe(const std::string& description)
{
    // A refusal returns before description_ changes, so a later settle() or score still uses the
    // last text taken; exactly 10000 characters pass.
    if (const std::size_t characters = characterCount(description); characters > kMaxDescriptionCharacters) {
        window_.refuseDescription("A description holds at most " + grouped(kMaxDescriptionCharacters) +
                                  " characters; with this change it would have " + grouped(characters) +
                                  ", so the change was not taken.");
        return;
    }
    description_ = description;
}

void Recall::sketched(const Sketch& sketch)
{
    sketch_ = sketch;
    ++sketchVersion_;
    keepPhoto();
}

void Recall::settle()
{
    if (record_ == 0)
        return;
    // recordDescription_ follows only a successful write, so a failed one is tried again at the
    // next settle().
    if (description_ != recordDescription_ && journal_.describeRecord(record_, description_))
        recordDescription_ = description_;
    writeSketch();
}

void Recall::scoring()
{
    if (record_ == 0) {
        if (sketch_.isBlank() || sketchesFolder_.empty())
            journal_.recalled(description_);
        else
            journal_.recalled(description_, sketchBytes(sketch_, namedPhoto()), namedPhoto());
    }
}

void Recall::scored()
{
    if (record_ != 0) {
        settle();
        return;
    }
    record_ = journal_.recordId();
    if (record_ == 0)
        return; // not stored: the journal's notice says why, and a sketch without its record is nothing
    recordDescription_ = description_;
    // Same condition as in scoring(): the steps went in with the score, so writeSketch() need not
    // keep them again.
    keptVersion_ = sketch_.isBlank() || sketchesFolder_.empty() ? kNoVersion : sketchVersion_;
    sketchName_ = sketchFileName(journal_.recordTime(), record_);
    writeSketch();
}

void Recall::sketchWritten(std::int64_t record, const std::string& name, const std::string& reason)
{
    bool last = true;
    if (const auto writing = writing_.find(record); writing != writing_.end()) {
        // With two writes asked for a record, the first report lowers the count to 1 and is not
        // the last; the second reaches 0 and removes the entry.
        last = --writing->second <= 0;
        if (last)
            writing_.erase(writing);
    }
    if (!reason.empty()) {
        // The steps stay kept, so that the next start tries again too.
        if (record == record_)
            writtenVersion_ = kNoVersion; // tried again when the user next pauses
        notSaved(reason);
        return;
    }
    if (toldNotSaved_)
        notice_.clear();
    // The attempt has moved on, so only the journal is updated; after the last write, photos that
    // the steps named may be let go.
    if (record != record_) {
        if (journal_.sketchRecord(record, name, last) && last)
            forgetPhotos();
    } else if (sketch_.isBlank()) {
        // Wiped while it was being written: the record names none.
    } else if ((recordSketch_ != name || last) && journal_.sketchRecord(record, name, last)) {
        recordSketch_ = name;
    }
}

void Recall::writeLeftSketches()
{
    if (sketchesFolder_.empty())
        return;
    const PhotoOf photoOf = [this](std::int64_t number) { return photoFromBytes(journal_.sketchPhoto(number)); };
    for (const JournalStore::SketchToWrite& left : journal_.sketchesLeft()) {
        // Steps that are no sketch stay as they are: nothing can be made of them.
        if (const std::optional<Sketch> sketch = sketchFromBytes(left.steps, photoOf)) {
            askToWrite(*sketch, sketchFileName(left.time, left.record), left.record);
            if (left.photo != 0)
                photosToForget_.push_back(left.photo);
        }
    }
}

void Recall::newAttempt()
{
    description_.clear();
    sketch_ = Sketch{};
    sketchVersion_ = 0;
    record_ = 0;
    recordDescription_.clear();
    recordSketch_.clear();
    sketchName_.clear();
    writtenVersion_ = 0;
    keptVersion_ = kNoVersion;
    retirePhoto();
    forgetPhotos();
    window_.clearRecall();
    setStage(RecallStage::Waiting);
}

void Recall::setStage(RecallStage stage, RecallShow show, std::shared_ptr<const Picture> picture)
{
    stage_ = stage;
    window_.showRecall({stage, show, std::move(picture)});
}

void Recall::writeSketch()
{
    // Both versions start at 0 in a new attempt, so an untouched pad writes nothing.
    if (sketchVersion_ == writtenVersion_)
        return;
    // Set before the outcome is known; sketchWritten() resets it on failure so that the sketch is
    // tried again.
    writtenVersion_ = sketchVersion_;
    if (sketch_.isBlank()) {
        // Wiped after it was written: the record no longer names it (the file stays), and no
        // later start writes it.
        if (keptVersion_ != kNoVersion && journal_.keepSketchSteps(record_, {}))
            keptVersion_ = kNoVersion;
        if (!recordSketch_.empty() && journal_.sketchRecord(record_, ""))
            recordSketch_.clear();
        return;
    }
    if (sketchesFolder_.empty()) {
        notSaved("there is no home folder to keep them in");
        return;
    }
    // Keeps the steps before asking for the file, so that a run ending in between leaves something
    // for writeLeftSketches().
    if (keptVersion_ != sketchVersion_ &&
        journal_.keepSketchSteps(record_, sketchBytes(sketch_, namedPhoto()), namedPhoto()))
        keptVersion_ = sketchVersion_;
    askToWrite(sketch_, sketchName_, record_);
}

void Recall::askToWrite(const Sketch& sketch, const std::string& name, std::int64_t record)
{
    ++writing_[record];
    window_.writeSketch(sketch, sketchesFolder_, name, record);
}

void Recall::keepPhoto()
{
    const std::shared_ptr<const Picture> photo = shownPhoto(sketch_);
    if (!photo || photo == photoKept_ || sketchesFolder_.empty())
        return;
    // Where it cannot be kept, the steps hold the photo itself.
    if (const std::int64_t number = journal_.keepSketchPhoto(photoBytes(*photo)); number != 0) {
        // The old photo is retired only once the new one has its number; until then namedPhoto()
        // returns 0 for the new one, because the pointers differ.
        retirePhoto();
        photoKept_ = photo;
        photoNumber_ = number;
    }
}

void Recall::retirePhoto()
{
    if (photoNumber_ != 0)
        photosToForget_.push_back(photoNumber_);
    photoKept_.reset();
    photoNumber_ = 0;
}

void Recall::forgetPhotos()
{
    // Numbers the journal does not forget yet stay listed for the next call.
    std::erase_if(photosToForget_, [this](std::int64_t number) { return journal_.forgetSketchPhoto(number); });
}

std::int64_t Recall::namedPhoto() const
{
    // After an undo the pad may show another photo than the kept one; its pixels must then go into
    // the steps.
    return photoNumber_ != 0 && shownPhoto(sketch_) == photoKept_ ? photoNumber_ : 0;
}

void Recall::notSaved(const std::string& reason)
{
    if (std::exchange(toldNotSaved_, true))
        return;
    notice_ = "Sketches are not being saved: " + reason + ".";
}

} // namespace glancework
