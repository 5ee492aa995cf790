/*
 * Builds multiple-choice questions from the recorded contents of a composed scene or the file list
 * of a picture library, and finds the right answer in that same data. askAbout passes a scene to
 * the maker for its kind; a picture question goes through pictureToTest and then askPicture
 * instead. A maker gathers the objects or files it can ask about without ambiguity and returns
 * nothing when they do not suffice. No state is kept between calls except in the caller's
 * RandomDraw, so the number and order of draws decide which question a seed gives.
 */
#include "glancetest/questions.h"

#include <algorithm>
#include <map>
#include <set>

namespace glancework {
namespace {

struct KindRow {
    QuestionKind kind;
    const char* name;
    QuestionKindWords words;
    SceneRequest request;
};

// The braces fill KindRow and SceneRequest by position, so reordering fields there changes the
// meaning here. Every enumerator needs a row, because rowOf dereferences its search result
// unchecked. Count stops at 4 objects since askCount has no option for more.
const KindRow kKinds[] = {
    {QuestionKind::Objects, "objects", {"Objects", "Objects seen at a glance"}, {1, 6, false, false, false}},
    {QuestionKind::Colour, "colour", {"Colours", "Colours seen at a glance"}, {1, 6, true, false, false}},
    {QuestionKind::Place, "place", {"Positions", "Positions seen at a glance"}, {1, 6, false, true, false}},
    {QuestionKind::Count, "count", {"Counts", "Counts taken at a glance"}, {1, 4, false, false, false}},
    {QuestionKind::Picture, "picture", {"Pictures", "Pictures recognised at a glance"}, {0, 0, false, false, true}},
};

// The reference points into the static table, so names, words and requests taken from it stay
// valid for the whole run.
const KindRow& rowOf(QuestionKind kind)
{
    return *std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindRow& row) { return row.kind == kind; });
}

// The right option at a random place among the three others, which keep their order.
std::array<QuestionOption, 4> placeRight(QuestionOption right, std::vector<QuestionOption> others, int& correct,
                                         RandomDraw& draw)
{
    // below(4) gives 0 to 3, so correct is 1 to 4. With others A, B, C and correct = 3 the options
    // become A, B, right, C. The caller must pass exactly three others, or the reads up to
    // others[3] no longer fit.
    correct = draw.below(4) + 1;
    others.insert(others.begin() + (correct - 1), std::move(right));
    return {others[0], others[1], others[2], others[3]};
}

// The objects whose name no other object in the scene has: a question can name them.
std::vector<const SceneObject*> namedAlone(const SceneTruth& scene)
{
    // The counting pass must finish first: in a single pass the first of two blackbirds would
    // still look unique. The pointers returned lead into scene.objects and hold only while the
    // scene lives unchanged.
    std::map<std::string, int> count;
    for (const SceneObject& object : scene.objects)
        ++count[object.name];
    std::vector<const SceneObject*> alone;
    for (const SceneObject& object : scene.objects) {
        if (count[object.name] == 1)
            alone.push_back(&object);
    }
    return alone;
}

// "the blackbird": what a question calls an object.
std::string named(const SceneObject& object)
{
    return "the " + object.name;
}

// Which quarter the box lies wholly inside, in reading order (0 top left to 3 bottom right); none
// when it reaches over the middle line across or down.
std::optional<int> quarterOf(const SceneBox& box, int width, int height)
{
    // Doubling the position instead of halving the size keeps odd sizes exact. With whole = 101, a
    // box from 0 of length 50 is in the first half (100 <= 101), one starting at 51 in the second
    // (102 >= 101), and one starting at 50 in neither. A box that just touches the middle line
    // still counts as inside.
    const auto side = [](int start, int length, int whole) -> std::optional<int> {
        if (2 * (start + length) <= whole)
            return 0;
        if (2 * start >= whole)
            return 1;
        return std::nullopt;
    };
    const auto across = side(box.left, box.width, width);
    const auto down = side(box.top, box.height, height);
    // This tests whether a side was found, not its value: 0, for left or top, passes.
    if (!across || !down)
        return std::nullopt;
    // Row times two plus column: bottom left is 1 * 2 + 0 = 2.
    return *down * 2 + *across;
}

} // namespace

const char* questionKindName(QuestionKind kind)
{
    return rowOf(kind).name;
}

const QuestionKindWords& questionKindWords(QuestionKind kind)
{
    return rowOf(kind).words;
}

std::optional<QuestionKind> questionKindNamed(std::string_view name)
{
    // The string_view makes this a comparison of characters, not of pointers, and it is
    // case-sensitive.
    for (const KindRow& row : kKinds) {
        if (name == row.name)
            return row.kind;
    }
    return std::nullopt;
}

