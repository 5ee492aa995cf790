// glancework-journal-sample: fills a new, scratch practice journal with a few weeks of made-up
// practice, for screenshots and for trying the progress window.
//
//   glancework-journal-sample JOURNAL [--days N] [--seed S] [--glance-test]
//
// The made-up learner starts at 5 seconds, follows the suggested span after every score, and
// sees a little more every day. With --glance-test they also take the glance test every few days
// (objects, colours, positions and counts, a phase-scrambled mask of 200 ms, 60 Hz), answered by
// a simulated observer whose thresholds halve over 40 days; the runs are the program's own, only
// the scenes are made up. The journal must not exist yet: this never adds to a real one.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/glanceerror.h"
#include "glancetest/glanceelements.h"
#include "glancetest/glancerun.h"
#include "journal/journalstore.h"
#include "journal/journaltime.h"
#include "journal/practicejournal.h"
#include "journal/spansuggestion.h"

using namespace glancework;

namespace {

const std::vector<CutOut> kCatalogue = {
    {"birds", "blackbird", "objects/birds/blackbird.png"}, {"birds", "robin", "objects/birds/robin.png"},
    {"fruit", "pear", "objects/fruit/pear.png"},           {"fruit", "plum", "objects/fruit/plum.png"},
    {"tools", "hammer", "objects/tools/hammer.png"},       {"tools", "pipe wrench", "objects/tools/pipe-wrench.png"},
    {"things", "cup", "objects/things/cup.png"},           {"things", "key", "objects/things/key.png"},
    {"animals", "frog", "objects/animals/frog.png"},       {"things", "bell", "objects/things/bell.png"},
};

// Stands in for the window: keeps what the run asked last, for the loop below to answer.
class SampleGlance : public GlanceElements {
public:
    void composeScene(const SceneRequest&, int objects, std::uint32_t seed) override
    {
        asked = Asked::Scene;
        sceneObjects = objects;
        sceneSeed = seed;
    }
    void flash(const Flash& shown) override
    {
        asked = Asked::Flash;
        flashMs = shown.ms;
    }
    void ask(const Question& question) override
    {
        asked = Asked::Answer;
        correct = question.correct;
        kind = question.kind;
    }
    void showResults(const std::vector<KindResult>&) override { asked = Asked::Nothing; }
    void showNotice(const std::string&) override {}

