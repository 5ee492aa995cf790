// glancework-library: makes Glancework picture libraries from folders of photos.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "base/userdatafolder.h"
#include "commands.h"
#include "userlibraries/shippedlibraries.h"

using namespace glancework::librarymaking;
using namespace glancework::librarytool;

namespace {

// Turns a command line into one call of makeLibrary or makeScenes, and its outcome into an exit
// code. main answers a request for help at once; otherwise split sorts the words after the mode
// into positional ones and options, and run fills the option struct of that mode. There
// commonOptions takes the options both modes share and passes the rest to a lambda of the mode,
// then the positional words are counted, and libraryFolder comes last because it can create
// folders. Errors travel as exceptions: UsageError ends in exit code 2, MakingError in 1.
const char kHelp[] = R"(Usage:
  glancework-library make PHOTOS LIBRARY DESCRIPTION [options]
  glancework-library scenes OBJECTS BACKGROUNDS LIBRARY DESCRIPTION [options]
  glancework-library --help

Makes a Glancework picture library: the folder LIBRARY holding the pictures
1.jpg ... N.jpg and Category.ini with N, and beside it the description file
LIBRARY-info.txt that the program lists (07-Holiday-info.txt). A bare name such
as 07-Holiday makes the library among your own, in
$XDG_DATA_HOME/glancework/Categories (~/.local/share/glancework/Categories),
where the installed glancework lists it; a path such as Categories/07-Holiday
makes it there. Start the name with a number so that the list shows libraries
in your order.

DESCRIPTION is one of
  --description TEXT        the text shown when a user chooses the library:
                            what it trains and what to look for
  --description-file FILE   the same text, read from FILE

make: one library picture from every photo directly in the folder PHOTOS (not
  in its subfolders, nor hidden ones), in the order of their file names.
  JPEG files are read with libjpeg, all other formats with Qt (PNG, BMP,
  GIF, WebP, TIFF and more, as installed). A photo is turned upright as its
  EXIF orientation says.
  Files that are no picture, and photos damaged or cut short so that only
  part of them can be read, are skipped with a warning.
  Every picture is a good JPEG (quality 85) of the shape 4:3:
  --fit crop                scale the photo to fill the whole frame and cut off
                            what sticks out, evenly on both sides (the default)
  --fit letterbox           scale the whole photo into the frame and fill the
                            rest with dark bars
  --size standard           640 x 480 pixels (the default): the window's
                            picture box, even on a screen at twice its scale
  --size large              1920 x 1440 pixels: all the detail the full-screen
                            view (F11) can show on a large screen, for about
                            nine times the room on the disk
  Transparent parts of a photo become dark grey.

scenes: scene pictures, each a photographed background with a few
  photographed objects on it, different in kind, size, place and facing, for
  practising counts, colours, positions and directions; 640 x 480 each.
  OBJECTS                   cut-out photos of objects with a transparent
                            surround (PNG, WebP). Files in a subfolder are of the
                            kind named by the subfolder; a scene takes objects
                            of different kinds while it can.
  BACKGROUNDS               photos to put them on; each scene shows a 4:3 crop
                            of one, at a random place and size, sometimes
                            mirrored.
  --count N                 how many pictures (300)
  --seed N                  the same seed makes the same pictures (1)
  --objects MIN-MAX         how many objects a scene has (2-6)
  Objects stand on the lower part of the picture, as on the ground, smaller
  the farther back they stand; each is wholly inside the picture and overlaps
  the others little, and it faces left or right at random. Every object is
  used before any is used again, and so is every background.

Both:
  --overwrite               replace LIBRARY and its description file when they
                            exist; without it the tool refuses
  --cards                   also draw the blank cover 00.jpg and the describe
                            card 0.jpg, which the default library 01-Random
                            needs

The tool writes the new library beside the old one and swaps it in at the end,
so a failure (a missing folder, no pictures, no room on the disk) leaves
everything as it was. What a making that was killed midway left there (hidden
.LIBRARY.new-PID entries whose process is gone) is removed first. It exits with 0 when the library is made, 1 when it could
not be made and 2 when the command line is wrong.

Example:
  glancework-library make ~/Pictures/Holiday 07-Holiday \
      --description "Our holiday. Look for who is where, and what they wear."
)";

// Qt's own warnings (a colour profile libpng frowns on, no XDG_RUNTIME_DIR) say nothing that
// the user of this tool can act on; the tool reports every file it skips itself.
void dropQtWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Debug and info messages are dropped along with the warnings. After a fatal message Qt ends
    // the program itself once this handler returns, so printing it here is the last chance to tell
    // the user why.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << message.toStdString() << "\n";
}

