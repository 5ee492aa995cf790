// What the user recalls of a picture in the recall pad, and where it goes: what the pad is for
// at each moment of the cycle, the description's limit, and the description and the sketch kept
// with the picture's record in the journal (the sketch as a PNG file in the sketches folder),
// however late after the score they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "journal/practicejournal.h"
#include "jpeg/picture.h"
#include "practice/recallelements.h"
#include "practice/sketch.h"

namespace glancework {

class Recall {
public:
    static constexpr std::size_t kMaxDescriptionCharacters = 10000;

    // Sketches are written in sketchesFolder (empty: nowhere, and the notice says why).
    Recall(RecallElements& window, PracticeJournal& journal, std::string sketchesFolder);

    // The cycle as the practice hands it on. An attempt is what is recalled of one picture for
    // one score: it starts empty with each new picture, and with each flash after a score.
    void pictureDrawn();
    // A flash began (not a flash again while one runs).
    void flashStarted();
    // After each event: whether the describe card is up, which offers "Describe…".
    void cardUp(bool up);
    void judged(std::shared_ptr<const Picture> picture);
    // "Describe…": the pad, its text box taking the keyboard; only while it is offered.
    void open();
    bool offered() const { return offered_; }

    // The pad's events. A description longer than kMaxDescriptionCharacters is refused.
    void describe(const std::string& description);
    void sketched(const Sketch& sketch);
    // The user paused or left the pad: what changed since the record was written is written.
    void settle();

    // Around the journal's score: the description and the sketch's steps go into the record the
    // score stores; once it is stored, the sketch is written under the record's name, and the
    // record names it once it is there.
    void scoring();
    void scored();
    void sketchWritten(std::int64_t record, const std::string& name, const std::string& reason);
    // At the start: the sketches that an earlier run kept with their scores but ended before
    // writing are written now.
    void writeLeftSketches();

    RecallStage stage() const { return stage_; }
    const std::string& description() const { return description_; }
    const Sketch& sketch() const { return sketch_; }
    // One sentence: that sketches are not being saved and why (told once a run, and cleared
    // when a sketch is saved again); empty when there is nothing to say.
    const std::string& notice() const { return notice_; }

private:
    void newAttempt();
    void setStage(RecallStage stage, RecallShow show = RecallShow::AsItIs,
                  std::shared_ptr<const Picture> picture = nullptr);
    void writeSketch();
    void askToWrite(const Sketch& sketch, const std::string& name, std::int64_t record);
    // A photo of a paper sketch is kept in the journal as it is given, so that the score's commit
    // only names it; one no longer shown is forgotten once no sketch to write names it.
    void keepPhoto();
    void retirePhoto();
    void forgetPhotos();
    // The number of the kept photo that the sketch shows; 0 when it shows none kept.
    std::int64_t namedPhoto() const;
    void notSaved(const std::string& reason);

    RecallElements& window_;
    PracticeJournal& journal_;
    std::string sketchesFolder_;

    RecallStage stage_ = RecallStage::Waiting;
    bool offered_ = false;
    std::string description_;
    Sketch sketch_;
    std::uint64_t sketchVersion_ = 0; // counts the sketch's changes in this attempt

    // The attempt's record once a score stored it, and what the record holds of the recall.
    std::int64_t record_ = 0;
    std::string recordDescription_;
    std::string recordSketch_;
    std::string sketchName_;
    // The sketch's version last handed to the window to write; kNoVersion after a failure.
    static constexpr std::uint64_t kNoVersion = ~std::uint64_t{0};
    std::uint64_t writtenVersion_ = 0;
    // The sketch's version whose steps the journal keeps for the record until its file is
    // written; kNoVersion when it keeps none.
    std::uint64_t keptVersion_ = kNoVersion;
    // The writes asked and not yet reported, by record: the journal forgets a sketch's steps only
    // once the last of its record's writes is there, which holds the latest steps.
    std::map<std::int64_t, int> writing_;
    // The photo kept in the journal for this attempt, its number, and earlier ones to forget.
    std::shared_ptr<const Picture> photoKept_;
    std::int64_t photoNumber_ = 0;
    std::vector<std::int64_t> photosToForget_;

    std::string notice_;
    bool toldNotSaved_ = false;
};

// The characters of UTF-8 text (its code points; a stray byte counts as one).
std::size_t characterCount(const std::string& text);

} // namespace glancework
