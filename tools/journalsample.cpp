// glancework-journal-sample: fills a new, scratch practice journal with a few weeks of made-up
// practice, for screenshots and for trying the progress window.
//
//   glancework-journal-sample JOURNAL [--days N] [--seed S]
//
// The made-up learner starts at 5 seconds, follows the suggested span after every score, and
// sees a little more every day. The journal must not exist yet: this never adds to a real one.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "base/glanceerror.h"
#include "journal/journalstore.h"
#include "journal/journaltime.h"
#include "journal/spansuggestion.h"

using namespace glancework;

int main(int argc, char** argv)
{
    std::string journalPath;
    int days = 24;
    unsigned seed = 7;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--days" && i + 1 < argc)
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
        std::cerr << "usage: " << argv[0] << " JOURNAL [--days N] [--seed S]\n";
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
    return 0;
}
