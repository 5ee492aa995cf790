/*
 * Takes a command line apart and answers whatever needs no window. readCommandLine looks each
 * argument up in kOptions first and in kQtOptions second, storing the values in Options or passing
 * the arguments on for Qt. It stops at the first mistake, which it records and does not print.
 * answerWithoutWindow then works from that result: it prints the mistake, the usage or the
 * version, runs an export, or checks that the session's plan exists, and returns an exit code, or
 * nothing when the window is to start. The parser and the usage read the same kOptions rows, so
 * they agree on names and values.
 */
#include "commandline/commandline.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/glanceerror.h"
#include "glancetest/questions.h"
#include "journal/journalexport.h"
#include "journal/practicejournal.h"
#include "sessionplans/planstore.h"
#include "sessionplans/sessionplan.h"

namespace glancework {
namespace {

// One option of the program's own. A new option is one more row, and a field in Options for
// what it asks.
struct OptionRow {
    const char* name;
    const char* shortName; // null when it has none
    // Also steers the parser: with null here, no following argument is taken and "--name=VALUE" is
    // refused.
    const char* value;     // what the usage calls its value; null for an option without one
    // May hold line breaks; formatOption indents what follows each one.
    const char* help;
    // The value may be left out; it is the next argument only when that is no option. The usage
    // shows it in brackets.
    bool valueOptional;
    // Takes the option into the options, with its value (empty for an option without one);
    // returns why the value is refused, or nothing.
    std::string (*take)(Options& options, const std::string& value);
};

// The usage lists the rows in this order. The lambdas capture nothing, which is what lets them
// convert to the plain function pointer in take. An option given twice overwrites its field, so
// the last value stands.
const OptionRow kOptions[] = {
    {"--help", "-h", nullptr, "print this help and exit", false,
     [](Options& options, const std::string&) {
         options.help = true;
         return std::string();
     }},
    {"--version", nullptr, nullptr, "print the version and exit", false,
     [](Options& options, const std::string&) {
         options.version = true;
         return std::string();
     }},
    {"--export-journal", nullptr, "FILE", "write the practice journal as CSV to FILE (- for the\n"
                                          "standard output) and exit; needs no display", false,
     [](Options& options, const std::string& file) {
         options.exportJournal = file;
         return std::string();
     }},
    {"--export-trials", nullptr, "FILE", "write the glance test's trials as CSV to FILE (- for\n"
                                         "the standard output) and exit; needs no display", false,
     [](Options& options, const std::string& file) {
         options.exportTrials = file;
         return std::string();
     }},
    {"--session", nullptr, "NAME", "start a session of the plan NAME at once: Warm-up,\n"
                                   "Speed ladder, Where you stand, Review or one of\n"
                                   "your own", false,
     [](Options& options, const std::string& name) {
         // Stored unchecked: whether such a plan exists is found out in refuseSession, after the
         // whole line has been read.
         options.session = name;
         return std::string();
     }},
    {"--glance-test", nullptr, "KIND", "start a glance test at once, asking about KIND:\n"
                                       "objects (the default), colour, place, count,\n"
                                       "picture or all", true,
     [](Options& options, const std::string& kind) {
         // Checked while the line is read, so a wrong kind becomes the line's mistake and ends the
         // reading.
         if (!questionKindsNamed(kind))
             return "there is no kind of question \"" + kind +
                 "\" for --glance-test; the kinds are objects, colour, place, count, picture and all";
         options.glanceTest = kind;
         return std::string();
     }},
};

// Qt's own options as its documentation spells them, with one dash; the program's own have two.
// Qt's spelling with two dashes is left to the program, so that its options never reach Qt.
struct QtOption {
    const char* name;
    bool takesValue;
    // When false, an argument such as "-platform=NAME" matches no row and is refused as unknown.
    bool valueAfterEquals; // also written -style=NAME
};

const QtOption kQtOptions[] = {
    {"-platform", true, false},    {"-platformpluginpath", true, false}, {"-platformtheme", true, false},
    {"-plugin", true, false},      {"-qwindowgeometry", true, false},    {"-geometry", true, false},
    {"-qwindowicon", true, false}, {"-icon", true, false},               {"-qwindowtitle", true, false},
    {"-title", true, false},       {"-session", true, false},            {"-display", true, false},
    {"-name", true, false},        {"-style", true, true},               {"-stylesheet", true, true},
    {"-reverse", false, false},    {"-widgetcount", false, false},       {"-nograb", false, false},
    {"-dograb", false, false},     {"-sync", false, false},
};

// The keys of the window (trainingkeys.cpp) in one line, for the usage.
constexpr char kKeys[] = "Keys: N new picture, F or Space flash, J judge, -/+ span, 1-4 score, P progress,\n"
                         "      S sessions, G glance test, D describe and sketch what you saw,\n"
                         "      F11 full screen, Esc leaves full screen, else ends a session or a test\n";

std::string baseName(const char* path)
{
    if (path == nullptr || *path == '\0')
        return "glancework";
    // "/usr/bin/glancework" gives "glancework"; a path without a slash is given whole.
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? path : slash + 1;
}

// The row for the argument, as written alone or as --name=VALUE; its value after "=" goes to
// `glued`.
const OptionRow* ownOption(std::string_view argument, std::optional<std::string>& glued)
{
    for (const OptionRow& row : kOptions) {
        if (argument == row.name || (row.shortName != nullptr && argument == row.shortName))
            return &row;
        const std::string_view name(row.name);
        // The length is compared first, so that the character after the name is there to be read.
        // Only the long name takes a glued value: "-h=x" matches nothing here.
        if (argument.size() > name.size() && argument.substr(0, name.size()) == name && argument[name.size()] == '=') {
            // Everything after the first "=" is the value, further equals signs included.
            // "--session=" sets an empty string, which still counts as a value given, unlike an
            // unset glued.
            glued = std::string(argument.substr(name.size() + 1));
            return &row;
        }
    }
    return nullptr;
}

const QtOption* qtOption(std::string_view argument, bool& glued)
{
    for (const QtOption& option : kQtOptions) {
        const std::string_view name(option.name);
        // Set anew for every row, so a row that does not match leaves no true behind. Asking for
        // "=" right after the name keeps "-style" from claiming "-stylesheet=FILE".
        glued = option.valueAfterEquals && argument.size() > name.size() && argument.substr(0, name.size()) == name &&
            argument[name.size()] == '=';
        if (argument == name || glued)
            return &option;
    }
    return nullptr;
}

std::string formatOption(const OptionRow& row)
{
    // The four spaces are as wide as "-h, ", so the long names line up whether or not there is a
    // short one.
    std::string left = std::string("  ") + (row.shortName != nullptr ? std::string(row.shortName) + ", " : "    ");
    left += row.name;
    if (row.value != nullptr)
        left += row.valueOptional ? std::string(" [") + row.value + "]" : std::string(" ") + row.value;
    constexpr std::size_t helpColumn = 28;
    const std::string indent(helpColumn, ' ');
    // At least two spaces part the option from its help. "      --glance-test [KIND]" is 26 wide
    // and just fits before column 28; "      --export-journal FILE" is 27 wide, so its help starts
    // on the next line.
    std::string text =
        left.size() + 2 <= helpColumn ? left + std::string(helpColumn - left.size(), ' ') : left + "\n" + indent;
    for (const char c : std::string_view(row.help)) {
        text += c;
        if (c == '\n')
            text += indent;
    }
    return text + "\n";
}

// "Warm-up", "Speed ladder" and "Evening".
std::string planNames(const std::vector<SessionPlan>& plans)
{
    std::string text;
    // The first name gets no separator, and that case is tested first, so a single plan is not
    // preceded by "and".
    for (std::size_t i = 0; i < plans.size(); ++i)
        text += (i == 0 ? "" : i + 1 == plans.size() ? " and " : ", ") + ("\"" + plans[i].name + "\"");
    return text;
}

// Refuses a session of a plan that cannot be started, with exit code 2 when there is no such plan
// and 1 when the plans file keeps it from being known; nothing when it can be.
std::optional<int> refuseSession(const std::string& program, const std::string& name, std::ostream& errors)
{
    const PlanStore store(PlanStore::defaultPath());
    const StoredPlans stored = store.inspect();
    const std::vector<SessionPlan> plans = allPlans(stored.plans);
    // Looked up before any trouble with the file is considered: a plan that was read can start
    // even when other parts of the file were not.
    if (findPlan(plans, name) != nullptr)
        return std::nullopt;
    const std::string startable = "the file is left as it is, and the plans that can be started are " + planNames(plans);
    // With the file unread, nobody can tell whether it holds the plan, hence exit code 1 and not
    // the 2 of a wrong name.
    if (!stored.unreadable.empty()) {
        errors << program << ": the session plans file " << store.path() << " could not be read (" << stored.unreadable
               << "), so there is no plan \"" << name << "\" to start; " << startable << "\n";
        return 1;
    }
    // Looks for the plan among the parts set aside, so the message can give the line and the
    // reason. Parts without a plan name are passed over, as they cannot be matched to the one
    // asked for.
    const auto setAside = std::find_if(stored.setAside.begin(), stored.setAside.end(), [&](const SetAside& aside) {
        return !aside.plan.empty() && samePlanName(aside.plan, name);
    });
    if (setAside != stored.setAside.end()) {
        errors << program << ": the session plan \"" << setAside->plan << "\" in " << store.path()
               << " could not be read (line " << setAside->line << ": " << clause(setAside->why)
               << "), so it cannot be started; " << startable << "\n";
        return 1;
    }
    errors << program << ": there is no session plan \"" << name << "\"; the plans are " << planNames(plans);
    // The name asked for may stand in a part whose plan name is not known, so the message mentions
    // that parts were left out.
    if (!stored.setAside.empty())
        errors << " (parts of " << store.path() << " could not be read and are left out)";
    errors << "\n";
    return 2;
}

} // namespace

CommandLine readCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    line.program = baseName(argc > 0 ? argv[0] : nullptr);
    // Qt takes the first argument for the program's name, so this entry is filled even when argc
    // is 0. Unlike line.program it keeps the folder.
    line.qtArguments.push_back(argc > 0 && argv[0] != nullptr ? argv[0] : line.program);
    // Only records the mistake; the loop's condition then ends the reading. A mistake text must
    // therefore never be empty.
    const auto refuse = [&line](std::string mistake, bool showUsage) {
        line.mistake = std::move(mistake);
        line.showUsage = showUsage;
    };
    bool optionsEnded = false;
    for (int i = 1; i < argc && line.mistake.empty(); ++i) {
        const std::string argument = argv[i];
        // Only the first "--" is skipped. After it every argument is refused, "--help" and a
        // second "--" included.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // An empty argument and a lone "-" count as plain arguments here; "-" is accepted only as
        // an option's value.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            refuse("unexpected argument \"" + argument + "\": the program takes options only", true);
            continue;
        }
        std::optional<std::string> glued;
        if (const OptionRow* row = ownOption(argument, glued)) {
            std::string value;
            if (row->value == nullptr && glued) {
                refuse(std::string(row->name) + " takes no value", true);
            } else if (row->value != nullptr && !row->valueOptional && !glued && i + 1 >= argc) {
                refuse(std::string(row->name) + " needs its " + row->value, true);
            } else {
                // A glued value comes first. A required value is the next argument whatever it
                // looks like, so "--export-journal -" works; the test above made sure there is
                // one. An optional value is taken only when the next argument does not start with
                // a dash: "--glance-test --version" leaves "--version" for the next round.
                // Stepping i past a value keeps it from being read as an option.
                if (glued)
                    value = *glued;
                else if (row->value != nullptr && !row->valueOptional)
                    value = argv[++i];
                else if (row->value != nullptr && i + 1 < argc && argv[i + 1][0] != '-')
                    value = argv[++i];
                if (std::string refused = row->take(line.options, value); !refused.empty())
                    refuse(std::move(refused), false);
            }
            continue;
        }
        bool qtGlued = false;
        if (const QtOption* option = qtOption(argument, qtGlued)) {
            // Passed on as written: "-style=NAME" stays one argument, while "-style NAME" becomes
            // two in a row.
            line.qtArguments.push_back(argument);
            if (option->takesValue && !qtGlued) {
                if (i + 1 >= argc)
                    refuse(argument + " needs a value", true);
                else
                    line.qtArguments.emplace_back(argv[++i]);
            }
            continue;
        }
        refuse("unknown option \"" + argument + "\"", true);
    }
    return line;
}