std::optional<std::vector<QuestionKind>> questionKindsNamed(std::string_view name)
{
    // An empty name is a valid choice, while an unknown one ends in no value, so a caller can tell
    // the default from a typing error.
    if (name.empty())
        return std::vector<QuestionKind>{QuestionKind::Objects};
    if (name == "all")
        return std::vector<QuestionKind>(kQuestionKinds.begin(), kQuestionKinds.end());
    if (const std::optional<QuestionKind> kind = questionKindNamed(name))
        return std::vector<QuestionKind>{*kind};
    return std::nullopt;
}

const SceneRequest& sceneRequest(QuestionKind kind)
{
    return rowOf(kind).request;
}

int objectsToCompose(const SceneRequest& request, RandomDraw& draw)
{
    if (request.libraryPicture)
        return 0;
    // The + 1 makes the upper end reachable: for 1 to 6, below(6) adds 0 to 5. mostObjects must
    // not be less than fewestObjects, as below needs a positive count.
    return request.fewestObjects + draw.below(request.mostObjects - request.fewestObjects + 1);
}

std::optional<Question> askObjects(const SceneTruth& scene, const std::vector<CutOut>& catalogue, RandomDraw& draw)
{
    if (scene.objects.empty())
        return std::nullopt;
    std::set<std::string> inScene;
    for (const SceneObject& object : scene.objects)
        inScene.insert(object.name);
    // One cut-out of each name the scene lacks, drawn evenly among the names.
    std::map<std::string, std::vector<const CutOut*>> absent;
    // Exclusion goes by name, not by file: another cut-out of a name in the scene would be a
    // second right answer.
    for (const CutOut& cutOut : catalogue) {
        if (!inScene.count(cutOut.name))
            absent[cutOut.name].push_back(&cutOut);
    }
    // This counts names, so three files of one name make only one possible option.
    if (absent.size() < 3)
        return std::nullopt;
    // The map yields its names sorted, so the shuffle starts from the same order however the
    // catalogue lists them. The pointers stay valid because absent is not changed any more.
    std::vector<const std::vector<const CutOut*>*> names;
    for (const auto& [name, cutOuts] : absent)
        names.push_back(&cutOuts);
    draw.shuffle(names);
    std::vector<QuestionOption> others;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::vector<const CutOut*>& cutOuts = *names[i];
        const CutOut& cutOut = *cutOuts[static_cast<std::size_t>(draw.below(static_cast<int>(cutOuts.size())))];
        others.push_back({cutOut.name, cutOut.file});
    }
    // The draw is among objects, not names: a name held by two of three objects comes up two times
    // in three. Shared names do no harm here, as the question only asks what was present.
    const SceneObject& object =
        scene.objects[static_cast<std::size_t>(draw.below(static_cast<int>(scene.objects.size())))];
    Question question{QuestionKind::Objects, "Which of these was in the picture?"};
    question.options = placeRight({object.name, object.cutOut}, std::move(others), question.correct, draw);
    return question;
}

std::optional<Question> askColour(const SceneTruth& scene, RandomDraw& draw)
{
    // Candidates are tried in random order until one allows a full set of options, so an object
    // whose colour leaves too few alternatives does not end the search.
    std::vector<const SceneObject*> candidates;
    for (const SceneObject* object : namedAlone(scene)) {
        if (basicColour(object->colourName))
            candidates.push_back(object);
    }
    draw.shuffle(candidates);
    const std::vector<NamedColour>& colours = basicColours();
    for (const SceneObject* object : candidates) {
        const NamedColour right = *basicColour(object->colourName);
        std::vector<const NamedColour*> far;
        for (const NamedColour& colour : colours) {
            // Both tests are needed, since the painted colour can differ from the swatch of its
            // name. A swatch 45 from the right one but 30 from the paint is dropped, because it
            // could match what was really seen. The right colour drops out by itself, at distance
            // 0.
            if (colourDistance(colour.swatch, right.swatch) >= kSwatchesApart &&
                colourDistance(colour.swatch, object->colour) >= kSwatchesApart)
                far.push_back(&colour);
        }
        // Every three of them that lie far apart from each other too, one drawn evenly.
        std::vector<std::array<const NamedColour*, 3>> threes;
        const auto apart = [](const NamedColour* one, const NamedColour* other) {
            return colourDistance(one->swatch, other->swatch) >= kSwatchesApart;
        };
        // With i < j < k each set of three is visited once, so none is favoured in the draw.
        // Listing them all also finds a set where picking one colour after another could run into
        // a dead end. Fewer than three far colours give no sets.
        for (std::size_t i = 0; i < far.size(); ++i) {
            for (std::size_t j = i + 1; j < far.size(); ++j) {
                for (std::size_t k = j + 1; k < far.size(); ++k) {
                    if (apart(far[i], far[j]) && apart(far[i], far[k]) && apart(far[j], far[k]))
                        threes.push_back({far[i], far[j], far[k]});
                }
            }
        }
        if (threes.empty())
            continue;
        std::vector<const NamedColour*> three;
        for (const NamedColour* colour : threes[static_cast<std::size_t>(draw.below(static_cast<int>(threes.size())))])
            three.push_back(colour);
        // A set keeps the order of basicColours, and placeRight keeps the order it is given, so
        // without this shuffle the wrong options would always appear in the same sequence.
        draw.shuffle(three);
        std::vector<QuestionOption> others;
        for (const NamedColour* colour : three)
            others.push_back({colour->name, {}, colour->swatch});
        Question question{QuestionKind::Colour, "What colour was " + named(*object) + "?", object->name};
        question.options = placeRight({right.name, {}, right.swatch}, std::move(others), question.correct, draw);
        return question;
    }
    return std::nullopt;
}