// A type of its own, so that main can tell a wrong command line from a making that failed: it adds
// the hint about --help and exits with 2 instead of 1.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Arguments {
    std::vector<std::string> positional;
    // In the order given, duplicates included, so a repeated --size or --count takes effect with
    // its last value. The value is empty for --overwrite and --cards and set for every name that
    // takesValue accepts; commonOptions relies on this when it dereferences it.
    std::vector<std::pair<std::string, std::optional<std::string>>> options;
};

// Decides how split reads the word after an option. A new option with a value has to be named here
// as well as in its mode, or split rejects it as unknown before the mode sees it.
bool takesValue(const std::string& option)
{
    return option == "--description" || option == "--description-file" || option == "--fit" || option == "--size"
        || option == "--count" || option == "--seed" || option == "--objects";
}

// Checks that the names are known and that values are there, but not whether an option suits the
// mode or its value makes sense; that is left to commonOptions and the lambdas in run. Positional
// words and options may be mixed in any order.
Arguments split(const std::vector<std::string>& args)
{
    Arguments result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A word with a single dash, such as -x, counts as positional and is caught later by the
        // count of positional words, if that is then wrong.
        if (arg.rfind("--", 0) != 0) {
            result.positional.push_back(arg);
            continue;
        }
        const auto equals = arg.find('=');
        // Without an equals sign the position is npos and substr gives the whole word. With
        // several, the first one divides: --description=a=b has the value a=b.
        const std::string name = arg.substr(0, equals);
        if (!takesValue(name) && name != "--overwrite" && name != "--cards")
            throw UsageError("unknown option " + name);
        if (!takesValue(name)) {
            if (equals != std::string::npos)
                throw UsageError(name + " takes no value");
            result.options.emplace_back(name, std::nullopt);
        } else if (equals != std::string::npos) {
            result.options.emplace_back(name, arg.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            // The next word is taken as the value whatever it looks like, so --description --cards
            // makes "--cards" the description. Advancing i here keeps the loop from reading that
            // word a second time.
            result.options.emplace_back(name, args[++i]);
        } else {
            throw UsageError(name + " needs a value");
        }
    }
    return result;
}

// Accepts a number when it fills the whole text and lies within low to high, both included. For
// "12x" std::stol reads 12 and sets used to 2, which differs from the length 3, so the text is
// refused.
long parseNumber(const std::string& text, const std::string& option, long low, long high)
{
    std::size_t used = 0;
    long value = 0;
    try {
        value = std::stol(text, &used);
    } catch (const std::exception&) {
        // Text without a number and a number too large for a long both throw in std::stol. With
        // used at 0 they end in the same UsageError as a number out of range.
        used = 0;
    }
    if (used == 0 || used != text.size() || value < low || value > high)
        throw UsageError(option + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high)
                         + ", not \"" + text + "\"");
    return value;
}

// The bytes are kept as they are, a closing newline included. A file that cannot be opened is a
// MakingError, not a UsageError, so it gives exit code 1.
std::string readDescriptionFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw MakingError("cannot read the description file \"" + path + "\"");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Fills the options both modes share and hands the others to the mode.
template <typename ModeOption>
CommonOptions commonOptions(const Arguments& arguments, ModeOption&& modeOption)
{
    CommonOptions common;
    // Kept apart from the text, because an empty description is still one that was given:
    // --description "" passes the check at the end, and a second description after it is refused.
    bool described = false;
    for (const auto& [name, value] : arguments.options) {
        if (name == "--overwrite") {
            common.overwrite = true;
        } else if (name == "--cards") {
            common.cards = true;
        } else if (name == "--description" || name == "--description-file") {
            if (described)
                throw UsageError("give the description once, with --description or --description-file");
            common.description = name == "--description" ? *value : readDescriptionFile(*value);
            // Dereferencing the value relies on the two options without one being handled in the
            // branches above. A new option that takes no value needs a branch there too, before
            // this call, or an empty optional is read.
            described = true;
        } else if (!modeOption(name, *value)) {
            throw UsageError(name + " does not go with this mode");
        }
    }
    if (!described)
        throw UsageError("give the library a description with --description or --description-file");
    return common;
}

// A bare name is a library among the user's own, where the installed program lists it.
std::string libraryFolder(const std::string& given)
{
    // Anything with a slash is a path and stays as given. "." and ".." have no slash but are paths
    // too; joined to the user's folder they would mean that folder itself or its parent.
    if (given.find('/') != std::string::npos || given == "." || given == "..")
        return given;
    const std::string folder = glancework::userLibrariesFolder();
    if (folder.empty())
        throw MakingError("no home folder to keep your libraries in; give a path such as Categories/" + given);
    // Makes the folder that will hold the library, not the library itself. The result is an error
    // number as std::strerror takes it, with 0 for success.
    if (const int error = glancework::makeFolders(folder); error != 0)
        throw MakingError("cannot make the folder \"" + folder + "\": " + std::strerror(error));
    return folder + "/" + given;
}

