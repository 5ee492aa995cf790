// Bytes as a small libraries folder (an entry name, its description, a count file, a picture, and
// which of them exist and in what form), then the library choice, a draw and load, and a flash
// cycle on it, as the window would run them. Input layout, each length cut to what is left:
//   flags (1 byte, the Shape bits), entry length (1 byte, mod 48), entry,
//   description length (2 bytes, little-endian), description, count length (1 byte), count file,
//   and the rest: the bytes of the pictures 1 to 4.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include "base/glanceerror.h"
#include "jpegwriter.h"
#include "knownfailures.h"
#include "training/flashtraining.h"

using namespace glancework;
namespace fs = std::filesystem;

namespace {

enum Shape : std::uint8_t {
    DescriptionFile = 1,
    LibraryFolder = 2,
    CountFile = 4,
    CountFileIsAFolder = 8,
    DescriptionIsAFolder = 16,
    Pictures = 32,
    FolderIsALinkLoop = 64,
    DescriptionIsALinkLoop = 128,
};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string bytes(std::size_t count)
    {
        count = std::min(count, size_ - at_);
        std::string taken(reinterpret_cast<const char*>(data_ + at_), count);
        at_ += count;
        return taken;
    }
    std::string rest() { return bytes(size_ - at_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

class NullElements : public ElementOperations {
public:
    void setVisible(Element, bool) override {}
    void setCaption(Element, const std::string&) override {}
    void setPicture(Element, std::shared_ptr<const Picture>) override {}
    Painted repaintNow(Element) override { return {}; }
    void setInstructionsText(const std::vector<std::string>&) override {}
    void setListFolder(const std::string&) override {}
    void startCountdown(int) override {}
    void stopCountdown() override {}
};

// The working folder with the default library, made once; each input's files are swept away
// before the next.
class WorkingFolder {
public:
    WorkingFolder()
    {
        const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/glancework-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
        categories = path + "/Categories";
        fs::create_directories(categories + "/01-Random");
        testing::writeFile(categories + "/01-Random/00.jpg", testing::makeJpeg({.width = 8, .height = 8}));
        testing::writeFile(categories + "/01-Random/0.jpg", testing::makeJpeg({.width = 8, .height = 8}));
    }
    ~WorkingFolder() { fs::remove_all(path); }

    void sweep()
    {
        for (const auto& [folder, keep] : {std::pair{path, "Categories"}, std::pair{categories, "01-Random"}}) {
            for (const auto& item : fs::directory_iterator(folder)) {
                if (item.path().filename() != keep)
                    fs::remove_all(item.path());
            }
        }
    }

    std::string path;
    std::string categories;
};

void writeFile(const std::string& path, const std::string& bytes) { testing::writeFile(path, bytes); }

template <typename Handler>
void run(Handler handler)
{
    try {
        handler();
    } catch (const GlanceError& error) {
        if (!testing::isKnownFailureMessage(error.message()))
            std::abort();
    }
}

void makeTree(const std::string& descriptionPath, std::size_t shape, const std::string& entry,
              const std::string& description, const std::string& count, const std::string& picture)
{
    const bool nameable = entry != "" && entry != "." && entry != "..";
    if (nameable && (shape & DescriptionIsALinkLoop))
        fs::create_symlink(descriptionPath, descriptionPath);
    else if (nameable && (shape & DescriptionIsAFolder))
        fs::create_directory(descriptionPath);
    else if (nameable && (shape & DescriptionFile))
        writeFile(descriptionPath, description);

    // The library folder is where the program will look: the description's path less 9 bytes.
    const std::string folder = descriptionPath.substr(0, descriptionPath.size() - 9);
    if ((shape & LibraryFolder) && !fs::exists(fs::symlink_status(folder))) {
        if ((shape & FolderIsALinkLoop) && folder.back() != '/')
            fs::create_symlink(folder, folder);
        else
            fs::create_directories(folder);
    }
    if (fs::is_directory(fs::symlink_status(folder))) {
        const std::string countPath = folder + "/Category.ini";
        if ((shape & CountFileIsAFolder) && !fs::exists(countPath))
            fs::create_directory(countPath);
        else if ((shape & CountFile) && !fs::is_directory(countPath))
            writeFile(countPath, count);
        if (shape & Pictures) {
            writeFile(folder + "/1.jpg", picture);
            for (const char* other : {"/2.jpg", "/3.jpg", "/4.jpg"})
                fs::create_hard_link(folder + "/1.jpg", folder + other);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static WorkingFolder working;
    working.sweep();

    Reader input(data, size);
    const std::size_t shape = input.byte();
    std::string entry = input.bytes(input.byte() % 48);
    const std::size_t descriptionLow = input.byte();
    const std::size_t descriptionSize = descriptionLow | input.byte() << 8;
    const std::string description = input.bytes(descriptionSize);
    const std::string count = input.bytes(input.byte());
    const std::string picture = input.rest();

    // What a file name cannot hold; the library list could never report it.
    for (char& c : entry) {
        if (c == '/' || c == '\0')
            c = '_';
    }
    try {
        makeTree(working.categories + "/" + entry, shape, entry, description, count, picture);
    } catch (const std::exception&) {
        return 0; // a tree the file system refuses to hold: nothing for the program to read
    }

    NullElements elements;
    FlashTraining training(elements, Platform{[] { return working.path; }, [] { return 5489u; }});
    run([&] { training.FormCreate(); });
    run([&] { training.FileListBox1Change(entry); });
    for (int draw = 0; draw < 2; ++draw)
        run([&] { training.NewPicButtonClick(); });
    training.TimespanChange(Span::atIndex(9));
    training.FlashPicButtonClick();
    training.countdownExpired();
    training.JudgeResultsButtonClick();
    return 0;
}
