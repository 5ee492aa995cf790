// The programs' command line without a window: which options are the program's, which go on to
// Qt, what is refused, and what --help, --version, --export-journal and --export-trials answer.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commandline/commandline.h"
#include "jpegwriter.h"

using namespace glancework;
using glancework::testing::TempFolder;

namespace {

// Puts a program path in front, as argv[0] would be, so the cases list only what a user types. The
// full path also shows that the program's name is cut down to its last part while Qt gets the path
// whole.
CommandLine read(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "/usr/bin/glancework");
    return readCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

// The defaults describe a line that asks for nothing, so a case names only what differs.
// Designated initialisers must follow the order of the fields here; moving a field means
// reordering the cases that use it.
struct LineCase {
    std::vector<const char*> arguments{};
    bool help = false;
    bool version = false;
    const char* exportJournal = nullptr;
    std::vector<std::string> toQt{}; // after the program's own path
    const char* mistake = "";        // a part of it; empty: none
    const char* session = nullptr;
    const char* exportTrials = nullptr;
    // Null means the option is absent, an empty string that it came without a kind; the two must
    // stay distinct.
    const char* glanceTest = nullptr;
};

class ReadCommandLine : public ::testing::TestWithParam<LineCase> {};

// A line with a mistake is checked for its message and the wish to show the usage; any other line
// has its options and the arguments meant for Qt compared in full.
TEST_P(ReadCommandLine, TakesItsOwnOptionsAndHandsQtsOnToQt)
{
    const LineCase& c = GetParam();
    const CommandLine line = read(c.arguments);
    EXPECT_EQ(line.program, "glancework");
    if (*c.mistake == '\0') {
        EXPECT_EQ(line.mistake, "");
    } else {
        // Only a part of the message is looked for, so a case can leave out the wording it does
        // not care about.
        EXPECT_NE(line.mistake.find(c.mistake), std::string::npos) << line.mistake;
        EXPECT_TRUE(line.showUsage);
        // What the options hold after a mistake is left open: the case of --help with --bogus
        // states the mistake alone and does not set help.
        return;
    }
    EXPECT_EQ(line.options.help, c.help);
    EXPECT_EQ(line.options.version, c.version);
    // An absent value is compared as "(none)", which keeps it apart from an empty one:
    // --glance-test alone must give "", and a line without it "(none)".
    EXPECT_EQ(line.options.exportJournal.value_or("(none)"), c.exportJournal ? c.exportJournal : "(none)");
    EXPECT_EQ(line.options.session.value_or("(none)"), c.session ? c.session : "(none)");
    EXPECT_EQ(line.options.exportTrials.value_or("(none)"), c.exportTrials ? c.exportTrials : "(none)");
    EXPECT_EQ(line.options.glanceTest.value_or("(none)"), c.glanceTest ? c.glanceTest : "(none)");
    // Qt expects the program's path first, then its own arguments in the order typed. From
    // "-display :3 --version -session abc" only --version is taken out.
    std::vector<std::string> toQt{"/usr/bin/glancework"};
    toQt.insert(toQt.end(), c.toQt.begin(), c.toQt.end());
    EXPECT_EQ(line.qtArguments, toQt);
}

// An option with a required value takes the next argument whatever it looks like, so
// --export-journal swallows --help, while --glance-test, whose value is optional, leaves -platform
// alone. After a bare "--" nothing counts as an option, so --help is an unexpected argument there.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadCommandLine,
    ::testing::Values(
        LineCase{.arguments = {}},
        LineCase{.arguments = {"--help"}, .help = true},
        LineCase{.arguments = {"-h"}, .help = true},
        LineCase{.arguments = {"--version"}, .version = true},
        LineCase{.arguments = {"--help", "--version"}, .help = true, .version = true},
        LineCase{.arguments = {"--export-journal", "scores.csv"}, .exportJournal = "scores.csv"},
        LineCase{.arguments = {"--export-journal=scores.csv"}, .exportJournal = "scores.csv"},
        LineCase{.arguments = {"--export-journal", "-"}, .exportJournal = "-"},
        LineCase{.arguments = {"--export-journal", "--help"}, .exportJournal = "--help"}, // a value as it comes
        LineCase{.arguments = {"--export-trials", "trials.csv"}, .exportTrials = "trials.csv"},
        LineCase{.arguments = {"--export-trials=-"}, .exportTrials = "-"},
        LineCase{.arguments = {"--export-trials"}, .mistake = "--export-trials needs its FILE"},
        LineCase{.arguments = {"--"}},
        LineCase{.arguments = {"-platform", "offscreen", "-style=fusion", "-reverse"},
                 .toQt = {"-platform", "offscreen", "-style=fusion", "-reverse"}},
        LineCase{.arguments = {"-display", ":3", "--version", "-session", "abc"}, .version = true,
                 .toQt = {"-display", ":3", "-session", "abc"}},
        // Qt's -session (restoring a desktop session) is Qt's; --session is the program's.
        LineCase{.arguments = {"--session", "Speed ladder", "-session", "abc"}, .toQt = {"-session", "abc"},
                 .session = "Speed ladder"},
        LineCase{.arguments = {"--session=Warm-up"}, .session = "Warm-up"},
        LineCase{.arguments = {"--session"}, .mistake = "--session needs its NAME"},
        // The glance test's kind may be left out; an option after it is no kind.
        LineCase{.arguments = {"--glance-test"}, .glanceTest = ""},
        LineCase{.arguments = {"--glance-test", "colour"}, .glanceTest = "colour"},
        LineCase{.arguments = {"--glance-test=all"}, .glanceTest = "all"},
        LineCase{.arguments = {"--glance-test", "-platform", "offscreen"}, .toQt = {"-platform", "offscreen"},
                 .glanceTest = ""},
        LineCase{.arguments = {"--bogus"}, .mistake = "unknown option \"--bogus\""},
        LineCase{.arguments = {"-x"}, .mistake = "unknown option \"-x\""},
        // Qt takes its options with two dashes too; those are the program's, so none reaches Qt.
        LineCase{.arguments = {"--platform", "offscreen"}, .mistake = "unknown option \"--platform\""},
        LineCase{.arguments = {"-platformx"}, .mistake = "unknown option"},
        LineCase{.arguments = {"--helper"}, .mistake = "unknown option \"--helper\""},
        LineCase{.arguments = {"--export-journal"}, .mistake = "--export-journal needs its FILE"},
        LineCase{.arguments = {"--help=yes"}, .mistake = "--help takes no value"},
        LineCase{.arguments = {"-platform"}, .mistake = "-platform needs a value"},
        LineCase{.arguments = {"photo.jpg"}, .mistake = "unexpected argument \"photo.jpg\""},
        LineCase{.arguments = {"-"}, .mistake = "unexpected argument \"-\""},
        LineCase{.arguments = {"--", "--help"}, .mistake = "unexpected argument \"--help\""},
        LineCase{.arguments = {"--help", "--bogus"}, .mistake = "unknown option \"--bogus\""}));

