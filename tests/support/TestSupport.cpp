/*
 * Test helpers. They provide a loopback listener that accepts connections but never answers, a
 * uniquely named temporary folder that is deleted with its contents on destruction, and a scoped
 * lowering of the process file size limit. They also build fixture and data paths and read a whole
 * file into a string. A gtest listener gives each test fresh cache, data and state folders through
 * environment variables. The listener is appended during static initialisation, so linking this
 * file installs it. It sets the variables at each test start and unsets them before deleting the
 * folder at each test end.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace cotalys::test {

SilentService::SilentService() {
    FSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The || chain stops at the first failure, so bind is never tried on a socket that failed to
    // open; length goes into getsockname as the buffer size and comes back as the written size.
    if (FSocket < 0 || bind(FSocket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(FSocket, 8) != 0 ||
        getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot open a loopback socket");
    }
    FPort = ntohs(address.sin_port);
}

SilentService::~SilentService() {
    Close();
}

// A listening socket reads as POLLIN once a connection is waiting to be accepted. The call returns
// false after the 30000 ms timeout or on a poll error.
bool SilentService::WaitForAsker() const {
    pollfd watch{FSocket, POLLIN, 0};
    return poll(&watch, 1, 30000) > 0;
}

void SilentService::Close() {
    // Resetting to -1 makes later calls, including the one in the destructor, do nothing.
    if (FSocket >= 0) {
        close(FSocket);
        FSocket = -1;
    }
}

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false without an error when the name already exists, so a clash
    // just tries the next random name; after 100 clashes it throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("cotalys-test-" + std::to_string(rd()));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            FPath = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

FileSizeLimit::FileSizeLimit(std::size_t ABytes) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) {
        throw std::runtime_error("cannot read the file size limit");
    }
    FOldSoft = limit.rlim_cur;
    // Only the soft limit is lowered, and the hard limit is left as it is. With SIGXFSZ ignored, a
    // write past the limit fails with EFBIG instead of killing the test process.
    limit.rlim_cur = ABytes;
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        throw std::runtime_error("cannot set the file size limit");
    }
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = FOldSoft;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, FOldHandler);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::filesystem::remove_all(FPath, ec);
}

std::filesystem::path TempDir::Write(const std::string& AName, const std::string& AContent) const {
    const auto path = FPath / AName;
    // Creating the parents lets AName hold subfolders, as in "a/b.txt".
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << AContent;
    return path;
}

std::filesystem::path FixturePath(const std::string& ARelative) {
    // The folder comes from a macro defined at build time, not from the environment.
    return std::filesystem::path(COTALYS_FIXTURES_DIR) / ARelative;
}

std::filesystem::path DataPath(const std::string& ARelative) {
    return std::filesystem::path(COTALYS_DATA_DIR) / ARelative;
}

std::string ReadAll(const std::filesystem::path& APath) {
    std::ifstream in(APath, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

namespace {

// Every test gets a price store, a data folder and a state folder of its own, so that no test
// reads what another stored nor touches the user's own store, positions journal and window state:
// COTALYS_CACHE_DIR, COTALYS_DATA_DIR and XDG_STATE_HOME name fresh folders from its start to its
// end (a test may name another state folder for itself).
class TStorePerTest : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        // Each test gets a new TempDir. The "donnees" and "etat" subfolders are only named here
        // and are not created.
        FFolder = std::make_unique<TempDir>();
        setenv("COTALYS_CACHE_DIR", FFolder->Path().c_str(), 1);
        setenv("COTALYS_DATA_DIR", (FFolder->Path() / "donnees").c_str(), 1);
        setenv("XDG_STATE_HOME", (FFolder->Path() / "etat").c_str(), 1);
    }
    void OnTestEnd(const testing::TestInfo&) override {
        unsetenv("COTALYS_CACHE_DIR");
        unsetenv("COTALYS_DATA_DIR");
        unsetenv("XDG_STATE_HOME");
        // The variables are unset before the folder is deleted, so nothing is left pointing at a
        // removed path.
        FFolder.reset();
    }

private:
    std::unique_ptr<TempDir> FFolder;
};

const bool StorePerTestInstalled = [] {
    // gtest takes ownership of an appended listener, so the raw new is not leaked; the bool exists
    // only to run this lambda once at start-up.
    testing::UnitTest::GetInstance()->listeners().Append(new TStorePerTest);
    return true;
}();

}  // namespace

}  // namespace cotalys::test