std::string usage(const std::string& program, const std::vector<Place>& places)
{
    std::string text = "Usage: " + program + " [OPTION]...\n"
                       "Trains how fast and how sharply you take in what you see: flashes a photograph\n"
                       "for the span you pick, then covers it for you to describe what you saw.\n"
                       "\n"
                       "Options:\n";
    for (const OptionRow& row : kOptions)
        text += formatOption(row);
    text += "Qt's own options, such as -platform NAME, -style NAME and -display DISPLAY, go\n"
            "on to Qt.\n"
            "\n";
    text += kKeys;
    text += "\nFiles:\n";
    std::vector<Place> all{{"practice journal", PracticeJournal::defaultPath()},
                           {"session plans", PlanStore::defaultPath()},
                           {"sketches", sketchesFolderBeside(PracticeJournal::defaultPath())}};
    // The caller's places follow the three known here and share their column width.
    all.insert(all.end(), places.begin(), places.end());
    // The longest name has to be known before the first line is written. It also keeps the padding
    // below from going under zero: if "practice journal" with 16 letters is the longest, "session
    // plans" with 13 gets 16 + 2 - 13 = 5 spaces.
    std::size_t width = 0;
    for (const Place& place : all)
        width = std::max(width, place.what.size());
    for (const Place& place : all)
        text += "  " + place.what + std::string(width + 2 - place.what.size(), ' ') +
            (place.path.empty() ? std::string("none: there is no home folder") : place.path) + "\n";
    text += "\nSee the manual page glancework(1) for more.\n";
    return text;
}

