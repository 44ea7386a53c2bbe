// startup_test.cpp - an offline program started by the library: lookup, output, exit codes, keys.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Runs the probe program as a separate process and judges it by its exit code and what it wrote.
// The fixture's tests go through Probe, which starts it from a shell with its output sent to files
// that Slurp reads back; SetUp first makes two fresh directories, one with the message file and
// one without. The terminal test instead forks the program onto a pseudo-terminal, and has to wait
// for its prompt and its terminal mode before it types.
std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Scratch() {
    std::string tmpl = testing::TempDir() + "offline.XXXXXX";
    // mkdtemp overwrites the six X's in place, so tmpl becomes the name of the new directory.
    EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
    return tmpl;
}

struct ProbeRun {
    int code;
    std::string out, err;
};

// Runs the probe in `cwd` with the environment settings `env` ("A=b C=d").
ProbeRun Probe(const std::string &cwd, const std::string &env) {
    std::string out = cwd + "/probe.out", err = cwd + "/probe.err";
    // MCVPATH is removed before the settings in env apply, so a value from the tester's own
    // environment cannot decide where the file is found.
    std::string cmd = "cd '" + cwd + "' && env -u MCVPATH " + env + " '" ZV_PROBE_EXE "' >'" + out +
                      "' 2>'" + err + "' </dev/null";
    int rc = std::system(cmd.c_str());
    // A shell that did not end with an exit status gives -1, which matches no code expected here.
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, Slurp(out), Slurp(err)};
}

const char kExpected[] = "option 4 = 60\nsysop key held: 1\ntext 36 read: 1\none\ntwo\n";

class OfflineStartup : public testing::Test {
protected:
    void SetUp() override {
        mcvDir_ = Scratch();
        workDir_ = Scratch();
        std::ofstream(mcvDir_ + "/QRNZV.MCV", std::ios::binary) << Slurp(ZV_MCV_FILE);
    }
    std::string mcvDir_, workDir_;
};

TEST_F(OfflineStartup, FindsTheMessageFileThroughMcvPath) {
    // The directory is given with and without a closing slash; both must lead to the same file.
    for (const std::string &dir : {mcvDir_, mcvDir_ + "/"}) {
        SCOPED_TRACE(dir);
        ProbeRun r = Probe(workDir_, "MCVPATH='" + dir + "'");
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, kExpected);
    }
}

TEST_F(OfflineStartup, FindsTheMessageFileInTheWorkingDirectory) {
    ProbeRun r = Probe(mcvDir_, "");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, kExpected);
}

TEST_F(OfflineStartup, AMissingMessageFileStopsNamingThePath) {
    ProbeRun r = Probe(workDir_, "MCVPATH='" + workDir_ + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("UNABLE TO OPEN MESSAGE FILE " + workDir_ + "/QRNZV.MCV"), std::string::npos)
        << r.err;
}

TEST_F(OfflineStartup, AFatalStopExitsNonZeroWithItsText) {
    ProbeRun r = Probe(workDir_, "PROBE=fatal");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "ZV: UNABLE TO ACQUIRE PLAYER #7\n\n");
}

// On a terminal: the screen is cleared, colours pass, one key is read unechoed without Enter.
TEST(OfflineTerminal, KeyIsReadOneAtATimeOnATerminal) {
    int master;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("PROBE", "key", 1);
        unsetenv("NO_COLOR");
        execl(ZV_PROBE_EXE, ZV_PROBE_EXE, static_cast<char *>(nullptr));
        // Reached only when execl fails; without it the child would go on running the test as a
        // second copy.
        _exit(127);
    }
    std::string seen;
    auto readFor = [&](const std::string &want) {
        char buf[256];
        // Each wait of up to 100 ms uses up one try, so a silent program is given up after about
        // ten seconds.
        for (int tries = 0; tries < 100 && seen.find(want) == std::string::npos; ++tries) {
            struct pollfd p = {master, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            seen.append(buf, static_cast<size_t>(n));
        }
        return seen.find(want) != std::string::npos;
    };
    ASSERT_TRUE(readFor("Press a key")) << seen;
    // Type only once the program reads keys singly (the pty shows the terminal's settings).
    struct termios t {};
    // Up to 200 looks 10 ms apart, about two seconds. While ICANON is set, the terminal would hold
    // the key back until Enter.
    for (int tries = 0; tries < 200; ++tries) {
        ASSERT_EQ(tcgetattr(master, &t), 0);
        if (!(t.c_lflag & ICANON)) break;
        usleep(10000);
    }
    EXPECT_FALSE(t.c_lflag & ECHO);
    ASSERT_EQ(write(master, "x", 1), 1);
    // The probe prints the key as a number, and 120 is the ASCII code of x.
    EXPECT_TRUE(readFor("key=120")) << seen;
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(seen.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(seen.find("\x1b[1;33mPress a key"), std::string::npos);
    // An echoed x would stand right before the probe's answer, as in "xkey=120".
    EXPECT_EQ(seen.find("xkey"), std::string::npos) << "the key was echoed";
}

}  // namespace
