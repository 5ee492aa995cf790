// The glance test's questions, made from a scene's known contents: a table of scenes, what each
// allows to be asked and what the right answer is.
#include "glancetest/questions.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace glancework;

namespace {

// Without a colour name the object has no colour to ask about, and its black default is then
// meaningless. The category is "things" even for a robin, so the cases tell objects apart by name.
SceneObject object(std::string name, SceneBox box, std::string colourName = {}, Rgb colour = {})
{
    return {"things", name, "things/" + name + ".png", box, colour, std::move(colourName)};
}

SceneTruth scene(std::vector<SceneObject> objects)
{
    // The 800 x 600 size puts the middle lines at x = 400 and y = 300. The boxes below are laid
    // out against these, so changing the size here changes the answers to the place questions.
    return {1, 4711, 800, 600, "backgrounds/meadow.jpg", std::move(objects)};
}

// Seven cut-outs but six names, as the robin has two. A question about objects needs three wrong
// names that are not in the scene, so a scene holding five of the six names leaves too few.
const std::vector<CutOut> kCatalogue = {
    {"birds", "blackbird", "birds/blackbird.png"}, {"birds", "robin", "birds/robin.png"},
    {"birds", "robin", "birds/robin-2.png"},       {"things", "cup", "things/cup.png"},
    {"things", "key", "things/key.png"},           {"fruit", "pear", "fruit/pear.png"},
    {"fruit", "plum", "fruit/plum.png"},
};

// Boxes of an 800 x 600 scene: wholly in a quarter, or over a middle line.
constexpr SceneBox kTopLeft{10, 10, 100, 100};
// Boxes are left, top, width and height: this one spans 500 to 600 across and 20 to 120 down,
// wholly right of x = 400 and above y = 300.
constexpr SceneBox kTopRight{500, 20, 100, 100};
constexpr SceneBox kBottomLeft{30, 350, 100, 100};
constexpr SceneBox kBottomRightOnTheLines{400, 300, 100, 100}; // touches both middle lines from inside
// Spans 350 to 450 across, so the line at x = 400 cuts it and it lies in no single quarter.
constexpr SceneBox kOverTheUpright{350, 20, 100, 100};
// Spans 250 to 350 down, so the line at y = 300 cuts it.
constexpr SceneBox kOverTheLevel{20, 250, 100, 100};

// The fields with defaults stand last, so a case that expects no question can end after its scene:
// its right set stays empty, and that is what the test reads as "none".
struct QuestionCase {
    const char* name;
    QuestionKind kind;
    SceneTruth scene;
    std::vector<CutOut> catalogue = kCatalogue;
    // The right option's text, one of these; empty: no question can be made.
    std::set<std::string> right = {};
    // The name of the object asked about. It stays empty for questions on the whole scene, such as
    // a count, and is compared in those cases as well.
    std::string subject = {};
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its
// messages. Without it a failure would show the struct's raw bytes.
void PrintTo(const QuestionCase& c, std::ostream* out)
{
    *out << c.name;
}

class QuestionOfAScene : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(QuestionOfAScene, HasOneRightOptionAmongFourOrNone)
{
    const QuestionCase& c = GetParam();
    // The draw decides the order of options, the wrong ones among them and, where several objects
    // qualify, which is asked about, so the rules must hold for many seeds and not just for one
    // lucky order.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        RandomDraw draw(seed);
        const std::optional<Question> question = askAbout(c.kind, c.scene, c.catalogue, draw);
        if (c.right.empty()) {
            // The message is put together only when the expectation fails, that is when a question
            // exists, so the empty optional is never read here.
            EXPECT_FALSE(question) << "asked: " << question->prompt;
            continue;
        }
        ASSERT_TRUE(question);
        EXPECT_EQ(question->kind, c.kind);
        EXPECT_EQ(question->subject, c.subject);
        ASSERT_GE(question->correct, 1);
        ASSERT_LE(question->correct, 4);
        // The right option is numbered from 1 and the array from 0. The two assertions above keep
        // the index within the four options.
        const std::string right = question->options[static_cast<std::size_t>(question->correct - 1)].text;
        EXPECT_TRUE(c.right.count(right)) << right;
        std::set<std::string> texts;
        for (const QuestionOption& option : question->options)
            texts.insert(option.text);
        // A set drops repeated texts, so four entries mean that no two options read the same. A
        // repeat of the right text would make two answers right.
        EXPECT_EQ(texts.size(), 4u) << "four different options";