std::optional<int> answerWithoutWindow(const CommandLine& line, const std::vector<Place>& places, std::ostream& out,
                                       std::ostream& errors)
{
    // Comes before everything else, so a line with a mistake exports nothing, even when the export
    // option itself was read correctly. The answers below are tried in turn and the first that
    // applies ends the call: "--version --help" prints only the usage.
    if (!line.mistake.empty()) {
        errors << line.program << ": " << line.mistake << "\n";
        if (line.showUsage)
            errors << "\n" << usage(line.program, places);
        return 2;
    }
    if (line.options.help) {
        out << usage(line.program, places);
        return 0;
    }
    if (line.options.version) {
        out << line.program << " " << GLANCEWORK_VERSION << "\n";
        return 0;
    }
    if (line.options.exportJournal) {
        // Only a GlanceError becomes a message and exit code 1; any other exception goes on to the
        // caller. The message goes to errors because out may be carrying the CSV.
        try {
            exportJournal(PracticeJournal::defaultPath(), *line.options.exportJournal, out);
            return 0;
        } catch (const GlanceError& error) {
            errors << line.program << ": the journal was not exported: " << error.message() << "\n";
            return 1;
        }
    }
    if (line.options.exportTrials) {
        try {
            exportTrials(PracticeJournal::defaultPath(), *line.options.exportTrials, out);
            return 0;
        } catch (const GlanceError& error) {
            errors << line.program << ": the trials were not exported: " << error.message() << "\n";
            return 1;
        }
    }
    // Nothing is started here: an empty result says the plan was found and leaves the session to
    // the window.
    if (line.options.session)
        return refuseSession(line.program, *line.options.session, errors);
    return std::nullopt;
}

} // namespace glancework