    enum class Asked { Nothing, Scene, Flash, Answer };
    Asked asked = Asked::Nothing;
    int sceneObjects = 0;
    std::uint32_t sceneSeed = 0;
    double flashMs = 0;
    int correct = 1;
    QuestionKind kind = QuestionKind::Objects;
};

// A scene of the catalogue's objects, one to a quarter and each of a basic colour.
SceneTruth madeUpScene(int objects, std::uint32_t seed, RandomDraw& draw)
{
    static const SceneBox quarters[] = {{40, 40, 120, 90}, {440, 40, 120, 90}, {40, 340, 120, 90}, {440, 340, 120, 90}};
    std::vector<CutOut> cutOuts = kCatalogue;
    draw.shuffle(cutOuts);
    SceneTruth scene{1, seed, 800, 600, "backgrounds/meadow.jpg", {}};
    for (int i = 0; i < objects; ++i) {
        const CutOut& cutOut = cutOuts[static_cast<std::size_t>(i)];
        const NamedColour& colour = basicColours()[static_cast<std::size_t>(draw.below(static_cast<int>(basicColours().size())))];
        scene.objects.push_back({cutOut.kind, cutOut.name, cutOut.file, quarters[i % 4], colour.swatch, colour.name});
    }
    return scene;
}

// One run of the glance test on the journal, each trial `time` seconds after the last; the
// observer's threshold for each kind is given in ms.
void takeGlanceTest(PracticeJournal& journal, const std::string& id, std::time_t& time,
                    const std::map<QuestionKind, double>& thresholds, RandomDraw& draw)
{
    GlanceRunSettings settings{id, {}, {60, true}, "phase-scrambled", 200};
    for (const auto& [kind, ms] : thresholds)
        settings.kinds.push_back(kind);
    settings.catalogue = kCatalogue;
    settings.seed = draw.next();
    SampleGlance window;
    GlanceRun run(settings, window, journal);
    const PsychometricFunction model;
    run.start();
    while (!run.over()) {
        switch (window.asked) {
        case SampleGlance::Asked::Scene:
            run.composed(madeUpScene(window.sceneObjects, window.sceneSeed, draw));
            break;
        case SampleGlance::Asked::Flash: {
            // Shown a hair longer or shorter than asked, as a display without frame counts tells it.
            const double shown = std::round((window.flashMs + (draw.unit() - 0.5)) * 100) / 100;
            run.flashed(shown, std::nullopt);
            window.flashMs = shown;
            break;
        }
        case SampleGlance::Asked::Answer: {
            const bool seen = draw.chance(model.probabilityRight(std::log10(window.flashMs),
                                                                 std::log10(thresholds.at(window.kind))));
            const int other = draw.below(3) + 1;
            time += 3 + draw.below(3);
            run.answered(seen ? window.correct : (other >= window.correct ? other + 1 : other), 600 + draw.below(900));
            break;
        }
        case SampleGlance::Asked::Nothing:
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string journalPath;
    int days = 24;
    unsigned seed = 7;
    bool glanceTest = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--glance-test")
            glanceTest = true;
        else if (argument == "--days" && i + 1 < argc)
            days = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--seed" && i + 1 < argc)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (journalPath.empty() && argument.rfind("--", 0) != 0)
            journalPath = argument;
        else {
            journalPath.clear(); // anything else: the usage
            break;
        }
    }
    if (journalPath.empty()) {
        std::cerr << "usage: " << argv[0] << " JOURNAL [--days N] [--seed S] [--glance-test]\n";
        return 2;
    }
    if (std::filesystem::exists(journalPath)) {
        std::cerr << argv[0] << ": " << journalPath << " exists; give the path of a journal to make\n";
        return 1;
    }

    std::mt19937 random(seed);
    const auto chance = [&](double p) { return std::uniform_real_distribution<>(0, 1)(random) < p; };
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<>(low, high)(random); };
    const char* const libraries[] = {"01-Random", "02-Animals", "04-Everyday-things", "06-Photographs"};

    try {
        JournalStore journal(journalPath);
        const std::time_t now = std::time(nullptr);
        std::vector<ScoredSpan> recent;
        int span = 5; // "5 seconds"
        double skill = 4.8;
        int written = 0;
        for (int day = days - 1; day >= 0; --day) {
            // A day off now and then, but the last week in a row.
            if (day > 6 && chance(0.25))
                continue;
            std::time_t time = now - day * 86400L - 3 * 3600L;
            const char* library = libraries[pick(0, 3)];
            // Some days' pictures are a practice session of a built-in plan.
            std::string session, plan;
            if (chance(0.5)) {
                session = localTimestamp(time) + "-sample-" + std::to_string(day);
                plan = chance(0.5) ? "Warm-up" : "Speed ladder";
            }
            for (int picture = pick(6, 14); picture > 0; --picture) {
                // Shorter spans are harder; skill grows with practice.
                const double good = 1 / (1 + std::exp(1.6 * (span - skill)));
                const int score = chance(good) ? pick(3, 4) : (chance(0.6) ? 2 : 1);
                const int spanMs = Span::atIndex(span)->milliseconds();
                const double shown = std::round((spanMs + std::normal_distribution<>(0.2, 0.4)(random)) * 100) / 100;
                JournalRecord record{0, localTimestamp(time), library, std::to_string(pick(1, 300)) + ".jpg", spanMs,
                                     pick(1, 3), shown, score};
                record.session = session;
                record.plan = plan;
                journal.add(record);
                ++written;
                time += pick(40, 120);
                skill += 0.02;
                recent.push_back({spanMs, score});
                if (recent.size() > 2)
                    recent.erase(recent.begin());
                span = suggestSpan(recent).value_or(*Span::atIndex(span)).index();
            }
        }
        std::cout << "wrote " << written << " records over " << days << " days to " << journalPath << "\n";
    } catch (const GlanceError& error) {
        std::cerr << argv[0] << ": " << error.message() << "\n";
        return 1;
    }
    if (!glanceTest)
        return 0;

    // Drawn apart from the scores, so that the scores are the same with the glance test or without.
    RandomDraw draw(seed);
    std::time_t time = 0;
    PracticeJournal journal(journalPath, [&] { return time; });
    int runs = 0;
    for (int day = days - 1; day >= 0; --day) {
        if (day % 3 != 0 && !draw.chance(0.15))
            continue;
        // In the evening, between six and eight.
        time = std::time(nullptr) - day * 86400L;
        std::tm evening{};
        localtime_r(&time, &evening);
        evening.tm_hour = 18;
        evening.tm_min = draw.below(120);
        evening.tm_sec = 0;
        time = std::mktime(&evening);
        // Thresholds that halve over 40 days of practice.
        const double practised = std::pow(0.5, (days - 1 - day) / 40.0);
        const std::map<QuestionKind, double> thresholds = {{QuestionKind::Objects, 150 * practised},
                                                           {QuestionKind::Colour, 110 * practised},
                                                           {QuestionKind::Place, 130 * practised},
                                                           {QuestionKind::Count, 210 * practised}};
        takeGlanceTest(journal, localTimestamp(time) + "-sample-" + std::to_string(day), time, thresholds, draw);
        if (!journal.notice().empty()) {
            std::cerr << argv[0] << ": " << journal.notice() << "\n";
            return 1;
        }
        ++runs;
    }
    std::cout << "wrote " << runs << " glance test runs to " << journalPath << "\n";
    return 0;
}