std::optional<Question> askPlace(const SceneTruth& scene, RandomDraw& draw)
{
    std::vector<std::pair<const SceneObject*, int>> candidates;
    for (const SceneObject* object : namedAlone(scene)) {
        if (const auto quarter = quarterOf(object->box, scene.width, scene.height))
            candidates.emplace_back(object, *quarter);
    }
    if (candidates.empty())
        return std::nullopt;
    const auto [object, quarter] = candidates[static_cast<std::size_t>(draw.below(static_cast<int>(candidates.size())))];
    Question question{QuestionKind::Place, "Where was " + named(*object) + "?", object->name};
    // These texts must stay in quarterOf's numbering: quarter 2 gives correct = 3, "bottom left".
    // The right answer is random only through the object drawn.
    question.options = {QuestionOption{"top left"}, {"top right"}, {"bottom left"}, {"bottom right"}};
    question.correct = quarter + 1;
    return question;
}

std::optional<Question> askCount(const SceneTruth& scene)
{
    const int count = static_cast<int>(scene.objects.size());
    // The options are the numbers themselves, so a count outside 1 to 4 would have no right
    // option, and one inside is also its option's number.
    if (count < 1 || count > 4)
        return std::nullopt;
    Question question{QuestionKind::Count, "How many objects were there?"};
    question.options = {QuestionOption{"1"}, {"2"}, {"3"}, {"4"}};
    question.correct = count;
    return question;
}

std::optional<Question> askAbout(QuestionKind kind, const SceneTruth& scene, const std::vector<CutOut>& catalogue,
                                 RandomDraw& draw)
{
    switch (kind) {
    case QuestionKind::Objects:
        return askObjects(scene, catalogue, draw);
    case QuestionKind::Colour:
        return askColour(scene, draw);
    case QuestionKind::Place:
        return askPlace(scene, draw);
    case QuestionKind::Count:
        return askCount(scene);
    // A scene cannot answer this kind, so it falls through to no question.
    case QuestionKind::Picture:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> pictureToTest(const TestPictures& pictures, const std::vector<std::string>& tested,
                                         RandomDraw& draw)
{
    // Four is the picture shown plus the three others that askPicture needs.
    if (pictures.files.size() < 4)
        return std::nullopt;
    // When each was tested last; pictures no longer in the library do not count.
    std::map<std::string, std::size_t> last;
    // Later entries overwrite earlier ones: after a, b, a the map holds a = 2 and b = 1, so b is
    // the one tested longest ago.
    for (std::size_t i = 0; i < tested.size(); ++i)
        last[tested[i]] = i;
    std::vector<const std::string*> never;
    const std::string* oldest = nullptr;
    std::size_t oldestAt = 0;
    for (const std::string& file : pictures.files) {
        const auto found = last.find(file);
        if (found == last.end()) {
            never.push_back(&file);
        } else if (oldest == nullptr || found->second < oldestAt) {
            oldest = &file;
            oldestAt = found->second;
        }
    }
    if (!never.empty())
        return *never[static_cast<std::size_t>(draw.below(static_cast<int>(never.size())))];
    // oldest is set here: the list is not empty, and a file that was not put in never has set it.
    return *oldest;
}

std::optional<Question> askPicture(const TestPictures& pictures, const std::string& shown, RandomDraw& draw)
{
    std::vector<std::string> others;
    // Leaving out repeats and the shown file keeps the four options distinct: from a, b, b, c, d
    // with a shown, the others are b, c, d.
    for (const std::string& file : pictures.files) {
        if (file != shown && std::find(others.begin(), others.end(), file) == others.end())
            others.push_back(file);
    }
    if (others.size() < 3)
        return std::nullopt;
    draw.shuffle(others);
    const auto option = [&](const std::string& file) { return QuestionOption{file, pictures.folder + "/" + file}; };
    std::vector<QuestionOption> three;
    for (std::size_t i = 0; i < 3; ++i)
        three.push_back(option(others[i]));
    Question question{QuestionKind::Picture, "Which of these pictures did you see?"};
    question.options = placeRight(option(shown), std::move(three), question.correct, draw);
    return question;
}

} // namespace glancework