// An empty exit code means that there was nothing to answer and the window is to start; a number
// is what the program would end with.
struct Answer {
    std::optional<int> exitCode;
    std::string out;
    std::string errors;
};

// Runs a command line through reading and answering as the program would, but with string streams
// for the two outputs and a folder of its own for the user's data. Each test gets a new fixture,
// so no files carry over from one to the next.
class AnswerWithoutWindow : public ::testing::Test {
protected:
    // Set before any answer is asked for, so that the journal, plans and sketches are looked up in
    // the temporary folder and not in the home of whoever runs the tests.
    void SetUp() override { ::setenv("XDG_DATA_HOME", data.c_str(), 1); }

    Answer answer(std::vector<const char*> arguments)
    {
        std::ostringstream out;
        std::ostringstream errors;
        // The libraries' folder is handed in by the caller, unlike the other paths, which follow
        // from XDG_DATA_HOME; the help test expects to find it printed.
        const std::vector<Place> places{{"your own libraries", data + "/glancework/Categories"}};
        const auto exitCode = answerWithoutWindow(read(std::move(arguments)), places, out, errors);
        return {exitCode, out.str(), errors.str()};
    }

    TempFolder folder;
    // Built from folder, so it must be declared after it. The folder it names does not exist until
    // a test creates it.
    const std::string data = folder.path() + "/data";
};