        std::set<std::string> inScene;
        for (const SceneObject& o : c.scene.objects)
            inScene.insert(o.name);
        for (std::size_t i = 0; i < 4; ++i) {
            const QuestionOption& option = question->options[i];
            const bool isRight = static_cast<int>(i) + 1 == question->correct;
            if (c.kind == QuestionKind::Objects) {
                // Exactly the right option may name something in the scene. A wrong option that
                // was also there would be a second right answer, even if it came from another
                // cut-out of the same name.
                EXPECT_EQ(inScene.count(option.text), isRight ? 1u : 0u) << option.text;
                EXPECT_FALSE(option.file.empty()) << "a cut-out to show for " << option.text;
            }
            if (c.kind == QuestionKind::Colour) {
                ASSERT_TRUE(option.swatch) << option.text;
                // The swatch is that of the basic colour named, not the object's own: a cup of
                // {200, 40, 40} is asked about with the standard red.
                EXPECT_EQ(option.swatch, basicColour(option.text)->swatch);
                for (const QuestionOption& other : question->options) {
                    // Options are told apart by address, so that each is measured against the
                    // other three and not against itself, where the distance would be nothing.
                    if (&other != &option) {
                        EXPECT_GE(colourDistance(*option.swatch, *other.swatch), kSwatchesApart)
                            << option.text << " and " << other.text;
                    }
                }
                // A wrong swatch must also lie far from the colour the object really has, or it
                // could pass for the answer. The right swatch is exempt, since it may well be
                // close to it.
                if (!isRight) {
                    for (const SceneObject& o : c.scene.objects) {
                        if (o.name == question->subject) {
                            EXPECT_GE(colourDistance(*option.swatch, o.colour), kSwatchesApart) << option.text;
                        }
                    }
                }
            }
        }
    }
}

// Cases that stop after the scene expect no question. In "PlaceOfTheObjectInAQuarter" the cup lies
// wholly in the top right while the key crosses x = 400, so only the cup can be asked about. Five
// objects allow no count question because the options end at 4.
INSTANTIATE_TEST_SUITE_P(
    Scenes, QuestionOfAScene,
    ::testing::Values(
        QuestionCase{"ObjectsOfTheScene", QuestionKind::Objects,
                     scene({object("blackbird", kTopLeft), object("cup", kTopRight)}), kCatalogue, {"blackbird", "cup"}},
        // A robin of another cut-out is still a robin: no option may be one.
        QuestionCase{"ObjectsNeverOfANameInTheScene", QuestionKind::Objects,
                     scene({object("robin", kTopLeft), object("cup", kTopRight)}), kCatalogue, {"robin", "cup"}},
        QuestionCase{"ObjectsWithTooFewOthersInTheCatalogue", QuestionKind::Objects,
                     scene({object("robin", kTopLeft), object("cup", kTopRight), object("key", kBottomLeft),
                            object("pear", kOverTheLevel), object("plum", kBottomLeft)})},
        QuestionCase{"ObjectsOfAnEmptyScene", QuestionKind::Objects, scene({})},
        QuestionCase{"ColourOfTheObjectThatHasOne", QuestionKind::Colour,
                     scene({object("cup", kTopLeft, "red", {200, 40, 40}), object("key", kTopRight)}), kCatalogue,
                     {"red"}, "cup"},
        QuestionCase{"ColourOfABrownObjectWithSwatchesFarFromItsOwnColour", QuestionKind::Colour,
                     scene({object("pear", kTopLeft, "brown", {140, 90, 40})}), kCatalogue, {"brown"}, "pear"},
        QuestionCase{"ColourNotOfTwoObjectsOfOneName", QuestionKind::Colour,
                     scene({object("cup", kTopLeft, "red", {200, 40, 40}), object("cup", kTopRight, "blue", {30, 80, 200})})},
        QuestionCase{"ColourNotOfAnObjectWithoutOne", QuestionKind::Colour, scene({object("cup", kTopLeft)})},
        QuestionCase{"ColourNotOfANameNotBasic", QuestionKind::Colour,
                     scene({object("cup", kTopLeft, "mauve", {200, 150, 200})})},
        QuestionCase{"PlaceOfTheObjectInAQuarter", QuestionKind::Place,
                     scene({object("cup", kTopRight), object("key", kOverTheUpright)}), kCatalogue, {"top right"}, "cup"},
        QuestionCase{"PlaceOfAnObjectThatTouchesTheMiddleLinesFromInside", QuestionKind::Place,
                     scene({object("plum", kBottomRightOnTheLines), object("key", kOverTheLevel)}), kCatalogue,
                     {"bottom right"}, "plum"},
        QuestionCase{"PlaceNotOfObjectsOverTheMiddleLines", QuestionKind::Place,
                     scene({object("cup", kOverTheUpright), object("key", kOverTheLevel)})},
        QuestionCase{"PlaceNotOfTwoObjectsOfOneName", QuestionKind::Place,
                     scene({object("cup", kTopLeft), object("cup", kBottomLeft)})},
        QuestionCase{"CountOfOne", QuestionKind::Count, scene({object("cup", kTopLeft)}), kCatalogue, {"1"}},
        QuestionCase{"CountOfFour", QuestionKind::Count,
                     scene({object("cup", kTopLeft), object("key", kTopRight), object("cup", kBottomLeft),
                            object("pear", kOverTheLevel)}),
                     kCatalogue, {"4"}},
        QuestionCase{"CountNotOfNone", QuestionKind::Count, scene({})},
        QuestionCase{"CountNotOfFive", QuestionKind::Count,
                     scene({object("a", kTopLeft), object("b", kTopLeft), object("c", kTopLeft), object("d", kTopLeft),
                            object("e", kTopLeft)})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Question, CountAndPlaceKeepTheirOptionsInTheirNaturalOrder)
{
    RandomDraw draw(3);
    // A count takes no draw, as nothing in it is random: the options are 1 to 4 in order, so the
    // number of the right option equals the number of objects, here 2.
    const auto count = askCount(scene({object("cup", kTopLeft), object("key", kTopRight)}));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->correct, 2);
    const auto place = askPlace(scene({object("cup", kBottomLeft)}), draw);
    ASSERT_TRUE(place);
    const std::vector<std::string> quarters = {"top left", "top right", "bottom left", "bottom right"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(count->options[i].text, std::to_string(i + 1));
        EXPECT_EQ(place->options[i].text, quarters[i]);
    }
    // The box starts at x = 30 and y = 350, left of the one middle line and below the other, which
    // makes it the third quarter in reading order.
    EXPECT_EQ(place->correct, 3);
    EXPECT_EQ(place->prompt, "Where was the cup?");
}

// Where the options are drawn, the right one lies at each of the four places about as often, and
// one seed always makes the same question.
TEST(Question, TheRightOptionsPlaceIsDrawnEvenlyAndSeeded)
{
    // One cup with a basic colour is enough for both the objects and the colour question, and it
    // leaves one possible subject, so only the options can vary with the seed.
    const SceneTruth picture = scene({object("cup", kTopLeft, "red", {200, 40, 40})});
    // With 2.jpg as the right answer four other pictures remain, one more than the three wrong
    // options need.
    const TestPictures library{"01-Random", "/pictures/01-Random", {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"}};
    using Ask = std::optional<Question> (*)(const SceneTruth&, const TestPictures&, RandomDraw&);
    // Lambdas without captures convert to plain function pointers, which gives three functions of
    // different signatures one common form. Each ignores the arguments it has no use for.
    const Ask asks[] = {
        [](const SceneTruth& s, const TestPictures&, RandomDraw& d) { return askObjects(s, kCatalogue, d); },
        [](const SceneTruth& s, const TestPictures&, RandomDraw& d) { return askColour(s, d); },
        [](const SceneTruth&, const TestPictures& l, RandomDraw& d) { return askPicture(l, "2.jpg", d); },
    };
    for (const Ask ask : asks) {
        std::map<int, int> at;
        constexpr int kQuestions = 800;
        for (std::uint32_t seed = 0; seed < kQuestions; ++seed) {
            // Each question starts from a fresh generator, so evenness is measured across seeds,
            // as separate tests would meet it. The second generator has the same seed and must
            // lead to equal options.
            RandomDraw draw(seed);
            RandomDraw again(seed);
            const auto question = ask(picture, library, draw);
            const auto same = ask(picture, library, again);
            ASSERT_TRUE(question && same);
            EXPECT_EQ(question->options, same->options);
            ++at[question->correct];
        }
        for (int place = 1; place <= 4; ++place) {
            // 200 expected; 5 standard deviations either way.
            EXPECT_GT(at[place], 140) << place;
            // The standard deviation is sqrt(800 * 0.25 * 0.75), about 12.2, so five of them are
            // about 61. A place never drawn reads as 0 from the map and fails the lower limit.
            EXPECT_LT(at[place], 260) << place;
        }
    }
}

// The history may name a picture several times and may name pictures that are no longer in the
// library. Its last entry is the latest test.
struct PictureCase {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> tested; // oldest first
    std::set<std::string> next;      // any of these; empty: none
};

class PictureToTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureToTest, IsOneNeverTestedElseTheOneTestedLeastRecently)
{
    const PictureCase& c = GetParam();
    const TestPictures library{"Mine", "/home/me/Mine", c.files};
    std::set<std::string> drawn;
    // With four candidates the chance that 40 even draws miss any of them is below 1 in 10,000, so
    // requiring every one to turn up is not too strict. The seeds are fixed, so the outcome
    // repeats.
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        RandomDraw draw(seed);
        const auto picture = pictureToTest(library, c.tested, draw);
        if (c.next.empty()) {
            EXPECT_FALSE(picture);
            continue;
        }
        ASSERT_TRUE(picture);
        EXPECT_TRUE(c.next.count(*picture)) << *picture;
        drawn.insert(*picture);
        // The question goes on with the generator that chose the picture, so one seed settles both
        // the picture and its options.
        const auto question = askPicture(library, *picture, draw);
        ASSERT_TRUE(question);
        EXPECT_EQ(question->options[static_cast<std::size_t>(question->correct - 1)].text, *picture);
        EXPECT_EQ(question->options[static_cast<std::size_t>(question->correct - 1)].file, "/home/me/Mine/" + *picture);
        std::set<std::string> options;
        for (const QuestionOption& option : question->options) {
            EXPECT_NE(std::find(c.files.begin(), c.files.end(), option.text), c.files.end()) << option.text;
            options.insert(option.text);
        }
        EXPECT_EQ(options.size(), 4u);
    }
    // Together with the check that each draw is a candidate, this shows that the choice covers the
    // whole set. Where no picture is expected, both sets are empty.
    EXPECT_EQ(drawn, c.next) << "each candidate is drawn";
}

// In "AllTestedTheLeastRecently" only the last test of each picture counts: c at position 3, d at
// 4, b at 6, a at 7, so c is due although a was the first ever tested. The entry gone.jpg is not
// in the library and is passed over. Three pictures can't fill four options, so none is chosen.
INSTANTIATE_TEST_SUITE_P(
    Histories, PictureToTest,
    ::testing::Values(
        PictureCase{"NoneTestedYet", {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}, {}, {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}},
        PictureCase{"TheUntestedOnes", {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}, {"a.jpg", "c.jpg", "b.jpg"},
                    {"d.jpg", "e.jpg"}},
        PictureCase{"AllTestedTheLeastRecently",
                    {"a.jpg", "b.jpg", "c.jpg", "d.jpg"},
                    {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "gone.jpg", "b.jpg", "a.jpg"},
                    {"c.jpg"}},
        PictureCase{"TooFewPictures", {"a.jpg", "b.jpg", "c.jpg"}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneRequest, AsksForWhatEachKindNeedsAndDrawsTheCountEvenly)
{
    EXPECT_EQ(sceneRequest(QuestionKind::Count).fewestObjects, 1);
    EXPECT_EQ(sceneRequest(QuestionKind::Count).mostObjects, 4);
    EXPECT_TRUE(sceneRequest(QuestionKind::Colour).objectWithColourName);
    EXPECT_TRUE(sceneRequest(QuestionKind::Place).objectInOneQuarter);
    EXPECT_TRUE(sceneRequest(QuestionKind::Picture).libraryPicture);
    EXPECT_GE(sceneRequest(QuestionKind::Objects).fewestObjects, 1);
    // Names must lead back to the kind they came from, for every kind, or a kind stored by name
    // would be read as another.
    for (const QuestionKind kind : kQuestionKinds)
        EXPECT_EQ(questionKindNamed(questionKindName(kind)), kind);

    RandomDraw draw(11);
    std::map<int, int> counts;
    for (int i = 0; i < 800; ++i)
        ++counts[objectsToCompose(sceneRequest(QuestionKind::Count), draw)];
    // Four different counts, each checked below to lie from 1 to 4, mean that every possible count
    // was drawn.
    ASSERT_EQ(counts.size(), 4u);
    for (const auto& [objects, times] : counts) {
        EXPECT_GE(objects, 1);
        EXPECT_LE(objects, 4);
        EXPECT_GT(times, 140) << objects;
        EXPECT_LT(times, 260) << objects;
    }
}

} // namespace
