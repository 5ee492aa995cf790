// The glance test's questions, made from what a scene is known to hold: one question, four
// options, one of them right. Where a scene allows no question of the kind asked there is none,
// and the caller composes another scene.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glancetest/colours.h"
#include "glancetest/randomdraw.h"
#include "glancetest/scenetruth.h"

namespace glancework {

enum class QuestionKind {
    Objects, // which of these four was in the picture
    Colour,  // what colour was the named object
    Place,   // in which quarter of the picture was the named object
    Count,   // how many objects were there
    Picture, // which of these four pictures did you see (a library picture, not a composed scene)
};

inline constexpr std::array<QuestionKind, 5> kQuestionKinds = {QuestionKind::Objects, QuestionKind::Colour,
                                                               QuestionKind::Place, QuestionKind::Count,
                                                               QuestionKind::Picture};

// As the journal keeps it: "objects", "colour", "place", "count", "picture".
const char* questionKindName(QuestionKind kind);
std::optional<QuestionKind> questionKindNamed(std::string_view name);
// The kinds a run asks as a user names them: one kind, "all", or nothing for objects.
std::optional<std::vector<QuestionKind>> questionKindsNamed(std::string_view name);

// The kind as a run's results and the progress chart name it.
struct QuestionKindWords {
    const char* many;   // "Colours"
    const char* result; // "Colours seen at a glance"
};
const QuestionKindWords& questionKindWords(QuestionKind kind);

struct QuestionOption {
    std::string text;          // as the journal keeps it: "blackbird", "red", "top left", "3", "12.jpg"
    std::string file{};        // the picture shown for it: a cut-out (from the scene parts' folder) or a library picture
    std::optional<Rgb> swatch{}; // the colour shown for it

    bool operator==(const QuestionOption&) const = default;
};

struct Question {
    QuestionKind kind = QuestionKind::Objects;
    std::string prompt;    // "What colour was the blackbird?"
    std::string subject{}; // the object a colour or place question names; empty for the others
    std::array<QuestionOption, 4> options{};
    int correct = 1; // 1 to 4
};

// A cut-out the composer can place, from the catalogue of them all.
struct CutOut {
    std::string kind; // "birds"
    std::string name; // "blackbird"
    std::string file; // relative to the scene parts' folder
};

// What the composer must be asked for so that a question of a kind can be made of its scene.
struct SceneRequest {
    int fewestObjects = 1;
    int mostObjects = 6;
    bool objectWithColourName = false; // at least one object with a basic colour's name
    bool objectInOneQuarter = false;   // at least one object wholly inside a quarter
    bool libraryPicture = false;       // no scene: a picture of a library is shown
};

const SceneRequest& sceneRequest(QuestionKind kind);
// How many objects to compose, drawn evenly from the request's range: so each answer of the
// count question is as likely, and its right option's place is as random as the others'.
int objectsToCompose(const SceneRequest& request, RandomDraw& draw);

// Swatches of a colour question lie at least this far apart in CIELAB (CIE76), from each other
// and from the object's own colour: about 17 just noticeable differences.
inline constexpr double kSwatchesApart = 40.0;

// Which of these was in the picture: one of the scene's objects among three cut-outs of the
// catalogue whose names no object in the scene has. None for a scene without objects or a
// catalogue without three such names.
std::optional<Question> askObjects(const SceneTruth& scene, const std::vector<CutOut>& catalogue, RandomDraw& draw);
// What colour was an object of a basic colour whose name no other object shares.
std::optional<Question> askColour(const SceneTruth& scene, RandomDraw& draw);
// In which quarter was an object that lies wholly inside one and whose name no other object
// shares. The options are the quarters in reading order, as they lie in the picture.
std::optional<Question> askPlace(const SceneTruth& scene, RandomDraw& draw);
// How many objects: asked of scenes with 1 to 4, the options 1 to 4 in order.
std::optional<Question> askCount(const SceneTruth& scene);
// The question of a kind made from a composed scene (not Picture).
std::optional<Question> askAbout(QuestionKind kind, const SceneTruth& scene, const std::vector<CutOut>& catalogue,
                                 RandomDraw& draw);

// The pictures of a library the picture question draws from.
struct TestPictures {
    std::string library;             // the library's folder name, as the journal keeps it
    std::string folder;              // where its pictures are
    std::vector<std::string> files;  // their file names
};

// The picture to show next: one never tested before, else the one tested least recently. `tested`
// holds the library's pictures tested so far, oldest first. None for fewer than four pictures.
std::optional<std::string> pictureToTest(const TestPictures& pictures, const std::vector<std::string>& tested,
                                         RandomDraw& draw);
// Which of these pictures did you see: the one shown among three others of its library.
std::optional<Question> askPicture(const TestPictures& pictures, const std::string& shown, RandomDraw& draw);

} // namespace glancework