TEST_F(AnswerWithoutWindow, HelpGoesToTheStandardOutputWithTheOptionsTheKeysAndTheFiles)
{
    const Answer help = answer({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.errors, "");
    // rfind with position 0 can match only at the very start, so this means "begins with"; the
    // same form is used in the tests below.
    EXPECT_EQ(help.out.rfind("Usage: glancework [OPTION]...\n", 0), 0u) << help.out;
    // The blanks belong to the parts: they pin the indentation, and the Keys text pins the line
    // breaks as well.
    for (const char* part : {"  -h, --help ", "      --version ", "--export-journal FILE", "--export-trials FILE",
                             "-platform NAME",
                             "--glance-test [KIND]",
                             "Keys: N new picture, F or Space flash, J judge, -/+ span, 1-4 score, P progress,\n"
                             "      S sessions, G glance test, D describe and sketch what you saw,\n"
                             "      F11 full screen, Esc leaves full screen, else ends a session or a test\n"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part << " is not in\n" << help.out;
    // These four paths must lie under the test's data folder, which shows that the help prints the
    // places really in use.
    EXPECT_NE(help.out.find("practice journal    " + data + "/glancework/journal.sqlite3\n"), std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("your own libraries  " + data + "/glancework/Categories\n"), std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("sketches            " + data + "/glancework/sketches\n"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("session plans       " + data + "/glancework/plans.txt\n"), std::string::npos) << help.out;
    // The text after the last line break is read as an empty line, which passes the length check.
    for (std::istringstream lines(help.out); !lines.eof();) {
        std::string line;
        std::getline(lines, line);
        // A line with the data folder in it is as long as the temporary path makes it, so only the
        // others must fit a terminal of 80 columns.
        if (line.find(data) == std::string::npos) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
}

TEST_F(AnswerWithoutWindow, AMistakeGoesToTheStandardErrorWithTheUsageAndExitCodeTwo)
{
    const Answer bogus = answer({"--bogus"});
    EXPECT_EQ(bogus.exitCode, 2);
    EXPECT_EQ(bogus.out, "");
    // The message has to come first and the usage after it, so that the reason is not buried under
    // the list of options.
    EXPECT_EQ(bogus.errors.rfind("glancework: unknown option \"--bogus\"\n", 0), 0u) << bogus.errors;
    EXPECT_NE(bogus.errors.find("Usage: glancework"), std::string::npos) << bogus.errors;
}

TEST_F(AnswerWithoutWindow, AGlanceTestOfAKindThatIsNoneIsRefusedWithTheKindsAndExitCodeTwo)
{
    const Answer unknown = answer({"--glance-test", "shapes"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.out, "");
    // The whole text is compared, so no usage follows here, unlike after an unknown option.
    EXPECT_EQ(unknown.errors, "glancework: there is no kind of question \"shapes\" for --glance-test; the kinds are "
                              "objects, colour, place, count, picture and all\n");
    // The kinds that the message offers must all be accepted. No exit code means that the window
    // would start.
    for (const char* kind : {"objects", "colour", "place", "count", "picture", "all"})
        EXPECT_EQ(answer({"--glance-test", kind}).exitCode, std::nullopt) << kind << " starts the window";
    EXPECT_EQ(answer({"--glance-test"}).exitCode, std::nullopt);
}

TEST_F(AnswerWithoutWindow, VersionAndExportAnswerAndTheWindowStartsOtherwise)
{
    const Answer version = answer({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("glancework ") + GLANCEWORK_VERSION + "\n");

    // The data folder is still empty, so this exports a journal without attempts: the line of
    // column names is written all the same and the exit code is 0.
    const Answer exported = answer({"--export-journal", "-"});
    EXPECT_EQ(exported.exitCode, 0);
    EXPECT_EQ(exported.out.rfind("time,library,", 0), 0u) << exported.out;

    // A file that cannot be written gives exit code 1; 2 is kept for what is wrong on the command
    // line.
    const Answer unwritable = answer({"--export-journal", "/nonexistent-folder/scores.csv"});
    EXPECT_EQ(unwritable.exitCode, 1);
    // Compared only up to the folder, which leaves the rest of the message open.
    EXPECT_EQ(unwritable.errors.rfind("glancework: the journal was not exported: cannot write /nonexistent-folder/", 0),
              0u)
        << unwritable.errors;

    const Answer trials = answer({"--export-trials", "-"});
    EXPECT_EQ(trials.exitCode, 0);
    EXPECT_EQ(trials.out.rfind("time,run,question,picture,", 0), 0u) << trials.out;

    const Answer trialsUnwritable = answer({"--export-trials", "/nonexistent-folder/trials.csv"});
    EXPECT_EQ(trialsUnwritable.exitCode, 1);
    EXPECT_EQ(trialsUnwritable.errors.rfind("glancework: the trials were not exported: cannot write /nonexistent-folder/", 0),
              0u)
        << trialsUnwritable.errors;

    // Options for Qt alone ask nothing of the program, so it prints nothing and leaves the start
    // to the window.
    const Answer window = answer({"-platform", "offscreen"});
    EXPECT_EQ(window.exitCode, std::nullopt);
    EXPECT_EQ(window.out + window.errors, "");
}

TEST_F(AnswerWithoutWindow, ASessionStartsWithTheWindowAndAPlanThatDoesNotExistIsRefused)
{
    // The fixture only names the data folder, so it has to be made before the plans file can be
    // written.
    std::filesystem::create_directories(data + "/glancework");
    glancework::testing::writeFile(data + "/glancework/plans.txt",
                                   std::string("glancework-plans 1\nplan Evening\nstage 3 500\n"));
    // A built-in plan, one typed in another letter case, and one from the user's file must all be
    // found.
    for (const char* plan : {"Warm-up", "where you stand", "Evening"}) {
        const Answer starts = answer({"--session", plan});
        EXPECT_EQ(starts.exitCode, std::nullopt) << plan;
        EXPECT_EQ(starts.out + starts.errors, "") << plan;
    }
    // Letter case is forgiven, but not a blank in place of the hyphen: "Warm up" is not "Warm-up".
    const Answer unknown = answer({"--session", "Warm up"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.out, "");
    // The built-in plans come first and the user's own after them, with "and" before the last.
    EXPECT_EQ(unknown.errors, "glancework: there is no session plan \"Warm up\"; the plans are \"Warm-up\", "
                              "\"Speed ladder\", \"Where you stand\", \"Review\" and \"Evening\"\n");
}

TEST_F(AnswerWithoutWindow, APlanIsFoundWhateverItsLetterCaseInAnyScript)
{
    std::filesystem::create_directories(data + "/glancework");
    glancework::testing::writeFile(data + "/glancework/plans.txt",
                                   std::string("glancework-plans 1\nplan Übung\nstage 3 500\n"));
    // The last spelling is a plain U followed by the combining diaeresis, CC 88 in UTF-8, and must
    // match the single letter Ü. Its literal is split because the b that follows would otherwise
    // be read as another digit of the hex escape.
    for (const char* plan : {"Übung", "übung", "ÜBUNG", "U\xCC\x88" "bung"}) {
        const Answer starts = answer({"--session", plan});
        EXPECT_EQ(starts.exitCode, std::nullopt) << plan;
        EXPECT_EQ(starts.out + starts.errors, "") << plan;
    }
    // Dropping the diaeresis makes another name; only case and the way the letter is encoded are
    // levelled.
    EXPECT_EQ(answer({"--session", "Ubung"}).exitCode, 2);
}

// One plans file with something unreadable in it, the plan asked for, and the exact answer. The
// path is known only at run time, hence the placeholder in errors.
struct DamagedPlansCase {
    const char* name;
    std::string text;
    const char* session;
    int exitCode;
    std::string errors; // PLANS stands for the plans file's path
};

// Exit code 1 says that the plan may well exist but could not be read, 2 that there is no such
// plan. The file must come out of it unchanged, since the user may still want to mend it.
TEST_F(AnswerWithoutWindow, ADamagedPlansFileIsToldWithWhereItIsAndWhatCanStillStart)
{
    const std::string header = "glancework-plans 1\n";
    // Shared by the two cases in which "Other" ends the list. In the first case "Review" comes
    // last and takes the "and", so that text is written out.
    const std::string builtIn = "\"Warm-up\", \"Speed ladder\", \"Where you stand\", \"Review\"";
    // The first file lacks the header, so nothing in it can be used. In the other two a stage of
    // 501 pictures, one over the limit, sets only "Fine plan" aside and leaves "Other". "fine
    // PLAN" is answered with the file's spelling; "Finest" matches no plan, not even by its
    // beginning.
    const DamagedPlansCase cases[] = {
        {"no plans file", "SQLite format 3\x01", "Fine plan", 1,
         "glancework: the session plans file PLANS could not be read (it is not a plans file), so there is no plan "
         "\"Fine plan\" to start; the file is left as it is, and the plans that can be started are \"Warm-up\", "
         "\"Speed ladder\", \"Where you stand\" and \"Review\"\n"},
        {"the plan set aside", header + "plan Other\nstage 1 100\nplan Fine plan\nstage 501 100\n", "fine PLAN", 1,
         "glancework: the session plan \"Fine plan\" in PLANS could not be read (line 4: a stage has 1 to 500 "
         "pictures), so it cannot be started; the file is left as it is, and the plans that can be started are " +
             builtIn + " and \"Other\"\n"},
        {"another plan set aside", header + "plan Other\nstage 1 100\nplan Fine plan\nstage 501 100\n", "Finest", 2,
         "glancework: there is no session plan \"Finest\"; the plans are " + builtIn +
             " and \"Other\" (parts of PLANS could not be read and are left out)\n"},
    };
    const std::string plans = data + "/glancework/plans.txt";
    std::filesystem::create_directories(data + "/glancework");
    for (const DamagedPlansCase& c : cases) {
        SCOPED_TRACE(c.name);
        glancework::testing::writeFile(plans, c.text);
        const Answer refused = answer({"--session", c.session});
        EXPECT_EQ(refused.exitCode, c.exitCode);
        EXPECT_EQ(refused.out, "");
        std::string errors = c.errors;
        // The search minds letter case, so the word "plans" in the text is not hit. Each case must
        // contain PLANS: without it find gives npos and replace throws.
        errors.replace(errors.find("PLANS"), 5, plans);
        EXPECT_EQ(refused.errors, errors);
        // Read back after the answer, because a refusal must neither repair nor rewrite the file.
        const auto bytes = glancework::testing::readBytes(plans);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.text) << "left as it is";
    }
    // Written again so that this check does not depend on which case ran last. A damaged plan must
    // not keep a readable one in the same file from starting.
    glancework::testing::writeFile(plans, header + "plan Other\nstage 1 100\nplan Fine plan\nstage 501 100\n");
    EXPECT_EQ(answer({"--session", "other"}).exitCode, std::nullopt) << "the sound plans start";
}

} // namespace
