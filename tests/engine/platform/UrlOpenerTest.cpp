// What the game hands to the desktop's browser, and how: only web and
// software-centre addresses, each as the one argument of xdg-open.
#include "engine/platform/desktop/UrlOpener.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(OpenableUrls, OnlyWebAndSoftwareCentreAddressesGoToTheDesktop) {
    struct Case {
        std::string url;
        bool openable;
        const char* why;
    } cases[] = {
        {"https://puddlejam.com/zoomvale", true, "the homepage"},
        {"http://example.com:8080/a?b=c#d", true, "a port, a query, a fragment"},
        {"HTTPS://Example.com", true, "schemes are case-blind"},
        {"Appstream://com.puddlejam.zoomvale", true, "the software centre's too"},
        {"https://8.8.8.8/", true, "a host may start with a digit"},
        {"https://a.example/" + std::string(2048 - 18, 'x'), true, "2,048 characters, the most"},
        {"https://a.example/" + std::string(2048 - 17, 'x'), false, "2,049 characters"},
        {"https://-a.example", false, "a host starts with a letter or digit"},
        {"https://.example", false, "the same"},
        {"https://@evil.example", false, "the same: no user name without a host"},
        {"appstream://1com.example.game", false, "an application id starts with a letter"},
        {"appstream:-com.example.game", false, "the same, so no option either"},
        {"appstream://com.puddlejam.zoomvale", true, "the software centre's page"},
        {"appstream:com.puddlejam.zoomvale", true, "the same, without the slashes"},
        {"", false, "nothing"},
        {"file:///etc/passwd", false, "a local file"},
        {"javascript:alert(1)", false, "another scheme"},
        {"--help", false, "xdg-open would read it as its option"},
        {"-https://example.com", false, "an option again"},
        {"https://", false, "no host"},
        {"https:///etc/passwd", false, "no host, a path"},
        {"https://a.example/b c", false, "a space"},
        {"https://a.example/\nb", false, "a newline"},
        {"https://caf\xc3\xa9.example", false, "not ASCII (an IRI must be percent-encoded)"},
        {"appstream://", false, "no id"},
        {"appstream://com.example;rm", false, "an id with a semicolon"},
    };
    // The reason string is new for each row, so a text left by an earlier refusal cannot make an
    // accepted address look refused. Failure messages are cut to 60 characters because two rows
    // are about 2,000 long.
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(zv::isOpenableUrl(c.url, &why), c.openable) << c.why << ": " << c.url.substr(0, 60);
        EXPECT_EQ(why.empty(), c.openable) << c.why << ": a refusal says why, an opening says nothing";
    }
}

// Puts a shell script named xdg-open into a temporary directory; a test then points PATH there, so
// no real browser starts and the arguments can be read back from a file.
class StandInXdgOpen : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/zoomvale-url-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        // Records how many arguments it got, and the first.
        std::ofstream(dir + "/xdg-open") << "#!/bin/sh\nprintf '%s %s\\n' \"$#\" \"$1\" >> " << dir << "/opened\n";
        ::chmod((dir + "/xdg-open").c_str(), 0755);
    }
    // PATH belongs to the whole process, so it is put back before the directory it may point to is
    // removed.
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        std::filesystem::remove_all(dir);
    }
    // The script runs in another process and may write after openUrl has returned, so this polls
    // every 20 ms until the text ends in a newline. A half-written line is therefore not taken as
    // complete, unless time runs out. The file is read at least once, so zero seconds means one
    // look without waiting.
    std::string opened(double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::string text;
        do {
            std::ifstream in(dir + "/opened");
            std::ostringstream s;
            s << in.rdbuf();
            text = s.str();
            if (!text.empty() && text.back() == '\n') break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < until);
        return text;
    }
    std::string dir, savedPath;
};

TEST_F(StandInXdgOpen, AnAddressIsXdgOpensOneArgumentAndAMissingOneIsSaid) {
    setenv("PATH", dir.c_str(), 1);
    std::string error;
    ASSERT_TRUE(zv::openUrl("https://example.com/a?b=1&c=2", &error)) << error;
    // The leading 1 is the script's argument count: the & and ? in the address were neither split
    // nor interpreted on the way.
    EXPECT_EQ(opened(10), "1 https://example.com/a?b=1&c=2\n");

    // Refused before anything runs.
    EXPECT_FALSE(zv::openUrl("file:///etc/passwd", &error));
    EXPECT_NE(error.find("only http, https and appstream"), std::string::npos) << error;

    // SDL cannot see a missing xdg-open (its child fails unseen): it is looked for first.
    ::chmod((dir + "/xdg-open").c_str(), 0644);
    // Cleared so that the text found below must come from this call and not from the refusal
    // above.
    error.clear();
    EXPECT_FALSE(zv::openUrl("https://example.com/", &error));
    EXPECT_NE(error.find("no xdg-open on PATH"), std::string::npos) << error;
    // The script appends, so a further run would show up as a second line here.
    EXPECT_EQ(opened(0), "1 https://example.com/a?b=1&c=2\n") << "the refused ones ran nothing";
}

}  // namespace