// The names go into the message as they stand, so the caller keeps them in step with the count.
void requirePositional(const Arguments& arguments, std::size_t count, const char* names)
{
    if (arguments.positional.size() != count)
        throw UsageError(std::string("this mode needs ") + names);
}

void run(const std::string& mode, const Arguments& arguments)
{
    if (mode == "make") {
        MakeOptions options;
        // The lambda writes size and fit straight into options while commonOptions builds a
        // separate struct, which is then assigned to common alone; neither overwrites the other.
        // Returning false says that the option belongs to another mode, and commonOptions turns
        // that into a UsageError.
        options.common = commonOptions(arguments, [&options](const std::string& name, const std::string& value) {
            if (name == "--size") {
                if (value != "standard" && value != "large")
                    throw UsageError("--size is standard or large, not \"" + value + "\"");
                options.size = value == "large" ? PictureSize::Large : PictureSize::Standard;
                return true;
            }
            if (name != "--fit")
                return false;
            if (value != "crop" && value != "letterbox")
                throw UsageError("--fit is crop or letterbox, not \"" + value + "\"");
            options.fit = value == "crop" ? Fit::Crop : Fit::Letterbox;
            return true;
        });
        requirePositional(arguments, 2, "PHOTOS and LIBRARY");
        options.photos = arguments.positional[0];
        // Comes after the checks of options and positional words, so a command line refused by
        // them leaves no new folder behind.
        options.common.library = libraryFolder(arguments.positional[1]);
        makeLibrary(options, std::cout, std::cerr);
    } else if (mode == "scenes") {
        SceneOptions options;
        options.common = commonOptions(arguments, [&options](const std::string& name, const std::string& value) {
            if (name == "--count") {
                options.count = static_cast<int>(parseNumber(value, name, 1, 100000));
            } else if (name == "--seed") {
                // The upper bound is 2^32 - 1, the largest value of std::uint32_t, so the cast
                // changes no accepted seed.
                options.seed = static_cast<std::uint32_t>(parseNumber(value, name, 0, 4294967295L));
            } else if (name == "--objects") {
                // "2-6" has its dash at 1: "2" becomes the minimum and "6" the maximum. A lone "4"
                // has no dash and sets both to 4. The minimum is parsed first because it is the
                // lower bound for the maximum, which is how "6-2" is refused.
                const auto dash = value.find('-');
                options.minObjects = static_cast<int>(parseNumber(value.substr(0, dash), name, 1, 12));
                options.maxObjects = dash == std::string::npos
                    ? options.minObjects
                    : static_cast<int>(parseNumber(value.substr(dash + 1), name, options.minObjects, 12));
            } else {
                return false;
            }
            return true;
        });
        requirePositional(arguments, 3, "OBJECTS, BACKGROUNDS and LIBRARY");
        options.objects = arguments.positional[0];
        options.backgrounds = arguments.positional[1];
        options.common.library = libraryFolder(arguments.positional[2]);
        makeScenes(options, std::cout, std::cerr);
    } else {
        throw UsageError("unknown mode \"" + mode + "\"; the modes are make and scenes");
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised in the first place alone; after a mode, --help reaches split and is
    // refused as an unknown option.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        std::cout << kHelp;
        return EXIT_SUCCESS;
    }
    try {
        if (args.empty())
            throw UsageError("no mode given");
        // Leaves out the mode in args[0], which would otherwise count as a positional word.
        // Splitting before Qt starts reports a malformed command line without that work.
        const Arguments arguments = split({args.begin() + 1, args.end()});
        // The tool shows no window; the offscreen platform gives the cards their fonts without a
        // display. Qt sees no arguments, so it takes none of ours for its own.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Installed before the application object exists, so that messages from its start pass
        // through the filter as well.
        qInstallMessageHandler(dropQtWarnings);
        // QGuiApplication keeps a reference to this count, so the variable has to outlive it;
        // declared before it, it is destroyed after it. The count of 1 covers the program name.
        int qtArgc = 1;
        QGuiApplication application(qtArgc, argv);
        run(args[0], arguments);
    } catch (const UsageError& error) {
        std::cerr << "glancework-library: " << error.what() << "\nRun glancework-library --help to see how to use it.\n";
        return 2;
    } catch (const MakingError& error) {
        std::cerr << "glancework-library: " << error.what() << "\n";
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
