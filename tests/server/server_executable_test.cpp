// The spherecast-server program itself: the first line names the port it chose, it serves,
// and it stops cleanly on SIGTERM.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "http_fetch.h"
#include "postgres_cluster.h"
#include "temp_folder.h"

// POSIX leaves it to the program to declare this variable. It is passed to posix_spawn so that the
// child runs with the environment of the test.
extern char** environ;

namespace servertest {
namespace {

// The program with its standard output on a pipe.
class Program {
  public:
    // The arguments are taken by value because argv needs pointers to writable strings, and these
    // copies live until posix_spawn has returned.
    explicit Program(std::vector<std::string> arguments) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, the write end of the pipe becomes standard output first, and only then are
        // both original descriptors closed. The other order would leave nothing to duplicate.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        // The first argument is used as a path, with no search through PATH. On failure the pid is
        // set back to -1, the mark for no child that the destructor tests.
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to give up its copy of the write end. While it stayed open, reading would
        // never reach the end of the output, even after the child had exited.
        close(fds[1]);
        _out = fds[0];
    }
    // A failed assertion can leave a test before Stop or Wait, so a child that is still running is
    // killed and reaped here. Those two set the pid to -1, which keeps this from signalling a
    // process that was already reaped and whose number may be in use again.
    ~Program() {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        if (_out >= 0) close(_out);
    }

    // The next line of output; empty at the end of the output or after a long silence.
    std::string ReadLine() {
        // One read may bring several lines or part of one, so whatever follows the newline stays
        // buffered for the next call, which looks there before it waits on the pipe.
        while (true) {
            std::size_t newline = _buffered.find('\n');
            if (newline != std::string::npos) {
                std::string line = _buffered.substr(0, newline);
                _buffered.erase(0, newline + 1);
                return line;
            }
            pollfd ready{_out, POLLIN, 0};
            // The minute applies to each wait for output, not to the whole line.
            if (poll(&ready, 1, 60000) <= 0) return {};
            char chunk[512];
            ssize_t got = read(_out, chunk, sizeof chunk);
            if (got <= 0) return {};
            _buffered.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // Sends the signal and returns the exit status, or -1 when the program did not exit.
    int Stop(int signal) {
        kill(_pid, signal);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        // A program killed by the signal has not exited, so it gives -1. A result of 0 therefore
        // proves that the program handled the signal and ended by itself.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // For programs that end without a signal. It waits without a limit and does not read the pipe,
    // so output not yet read must fit into the pipe's buffer, or the child would block on writing
    // and never exit.
    int Wait() {
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t _pid = -1;
    int _out = -1;
    std::string _buffered;
};

TEST(ServerExecutable, PrintsTheChosenPortServesAndStopsOnSigterm) {
    TempFolder content;
    WriteFile(content.path() / "catalogue/movie_list_sc_other.json", "{\"language\":\"sc\"}");
    // Port 0 lets the system pick a free port, so the tests read the actual number from the first
    // line of output.
    Program program({SC_SERVER_EXECUTABLE, "--content", content.path().string(), "--port", "0"});

    std::smatch match;
    // The match keeps iterators into this string, so it has to stay alive and unchanged for as
    // long as match[1] is used.
    std::string first = program.ReadLine();
    ASSERT_TRUE(
        std::regex_match(first, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))")))
        << first;
    const std::string base = "http://127.0.0.1:" + match[1].str() + "/";
    HttpReply reply = Get(base + "api/movie_list?language=sc&region=other");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "{\"language\":\"sc\"}");

    bool logged = false;
    // Other lines may come before the one for this request, so reading goes on until it appears or
    // ReadLine returns an empty line.
    while (!logged) {
        std::string line = program.ReadLine();
        if (line.empty()) break;
        logged =
            line.find("\"GET /api/movie_list?language=sc&region=other\" 200") != std::string::npos;
    }
    EXPECT_TRUE(logged);
    EXPECT_EQ(program.Stop(SIGTERM), 0);
}

TEST(ServerExecutable, HelpNamesTheDefaultsAndHowToPublishFromAStaticServer) {
    Program program({SC_SERVER_EXECUTABLE, "--help"});
    // Blank lines read as empty too, so read a bounded number of lines rather than to the end.
    std::string help;
    // Reading stops with the line that holds this phrase, so the parts checked below have to be
    // printed no later than that line.
    for (int i = 0; i < 200 && help.find("Keep dot-folders") == std::string::npos; ++i)
        help += program.ReadLine() + "\n";
    EXPECT_EQ(program.Wait(), 0);
    for (const char* part :
         {"--content", "--bind", "127.0.0.1", "--port", "8765", "--db", "static web server",
          "movie_list_${arg_language}_${arg_region}.json"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part << " missing from:\n" << help;
    }
}

TEST(ServerExecutable, TakesReportsIntoPostgresAndNamesItWithoutThePassword) {
    if (PostgresCluster::ProgramFolder().empty()) {
        GTEST_SKIP() << "PostgreSQL server programs (initdb, pg_ctl) are not installed "
                        "(scripts/setup installs them)";
    }
    // Declared before the program and so destroyed after it: even when an assertion ends the test
    // early, the server is gone before its database is.
    PostgresCluster cluster;
    std::string error;
    ASSERT_TRUE(cluster.Start(error)) << error;
    std::string address = cluster.address();
    // The 11 characters replaced are the user name and its @ sign. The new text puts a password
    // between them, which the startup line must leave out while still naming user, host, port and
    // database.
    address.replace(address.find("spherecast@"), 11, "spherecast:hunter2secret@");
    TempFolder content;
    Program program({SC_SERVER_EXECUTABLE, "--content", content.path().string(), "--port", "0",
                     "--db", address});
    std::smatch match;
    std::string first = program.ReadLine();
    ASSERT_TRUE(
        std::regex_match(first, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))")))
        << first;
    std::string second = program.ReadLine();
    EXPECT_NE(second.find("registrations postgresql://spherecast@127.0.0.1:" +
                          std::to_string(cluster.port()) + "/postgres"),
              std::string::npos)
        << second;
    EXPECT_EQ(second.find("hunter2secret"), std::string::npos) << second;
    EXPECT_EQ(Post("http://127.0.0.1:" + match[1].str() + "/api/register", "uid=d&rid=t").status,
              200);
    // With a PostgreSQL address, the default SQLite folder must not appear in the content folder.
    EXPECT_FALSE(std::filesystem::exists(content.path() / ".spherecast"));
    EXPECT_EQ(program.Stop(SIGTERM), 0);
}

TEST(ServerExecutable, FailsWithoutAUsableContentFolder) {
    TempFolder temp;
    // The folder is never created, so the program has to give up by itself. Otherwise Wait would
    // not return.
    Program program(
        {SC_SERVER_EXECUTABLE, "--content", (temp.path() / "absent").string(), "--port", "0"});
    EXPECT_NE(program.Wait(), 0);
}

}  // namespace
}  // namespace servertest
